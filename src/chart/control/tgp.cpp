// The chart control's state, data feeding, indicators and the paint sequence. Input handling
// is in tgp_input.cpp, the pop-up menu in tgp_menu.cpp, the tool outlines and the info board in
// tgp_overlay.cpp.

#include "chart/control/tgp.h"

#include "chart/control/thintwin.h"
#include "chart/data/chartindtemplate.h"
#include "chart/data/indicators.h"
#include "core/debuglog.h"
#include "formula/draw/tpanerenderer.h"
#include "ui/kit/uikit.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

// Upper-cases byte by byte. The unsigned char cast keeps bytes of 128 and above out of negative
// toupper arguments. Applied names are compared through this key, so "macd" and "MACD" count as
// the same indicator.
std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// SetZhouQi indexes this table by the style's enum value; the trailing empty entry leaves Week
// empty.
const char *const kWeekNames[] = {"1分钟", "5分钟", "10分钟", "15分钟", "30分钟", "1小时",
                                  "4小时", "日线",  "周线",   "月线",   "分笔线", ""};

} // namespace

const std::vector<std::string> &TGP::DefaultIndicators()
{
    // Built once on the first call; the first entry goes through GbkLit, and the others are plain
    // ASCII.
    static const std::vector<std::string> list = {GbkLit("指标"), "BOLL", "DMI", "KDJ", "W&R",
                                                  "BIAS",         "MACD", "CCI", "CR",  "MA",
                                                  "RSI",          "ROC",  "PSY"};
    return list;
}

TGP::TGP(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Window 0's engine must exist first, because each later engine is constructed with a pointer
    // to it.
    m_windows[0].engine = std::make_unique<TGS>();
    for (int i = 1; i < kMaxWindows; ++i)
        m_windows[i].engine = std::make_unique<TGS>(m_windows[0].engine.get());
    for (int i = 0; i < kMaxWindows; ++i) {
        Window &w = m_windows[i];
        w.renderer = std::make_unique<TPaneRenderer>();
        w.engine->PrevClose = TGS::kNoValue;
        w.engine->FsMode = false;
        w.engine->Display.ShowTop = true;
        w.engine->Display.ShowRight = true;
        w.engine->Display.ShowLeft = false;
        w.engine->Display.ShowBottom = false;
        // Only window 0 is marked as the price pane.
        w.engine->Display.PricePane = i == 0;
        // Formula messages never interrupt a chart; they go to the debug log.
        w.engine->OnShowMessage = [](const std::string &text) { WriteLog(text); };
    }
    m_boardFont = UiFont(QStringLiteral("Tahoma"), 9);
    // m_geo must be computed before the menu, the hint window or any paint reads the geometry.
    Relayout();
    BuildMenu();
    m_hint = new THintWin(this);
    // Closing the hint turns the crosshair off, which resets the cursor and emits
    // OnCrossHairChanged if it was on.
    m_hint->OnClose = [this] { SetShowCursor(false); };
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    // A single-shot timer: when it fires, the notice disappears on the next render.
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        Render();
    });
    m_liveTimer.setSingleShot(true);
    connect(&m_liveTimer, &QTimer::timeout, this, [this] {
        // A hidden chart keeps the work pending until it is shown.
        if (isVisible())
            FlushLiveUpdate();
    });
}

TGP::~TGP() = default;

// --- properties ---------------------------------------------------------------------------

void TGP::SetScale(int scale)
{
    // Repaints only when the layout reports that the scale actually changed.
    if (m_layout.SetScale(scale))
        Render();
}

void TGP::SetLeftBar(int leftBar)
{
    // Out-of-range values are ignored; with no bars loaded, every value is rejected.
    if (leftBar < 0 || leftBar >= BarCount())
        return;
    m_layout.SetLeftBarRaw(leftBar);
    Render();
}

