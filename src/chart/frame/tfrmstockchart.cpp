/*
 * Builds and runs one chart tab. The constructor styles the TGP chart, relays its trade, bar-hint
 * and crosshair signals as the frame's own, and joins the bar container's history and bar signals
 * to HistoryLoaded and BarChanged. OpenSymbol empties both the container and the chart, sends a
 * history request and arms a single-shot timer. HistoryLoaded turns the container's series into
 * chart series, sets Loaded and stops the timer; after that, BarChanged pushes each live bar into
 * the chart. Loaded is shared by all three paths: it gates trade clicks and keeps a late timeout
 * or failure text from replacing a shown history.
 */
#include "chart/frame/tfrmstockchart.h"

#include "chart/control/tgp.h"
#include "chart/data/chartperiods.h"
#include "core/debuglog.h"
#include "model/tickcontainer.h"
#include "ui/kit/chartpanel.h"
#include "ui/kit/uikit.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace orv {

namespace {

// The bar style of each period for the chart's axis; a period not in the table shows as M30.
TWeekStyle StyleOfPeriod(int minutes)
{
    // The index of the matching entry is cast to TWeekStyle, so the entries must stay in that
    // enum's order. For example, 60 minutes matches index 5.
    static const int table[] = {1, 5, 10, 15, 30, 60, 240, 1440, 10080, 43200, 0};
    for (int i = 0; i < 11; ++i) {
        if (table[i] == minutes)
            return static_cast<TWeekStyle>(i);
    }
    return TWeekStyle::wsMin30;
}

} // namespace

TfrmStockChart::TfrmStockChart(QWidget *parent)
    : QWidget(parent), m_container(std::make_unique<TChartDataContainer>())
{
    setObjectName(QStringLiteral("TfrmStockChart"));
    Chart = new TGP(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    // The frame's look of the chart.
    Chart->SetScale(7);
    Chart->SetTechWindows(1);
    Chart->SetShowBar3d(false);
    Chart->SetColor(Qt::black);
    Chart->SetLineColor(ToBgr(palette().color(QPalette::Active, QPalette::Highlight)));
    Chart->SetShowHighLow(false);
    Chart->SetShowCurWindow(true);
    Chart->SetBoradWidth(100);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart);

    // Trade clicks are dropped while Loaded is false, which is from OpenSymbol until
    // HistoryLoaded.
    connect(Chart, &TGP::OnTradeEvent, this, [this](TGP *, const std::string &, TTradeSide side) {
        if (Loaded)
            emit OnSymbolTrade(this, Symbol, side);
    });
    connect(Chart, &TGP::OnShowKLineEvent, this,
            [this](TGP *chart, double dt, double o, double h, double l, double c) {
                emit OnSymbolShowKLineEvent(this, Symbol, chart, dt, o, h, l, c);
            });
    connect(Chart, &TGP::OnCrossHairChanged, this,
            [this](TGP *, bool on) { emit OnCrossHairChanged(this, on); });
    // OpenSymbol arms this timer after a request is sent, and HistoryLoaded and the next
    // OpenSymbol stop it. When it fires, HistoryMissing shows the no-answer text unless a history
    // has arrived in the meantime.
    m_historyTimer = new QTimer(this);
    m_historyTimer->setSingleShot(true);
    connect(m_historyTimer, &QTimer::timeout, this,
            [this] { HistoryMissing(Chart->Texts().Own("图表服务器没有应答，无法读取历史数据")); });
    // SetConnection sets this again; until then the container uses the default day roll.
    m_container->DayRollOffset = kDefaultDayRollOffset;
    connect(m_container.get(), &TChartDataContainer::OnHistoryLoaded, this,
            &TfrmStockChart::HistoryLoaded);
    connect(m_container.get(), &TChartDataContainer::OnBarChanged, this,
            &TfrmStockChart::BarChanged);
}

TfrmStockChart::~TfrmStockChart() = default;

void TfrmStockChart::SetConnection(const TChartPanelSetup &setup)
{
    m_container->Host = setup.TickCenterHost;
    m_container->Port = setup.TickCenterPort;
    m_container->Proxy = setup.Proxy;
    m_container->DayRollOffset = kDefaultDayRollOffset;
    ServerTimeZone = static_cast<int>(setup.ServerTimeZone);
    TickContainer = setup.TickContainer;
    Chart->SetTexts(TTextSource(setup.Resources));
}

void TfrmStockChart::OpenSymbol(const std::string &name, const std::string &symbol,
                                const std::string &chartSymbol, int digits, int period)
{
    // Loaded is cleared first, so trade clicks and HistoryMissing treat the tab as loading from
    // this point on.
    Loaded = false;
    DisplayName = name;
    Symbol = symbol;
    ChartSymbol = chartSymbol;
    Digits = digits;
    Period = period;
    // The bars of the previous period must not stay under the new label, nor take live ticks
    // by the new period's rules: the chart is empty until the new history arrives.
    m_container->Clear();
    TGP &chart = *Chart;
    chart.ClearChart();
    chart.SetZhouQi(StyleOfPeriod(period));
    chart.StkName = name;
    chart.StkLabel = symbol;
    chart.SetStatusText(Chart->Texts().Own("正在读取历史数据..."));
    // A timer left from an earlier request must not fire against this one.
    m_historyTimer->stop();
    m_container->SetRequest(TChartRequest::Make(chartSymbol, period, digits, ServerTimeZone));
    m_container->SetSymbol(symbol);
    // History prices far from the live one are dropped; the container needs that price first.
    TTickRecord last;
    if (TickContainer && TickContainer->GetLastTick(symbol, last))
        m_container->SetReferencePrice(last.Bid);
    // The connect wait runs the event loop; the tab may be closed meanwhile.
    const QPointer<TfrmStockChart> alive(this);
    // RequestHistory may run the event loop while it connects, and the frame can be deleted inside
    // it. In that case alive becomes null and no member is touched afterwards.
    const bool sent = m_container->RequestHistory();
    if (!alive)
        return;
    if (!sent) {
        WriteLog("Chart " + chartSymbol + ": " + m_container->LastError());
        HistoryMissing(Chart->Texts().Own("无法连接图表服务器，无法读取历史数据"));
        return;
    }
    // A history may already have arrived during the connect wait, and then no timeout is armed.
    // std::max keeps a zero or negative HistoryTimeoutMs at 1 ms.
    if (!Loaded)
        m_historyTimer->start(std::max(HistoryTimeoutMs, 1));
}

