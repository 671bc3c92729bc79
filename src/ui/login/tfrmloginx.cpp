/*
 * Builds and runs the login window. The constructor lays out the main controls and a hidden
 * settings panel, then fills them from the distribution and the saved client configuration. It
 * then loads the language file and translates every caption. DoLogin checks the password, the
 * agreement and the proxy port, and passes the account to the data module's Login. It then saves
 * the choices and runs LoadAccountData with a progress bar; m_busy and the disabled login button
 * guard a running attempt, and the dialog is accepted only after both calls succeed. The password
 * becomes GBK bytes for Login, and every copy it leaves is overwritten, including the field's own
 * text after a login. Clicks on the close image and the links arrive through the event filter, and
 * dragging the top band moves the borderless window.
 */
#include "ui/login/tfrmloginx.h"

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "core/debuglog.h"
#include "core/secrets.h"
#include "core/textcodec.h"
#include "ui/kit/uikit.h"
#include "ui/login/tfrmcustregister.h"
#include "ui/login/tfrmwarningdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace orv {

namespace {

// Overwrites the characters of `text` in place, in every string that shares its buffer, then
// empties it. Static text (a literal) has no buffer of its own and is only emptied.
void WipeSharedText(QString &text)
{
    // isMutable is false for text built from a literal, whose characters sit in read-only storage;
    // such text is only cleared. The overwrite reaches every QString sharing the buffer, which is
    // how WipePasswordField empties the field's own characters through a copy.
    if (!text.isEmpty() && text.data_ptr().isMutable())
        WipeMemory(text.data_ptr().data(), size_t(text.size()) * sizeof(char16_t));
    text.clear();
}

// The password as GBK bytes, with the UTF-8 buffer on the way there wiped.
std::string GbkSecret(const QString &text)
{
    // toUtf8 makes a buffer of its own holding the plain password; it is overwritten before
    // return, so only the GBK result survives, and the caller must wipe that.
    QByteArray utf8 = text.toUtf8();
    std::string gbk = Utf8ToGbk(std::string_view(utf8.constData(), size_t(utf8.size())));
    WipeMemory(utf8.data(), size_t(utf8.size()));
    return gbk;
}

// Wipes `text` when it is a copy of its own; a string that still shares the field's buffer
// (nothing was trimmed) is only let go, so that the field keeps its text.
void WipeOwnCopy(QString &text)
{
    // Example: a typed " abc " trims into a new buffer held only here, so it is overwritten; a
    // typed "abc" trims to the field's own buffer, which stays intact so a failed attempt can be
    // retried.
    if (text.isDetached())
        WipeSharedText(text);
    text.clear();
}

// Window size in pixels; kBandHeight is the painted top band and kDragHeight the strip IsDragArea
// lets drag the window, 50 of the band's 65 pixels.
constexpr int kWidth = 525;
constexpr int kHeight = 312;
constexpr int kBandHeight = 65;
constexpr int kDragHeight = 50;
constexpr uint32_t kBandColour = 10409466;
constexpr uint32_t kBodyColour = 14066800;
constexpr uint32_t kNavy = 0x800000;
constexpr uint32_t kRed = 255;
// Both the window's object name and the language-table section its texts are looked up in.
const char *const kSection = "frmLoginX";

// An underlined, pointing-hand label used for the clickable links; the caller sets its geometry
// and installs the event filter that makes it react.
QLabel *LinkLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = UiFont(QStringLiteral("宋体"), 9);
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    SetTextColour(l, BgrColor(kNavy));
    return l;
}

// Draws the 17×17 close button as a filled square with a 1-pixel border and an X; the half-pixel
// coordinates put the 1-pixel border on whole pixels under antialiasing.
QPixmap CloseGlyph()
{
    QPixmap pm(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(BgrColor(0x404040), 1));
    p.setBrush(BgrColor(0xF0F0F0));
    p.drawRect(QRectF(0.5, 0.5, 16, 16));
    p.setPen(QPen(BgrColor(0x202020), 2));
    p.drawLine(QPointF(4.5, 4.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 4.5), QPointF(4.5, 12.5));
    return pm;
}

} // namespace