void TGP::SetTechWindows(int n)
{
    const int old = m_layout.TechWindows();
    // The first call arranges the window heights from the usable height before the count changes.
    if (!m_layout.HasLayout() && n >= 1 && n <= kMaxWindows)
        m_layout.Arrange(UsableHeight());
    if (!m_layout.SetTechWindows(n))
        return;
    // The windows coming into view compute their formulas; the last one takes the time axis.
    for (int i = old; i < n; ++i)
        ExecuteWindow(i);
    // Keeps the current window inside the new count: current 3 with n = 2 becomes 1.
    m_current = std::min(m_current, n - 1);
    InvalidatePanes();
    Render();
}

void TGP::SetKStyle(TKStyple style)
{
    m_kStyle = style;
    for (Window &w : m_windows)
        w.engine->Display.KStyle = style;
    Render();
}

void TGP::SetShowBar3d(bool on)
{
    m_showBar3d = on;
    Render();
}

void TGP::SetZhouQi(TWeekStyle style)
{
    m_zhouQi = style;
    const char *name = kWeekNames[static_cast<int>(style)];
    // A non-empty name is translated and converted to GBK; an empty entry clears Week.
    Week = *name ? Gbk(m_texts.Own(name)) : std::string();
    Render();
}

void TGP::SetDigits(int digits)
{
    m_digits = digits;
    // Only the main engine gets the digit count.
    m_windows[0].engine->Display.Digits = digits;
    Render();
}

void TGP::SetColor(const QColor &background)
{
    m_color = background;
    Render();
}

void TGP::SetLineColor(uint32_t colorref)
{
    m_lineColor = colorref;
    Render();
}

void TGP::SetShowBottom(bool on)
{
    m_showBottom = on;
    Render();
}

void TGP::SetShowCursor(bool on)
{
    // Taken before assignment, so the signal fires only on a real change.
    const bool changed = m_showCursor != on;
    m_showCursor = on;
    if (!on) {
        // (-1, -1) marks "no cursor" for Render and for the pane modes.
        m_cursorX = m_cursorY = -1;
        if (m_hint)
            m_hint->hide();
    }
    Render();
    if (changed)
        emit OnCrossHairChanged(this, on);
}

void TGP::SetShowHighLow(bool on)
{
    m_showHighLow = on;
    Render();
}

void TGP::SetShowCurWindow(bool on)
{
    m_showCurWindow = on;
    Render();
}

void TGP::SetShowBoard(bool on)
{
    m_showBoard = on;
    Relayout();
    Render();
}

void TGP::SetBoradWidth(int width)
{
    m_boardWidth = width;
    Relayout();
    Render();
}

void TGP::SetShowTab(bool on)
{
    // An unchanged value returns early, which avoids a relayout and a resize of the stack.
    if (m_showTab == on)
        return;
    m_showTab = on;
    Relayout();
    if (m_layout.HasLayout())
        m_layout.Resize(UsableHeight());
    Render();
}

void TGP::SetShowFs(bool on)
{
    m_showFs = on;
    Relayout();
    Render();
}

void TGP::SetZiXuan(bool on)
{
    m_ziXuan = on;
    Render();
}

// --- data ---------------------------------------------------------------------------------

int TGP::BarCount() const
{
    return m_windows[0].engine->BarCount();
}

void TGP::SetSeries(const std::string &name, const double *values, int count, bool recalc)
{
    TGS &main = *m_windows[0].engine;
    // Failure is only logged; the panes are still invalidated and the recalculation still runs.
    if (!main.SetSeries(name, values, count))
        WriteLog(main.LastError);
    InvalidatePanes();
    if (!recalc)
        return;
    // A left bar of 0 means no view yet: with 500 bars it becomes 501, the newest end.
    if (m_layout.LeftBar() == 0)
        m_layout.SetLeftBarRaw(count + 1);
    RecalcAll();
    // In Fs mode the formulas run but nothing is painted.
    if (!m_showFs)
        Render();
}

