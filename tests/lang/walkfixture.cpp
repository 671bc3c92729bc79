/*
 * Builds the scratch installation the language tests run on, and the helpers that read back what a
 * window shows. The TWalkInstallation constructor copies the built .lng files and Chart.ind into
 * the offline data module's directory. It then fills the module with an ASCII customer, two
 * products, one open bill and one pending bill. LoadLanguage later points the module's resource
 * table at one of the copied files. ShownTexts collects a window's chrome texts as "path: text"
 * entries, TextsFailing cuts the text back out and applies NoChinese or NoSimplifiedOnly to it,
 * and Settle pumps events between steps.
 */
#include "walkfixture.h"

#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "ui/kit/uikit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace orv::langtest {

namespace {

// An unset variable gives an empty string. QDir then treats that as the current directory, and the
// copy errors name that path.
QString BinDir()
{
    return QString::fromLocal8Bit(qgetenv("ORV_BIN_DIR"));
}

// Every field gets a fixed ASCII value, and the CustId matches the customer the constructor sets
// up. Only id, state and stype vary: "1001" has state 1 and "MO", "2001" has state 2 and "EL".
void AddBill(TCustBills &list, const std::string &id, int state, const char *stype)
{
    TCustBillItem *b = list.AddNew();
    b->BillId = id;
    b->CustId = "WALK1";
    b->Symbol = "EURUSD";
    b->itype = 1;
    b->State = state;
    b->stype = stype;
    b->Qty = 1;
    b->Amount = 100000;
    b->OpenPrice = 1.08400;
    b->ClosePrice = 1.08500;
    b->Price = 1.08400;
}

// Climbs the parents of `o` up to, but not including, `window`, and uses the class name wherever
// objectName is empty. The window's own name goes first. Example: an unnamed QLabel inside
// "pnlTop" of window "frmX" gives "frmX/pnlTop/QLabel". With `o == window` the result is just the
// window's name.
QString PathOf(const QObject *o, const QWidget *window)
{
    QStringList parts;
    for (const QObject *p = o; p && p != window; p = p->parent())
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                : p->objectName());
    parts.prepend(window->objectName());
    return parts.join(QLatin1Char('/'));
}

} // namespace

// These strings serve as .lng file stems, LoadLanguage arguments and test parameter names alike.
const std::vector<std::string> &Languages()
{
    static const std::vector<std::string> list = {"Simplified", "Traditional", "English"};
    return list;
}

// `dir` and `dm` are references into `data`, which is declared first, so it is built before they
// bind.
TWalkInstallation::TWalkInstallation() : dir(data.dir), dm(data.dm)
{
    const QDir bin(BinDir());
    for (const std::string &lang : Languages()) {
        const QString name = QString::fromStdString(lang) + QStringLiteral(".lng");
        // QFile::copy returns false when the source is missing or the target already exists. Each
        // failure is appended to `error`, which the tests assert is empty.
        if (!QFile::copy(bin.filePath(name), QDir(dir.path()).filePath(name)))
            error += QStringLiteral("%1 not found in ORV_BIN_DIR=%2; ").arg(name, bin.path());
    }
    // This result is not checked; Catalogue reads the copied file later.
    QFile::copy(QStringLiteral(ORV_SOURCE_ROOT "/data/Chart.ind"),
                QDir(dir.path()).filePath(QStringLiteral("Chart.ind")));

    // Plain ASCII names, so that no data is taken for an untranslated text.
    dm->Distribution->SoftName = "Orvanta";
    TCustomerItem &c = *dm->Customer;
    c.CustId = "WALK1";
    c.FirstName = "Walker";
    c.CompId = "CO";
    c.UnitSize = 100000;
    c.DefaultQty = 1;
    c.Leverage = 100;
    for (const char *symbol : {"EURUSD", "XAUUSD"}) {
        // Only XAUUSD starts with 'X'. It gets 2, 2030.00 and 2030.50, while EURUSD gets 5,
        // 1.08500 and 1.08520.
        const bool gold = symbol[0] == 'X';
        TProductItem &p = data.AddProduct(symbol, gold ? 2 : 5, gold ? 2030.00 : 1.08500,
                                          gold ? 2030.50 : 1.08520);
        p.MRate = 1;
        p.StopPips = 20;
        p.LimitPips = 30;
        p.HangPips = 10;
    }
    AddBill(*dm->Bills, "1001", 1, "MO");
    AddBill(*dm->PendBills, "2001", 2, "EL");
}

