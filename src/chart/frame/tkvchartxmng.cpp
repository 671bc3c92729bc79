/*
 * Keeps the chart tabs in a QTabWidget, where each page is a TKvChartTabSheet. SetupFrame gives
 * each sheet's frame the server settings, the shared catalogue and the template path, and relays
 * the frame's signals upward only for the active tab. OpenChart brings forward a tab with the same
 * symbol and period, or else reuses the lone empty tab or adds a new one. It then loads through
 * LoadOnSheet, which counts waits on the sheet: CloseTab only hides a busy sheet, and LoadOnSheet
 * deletes it once the wait returns. Ticks go to every tab's container, and catalogue edits are
 * saved and then rebuilt on every chart.
 */
#include "chart/frame/tkvchartxmng.h"

#include "chart/control/tgp.h"
#include "chart/data/chartindtemplate.h"
#include "chart/frame/tfrmindicatorscfg.h"
#include "chart/frame/tfrmstockchart.h"
#include "chart/frame/tkvcharttabsheet.h"
#include "core/debuglog.h"
#include "model/symbolkey.h"
#include "ui/kit/uikit.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Days since 1899-12-30 as seconds since 1970 (no zone shift: the server's clock).
qint64 UnixSeconds(double dateTime)
{
    // 25569 is the number of days from 1899-12-30 to 1970-01-01, and adding 0.5 rounds to the
    // nearest second for dates after 1970. For example, 25570.5 gives 1.5 × 86400 = 129600
    // seconds.
    return qint64((dateTime - 25569.0) * 86400.0 + 0.5);
}

} // namespace

TKvChartXMng::TKvChartXMng(const TChartPanelSetup &setup, QWidget *parent)
    : TChartPanelBase(parent), m_setup(setup), m_texts(setup.Resources),
      m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TKvChartXMng"));
    // SetupFrame copies this value into each frame after SetConnection, so it overrides the
    // setup's zone in every frame set up later.
    ServerTimeZone = int(setup.ServerTimeZone); // 0 is a zone too, not "unset"
    // An empty AppDir falls back to the executable's folder. Chart.ind is read from this folder,
    // and so is chartind.dat when there is no ConfigDir.
    m_appDir = setup.AppDir.empty() ? QCoreApplication::applicationDirPath()
                                    : QString::fromStdString(setup.AppDir);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid rgb(128,0,0); }"
        "QTabBar::tab { background: rgb(192,192,192); border: 1px solid rgb(128,0,0);"
        " padding: 2px 8px; }"
        "QTabBar::tab:selected { background: rgb(192,192,192); font-weight: bold; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &TKvChartXMng::CloseTab);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TKvChartXMng::TabChanged);

    const std::string catalogue = QDir(m_appDir).filePath("Chart.ind").toStdString();
    // On failure the catalogue keeps whatever LoadFromFile managed to read, and that count decides
    // which notice is stored.
    if (!m_catalogue.LoadFromFile(catalogue)) {
        WriteLog("Chart.ind: " + m_catalogue.LastError());
        // Charts without their indicators and no word why look broken: tell the trader what
        // was kept. The damaged file is never saved over (a save keeps it as ".bad").
        m_catalogueProblem = m_catalogue.Count() > 0
                                 ? m_texts.Own("指标库文件 Chart.ind 已损坏，只读入了 %1 个指标")
                                       .arg(m_catalogue.Count())
                                 : m_texts.Own("指标库文件 Chart.ind 已损坏，无法读入指标");
    }
    RunIndicatorsCfg = [this](TIndicators &cat, bool editable) {
        return TfrmIndicatorsCfg::Run(cat, editable, m_texts, this);
    };
}

TKvChartXMng::~TKvChartXMng() = default;

QString TKvChartXMng::TemplatePath() const
{
    // The user's chart settings: an installed program writes them in the user's folder.
    const QString dir =
        m_setup.ConfigDir.empty() ? m_appDir : QString::fromStdString(m_setup.ConfigDir);
    return QDir(dir).filePath(QStringLiteral("chartind.dat"));
}

int TKvChartXMng::TabCount() const
{
    return m_tabs->count();
}