void TGP::PutValue(const std::string &name, bool append, bool recalc, double value)
{
    TGS &main = *m_windows[0].engine;
    if (!main.PutValue(name, append, value))
        WriteLog(main.LastError);
    if (!recalc)
        return;
    // Every recalc call moves the view to the newest bar, even while the repaint is being
    // coalesced.
    m_layout.SetLeftBarRaw(BarCount() + 1);
    m_livePending = true;
    if (!m_liveTimer.isActive()) {
        const QScreen *shown = screen();
        const qreal hz = shown ? shown->refreshRate() : 60.0;
        // The interval is one display frame. At 60 Hz that is 1000/60 = 16 ms, at 144 Hz it is 6
        // ms, and 300 Hz clamps to 4 ms. With no usable rate it falls back to 16 ms. A running
        // timer is not restarted, so a burst of ticks ends in one recalculation at the first
        // tick's deadline.
        m_liveTimer.start(hz >= 1 ? std::max(4, int(1000.0 / hz)) : 16);
    }
}

void TGP::FlushLiveUpdate()
{
    if (!m_livePending)
        return;
    // Stopping here keeps a direct call from being followed by a second, redundant run from the
    // timer.
    m_liveTimer.stop();
    RecalcAll();
    if (!m_showFs)
        Render();
}

void TGP::ClearChart()
{
    StkName.clear();
    StkLabel.clear();
    Week.clear();
    m_layout.SetLeftBarRaw(0);
    for (Window &w : m_windows) {
        w.engine->ClearAll();
        w.engine->PrevClose = TGS::kNoValue;
        w.renderer->Invalidate();
    }
    // After clearing, the first indicator window becomes current if one exists: 1 window gives 0,
    // and 3 windows give 1.
    m_current = std::min(1, m_layout.TechWindows() - 1);
    m_layout.ForgetPreviousScale();
    Render();
}

void TGP::ExecuteWindow(int window)
{
    TGS &gs = *m_windows[window].engine;
    // A window without a compiled program is not executed, and its renderer keeps its layer.
    if (gs.CompiledLines.empty())
        return;
    gs.Execute();
    m_windows[window].renderer->Invalidate();
}

void TGP::RecalcAll()
{
    // The flag is cleared first. Only the windows currently shown are executed; hidden ones wait
    // for SetTechWindows.
    m_livePending = false;
    for (int i = 0; i < m_layout.TechWindows(); ++i) {
        TGS &gs = *m_windows[i].engine;
        if (!gs.CompiledLines.empty())
            gs.Execute();
    }
}

void TGP::InvalidatePanes()
{
    for (Window &w : m_windows)
        w.renderer->Invalidate();
}

// --- indicators ---------------------------------------------------------------------------

void TGP::SetIndicatorCatalogue(TIndicators *catalogue)
{
    // The catalogue can be set only once; later calls and null are ignored, and the first set
    // builds the indicator menus.
    if (m_catalogue || !catalogue)
        return;
    m_catalogue = catalogue;
    BuildIndicatorMenus();
}

bool TGP::AddIndicator(const std::string &name, bool rebuild, bool quiet)
{
    const std::string key = Upper(name);
    // A name already applied counts as success and changes nothing.
    if (std::find(m_applied.begin(), m_applied.end(), key) != m_applied.end())
        return true;
    // At most one main window and three indicator windows come from the list, also while a
    // template is applied without rebuilding in between.
    int windows = 1;
    if (m_catalogue) {
        for (const std::string &name : m_applied) {
            const TIndicator *ind = m_catalogue->Find(name);
            // Names missing from the catalogue and main-window indicators add no window.
            windows += ind && !ind->MainWin ? 1 : 0;
        }
    }
    // With three separate-window indicators applied, windows is 4, so any further name is refused,
    // main-window ones included. The layout's current count alone can also block the add.
    if (std::max(windows, m_layout.TechWindows()) >= 4) {
        // A silent refusal looks like a broken menu: say why.
        if (!quiet)
            ShowNotice(m_texts.Own("最多显示四个窗口，请先删除一个指标"));
        return false;
    }
    m_applied.push_back(key);
    if (rebuild)
        RebuildIndicators();
    return true;
}

