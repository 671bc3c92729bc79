/*
 * Builds the main trading window: menus, tool bars, the quote and chart panels, the tab area and
 * the status strip, then connects it to the data module. Actions are made first as direct children
 * of the window, and every later builder fetches them by object name through Action(), so the
 * build order in the constructor matters. Chart actions forward straight to m_chart. Two
 * single-shot timers finish the setup: one coalesces view refreshes, the other runs FinishStartup
 * about two seconds after construction.
 */
#include "ui/workspace/tfrmexplorer.h"

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "core/datetime.h"
#include "model/customeritem.h"
#include "model/symbolkey.h"
#include "net/clienttrading.h"
#include "report/statementreport.h"
#include "ui/account/tfrmbroadcastdlg.h"
#include "ui/grids/kvrategrid.h"
#include "ui/grids/tradetypes.h"
#include "ui/kit/uikit.h"
#include "ui/workspace/explorericons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

namespace {

// Milliseconds from the constructor starting Timer_Idle to FinishStartup.
constexpr int kIdleMs = 2000;
constexpr int kViewRefreshMs = 33; // at most ~30 view refreshes a second under tick bursts
constexpr int kStripHeight = 23;
// Starting sizes in pixels of the tab area and the quote panel; the user can drag the splitters to
// change them.
constexpr int kLowerHeight = 231;
constexpr int kQuoteWidth = 400;
constexpr uint32_t kDrawColor = 12632256; // silver

// A panel with a fixed-height top strip laid out left to right.
QWidget *Strip(QWidget *parent, QHBoxLayout *&row)
{
    // The layout is handed back through row so the caller can fill the strip; it has 2-pixel side
    // margins and none at top or bottom.
    auto *strip = new QWidget(parent);
    strip->setFixedHeight(kStripHeight);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(4);
    return strip;
}

QLabel *HtmlLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    SetTag(label, 99); // filled by the program, never translated
    return label;
}

} // namespace