TWalkInstallation::~TWalkInstallation() = default;

std::string TWalkInstallation::LanguageFile(const std::string &language) const
{
    // Gives "<dir>/<language>.lng", the same target the constructor copied to. The switch test
    // compares Resources->FileName against it.
    return QDir(dir.path()).filePath(QString::fromStdString(language) + ".lng").toStdString();
}

void TWalkInstallation::LoadLanguage(const std::string &language)
{
    dm->Config->SYSResourceFile = language; // the login dialog loads it again
    // The file name must be set before LoadFromFile; callers check LoadError() afterwards.
    dm->Resources->FileName = LanguageFile(language);
    dm->Resources->LoadFromFile();
}

// Processes events until at least `ms` milliseconds have passed, and no single call runs longer
// than 10 ms. With `ms` of 0 or less, the loop does not run and no event is processed.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window itself is put in front of its recursive children, so its own tooltip is read too.
// Each widget gives its tooltip, and each object gives at most one further kind of text, in the
// order of the if-chain. Blank or whitespace-only texts are dropped. Editable combo boxes,
// separators and QHeaderView objects add nothing, so column titles come once, from the owning
// view's horizontal header data.
QStringList ShownTexts(QWidget *window)
{
    QStringList out;
    auto add = [&](const QObject *o, const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            out << PathOf(o, window) + what + QStringLiteral(": ") + text;
    };
    if (TagOf(window) != 99) // a title composed by the program may carry data
        add(window, QStringLiteral("[title]"), window->windowTitle());
    QList<QObject *> objects = window->findChildren<QObject *>();
    objects.prepend(window);
    for (QObject *o : objects) {
        if (TagOf(o) == 99)
            continue;
        if (auto *w = qobject_cast<QWidget *>(o))
            add(o, QStringLiteral("[hint]"), w->toolTip());
        if (auto *l = qobject_cast<QLabel *>(o))
            add(o, {}, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            add(o, {}, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            add(o, {}, g->title());
        else if (auto *m = qobject_cast<QMenu *>(o))
            add(o, {}, m->title());
        else if (auto *e = qobject_cast<QLineEdit *>(o))
            add(o, QStringLiteral("[placeholder]"), e->placeholderText());
        else if (auto *a = qobject_cast<QAction *>(o); a && !a->isSeparator()) {
            add(o, {}, a->text());
            add(o, QStringLiteral("[hint]"), a->toolTip());
        } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
            for (int i = 0; i < t->count(); ++i)
                add(o, QStringLiteral("[tab %1]").arg(i), t->tabText(i));
        } else if (auto *c = qobject_cast<QComboBox *>(o); c && !c->isEditable()) {
            for (int i = 0; i < c->count(); ++i)
                add(o, QStringLiteral("[item %1]").arg(i), c->itemText(i));
        } else if (auto *v = qobject_cast<QAbstractItemView *>(o);
                   v && v->model() && !qobject_cast<QHeaderView *>(o)) {
            for (int i = 0; i < v->model()->columnCount(); ++i)
                add(o, QStringLiteral("[column %1]").arg(i),
                    v->model()->headerData(i, Qt::Horizontal).toString());
        }
    }
    return out;
}

QStringList TextsFailing(QWidget *window, const std::function<bool(const QString &)> &ok)
{
    QStringList bad;
    for (const QString &entry : ShownTexts(window)) {
        // Keeps everything after the first ": ". For example, "frmX/lblA: Price: 1" becomes
        // "Price: 1".
        const QString text = entry.mid(entry.indexOf(QStringLiteral(": ")) + 2);
        if (!ok(text))
            bad << entry;
    }
    return bad;
}

// Scans UTF-16 code units and returns false at the first one inside any of the three ranges. An
// empty text passes.
bool NoChinese(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x3400 && u <= 0x9FFF) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return false;
    }
    return true;
}