void TGP::SetStatusText(const QString &text)
{
    // Repeating the same text causes no repaint.
    if (m_statusText == text)
        return;
    m_statusText = text;
    Render();
}

void TGP::ShowNotice(const QString &text, int ms)
{
    m_notice = text;
    if (text.isEmpty())
        m_noticeTimer->stop();
    else
        m_noticeTimer->start(std::max(ms, 1));
    Render();
}

void TGP::RebuildIndicators()
{
    int n = 1;
    if (m_catalogue) {
        for (const std::string &name : m_applied) {
            const TIndicator *ind = m_catalogue->Find(name);
            if (ind && !ind->MainWin)
                n += 1;
        }
    }
    // Counts beyond the window limit are cut, and the extra indicators below then get no window.
    n = std::min(n, kMaxWindows);
    if (!m_layout.HasLayout())
        m_layout.Arrange(UsableHeight());
    const int old = m_layout.TechWindows();
    if (m_layout.SetTechWindows(n))
        m_current = std::min(m_current, n - 1);
    (void)old;

    // All main-window indicators are joined with CRLF and compiled as one program for window 0.
    std::string combined;
    int window = 1;
    if (m_catalogue) {
        for (const std::string &name : m_applied) {
            const TIndicator *ind = m_catalogue->Find(name);
            if (!ind)
                continue;
            if (ind->MainWin) {
                combined += ind->ChartSource();
                combined += "\r\n";
            } else if (window < n) {
                TGS &gs = *m_windows[window].engine;
                gs.ClearProgram();
                if (!gs.CompileText(ind->ChartSource()))
                    WriteLog(gs.LastError);
                ++window;
            }
        }
    }
    // The windows left over are cleared, so a removed indicator's program cannot keep drawing.
    for (int i = window; i < kMaxWindows; ++i)
        m_windows[i].engine->ClearProgram();
    TGS &main = *m_windows[0].engine;
    main.ClearProgram();
    // When nothing is combined, window 0 keeps an empty program and shows only the bars.
    if (!combined.empty() && !main.CompileText(combined))
        WriteLog(main.LastError);
    InvalidatePanes();
    // A hidden chart skips the repaint; the next show renders it.
    if (isVisible())
        Render();
}

QString TGP::TemplatePath() const
{
    if (!m_templatePath.isEmpty())
        return m_templatePath;
    // Without an explicit path, the template sits next to the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("chartind.dat"));
}

bool TGP::SaveTemplate()
{
    const bool ok = SaveChartTemplate(TemplatePath().toStdString(), m_applied);
    // A write failure is only logged; the caller sees it through the false return.
    if (!ok)
        WriteLog("chartind.dat: cannot write " + TemplatePath().toStdString());
    return ok;
}

// --- layout and painting ------------------------------------------------------------------

void TGP::Relayout()
{
    TGPLayout::Input in;
    in.size = size();
    in.showTab = m_showTab;
    in.showBoard = m_showBoard;
    in.showFs = m_showFs;
    in.boardWidth = m_boardWidth;
    in.tabFont = font();
    in.boardFont = m_boardFont;
    for (const std::string &name : DefaultIndicators())
        in.tabNames << QStr(name);
    for (const char *label : {"卖出:", "买入:", "最高:", "最低:", "时间:"})
        in.tickLabels << m_texts.Own(label);
    for (const char *label : {"开盘:", "最高:", "最低:", "收盘:", "日期:", "时间:"})
        in.barLabels << m_texts.Own(label);
    // m_geo holds the tab bar and board geometry that both painting and clicks read.
    m_geo.Compute(in);
}