TfrmExplorer::TfrmExplorer(TAppDM &dm, TChartPanelFactory chartFactory, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_texts(dm.Resources.get())
{
    setObjectName(QStringLiteral("frmExplorer"));
    SetTag(this, 99); // the title is composed from the account (UpdateTitle)
    setWindowState(Qt::WindowMaximized);
    setFont(UiFont(QStringLiteral("宋体"), 9));

    // Order matters: the builders after BuildActions look actions up with Action(), which gives
    // null for one not yet made.
    BuildActions();
    BuildMenus();
    BuildToolBars();
    BuildClientArea();
    BuildStatusStrip();

    // Both history date pickers start at today, the times span the whole day.
    const QDate today = QDate::currentDate();
    m_histFromDate->setDate(today);
    m_histToDate->setDate(today);
    m_histFromTime->setTime(QTime(0, 0, 0));
    m_histToTime->setTime(QTime(23, 59, 59));

    // The bank custody item exists only where the distribution names its page.
    miPay2->setVisible(!m_dm.Distribution->TradeHost5B.empty());

    // Translation runs once every widget above exists; widgets tagged 99 keep the text the program
    // gives them.
    TranslateWidget(m_dm.Resources.get(), this);
    FetchComposedTexts();
    UpdateTitle();
    // The damage notice appears only when the language file loaded with an error, and it names
    // that file.
    if (m_dm.Resources && !m_dm.Resources->LoadError().empty())
        ShowNotice(m_texts.Text("LanguageFileDamaged", "语言文件已损坏,部分文字以中文显示:") +
                   QLatin1Char(' ') + QString::fromStdString(m_dm.Resources->FileName));

    CreateGrids();
    m_broadcast = new TfrmBroadcastDlg(m_dm, *m_dm.Mails, this);
    WireTrading();
    CreateChartPanel(chartFactory);
    // ApplyTradePermission comes last, once the grids, the trading wiring and the chart panel
    // exist.
    ApplyTradePermission();

    // Single-shot, so each start gives at most one FlushViews call, 33 ms later.
    m_viewTimer = new QTimer(this);
    m_viewTimer->setSingleShot(true);
    m_viewTimer->setInterval(kViewRefreshMs);
    connect(m_viewTimer, &QTimer::timeout, this, &TfrmExplorer::FlushViews);

    // Started at once; a timer fires only from the event loop, so FinishStartup runs a single
    // time, once the window is in the loop and two seconds have passed.
    Timer_Idle = new QTimer(this);
    Timer_Idle->setObjectName(QStringLiteral("Timer_Idle"));
    Timer_Idle->setSingleShot(true);
    Timer_Idle->setInterval(kIdleMs);
    connect(Timer_Idle, &QTimer::timeout, this, &TfrmExplorer::FinishStartup);
    Timer_Idle->start();
}

// The data module outlives the window; the window's connections to it end with the window.
TfrmExplorer::~TfrmExplorer() = default;

QAction *TfrmExplorer::MakeAction(const char *name, const char *caption, const char *hint)
{
    // Parenting to the window makes the action a direct child, which is all Action() searches.
    auto *a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    if (hint)
        a->setToolTip(QString::fromUtf8(hint));
    addAction(a); // short-cuts work wherever the focus is in the window
    return a;
}

// Actions that menus create themselves, such as miPay or miCalc, are children of their menu and
// are not found here; an unknown name gives null.
QAction *TfrmExplorer::Action(const QString &objectName) const
{
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

bool TfrmExplorer::TradeAllowed() const
{
    // Only a loaded customer with bCanTrade exactly 1 may trade; any other value, or no customer,
    // refuses.
    return m_dm.Customer && m_dm.Customer->bCanTrade == 1;
}

void TfrmExplorer::BuildActions()
{
    using I = TExplorerIcon;
    // Icons are drawn at ExplorerIcon's default of 18 pixels, the tool bars' icon size.
    auto icon = [](QAction *a, I which) { a->setIcon(ExplorerIcon(which)); };

    // actAccountInfo gets its handler further down, looked up through Action().
    icon(MakeAction("actAccountInfo", "账户信息"), I::AccountInfo);
    QAction *a = MakeAction("actTrade_New", "市价订单", "新建订单");
    icon(a, I::MarketOrder);
    a->setShortcut(QKeySequence(Qt::Key_F9));
    connect(a, &QAction::triggered, this,
            [this] { OpenNewOrder(SelectedSymbol, TTradeSide::Either); });
    a = MakeAction("actTradePend_New", "委托订单");
    connect(a, &QAction::triggered, this,
            [this] { OpenNewOrder(SelectedSymbol, TTradeSide::Either, 1); });
    a = MakeAction("actTrade_Close", "平仓");
    connect(a, &QAction::triggered, this, &TfrmExplorer::CloseSelectedBill);
    a = MakeAction("actTrade_StopLimitDel", "修改或删除订单");
    connect(a, &QAction::triggered, this, &TfrmExplorer::ModifySelectedBill);
    a = MakeAction("actTrade_Sell", "卖出");
    // Sell and Buy use the chart's active symbol, not the quote selection; with no chart an empty
    // symbol is passed.
    connect(a, &QAction::triggered, this, [this] {
        OpenNewOrder(QStr(m_chart ? m_chart->ActiveSymbol() : std::string()), TTradeSide::Sell);
    });
    a = MakeAction("actTrade_Buy", "买入");
    connect(a, &QAction::triggered, this, [this] {
        OpenNewOrder(QStr(m_chart ? m_chart->ActiveSymbol() : std::string()), TTradeSide::Buy);
    });
    a = MakeAction("actChart", "图表");
    connect(a, &QAction::triggered, this, [this] {
        // The selected symbol is copied first, then checked in GBK form; a symbol without chart
        // data opens nothing.
        const QString symbol = SelectedSymbol;
        if (SymbolHasChart(Gbk(symbol)))
            OpenChart(symbol);
    });
    connect(MakeAction("actAccountPwd", "设置密码"), &QAction::triggered, this,
            [this] { OpenAccountWindow(TAccountWindow::Password); });
    a = MakeAction("actAccountRefresh", "账户刷新");
    icon(a, I::Refresh);
    a->setShortcut(QKeySequence(Qt::Key_F5));
    connect(a, &QAction::triggered, this, [this] { m_dm.RefreshAccount(); });
    a = MakeAction("actAccountRpt1", "客户报表");
    icon(a, I::Report);
    connect(a, &QAction::triggered, this, [this] { AskStatement(TStatementKind::Account); });
    connect(MakeAction("actAccountRpt2", "活动报表"), &QAction::triggered, this,
            [this] { AskStatement(TStatementKind::Activity); });
    connect(MakeAction("actAccountRpt3", "账户红利"), &QAction::triggered, this,
            [this] { OpenAccountWindow(TAccountWindow::Dividends); });
    connect(Action("actAccountInfo"), &QAction::triggered, this,
            [this] { OpenAccountWindow(TAccountWindow::Figures); });
    connect(MakeAction("actSysMessages", "系统信息"), &QAction::triggered, this,
            &TfrmExplorer::ShowNewestMail);
    a = MakeAction("actSysAbout", "关于平台");
    icon(a, I::About);
    connect(a, &QAction::triggered, this, &TfrmExplorer::ShowAbout);
    a = MakeAction("actSysExit", "退出系统");
    icon(a, I::Exit);
    // close() sends the window a close event, the same path as the title-bar button.
    connect(a, &QAction::triggered, this, &QWidget::close);

    // Chart tools: each hands the request to the active chart.
    a = MakeAction("actChart_CrossHairs", "十字线");
    icon(a, I::CrossHairs);
    a->setCheckable(true);
    // The check state goes straight to the chart, so the button shows whether cross-hairs are on.
    connect(a, &QAction::toggled, this, [this](bool on) { m_chart->SetCrossHairs(on); });
    a = MakeAction("actChart_Remove", "删除");
    icon(a, I::Remove);
    connect(a, &QAction::triggered, this, [this] { m_chart->ShowObjectList(); });
    a = MakeAction("actChart_Zoomin", "放大");
    icon(a, I::ZoomIn);
    a->setShortcut(QKeySequence(Qt::Key_Up));
    connect(a, &QAction::triggered, this, [this] { m_chart->ZoomIn(); });
    a = MakeAction("actChart_Zoomout", "缩小");
    icon(a, I::ZoomOut);
    a->setShortcut(QKeySequence(Qt::Key_Down));
    connect(a, &QAction::triggered, this, [this] { m_chart->ZoomOut(); });
    // Up and Down zoom only while the chart panel has the focus: the grids keep their arrows.
    for (const char *name : {"actChart_Zoomin", "actChart_Zoomout"}) {
        QAction *zoom = Action(QString::fromLatin1(name));
        // Taken off the window's list, the zoom shortcuts stop working window-wide;
        // BuildClientArea adds both to pnChart, where this context limits them to the panel and
        // its children.
        removeAction(zoom);
        zoom->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    struct Tool
    {
        const char *name, *caption;
        int tag;
        I icon;
    };
    // Each tool starts drawing on the chart with its tag and the shared kDrawColor; the tag is
    // also kept as the action's data. RaffRegression reuses the trend-line icon.
    static const Tool kTools[] = {
        {"actChart_LineTrend", "趋势线", 2, I::TrendLine},
        {"actChart_GannFan", "江恩角度线", 20, I::GannFan},
        {"actChart_FibonacciArcs", "圆弧", 7, I::Arcs},
        {"actChart_FibonacciRetracements", "百分比线", 11, I::Retracements},
        {"actChart_RaffRegression", "费波拉契线", 17, I::TrendLine},
        {"actChart_AddText", "文字", 24, I::Text},
    };
    for (const Tool &t : kTools) {
        a = MakeAction(t.name, t.caption);
        icon(a, t.icon);
        a->setData(t.tag);
        const int tag = t.tag;
        connect(a, &QAction::triggered, this,
                [this, tag] { m_chart->StartDrawTool(tag, kDrawColor); });
    }
    // The group makes the two bar styles exclusive; candles start checked.
    m_barStyleGroup = new QActionGroup(this);
    a = MakeAction("actChart_StockBar", "蜡烛图");
    icon(a, I::Candles);
    a->setCheckable(true);
    a->setChecked(true);
    m_barStyleGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this] { m_chart->SetBarStyle(0); });
    a = MakeAction("actChart_StockBar2", "竹节图");
    icon(a, I::Bars);
    a->setCheckable(true);
    m_barStyleGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this] { m_chart->SetBarStyle(1); });
    // An empty caption leaves only the icon and the tool tip.
    a = MakeAction("actChart_Option", "");
    a->setToolTip(QStringLiteral("指标设置"));
    icon(a, I::Options);
    connect(a, &QAction::triggered, this, [this] { m_chart->ShowIndicatorOptions(); });

    struct Period
    {
        const char *name, *caption, *hint;
        int minutes;
    };
    // Lengths in minutes: H4 240, D1 1440, W1 10080 (7 days), MN 43200 (30 days).
    static const Period kPeriods[] = {
        {"actChart_period_M1", "M1", "1分钟线", 1},
        {"actChart_period_M5", "M5", "5分钟线", 5},
        {"actChart_period_M15", "M15", "15分钟线", 15},
        {"actChart_period_M30", "M30", "30分钟线", 30},
        {"actChart_period_H1", "H1", "1小时线", 60},
        {"actChart_period_H4", "H4", "4小时线", 240},
        {"actChart_period_D1", "D1", "1日线", 1440},
        {"actChart_period_W1", "W1", "1星期线", 10080},
        {"actChart_period_MN", "MN", "1月线", 43200},
    };
    m_periodGroup = new QActionGroup(this);
    // key counts 0 to 8 over the nine periods, so Key_1 + key gives Ctrl+1 for M1 through Ctrl+9
    // for MN.
    int key = 0;
    for (const Period &p : kPeriods) {
        a = MakeAction(p.name, p.caption, p.hint);
        a->setCheckable(true);
        a->setData(p.minutes);
        // M30 is the period checked at start.
        a->setChecked(p.minutes == 30);
        // Ctrl+1 .. Ctrl+9 pick the periods from the keyboard.
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + key++)));
        m_periodGroup->addAction(a);
        const int minutes = p.minutes;
        // a is captured so the handler can mark its own action checked after passing the new
        // period to the chart.
        connect(a, &QAction::triggered, this, [this, a, minutes] {
            m_chart->SetPeriod(minutes);
            a->setChecked(true);
        });
    }
    // Never shown: it has no effect and is hidden after start-up.
    a = MakeAction("actTrade_CloseAll", "平仓所有");
}