TKvChartTabSheet *TKvChartXMng::Sheet(int index) const
{
    // This is null for an index out of range, such as -1 when there is no tab, or for a page that
    // is not a sheet. ActiveFrame relies on that.
    return qobject_cast<TKvChartTabSheet *>(m_tabs->widget(index));
}

TfrmStockChart *TKvChartXMng::ActiveFrame() const
{
    const TKvChartTabSheet *sheet = Sheet(m_tabs->currentIndex());
    return sheet ? sheet->Frame() : nullptr;
}

void TKvChartXMng::SetupFrame(TfrmStockChart *frame)
{
    frame->SetConnection(m_setup);
    frame->ServerTimeZone = ServerTimeZone;
    frame->SetIndicatorCatalogue(&m_catalogue);
    frame->Chart->SetTemplatePath(TemplatePath());
    // A frame is set up again when its tab is reused: its events are connected once.
    disconnect(frame, nullptr, this, nullptr);
    // Trade clicks reach TradeRequest only when the setup allows trading.
    if (m_setup.TradeAllowed) {
        connect(frame, &TfrmStockChart::OnSymbolTrade, this,
                [this](TfrmStockChart *, const std::string &symbol, TTradeSide side) {
                    emit TradeRequest(QString::fromStdString(symbol), side);
                });
    }
    connect(frame, &TfrmStockChart::OnSymbolShowKLineEvent, this,
            [this](TfrmStockChart *f, const std::string &, TGP *, double dt, double o, double h,
                   double l, double c) {
                // Hints from background tabs are dropped, and the cursor's date is converted
                // through UnixSeconds.
                if (f == ActiveFrame())
                    emit BarHint(o, h, l, c, UnixSeconds(dt));
            });
    connect(frame, &TfrmStockChart::OnHistoryShown, this, [this](TfrmStockChart *f) {
        if (f == ActiveFrame())
            EmitNewestBarHint();
    });
    connect(frame, &TfrmStockChart::OnCrossHairChanged, this, [this](TfrmStockChart *f, bool) {
        if (f == ActiveFrame())
            emit ActiveChartChanged();
    });
}

void TKvChartXMng::AddEmptyTab()
{
    // The tab cap applies to empty tabs as well.
    if (m_tabs->count() >= kMaxTabs)
        return;
    auto *sheet = new TKvChartTabSheet(m_tabs);
    sheet->Frame()->Period = 30;
    SetupFrame(sheet->Frame());
    const int index = m_tabs->addTab(sheet, QString());
    m_tabs->setCurrentIndex(index);
    UpdateCloseButtons();
}

void TKvChartXMng::OpenChart(const std::string &name, const std::string &symbol, int period,
                             int digits, const std::string &dataSymbol)
{
    // An empty dataSymbol means the chart's data is read under the trading symbol itself. Note
    // that the two overloads take period and digits in opposite orders.
    OpenChart(name, symbol, dataSymbol.empty() ? symbol : dataSymbol, digits, period);
}