QRect TGP::WindowRect(int window) const
{
    // An index out of range, or a stack not yet arranged, gives an empty rectangle.
    if (window < 0 || window >= m_layout.TechWindows() || !m_layout.HasLayout())
        return {};
    return QRect(0, m_layout.Top(window), ChartWidth(), m_layout.Height(window));
}

QRect TGP::MainPlotRect() const
{
    const TPaneResult &r = m_windows[0].engine->Result;
    return QRect(QPoint(r.PlotLeft, r.PlotTop), QPoint(r.PlotRight, r.PlotBottom));
}

void TGP::ApplyDisplay(int i)
{
    TPaneDisplay &d = m_windows[i].engine->Display;
    d.ShowBar3d = m_showBar3d;
    d.LineColor = m_lineColor;
    d.Color = ToBgr(m_color);
    d.ShowHighLow = m_showHighLow;
    d.ShowCurWindow = m_showCurWindow;
    d.ShowCursor = m_showCursor;
    d.ZhouQi = m_zhouQi;
    // Only the bottom window draws the time axis, and only when it is enabled.
    d.ShowBottom = m_showBottom && i == m_layout.TechWindows() - 1;
    d.CurrentWindow = i == m_current;
    d.ChartFocused = hasFocus();
    d.OriginX = 0;
    // Each engine draws at the top of its own window in control coordinates.
    d.OriginY = m_layout.Top(i);
}

void TGP::ApplyDisplayAll()
{
    for (int i = 0; i < m_layout.TechWindows(); ++i)
        ApplyDisplay(i);
}

void TGP::Render()
{
    // Only a chart on screen paints: a hidden tab's chart still has a provisional size, and a
    // paint at that size would halve Scale for good.
    const int w = width();
    const int h = height();
    if (!isVisible() || w <= 0 || h <= 0)
        return;
    // Geometry is recomputed whenever the size differs from the one it was last computed for.
    if (m_geo.Inputs().size != size())
        Relayout();
    const int d = ChartWidth();
    if (m_cursorY != -2 && m_cursorX >= 0 && (m_cursorX < 0 || m_cursorX > d - kScaleWidth))
        m_cursorX = m_cursorY = -1;
    // The off-screen image is reallocated only on a size change; the pane views below depend on
    // it.
    if (m_offscreen.size() != size())
        m_offscreen = QImage(size(), QImage::Format_RGB32);
    ++m_renders;

    TGS &main = *m_windows[0].engine;
    main.SymbolName = StkName;
    main.SymbolLabel = StkLabel;
    main.PeriodText = Week;
    main.PrevClose = PrevClose;

    // The first paint arranges the stack; later paints only rescale it when the usable height
    // changed.
    if (!m_layout.HasLayout())
        m_layout.Arrange(UsableHeight());
    else if (m_layout.UsableHeight() != UsableHeight())
        m_layout.Resize(UsableHeight());
    ApplyDisplayAll();

    // When this returns false, nothing is drawn but the background and the status texts.
    const bool drawn = m_layout.ScaleHorizontal(d, 0, kScaleWidth, BarCount());
    const int panesHeight = drawn ? m_layout.Top(m_layout.TechWindows()) : 0;
    // Only what the panes do not cover needs the background here.
    if (!drawn || d != w)
        m_offscreen.fill(m_color);
    else if (panesHeight < h)
        QPainter(&m_offscreen).fillRect(0, panesHeight, w, h - panesHeight, m_color);
    // With the panes as wide as the control, each pane is a view of its rows of the
    // off-screen image, so the renderer draws (or copies its cached layer) in place.
    const bool inPlace = d == w;
    if (drawn) {
        const int leftBar = m_layout.LeftBar();
        const int pitch = m_layout.Scale();
        int y = 0;
        for (int i = 0; i < m_layout.TechWindows(); ++i) {
            Window &win = m_windows[i];
            const int wh = m_layout.Height(i);
            if (wh > 0) {
                if (inPlace)
                    win.pane = QImage(m_offscreen.scanLine(y), d, wh, m_offscreen.bytesPerLine(),
                                      QImage::Format_RGB32);
                else if (win.pane.width() != d || win.pane.height() != wh ||
                         win.pane.bytesPerLine() != d * 4)
                    win.pane = QImage(d, wh, QImage::Format_RGB32);
                win.pane.fill(m_color);
                // The mode is -1 when the pane gets no cursor row and -2 follows m_cursorY == -2.
                // Otherwise it is the cursor's y from the pane top: a cursor at 250 over a pane
                // starting at 200 gives 50. Panes below the cursor get -1.
                int mode = -1;
                int arg = m_cursorX;
                if (m_cursorY == -2)
                    mode = -2;
                else if (m_cursorY >= y && m_cursorX >= 0)
                    mode = m_cursorY - y;
                win.renderer->Draw(*win.engine, win.pane, leftBar, mode, arg, pitch);
                if (!inPlace)
                    QPainter(&m_offscreen).drawImage(0, y, win.pane);
            }
            y += wh;
        }
        if (inPlace) {
            for (Window &win : m_windows)
                win.pane = QImage(); // the views must not outlive this paint
        }
        QPainter p(&m_offscreen);
        if (m_showTab)
            DrawTabBar(p);
        if (m_showBoard)
            DrawInfoBoard(p);
        // This runs after the panes are drawn, so window 0's CursorBar is up to date.
        RaiseShowKLine();
        if (m_tool.code != 0 && m_tool.points > 0)
            DrawOutline(p);
    }
    if (d > 9 && (!m_statusText.isEmpty() || !m_notice.isEmpty())) {
        QPainter p(&m_offscreen);
        DrawTexts(p);
    }
    // Schedules paintEvent, which copies the composed image to the screen.
    update();
}