// BuildMain runs before BuildOptions so that its four field labels precede the six of the panel in
// m_fieldLabels, the order SetDefaultTexts relies on; both must run before any configuration is
// read into the widgets.
TfrmLoginX::TfrmLoginX(TAppDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QString::fromLatin1(kSection));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    BuildMain();
    BuildOptions();

    const TSoftDistribution &dist = *m_dm.Distribution;
    const TClientConfig &cfg = *m_dm.Config;

    // 1. Settings panel in place, the icon.
    m_pnOption->move(0, 63);
    // A missing or unreadable icon leaves the image label empty; a readable one is scaled into the
    // 64×64 label keeping its aspect ratio.
    const QString icon = QDir(QString::fromStdString(m_dm.AppDir())).filePath("orv.ico");
    if (QFileInfo::exists(icon)) {
        const QPixmap pm(icon);
        if (!pm.isNull())
            m_imgIcon->setPixmap(pm.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // 2. Registration may be switched off for this installation.
    m_lblRegister->setVisible(dist.UserRegType != 2);
    // 3. Names from the distribution.
    SetAppTitle(QStr(dist.SoftName));
    setWindowTitle(QStr(dist.SoftName));
    m_lblSoftName->setText(QStr(dist.SoftName));
    m_lblHomePage->setText(QStr(dist.CompHomepage));
    // 4. The server list (display only: Login picks the server itself).
    for (const std::string *name : {&dist.TradeHostName, &dist.TradeHostName2, &dist.TradeHostName3,
                                    &dist.TradeHostName4, &dist.TradeHostName5})
        if (!name->empty())
            m_cmbServer->addItem(QStr(*name));
    // Item 0 is the blank entry from BuildOptions, later captioned by Translate, followed by the
    // non-empty host names; LastServer indexes this combined list. Example: two non-empty names
    // give three items, so a saved 2 selects the second name and a saved 3 keeps item 0.
    m_cmbServer->setCurrentIndex(0);
    if (cfg.LastServer >= 0 && cfg.LastServer < m_cmbServer->count())
        m_cmbServer->setCurrentIndex(cfg.LastServer);
    // 5. Language: the configured entry, else Simplified Chinese; then load and translate.
    // The entry's text after a login here, or the language file's name.
    int lang = m_cmblanguage->findText(QStr(cfg.SYSResourceFile));
    // findText succeeds when the saved value is an entry's caption, which DoLogin saves, or
    // "English". Otherwise the file name is mapped: "Traditional" to 2 and anything else to 1, an
    // empty value included.
    if (lang < 0)
        lang = cfg.SYSResourceFile == "English" ? 0 : cfg.SYSResourceFile == "Traditional" ? 2 : 1;
    m_cmblanguage->setCurrentIndex(lang);
    SetDefaultTexts();
    ChangeLanguage();
    // Connected only after the explicit ChangeLanguage above, so the initial selection loads the
    // language file once rather than twice.
    connect(m_cmblanguage, &QComboBox::currentIndexChanged, this, &TfrmLoginX::ChangeLanguage);
    // 6. Account kind.
    if (cfg.LastUserType >= 0 && cfg.LastUserType < m_cmbtype->count())
        m_cmbtype->setCurrentIndex(cfg.LastUserType);
    // 7. Remembered accounts and the proxy fields.
    for (const std::string &u : cfg.UserList)
        m_cmbUser->addItem(QStr(u));
    // The saved proxy type too: starting at "None" would switch a configured proxy off at
    // the next login without the user noticing.
    // A proxy given on the command line holds for this run: shown, but not editable and not
    // written back.
    const TProxySettings proxy = cfg.Proxy();
    // proxy.Type is an index into None/HTTP/SOCKS4/SOCKS5, the same index DoLogin writes back as
    // ProxyIs; a value at or above the entry count leaves the first entry.
    if (proxy.Type < m_cmbProxy->count())
        m_cmbProxy->setCurrentIndex(proxy.Type);
    m_edtProxyHost->setText(QStr(proxy.Host));
    m_edtProxyPort->setText(QString::number(proxy.Port));
    m_edtProxyUser->setText(QStr(proxy.User));
    m_edtProxyPwd->setText(QStr(proxy.Password));
    for (QWidget *w : std::initializer_list<QWidget *>{m_cmbProxy, m_edtProxyHost, m_edtProxyPort,
                                                       m_edtProxyUser, m_edtProxyPwd})
        w->setEnabled(!cfg.ProxyOverridden());
    // 8. The remembered account when it is in the list.
    m_cmbUser->setCurrentIndex(-1);
    // Adding the first remembered account made it current; the index and edit text are cleared so
    // the box starts empty unless lastuser is found below.
    m_cmbUser->setEditText(QString());
    if (!cfg.UserList.empty()) {
        const int at = m_cmbUser->findText(QStr(cfg.lastuser));
        // lastuser is empty when "记住我?" was unchecked at the last login, so nothing is preselected
        // then.
        if (!cfg.lastuser.empty() && at >= 0)
            m_cmbUser->setCurrentIndex(at);
    }
    // 9. The agreement only when the installation has one.
    const bool agreement =
        QFileInfo::exists(QDir(QString::fromStdString(m_dm.AppDir())).filePath("confirm.rtf"));
    // Hiding the check box also switches off DoLogin's agreement test, which looks at isHidden.
    m_chbConfirm->setVisible(agreement);
    m_lblConfirm->setVisible(agreement);

    // Centred on the primary screen's available area; with no screen the position is left to Qt.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Adds a right-aligned, bold white caption at (x, y) and records it in m_fieldLabels. Its text is
// later replaced by SetDefaultTexts according to its position in that list.
QLabel *TfrmLoginX::FieldLabel(const char *name, const char *text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(UiFont(QStringLiteral("宋体"), 9, true));
    SetTextColour(l, Qt::white);
    l->setGeometry(x, y, 80, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fieldLabels.push_back(l);
    return l;
}

void TfrmLoginX::BuildMain()
{
    m_imgIcon = new QLabel(this);
    m_imgIcon->setObjectName(QStringLiteral("Image1"));
    m_imgIcon->setGeometry(0, 0, 64, 64);

    m_lblSoftName = new QLabel(this);
    m_lblSoftName->setObjectName(QStringLiteral("lblSoftName"));
    SetTag(m_lblSoftName, 99);
    QFont kai = UiFont(QStringLiteral("楷体_GB2312"), 9, true);
    kai.setPixelSize(29);
    m_lblSoftName->setFont(kai);
    SetTextColour(m_lblSoftName, BgrColor(kRed));
    m_lblSoftName->setGeometry(72, 8, 420, 42);

    m_imgClose = new QLabel(this);
    m_imgClose->setObjectName(QStringLiteral("Image2"));
    m_imgClose->setPixmap(CloseGlyph());
    // Two pixels in from the top right corner: x = 525 − 17 − 2 = 506.
    m_imgClose->setGeometry(kWidth - 17 - 2, 2, 17, 17);
    m_imgClose->setCursor(Qt::PointingHandCursor);
    m_imgClose->installEventFilter(this);

    // Column positions shared by the rows: labels at lx, fields at fx with width fw, and links and
    // the remember box at lnk. BuildOptions repeats lx, fx and fw so both panels line up.
    const int lx = 108, fx = 195, fw = 170, lnk = 375;
    FieldLabel("Label1", "帐号类型", this, lx, 78);
    m_cmbtype = new QComboBox(this);
    m_cmbtype->setObjectName(QStringLiteral("cmbtype"));
    m_cmbtype->setGeometry(fx, 78, fw, 22);
    m_lblRegister = LinkLabel("Label4", this);
    m_lblRegister->setGeometry(lnk, 78, 130, 22);
    m_lblRegister->installEventFilter(this);

    FieldLabel("Label2", "选择语言", this, lx, 106);
    m_cmblanguage = new QComboBox(this);
    m_cmblanguage->setObjectName(QStringLiteral("cmblanguage"));
    // The entries' order is the index LanguageFile maps: 0 English, 1 Simplified, 2 Traditional.
    m_cmblanguage->addItems(
        {QStringLiteral("English"), QStringLiteral("简体中文"), QStringLiteral("繁體中文")});
    m_cmblanguage->setGeometry(fx, 106, fw, 22);
    SetTag(m_cmblanguage, 99); // each language is named in its own script

    FieldLabel("Label3", "用户账户", this, lx, 134);
    m_cmbUser = new QComboBox(this);
    m_cmbUser->setObjectName(QStringLiteral("cmbUser"));
    m_cmbUser->setEditable(true);
    // NoInsert keeps typed accounts out of the list; only cfg.UserList fills it.
    m_cmbUser->setInsertPolicy(QComboBox::NoInsert);
    m_cmbUser->setGeometry(fx, 134, fw, 22);
    // Account ids are upper case whatever is typed.
    connect(m_cmbUser->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        QLineEdit *e = m_cmbUser->lineEdit();
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
    m_chbRemind = new QCheckBox(this);
    m_chbRemind->setObjectName(QStringLiteral("chbRemind"));
    // Checked by default; DoLogin saves the account as lastuser only while it is checked.
    m_chbRemind->setChecked(true);
    m_chbRemind->setFont(UiFont(QStringLiteral("宋体"), 9, true));
    SetTextColour(m_chbRemind, Qt::white);
    m_chbRemind->setGeometry(lnk, 134, 130, 22);

    // Kept as m_lblPwd so DoLogin can colour it red for an empty password.
    m_lblPwd = FieldLabel("Label5", "用户密码", this, lx, 162);
    m_edtPwd = new QLineEdit(this);
    m_edtPwd->setObjectName(QStringLiteral("edtPwd"));
    m_edtPwd->setEchoMode(QLineEdit::Password);
    m_edtPwd->setGeometry(fx, 162, fw, 22);

    m_chbConfirm = new QCheckBox(this);
    m_chbConfirm->setObjectName(QStringLiteral("chbConfirm"));
    m_chbConfirm->setGeometry(fx, 190, 18, 22);
    m_lblConfirm = LinkLabel("lblConfirm", this);
    m_lblConfirm->setGeometry(fx + 20, 190, 150, 22);
    m_lblConfirm->installEventFilter(this);

    m_btnLogin = new QPushButton(this);
    m_btnLogin->setObjectName(QStringLiteral("BitBtn4"));
    // The default button, so Enter in the fields runs DoLogin; the other buttons turn autoDefault
    // off to keep it that way.
    m_btnLogin->setDefault(true);
    m_btnLogin->setAutoDefault(true);
    m_btnLogin->setGeometry(fx, 222, 80, 26);
    connect(m_btnLogin, &QPushButton::clicked, this, &TfrmLoginX::DoLogin);
    m_btnSettings = new QPushButton(this);
    m_btnSettings->setObjectName(QStringLiteral("BitBtn1"));
    m_btnSettings->setAutoDefault(false);
    m_btnSettings->setGeometry(fx + 90, 222, 80, 26);
    // Both the settings button and the panel's OK button call ToggleOptions, so each one shows or
    // hides the panel.
    connect(m_btnSettings, &QPushButton::clicked, this, &TfrmLoginX::ToggleOptions);

    m_lblHomePage = LinkLabel("lblHomePage", this);
    SetTag(m_lblHomePage, 99);
    m_lblHomePage->setAlignment(Qt::AlignCenter);
    m_lblHomePage->setGeometry(0, 276, kWidth, 20);
    m_lblHomePage->installEventFilter(this);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    // A 10-pixel bar along the bottom edge, shown only while LoadAccountData reports progress.
    m_progress->setGeometry(0, kHeight - 10, kWidth, 10);
    m_progress->hide();
}

void TfrmLoginX::BuildOptions()
{
    m_pnOption = new QWidget(this);
    m_pnOption->setObjectName(QStringLiteral("pnOption"));
    // Covers the login fields below the band, from y 63 down to 274, just above the home-page link
    // at 276; its filled background hides those fields while it is shown.
    m_pnOption->setGeometry(0, 63, kWidth, 211);
    m_pnOption->setAutoFillBackground(true);
    QPalette pal = m_pnOption->palette();
    pal.setColor(QPalette::Window, BgrColor(kBodyColour));
    m_pnOption->setPalette(pal);
    QWidget *p = m_pnOption;
    const int lx = 108, fx = 195, fw = 170;
    FieldLabel("Label6", "网络线路", p, lx, 12);
    m_cmbNet = new QComboBox(p);
    m_cmbNet->setObjectName(QStringLiteral("cmbNet"));
    // Three blank items captioned by Translate; the selected index is the line passed to Login.
    m_cmbNet->addItems({QString(), QString(), QString()});
    m_cmbNet->setGeometry(fx, 12, fw, 22);
    FieldLabel("Label7", "服务器", p, lx, 38);
    m_cmbServer = new QComboBox(p);
    m_cmbServer->setObjectName(QStringLiteral("cmbServer"));
    // A single blank item, captioned by Translate with the same text as network item 0; the
    // constructor appends the host names after it.
    m_cmbServer->addItem(QString());
    m_cmbServer->setGeometry(fx, 38, fw, 22);
    FieldLabel("Label8", "代理类型", p, lx, 64);
    m_cmbProxy = new QComboBox(p);
    m_cmbProxy->setObjectName(QStringLiteral("ComboBox1"));
    m_cmbProxy->addItems({QStringLiteral("None"), QStringLiteral("HTTP"), QStringLiteral("SOCKS4"),
                          QStringLiteral("SOCKS5")});
    m_cmbProxy->setGeometry(fx, 64, fw, 22);
    FieldLabel("Label9", "主机名称", p, lx, 90);
    m_edtProxyHost = new QLineEdit(p);
    m_edtProxyHost->setObjectName(QStringLiteral("Edit1"));
    m_edtProxyHost->setGeometry(fx, 90, 118, 22);
    m_edtProxyPort = new QLineEdit(p);
    m_edtProxyPort->setObjectName(QStringLiteral("Edit2"));
    m_edtProxyPort->setGeometry(fx + 122, 90, fw - 122, 22);
    FieldLabel("Label10", "用户名称", p, lx, 116);
    m_edtProxyUser = new QLineEdit(p);
    m_edtProxyUser->setObjectName(QStringLiteral("Edit3"));
    m_edtProxyUser->setGeometry(fx, 116, fw, 22);
    FieldLabel("Label11", "用户密码", p, lx, 142);
    m_edtProxyPwd = new QLineEdit(p);
    m_edtProxyPwd->setObjectName(QStringLiteral("Edit4"));
    m_edtProxyPwd->setEchoMode(QLineEdit::Password);
    m_edtProxyPwd->setGeometry(fx, 142, fw, 22);
    m_btnOptionOk = new QPushButton(p);
    m_btnOptionOk->setObjectName(QStringLiteral("BitBtn2"));
    m_btnOptionOk->setAutoDefault(false);
    m_btnOptionOk->setGeometry(fx, 172, 80, 26);
    connect(m_btnOptionOk, &QPushButton::clicked, this, &TfrmLoginX::ToggleOptions);
    m_pnOption->hide();
}

void TfrmLoginX::SetDefaultTexts()
{
    const std::pair<QLabel *, const char *> labels[] = {{m_lblRegister, "注册模拟帐号"},
                                                        {m_lblConfirm, "同意入市协议"}};
    for (const auto &[l, t] : labels)
        l->setText(QString::fromUtf8(t));
    static const char *const kFieldTexts[] = {"帐号类型", "选择语言", "用户账户", "用户密码",
                                              "网络线路", "服务器",   "代理类型", "主机名称",
                                              "用户名称", "用户密码"};
    // Ten captions in m_fieldLabels order; the loop stops at the shorter of the two lists.
    for (size_t i = 0; i < m_fieldLabels.size() && i < std::size(kFieldTexts); ++i)
        m_fieldLabels[i]->setText(QString::fromUtf8(kFieldTexts[i]));
    m_chbRemind->setText(QStringLiteral("记住我?"));
    m_btnLogin->setText(QStringLiteral("登录"));
    m_btnSettings->setText(QStringLiteral("设置"));
    m_btnOptionOk->setText(QStringLiteral("确定"));
}

void TfrmLoginX::Translate()
{
    TSYSResources *res = m_dm.Resources.get();
    // Every pass starts from the built-in captions, so that a text missing in the new file
    // falls back to them and not to the previous language's text.
    SetDefaultTexts();
    TranslateWidget(res, this, kSection);
    // Combo-box items are looked up one key each: item 1 of the network box reads "cmbNet1",
    // falling back to its built-in text.
    static const char *const kNet[] = {"自动选择", "电信线路", "联通线路"};
    for (int i = 0; i < 3; ++i)
        m_cmbNet->setItemText(
            i, QStr(res->Res(kSection, "cmbNet" + std::to_string(i), GbkLit(kNet[i]))));
    // The server box's blank first item reuses key cmbNet0, so it reads the same as the network
    // box's first entry.
    m_cmbServer->setItemText(0, QStr(res->Res(kSection, "cmbNet0", GbkLit(kNet[0]))));
    FillTypeList();
}

void TfrmLoginX::FillTypeList()
{
    TSYSResources *res = m_dm.Resources.get();
    // The index is read before the list is rebuilt and put back afterwards. On the first call the
    // box is empty with index −1, so the list is filled and item 0, the practice entry, is
    // selected; OpenRegistration relies on item 0 being practice.
    const int index = m_cmbtype->currentIndex();
    const QString practice = QStr(res->Res("", "PRACTICE", GbkLit("模拟账户")));
    const QString live = QStr(res->Res("", "LIVE", GbkLit("真实账户")));
    if (m_cmbtype->count() != 2) {
        m_cmbtype->clear();
        m_cmbtype->addItems({practice, live});
    } else {
        m_cmbtype->setItemText(0, practice);
        m_cmbtype->setItemText(1, live);
    }
    m_cmbtype->setCurrentIndex(index >= 0 && index < 2 ? index : 0);
}

std::string TfrmLoginX::LanguageFile(int index) const
{
    // Example: index 1 gives <AppDir>/Simplified.lng; any index other than 1 or 2, −1 included,
    // gives English.lng.
    const char *name = index == 1 ? "Simplified" : index == 2 ? "Traditional" : "English";
    return QDir(QString::fromStdString(m_dm.AppDir()))
        .filePath(QString::fromLatin1(name) + QStringLiteral(".lng"))
        .toStdString();
}

void TfrmLoginX::ChangeLanguage()
{
    TSYSResources *res = m_dm.Resources.get();
    // FileName must be set before LoadFromFile; Translate then reads the freshly loaded table.
    res->FileName = LanguageFile(m_cmblanguage->currentIndex());
    res->LoadFromFile();
    Translate();
    // Every other open window follows the new language too.
    RetranslateWindows(res);
    emit LanguageChanged();
}

bool TfrmLoginX::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmLoginX::reject()
{
    // Escape and the close image both end up here. While m_busy is set they are ignored, so the
    // window cannot close under a running Login or LoadAccountData.
    if (!m_busy)
        QDialog::reject();
}

void TfrmLoginX::DoLogin()
{
    // A second click or Enter during an attempt is dropped.
    if (m_busy)
        return;
    // 1. Colours back.
    SetTextColour(m_lblPwd, Qt::white);
    SetTextColour(m_lblConfirm, BgrColor(kNavy));
    // 2. A password is needed. It lives in this attempt only: every copy made here is wiped
    // when the attempt ends, and after a login the field's own text too.
    QString password = m_edtPwd->text().trimmed();
    // Declared after password, so its destructor runs first on every return below while the string
    // is still valid.
    struct Wipe
    {
        QString &text;
        ~Wipe() { WipeOwnCopy(text); }
    } wipePassword{password};
    if (password.isEmpty()) {
        SetTextColour(m_lblPwd, BgrColor(kRed));
        m_edtPwd->setFocus();
        return;
    }
    // 3. The agreement, when the installation has one, must be accepted.
    if (!m_chbConfirm->isHidden() && !m_chbConfirm->isChecked()) {
        SetTextColour(m_lblConfirm, BgrColor(kRed));
        m_chbConfirm->setFocus();
        return;
    }
    // 4. The proxy panel; a port that is not a whole number ends the attempt here.
    bool portOk = false;
    // The port is checked whatever proxy type is chosen, and an empty field fails toInt too.
    // Example: "80a" shows the message with %s replaced by 80a, and nothing is saved or sent.
    const int port = m_edtProxyPort->text().trimmed().toInt(&portOk);
    if (!portOk) {
        QString msg = QStr(m_dm.Resources->Res(kSection, "InvalidInteger",
                                               GbkLit("'%s' is not a valid integer value")));
        msg.replace(QStringLiteral("%s"), m_edtProxyPort->text());
        InfoBox(this, msg);
        return;
    }
    TClientConfig &cfg = *m_dm.Config;
    // A command-line proxy is neither read from the fields nor written into the configuration.
    if (!cfg.ProxyOverridden()) {
        cfg.ProxyIs = m_cmbProxy->currentIndex();
        cfg.ProxyHost = Gbk(m_edtProxyHost->text());
        cfg.ProxyPort = port;
        cfg.ProxyUser = Gbk(m_edtProxyUser->text());
        cfg.ProxyPassword = Gbk(m_edtProxyPwd->text());
    }

    // 5. One attempt at a time; the button comes back however the attempt ends.
    m_busy = true;
    m_btnLogin->setEnabled(false);
    // Its destructor covers every return below, failure or success, including the one after
    // accept.
    struct Restore
    {
        TfrmLoginX *self;
        ~Restore()
        {
            self->m_busy = false;
            self->m_btnLogin->setEnabled(true);
        }
    } restore{this};

    // 6. Login finds the server itself; the line is in and out.
    const std::string user = Gbk(m_cmbUser->currentText().trimmed());
    // line and server go in by reference: line starts at the chosen network entry and server at 0,
    // and whatever Login leaves in them is saved as LastNet and LastServer.
    int line = m_cmbNet->currentIndex();
    int server = 0;
    std::string err;
    // The GBK copy exists only across the Login call and is wiped right after it, success or not.
    std::string gbkPassword = GbkSecret(password);
    const bool in = m_dm.Login(user, gbkPassword, m_cmbtype->currentIndex(), line, server, err);
    WipeString(gbkPassword);
    if (!in) {
        // 7. The field keeps the password for the next attempt.
        InfoBox(this, QStr(err));
        m_edtPwd->setFocus();
        return;
    }
    // Only a successful Login overwrites the field's own text; after a failure it is kept for a
    // retry.
    WipePasswordField();
    // 8. Remember the choices.
    cfg.SYSResourceFile = Gbk(m_cmblanguage->currentText());
    cfg.LastUserType = m_cmbtype->currentIndex();
    cfg.lastuser = m_chbRemind->isChecked() ? Gbk(m_cmbUser->currentText()) : std::string();
    cfg.LastServer = server;
    cfg.LastNet = line;
    // A failed save is only logged; the login goes on.
    if (!cfg.Save())
        WriteLog("user.cfg could not be written");
    // 9. The account, with progress along the bottom.
    m_trail.clear();
    const bool loaded = m_dm.LoadAccountData(
        err,
        [this](TAppDM *, int count) {
            m_progress->setRange(0, count);
            m_progress->setValue(0);
            m_progress->show();
            m_trail.push_back(0);
        },
        [this](TAppDM *, int step) {
            m_progress->setValue(step);
            m_trail.push_back(step);
        },
        [this](TAppDM *) { m_progress->hide(); });
    // Login and the saved choices are not undone; the dialog stays open with the password field
    // already emptied.
    if (!loaded) {
        InfoBox(this, QStr(err));
        return;
    }
    // m_busy is cleared before accept; Restore re-enables the button when the method returns.
    m_busy = false;
    accept();
}

void TfrmLoginX::WipePasswordField()
{
    // The field's text shares its buffer with the QString text() returns: overwrite that
    // buffer in place, then empty the field (which also drops its edit history).
    QString shared = m_edtPwd->text();
    WipeSharedText(shared);
    m_edtPwd->clear();
}

void TfrmLoginX::OpenRegistration()
{
    const TSoftDistribution &dist = *m_dm.Distribution;
    // UserRegType 1 opens the registration web page, 2 hides the link in the constructor, and any
    // other value opens the registration dialog.
    if (dist.UserRegType == 1) {
        QDesktopServices::openUrl(QUrl(QStr(dist.UserRegUrl)));
        return;
    }
    TfrmCustRegister dlg(m_dm, this);
    std::string id;
    if (dlg.Execute(id)) {
        // A new account is a practice account, item 0 of the type list; its id is also its first
        // password, so both fields are filled for an immediate login.
        m_cmbtype->setCurrentIndex(0);
        m_cmbUser->setEditText(QStr(id));
        m_edtPwd->setText(QStr(id));
    }
}

void TfrmLoginX::ShowAgreement()
{
    // Modal; the dialog is given the application directory, where it looks for confirm.rtf.
    TfrmWarningDlg dlg(m_dm.Resources.get(), QString::fromStdString(m_dm.AppDir()), this);
    dlg.exec();
}

void TfrmLoginX::ToggleOptions()
{
    // isHidden rather than isVisible, so the toggle also works before the dialog is shown; raising
    // keeps the panel above the login fields it covers.
    m_pnOption->setVisible(m_pnOption->isHidden());
    if (m_pnOption->isVisible())
        m_pnOption->raise();
}

bool TfrmLoginX::IsDragArea(const QPoint &pos) const
{
    // Example: the close image at (506, 2), 17 pixels square, excludes x 505..523 and y 1..19. So
    // (510, 10) does not drag, (100, 10) does, and no y of 50 or more does.
    if (pos.y() < 0 || pos.y() >= kDragHeight || pos.x() < 0 || pos.x() >= width())
        return false;
    return !m_imgClose->geometry().adjusted(-1, -1, 1, 1).contains(pos);
}

void TfrmLoginX::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The top 65 pixels get the band colour and the remaining 247 the body colour, which is also
    // the settings panel's background.
    p.fillRect(0, 0, width(), kBandHeight, BgrColor(kBandColour));
    p.fillRect(0, kBandHeight, width(), height() - kBandHeight, BgrColor(kBodyColour));
}

void TfrmLoginX::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && IsDragArea(pos)) {
        m_dragging = true;
        // The cursor's offset from the window's top-left corner is kept, so the window follows the
        // cursor without jumping.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TfrmLoginX::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only while the left button that started the drag stays down.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TfrmLoginX::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends a drag.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

bool TfrmLoginX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // The action fires on release, and only when the cursor is still over the widget, so
        // pressing and sliding off cancels it; the event is then consumed.
        if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint())) {
            if (watched == m_imgClose)
                reject();
            else if (watched == m_lblRegister)
                OpenRegistration();
            else if (watched == m_lblConfirm)
                ShowAgreement();
            else if (watched == m_lblHomePage && !m_lblHomePage->text().isEmpty())
                QDesktopServices::openUrl(QUrl::fromUserInput(m_lblHomePage->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orv