void TKvChartXMng::OpenChart(const std::string &name, const std::string &symbol,
                             const std::string &chartSymbol, int digits, int period)
{
    // The key is the symbol and period the tab was opened with, compared through SameSymbol. A
    // match is brought to the front instead of a second tab being opened.
    for (int i = 0; i < m_tabs->count(); ++i) {
        TKvChartTabSheet *sheet = Sheet(i);
        if (SameSymbol(sheet->KeySymbol, symbol) && sheet->KeyPeriod == period) {
            m_tabs->setCurrentIndex(i);
            UpdateCloseButtons();
            return;
        }
    }
    if (m_tabs->count() >= kMaxTabs) {
        // A sixth chart is refused; a silent refusal looks like a dead icon.
        if (TfrmStockChart *frame = ActiveFrame())
            frame->Chart->ShowNotice(
                m_texts.Own("最多同时打开 %1 个图表，请先关闭一个").arg(kMaxTabs));
        return;
    }
    TKvChartTabSheet *sheet = nullptr;
    // A lone tab without a symbol, such as the one AddEmptyTab creates, is filled instead of being
    // left beside the new chart.
    if (m_tabs->count() == 1 && Sheet(0)->KeySymbol.empty()) {
        sheet = Sheet(0);
    } else {
        sheet = new TKvChartTabSheet(m_tabs);
        m_tabs->addTab(sheet, QString());
    }
    sheet->KeySymbol = symbol;
    sheet->KeyPeriod = period;
    TfrmStockChart *frame = sheet->Frame();
    SetupFrame(frame);
    // This is false when the sheet was closed or the manager destroyed during the history wait; in
    // that case neither sheet nor frame may be touched.
    if (!LoadOnSheet(sheet, [&] { frame->OpenSymbol(name, symbol, chartSymbol, digits, period); }))
        return;
    // Each template line is added without rebuilding and quietly, so a full set of windows refuses
    // extra lines without a message.
    for (const std::string &line : ChartTemplateOrDefault(TemplatePath().toStdString()))
        frame->AddIndicator(line, false, true);
    if (!m_catalogueProblem.isEmpty())
        frame->Chart->ShowNotice(m_catalogueProblem, 15000);
    // The index is looked up again because other tabs may have been closed during the wait.
    const int index = m_tabs->indexOf(sheet);
    m_tabs->setTabText(index, frame->TabCaption());
    m_tabs->setCurrentIndex(index);
    UpdateCloseButtons();
    emit ActiveChartChanged();
}

void TKvChartXMng::SetPeriod(int minutes)
{
    TfrmStockChart *frame = ActiveFrame();
    if (!frame)
        return;
    TKvChartTabSheet *sheet = Sheet(m_tabs->currentIndex());
    if (frame->Period != minutes) {
        // A tab without a symbol only records the period for the chart opened in it later.
        if (frame->Symbol.empty())
            frame->Period = minutes;
        else if (!LoadOnSheet(sheet, [&] { frame->ChangePeriod(minutes); }))
            return;
    }
    // The user may have picked another tab while the history was requested.
    m_tabs->setTabText(m_tabs->indexOf(sheet),
                       frame->Symbol.empty() ? QString() : frame->TabCaption());
    emit ActiveChartChanged();
}

void TKvChartXMng::Retranslate()
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        TfrmStockChart *frame = Sheet(i)->Frame();
        frame->Chart->Retranslate();
        if (!frame->Symbol.empty())
            m_tabs->setTabText(i, frame->TabCaption());
    }
}

void TKvChartXMng::NewTick(const TTickRecord &tick)
{
    // Each tick goes to every tab, whatever symbol the tab shows. A hidden sheet that is still
    // waiting has already left m_tabs and gets no ticks.
    for (int i = 0; i < m_tabs->count(); ++i)
        Sheet(i)->Frame()->Container().AddTick(tick);
}

bool TKvChartXMng::ShowIndicatorsCfg()
{
    // This is false when there is no runner or the dialog is cancelled. ClientDebug decides
    // whether titles, groups and sources are editable.
    if (!RunIndicatorsCfg || !RunIndicatorsCfg(m_catalogue, m_setup.ClientDebug))
        return false;
    // A failed save is only logged, and the charts are rebuilt from the edited catalogue in memory
    // all the same.
    if (!m_catalogue.SaveToFile())
        WriteLog("Chart.ind: " + m_catalogue.LastError());
    for (int i = 0; i < m_tabs->count(); ++i)
        Sheet(i)->Frame()->RebuildIndicators();
    return true;
}

std::string TKvChartXMng::ActiveSymbol() const
{
    const TfrmStockChart *frame = ActiveFrame();
    return frame ? frame->Symbol : std::string();
}

int TKvChartXMng::ActiveDigits() const
{
    const TfrmStockChart *frame = ActiveFrame();
    // This is 0 when there is no tab or the tab has no symbol, even though the frame holds a
    // Digits value.
    return frame && !frame->Symbol.empty() ? frame->Digits : 0;
}

void TKvChartXMng::SetCrossHairs(bool on)
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->Chart->SetShowCursor(on);
}

void TKvChartXMng::ShowObjectList()
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->ShowObjectList();
}