void TfrmExplorer::BuildMenus()
{
    QMenuBar *bar = menuBar();
    // Menus land on the bar in call order, so the order of the calls below is the bar's order.
    auto menu = [&](const char *name, const char *title) {
        QMenu *m = bar->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu *m = menu("mnuFile", "文件");
    m->addAction(Action("actAccountPwd"));
    m->addSeparator();
    m->addAction(Action("actAccountRefresh"));
    m->addSeparator();
    m->addAction(Action("actSysMessages"));
    m->addSeparator();
    m->addAction(Action("actSysExit"));

    m = menu("mnuTrade", "在线交易");
    m->addAction(Action("actTrade_New"));
    m->addAction(Action("actTradePend_New"));

    m = menu("mnuFund", "资金管理");
    // Custody sits above the transfer item, and the constructor hides it when the distribution
    // names no custody page. RunBankStep gets 2 for custody and 1 for transfer.
    miPay2 = m->addAction(QStringLiteral("农行托管"));
    miPay2->setObjectName(QStringLiteral("miPay2"));
    connect(miPay2, &QAction::triggered, this, [this] { RunBankStep(2); });
    miPay = m->addAction(QStringLiteral("银商转账"));
    miPay->setObjectName(QStringLiteral("miPay"));
    connect(miPay, &QAction::triggered, this, [this] { RunBankStep(1); });

    m = menu("mnuReport", "账户报表");
    // Hidden before it is added, so the report menu shows only the two statements.
    Action("actAccountRpt3")->setVisible(false);
    m->addAction(Action("actAccountRpt3"));
    m->addAction(Action("actAccountRpt1"));
    m->addAction(Action("actAccountRpt2"));

    m = menu("mnuTools", "交易工具");
    QAction *calc = m->addAction(QStringLiteral("计算器"));
    calc->setObjectName(QStringLiteral("miCalc"));
    // 0 and 1 follow TDesktopTool's order, Calculator then TextEditor.
    connect(calc, &QAction::triggered, this, [this] { StartTool(0); });
    QAction *notes = m->addAction(QStringLiteral("记事本"));
    notes->setObjectName(QStringLiteral("miNotepad"));
    connect(notes, &QAction::triggered, this, [this] { StartTool(1); });

    // The menu bar shows the caption only: a text twin of the action with its icon.
    QAction *about = bar->addAction(Action("actSysAbout")->text());
    about->setObjectName(QStringLiteral("miAbout"));
    SetTag(about, 99); // follows the action's translated caption
    connect(about, &QAction::triggered, Action("actSysAbout"), &QAction::trigger);
    // Following changed, the twin's caption tracks the action when translation renames it.
    connect(Action("actSysAbout"), &QAction::changed, about,
            [this, about] { about->setText(Action("actSysAbout")->text()); });

    // F10 opens the menu bar from the keyboard in every style.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Focus alone highlights nothing; making the first menu active does, and the guard covers a
    // bar with no menus.
    connect(f10, &QShortcut::activated, this, [bar] {
        bar->setFocus(Qt::MenuBarFocusReason);
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().first());
    });

    // Both pop-up menus share the window's actions, so disabling or hiding an action shows in them
    // too.
    pmRate = new QMenu(this);
    pmRate->setObjectName(QStringLiteral("pmRate"));
    pmRate->addAction(Action("actTrade_New"));
    pmRate->addAction(Action("actTradePend_New"));
    pmRate->addSeparator();
    pmRate->addAction(Action("actChart"));

    pmOrderGrid = new QMenu(this);
    pmOrderGrid->setObjectName(QStringLiteral("pmOrderGrid"));
    pmOrderGrid->addAction(Action("actTrade_New"));
    pmOrderGrid->addAction(Action("actTrade_Close"));
    pmOrderGrid->addAction(Action("actTrade_StopLimitDel"));
    pmOrderGrid->addAction(Action("actTrade_CloseAll"));
}