void TfrmStockChart::HistoryMissing(const QString &why)
{
    // Once a history is shown, a late timeout or a failure leaves its status line alone.
    if (Loaded)
        return;
    WriteLog("Chart " + ChartSymbol + " " + PeriodCaption(Period) + ": no history shown");
    Chart->SetStatusText(why);
}

QString TfrmStockChart::HistoryStatus() const
{
    return Chart->StatusText();
}

void TfrmStockChart::ChangePeriod(int minutes)
{
    // Asking for the current period does nothing: there is no reload and the chart is not cleared.
    if (minutes != Period)
        OpenSymbol(DisplayName, Symbol, ChartSymbol, Digits, minutes);
}

QString TfrmStockChart::TabCaption() const
{
    return QStr(DisplayName) + QLatin1Char(',') + QString::fromStdString(PeriodCaption(Period));
}

void TfrmStockChart::HistoryLoaded()
{
    TGP &chart = *Chart;
    chart.ClearChart();
    chart.ClearDrawings();
    // The price format follows the product's digits. Digits 5 gives "%7.5f" and Digits 2 gives
    // "%7.2f".
    char format[16];
    std::snprintf(format, sizeof format, "%%7.%df", Digits);
    chart.FormatStr = format;
    chart.SetZhouQi(StyleOfPeriod(Period));
    chart.SetDigits(Digits);
    const TChartSeries series = m_container->Series(TChartDataContainer::kMaxSeriesBars);
    // Of all the series, only "close" is passed true as SetSeries' last argument.
    for (const auto &[name, values] : series.Named()) {
        const bool last = std::string(name) == "close";
        chart.SetSeries(name, values->data(), int(values->size()), last);
    }
    chart.StkName = DisplayName;
    chart.StkLabel = Symbol;
    // From here on, trade clicks pass through and HistoryMissing does nothing.
    Loaded = true;
    m_historyTimer->stop();
    chart.SetStatusText(m_container->Count() == 0
                            ? Chart->Texts().Own("图表服务器没有该周期的历史数据")
                            : QString());
    // The newest tick already held for the symbol goes into the container at once, instead of
    // waiting for the next live tick.
    TTickRecord tick;
    if (TickContainer && TickContainer->GetLastTick(Symbol, tick))
        m_container->AddTick(tick);
    // Indicators are rebuilt only after the series and that tick are in place.
    chart.RebuildIndicators();
    emit OnHistoryShown(this);
}

void TfrmStockChart::BarChanged(const TTickRecord &tick, bool isNew, const TChartData &bar)
{
    TGP &chart = *Chart;
    chart.LastTick = tick;
    // A new bar first puts its date, time and open, each with the second argument true. An update
    // of the current bar changes only high, low and close, which pass isNew; close alone passes
    // true as the third argument.
    if (isNew) {
        chart.PutValue("date", true, false, BarDateValue(bar.time));
        chart.PutValue("time", true, false, BarTimeValue(bar.time));
        chart.PutValue("open", true, false, bar.open);
    }
    chart.PutValue("high", isNew, false, bar.high);
    chart.PutValue("low", isNew, false, bar.low);
    chart.PutValue("close", isNew, true, bar.close);
}

void TfrmStockChart::ZoomIn()
{
    Chart->ZoomIn();
}
void TfrmStockChart::ZoomOut()
{
    Chart->ZoomOut();
}
bool TfrmStockChart::AddIndicator(const std::string &name, bool rebuild, bool quiet)
{
    return Chart->AddIndicator(name, rebuild, quiet);
}
void TfrmStockChart::SetIndicatorCatalogue(TIndicators *catalogue)
{
    Chart->SetIndicatorCatalogue(catalogue);
}
void TfrmStockChart::RebuildIndicators()
{
    Chart->RebuildIndicators();
}
void TfrmStockChart::BeginDrawTool(int code)
{
    // This is the same fixed colour that the manager's StartDrawTool substitutes for a zero
    // colour.
    Chart->BeginDrawTool(code, 0x00C0C0C0);
}
void TfrmStockChart::CrossHairOn()
{
    Chart->SetShowCursor(true);
}
void TfrmStockChart::ShowObjectList()
{
    Chart->ShowObjectList();
}
void TfrmStockChart::SetKStyle(int style)
{
    // Style 1 selects ksAmericia; any other value, including 0 and negative values, selects ksBar.
    Chart->SetKStyle(style == 1 ? TKStyple::ksAmericia : TKStyple::ksBar);
}

} // namespace orv