void TKvChartXMng::ZoomIn()
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->ZoomIn();
}

void TKvChartXMng::ZoomOut()
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->ZoomOut();
}

void TKvChartXMng::StartDrawTool(int toolCode, uint32_t colorref)
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->Chart->BeginDrawTool(toolCode, colorref == 0 ? 0x00C0C0C0 : colorref);
}

void TKvChartXMng::SetBarStyle(int style)
{
    if (TfrmStockChart *frame = ActiveFrame())
        frame->SetKStyle(style);
}

void TKvChartXMng::UpdateCloseButtons()
{
    // With a single tab its close buttons are hidden, which matches CloseTab's refusal to close
    // the last tab. Both sides are checked because the style decides where the button sits.
    const bool show = m_tabs->count() > 1;
    QTabBar *bar = m_tabs->tabBar();
    for (int i = 0; i < m_tabs->count(); ++i) {
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            if (QWidget *button = bar->tabButton(i, side))
                button->setVisible(show);
        }
    }
}

void TKvChartXMng::CloseTab(int index)
{
    // The last tab is never closed.
    if (m_tabs->count() <= 1)
        return;
    QWidget *page = m_tabs->widget(index);
    m_tabs->removeTab(index);
    auto *sheet = qobject_cast<TKvChartTabSheet *>(page);
    // For example, a sheet closed during its OpenSymbol wait has Waits 1. It is hidden here and
    // deleted by LoadOnSheet after the load returns.
    if (sheet && sheet->Waits > 0) {
        // Its chart is still connecting further up the stack: deleting it now would free the
        // objects that wait. LoadOnSheet deletes it when the wait returns.
        sheet->hide();
        sheet->Closed = true;
        sheet->Frame()->Container().CancelRequest();
    } else {
        delete page; // the frame, its chart and its container (closing its connection)
    }
    UpdateCloseButtons();
}

bool TKvChartXMng::LoadOnSheet(TKvChartTabSheet *sheet, const std::function<void()> &load)
{
    const QPointer<TKvChartXMng> self(this);
    const QPointer<TKvChartTabSheet> alive(sheet);
    // Waits counts nested loads. A second load started on the same sheet during the first wait
    // raises it to 2, and the sheet is deleted only when the outer load brings it back to 0.
    ++sheet->Waits;
    load();
    if (!self || !alive)
        return false; // the manager, and its tabs with it, went away inside the wait
    // This returns true only for a sheet that is still open. A closed sheet that still has waits
    // is left for the outermost one to delete.
    if (--sheet->Waits > 0 || !sheet->Closed)
        return !sheet->Closed;
    // CloseTab has already taken this sheet out of m_tabs, so deleting it here leaves no dangling
    // tab.
    delete sheet;
    UpdateCloseButtons();
    return false;
}

void TKvChartXMng::TabChanged()
{
    UpdateCloseButtons();
    // When there is no current frame, such as at index -1, nothing is emitted.
    if (const TfrmStockChart *frame = ActiveFrame()) {
        emit ChartActive(QStr(frame->DisplayName), frame->Period);
        emit ActiveChartChanged();
        EmitNewestBarHint();
    }
}

void TKvChartXMng::EmitNewestBarHint()
{
    // The hint line shows the bar under the cursor; after a tab change it would keep the
    // previous chart's prices until the mouse moves, so it shows this chart's newest bar.
    TfrmStockChart *frame = ActiveFrame();
    if (!frame || frame->Symbol.empty())
        return;
    // Nothing is emitted before the container holds a bar. Here bar->time is used as seconds
    // directly, whereas the cursor hint goes through UnixSeconds.
    if (const TChartData *bar = frame->Container().LastBar())
        emit BarHint(bar->open, bar->high, bar->low, bar->close, qint64(bar->time));
}

int TKvChartXMng::ActivePeriod() const
{
    const TfrmStockChart *frame = ActiveFrame();
    return frame ? frame->Period : 0;
}

bool TKvChartXMng::CrossHairs() const
{
    const TfrmStockChart *frame = ActiveFrame();
    return frame && frame->Chart->ShowCursor();
}

} // namespace orv