void TfrmExplorer::BuildToolBars()
{
    // An empty name adds a separator; every other name must be an action from BuildActions, as
    // Action() gives null otherwise.
    auto bar = [&](const char *name, const QStringList &actions) {
        QToolBar *tb = addToolBar(QString::fromLatin1(name));
        tb->setObjectName(QString::fromLatin1(name));
        // 18 by 18 matches the size ExplorerIcon draws by default.
        tb->setIconSize(QSize(18, 18));
        tb->setMovable(false);
        tb->setFloatable(false);
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (const QString &n : actions) {
            if (n.isEmpty())
                tb->addSeparator();
            else
                tb->addAction(Action(n));
        }
        return tb;
    };
    bar("ToolBarAccount", {"actAccountInfo", "actAccountRpt1", "actTrade_New"});
    bar("ToolBarChart",
        {"actChart_CrossHairs", "actChart_Remove", "", "actChart_Zoomin", "actChart_Zoomout", "",
         "actChart_LineTrend", "actChart_GannFan", "actChart_FibonacciArcs",
         "actChart_FibonacciRetracements", "actChart_AddText", "actChart_StockBar",
         "actChart_StockBar2", "", "actChart_Option"});
    QToolBar *periods =
        bar("ToolBarPeriod", {"actChart_period_M1", "actChart_period_M5", "actChart_period_M15",
                              "actChart_period_M30", "actChart_period_H1", "actChart_period_H4",
                              "actChart_period_D1", "actChart_period_W1", "actChart_period_MN"});
    // The period actions have no icons, so this bar shows their captions M1 to MN; the system bar
    // shows icon and text side by side.
    periods->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QToolBar *sys = bar("ToolBarSys", {"actSysAbout", "actSysExit"});
    sys->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TfrmExplorer::BuildClientArea()
{
    // Object names run opposite to orientation: the vertical splitter is SplitterH and the
    // horizontal one SplitterV, and any lookup by name relies on them as they stand.
    m_vsplit = new QSplitter(Qt::Vertical, this);
    m_vsplit->setObjectName(QStringLiteral("SplitterH"));
    // Neither pane can be dragged down to nothing.
    m_vsplit->setChildrenCollapsible(false);
    setCentralWidget(m_vsplit);

    m_hsplit = new QSplitter(Qt::Horizontal, m_vsplit);
    m_hsplit->setObjectName(QStringLiteral("SplitterV"));
    m_hsplit->setChildrenCollapsible(false);

    // Quote panel: list-kind box and hint over the quote grid or the tiles.
    pnQuote = new QWidget(m_hsplit);
    pnQuote->setObjectName(QStringLiteral("pnQuote"));
    auto *quoteLayout = new QVBoxLayout(pnQuote);
    quoteLayout->setContentsMargins(0, 0, 0, 0);
    quoteLayout->setSpacing(0);
    QHBoxLayout *row = nullptr;
    QWidget *strip = Strip(pnQuote, row);
    cmbProListType = new QComboBox(strip);
    cmbProListType->setObjectName(QStringLiteral("cmbProListType"));
    cmbProListType->addItems({m_texts.Text("ProListKindList", "产品列表"),
                              m_texts.Text("ProListKindTiles", "产品格子")});
    cmbProListType->setCurrentIndex(0);
    row->addWidget(cmbProListType);
    lblTickHint = HtmlLabel("lblTickHint", strip);
    row->addWidget(lblTickHint, 1);
    quoteLayout->addWidget(strip);
    // Page 0 holds the tick grid and page 1 the tile panel, the same order as the combo's two
    // items.
    m_quoteStack = new QStackedWidget(pnQuote);
    pnTickGrid = new QWidget(m_quoteStack);
    pnTickGrid->setObjectName(QStringLiteral("pnTickGrid"));
    pnRatePanel = new QWidget(m_quoteStack);
    pnRatePanel->setObjectName(QStringLiteral("pnRatePanel"));
    // Each page gets an empty zero-margin layout for the content placed in it later.
    for (QWidget *w : {pnTickGrid, pnRatePanel}) {
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        m_quoteStack->addWidget(w);
    }
    quoteLayout->addWidget(m_quoteStack, 1);
    // Connected only after the combo is filled and set to 0, so building it calls no
    // OnListKindChanged.
    connect(cmbProListType, &QComboBox::currentIndexChanged, this,
            &TfrmExplorer::OnListKindChanged);

    // Chart panel: icon, bar hint and the Sell/Buy buttons over the chart manager.
    pnChart = new QWidget(m_hsplit);
    pnChart->setObjectName(QStringLiteral("pnChart"));
    auto *chartLayout = new QVBoxLayout(pnChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    strip = Strip(pnChart, row);
    auto *chartIcon = new QLabel(strip);
    chartIcon->setPixmap(ExplorerIcon(TExplorerIcon::Chart, 16).pixmap(16, 16));
    chartIcon->setFixedSize(16, 16);
    row->addWidget(chartIcon);
    lblChartKHint = HtmlLabel("lblChartKHint", strip);
    row->addWidget(lblChartKHint, 1);
    // setDefaultAction binds the button to the Sell or Buy action: a click triggers it, and its
    // text and enabled state follow the action. The height is two pixels under the strip.
    auto sideButton = [&](const char *name, const char *action, uint32_t colorref) {
        auto *b = new QToolButton(strip);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(Action(QString::fromLatin1(action)));
        b->setFixedSize(88, kStripHeight - 2);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFont(UiFont(QStringLiteral("Tahoma"), 9, true));
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, BgrColor(colorref));
        b->setPalette(pal);
        row->addWidget(b);
        return b;
    };
    btnSell = sideButton("btnSell", "actTrade_Sell", 255);   // red
    btnBuy = sideButton("btnBuy", "actTrade_Buy", 16711680); // blue
    chartLayout->addWidget(strip);
    // Here the zoom actions' Up and Down shortcuts come back, scoped to the chart panel.
    pnChart->addAction(Action(QStringLiteral("actChart_Zoomin")));
    pnChart->addAction(Action(QStringLiteral("actChart_Zoomout")));

    // On a resize the quote panel keeps its width and the chart takes the difference; the sizes
    // are a starting request the splitter fits to its real width.
    m_hsplit->setStretchFactor(0, 0);
    m_hsplit->setStretchFactor(1, 1);
    m_hsplit->setSizes({kQuoteWidth, 1000});

    // Lower part: the tabs at the bottom, the active caption in bold.
    m_tabs = new QTabWidget(m_vsplit);
    m_tabs->setObjectName(QStringLiteral("pcOrders"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    // Each tab page gets a zero-margin vertical layout; the history page's search strip is added
    // to it below through hist->layout().
    auto page = [&](const char *name, const char *caption) {
        auto *w = new QWidget(m_tabs);
        w->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        m_tabs->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    page("tbsTrade", "持仓订单");
    page("tbsPendTrade", "委托订单");
    QWidget *hist = page("tbsHist", "交易记录");
    page("tblsNew", "市场新闻");
    page("tblAccount", "账户信息");

    // The history strip runs from date and time, to date and time, then the search button, pushed
    // left by the final stretch.
    strip = Strip(hist, row);
    auto *from = new QLabel(QStringLiteral("开始时间 从:"), strip);
    from->setObjectName(QStringLiteral("lblHistFrom"));
    row->addWidget(from);
    m_histFromDate = new QDateEdit(strip);
    m_histFromDate->setObjectName(QStringLiteral("dtpStart"));
    m_histFromTime = new QTimeEdit(strip);
    m_histFromTime->setObjectName(QStringLiteral("dtpStartTime"));
    auto *to = new QLabel(QStringLiteral("到"), strip);
    to->setObjectName(QStringLiteral("lblHistTo"));
    m_histToDate = new QDateEdit(strip);
    m_histToDate->setObjectName(QStringLiteral("dtpEnd"));
    m_histToTime = new QTimeEdit(strip);
    m_histToTime->setObjectName(QStringLiteral("dtpEndTime"));
    for (QDateEdit *d : {m_histFromDate, m_histToDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit *t : {m_histFromTime, m_histToTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    row->addWidget(m_histFromDate);
    row->addWidget(m_histFromTime);
    row->addWidget(to);
    row->addWidget(m_histToDate);
    row->addWidget(m_histToTime);
    auto *search = new QPushButton(QStringLiteral("检索"), strip);
    search->setObjectName(QStringLiteral("btnHistSearch"));
    connect(search, &QPushButton::clicked, this, [this] { SearchHistory(); });
    row->addWidget(search);
    row->addStretch(1);
    hist->layout()->addWidget(strip);

    m_vsplit->addWidget(m_tabs);
    // Stretch 1 above and 0 below: a window resize goes to quotes and chart while the tab area
    // keeps its height.
    m_vsplit->setStretchFactor(0, 1);
    m_vsplit->setStretchFactor(1, 0);
    m_vsplit->setSizes({600, kLowerHeight});
}

void TfrmExplorer::BuildStatusStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnStatus"));
    strip->setFixedHeight(22);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(5); // the refresh button sits 5 pixels right of the summary line
    lblCustInfo = HtmlLabel("lblCustInfo", strip);
    row->addWidget(lblCustInfo);
    m_btnRefresh = new QToolButton(strip);
    m_btnRefresh->setObjectName(QStringLiteral("btnAccountRefresh"));
    m_btnRefresh->setDefaultAction(Action("actAccountRefresh"));
    m_btnRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnRefresh->setAutoRaise(true);
    row->addWidget(m_btnRefresh);
    row->addStretch(1);
    // One notice on the status line for what happened behind the trader's back: the session
    // restored after a dropped link, a damaged language file, a proxy password that will not
    // survive this run (no keyring). Hidden while there is nothing to say.
    lblNotice = new QLabel(strip);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setProperty("tag", 99); // its text is set from the language table when shown
    lblNotice->setStyleSheet(QStringLiteral("color: #C00000;"));
    lblNotice->hide();
    // Shown while the strip is built, before the constructor's language check, which may show its
    // own notice afterwards.
    if (m_dm.Config && m_dm.Config->ProxyPasswordSessionOnly())
        ShowNotice(m_texts.Text("ProxyPasswordSessionOnly",
                                "没有可用的密钥环:代理密码只保存到本次退出,下次启动需重新输入"));
    row->addWidget(lblNotice);
    statusBar()->setSizeGripEnabled(false);
    // Stretch 1 lets the strip fill the status bar's width, with no size grip beside it.
    statusBar()->addWidget(strip, 1);
}

} // namespace orv