void TGP::RaiseShowKLine()
{
    // The bar lookup is skipped when nothing listens.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TGP::OnShowKLineEvent)))
        return;
    TGS &main = *m_windows[0].engine;
    const int bar = main.Result.CursorBar;
    if (bar < 0 || bar >= BarCount())
        return;
    auto value = [&](const char *name) {
        const Tbian *s = main.FindSeries(name);
        // A missing series, or one shorter than the bar index, reads as 0.
        return s && bar < s->Count() ? s->Values()[size_t(bar)] : 0.0;
    };
    const int date = static_cast<int>(value("date"));
    const int hhmm = static_cast<int>(value("time"));
    const QDate qd(date / 10000, date / 100 % 100, date % 100);
    double dateTime = qd.isValid() ? double(QDate(1899, 12, 30).daysTo(qd)) : 0.0;
    // The time is read as hhmm: 930 gives 9·60 + 30 = 570 minutes, a fraction of 570/1440 ≈ 0.396
    // of a day.
    dateTime += (hhmm / 100 * 60 + hhmm % 100) / 1440.0;
    emit OnShowKLineEvent(this, dateTime, value("open"), value("high"), value("low"),
                          value("close"));
}

void TGP::paintEvent(QPaintEvent *event)
{
    // A paint that arrives before a render at this size composes one first.
    if (m_offscreen.size() != size())
        Render();
    QPainter p(this);
    // Only the exposed region is copied from the off-screen image.
    p.drawImage(event->rect(), m_offscreen, event->rect());
}

void TGP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Live values that arrived while hidden were stored but not computed, because the timer skips
    // hidden charts; they are computed before this first visible render.
    if (m_livePending)
        RecalcAll();
    Render();
}

void TGP::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
    // The window heights follow the new usable height before repainting.
    if (m_layout.HasLayout())
        m_layout.Resize(UsableHeight());
    Render();
}

} // namespace orv