// Returns false as soon as any character of `text` appears in the table. The table is built once,
// and an empty text passes.
bool NoSimplifiedOnly(const QString &text)
{
    // Characters of the program's texts whose traditional form differs.
    static const QString kSimplified = QStringLiteral(
        "们这账户单价买卖开关设图时间网络线数资报务请选择确认删编译说标题类别颜对显读历据连没"
        "应无该个错误码统败帐号规则称归属许册拟复发进订种证经仓态输亏额动险净冻结余议记录检从"
        "于银转农计笔费圆势缩节烛黄画国参长载须为将钟义变给现实际机构电邮话权协汇总览详细闻导"
        "帮页级质问执处断终获达过还后启产调试扩范围样约场盘损坏库钮键递润项击双点视隐负闭与专"
        "业东丢两严丧临丽举么乐习乡书买乱争亚产亲亿仅从们价众优伤伦传侦侧俭债倾偿储儿兑兴养兽"
        "内册写军农冯冲决况冻净凉减凑几凤凭击凿刍划刘则刚创删别剂剑剧劝办务动励劲劳势勋区医"
        "华协单卖卢卤卫厂厅历厉压厌县参双发变号叹吗启吴员呜响哑唤啰园围图圆圣场坏块"
        "坚坛坝坞垄垒垦堕墙壮声处备复头夹夺奋奖妆妇妈娄娱婴孙学宁宝实宠审宪宫宽宾对寻导寿"
        "将尔尘尝层属岁岂岗岛岭峡币帅师帐带帮广庄庆库应庙废开异弃张弹强归录彻径忆忧怀态怜"
        "总恋恳恶恼悦悬惊惧惨惩惫惯愤戏战户扑执扩扫扬扰抚抛抢护报担拟拢拥拦择挂挡挤挥挣损"
        "换据掳掷搁携摄摆摇摊撑撵击敌敛数斋断无旧时旷昙显晋晒晓晕暂术机杀杂权杨极构枪标"
        "栈栋栏树样档桥梦检椭楼横欢欧残毁毕毡气汇汉汤沟没沪泪泽洁洒浅测济浓涛润涨渐渔湾湿"
        "满滤滥滨灭灯灵灾灿炉点炼烂烛烦烧热爱爷牍牵犹狈独狭狮猎献环现玛玮珐琐电画畅疗疮疯"
        "痒痪瘾皑皱盏盐监盖盘矫码砖础硕确碍礼祸离种积称税稳穷窃窍竞笔笼筑筛签简类粮紧纠红"
        "约级纪纯纲纳纵纷纸纹纺线练组细织终绍经结绕绘给络绝统继绩续维综绿缓编缘缩缴罗罚罢职联"
        "聪肃肠肤肿胀胁胆胜脑脱脸腊舆舰舱艺节芜芦苍苏范茎荐荡荣药莱获萝营萧蓝虑虽虾蚀蚁蛮"
        "补衬袄袜装规觉览观视觅订计认讨让训议讯记讲许论设访证评识诈诉词译试诗诚话诞询该详"
        "语误说请诸读课谁调谈谊谋谍谎谓谢谣谨谱贝负贞贡财责贤败货质贩贪贫购贯贱贴贵贷贸费贺资"
        "赋赏赔赖赚赛赞赠赢赵赶趋跃践踪车轨转轮软轰轻载较辅辆辈辉输辞边达迁过迈运还这进远违连"
        "迟适选递逻遗邓邮郑酱释鉴针钓钞钟钢钥钦钱钻铁铃铅铜铭铺链销锁锅锋错锦键锤镇镜长门闪闭"
        "问闯闲间闷闸闹闻阀阁阅阔队阳阴阵阶际陆陈陕险随隐隶难雾静韦页顶项顺须顽顾顿预领频题颜"
        "额风飘飞饥饭饮饰饱饼馆马驱驶驻驾验骂骗骤鱼鲁鲜鸟鸡鸣鸭鹅鹰麦黄齐齿龙");
    for (const QChar ch : text)
        if (kSimplified.contains(ch))
            return false;
    return true;
}

} // namespace orv::langtest
