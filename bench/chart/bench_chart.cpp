// The chart control at 1600 x 900 (offscreen) over 1,500 bars with MA on the price window and
// MACD, MTM and OSC below it: a full repaint, a cross-hair move, a live tick on the last bar
// (formulas included), and as the yardstick bare QPainter calls drawing the same candles and
// lines with no chart logic. ChartMemory reports the resident growth of one such chart.

#include "chart/control/tgp.h"
#include "chart/data/chartdata.h"
#include "chart/data/chartindtemplate.h"
#include "chart/data/indicators.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

using namespace orv;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kBars = 1500;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_chart";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's font and platform objects must not be torn down by static
    // destructors after main() returns.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

TIndicator Indicator(const char *name, bool mainWin, const char *program,
                     std::vector<std::pair<const char *, const char *>> params)
{
    TIndicator ind;
    ind.SName = name;
    ind.STitle = name;
    ind.MainWin = mainWin;
    ind.SProgram = program;
    for (const auto &[n, v] : params)
        ind.Parameters.push_back(TIndPara{n, n, "1", "300", v, v, ""});
    return ind;
}

TIndicators &Catalogue()
{
    static TIndicators cat = [] {
        TIndicators c;
        c.Append(Indicator("MA", true, "MA1:MA(CLOSE,P1);\r\nMA2:MA(CLOSE,P2);\r\n",
                           {{"P1", "5"}, {"P2", "20"}}));
        c.Append(Indicator("MACD", false,
                           "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n"
                           "MACD:(DIF-DEA)*2,COLORSTICK;\r\n",
                           {{"SHORT", "12"}, {"LONG", "26"}, {"MID", "9"}}));
        c.Append(Indicator("MTM", false, "MTM:CLOSE-REF(CLOSE,N);\r\nMTMMA:MA(MTM,M);\r\n",
                           {{"N", "12"}, {"M", "6"}}));
        c.Append(Indicator("OSC", false, "OSC:100*(CLOSE-MA(CLOSE,N));\r\nMAOSC:EMA(OSC,M);\r\n",
                           {{"N", "10"}, {"M", "6"}}));
        return c;
    }();
    return cat;
}

std::vector<TChartData> Bars()
{
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 0.0012);
    std::uniform_real_distribution<double> wick(0.0, 0.0009);
    std::vector<TChartData> bars;
    double price = 1.3;
    uint32_t t = 1699999200u;
    for (int i = 0; i < kBars; ++i) {
        TChartData b;
        b.time = t;
        b.open = price;
        price += step(rng);
        b.close = price;
        b.high = std::max(b.open, b.close) + wick(rng);
        b.low = std::min(b.open, b.close) - wick(rng);
        bars.push_back(b);
        t += 1800;
    }
    return bars;
}

std::unique_ptr<TGP> MakeChart()
{
    App();
    auto chart = std::make_unique<TGP>();
    chart->resize(kWidth, kHeight);
    chart->SetScale(7);
    chart->SetTechWindows(1);
    chart->SetShowBar3d(false);
    chart->SetIndicatorCatalogue(&Catalogue());
    const std::vector<TChartData> bars = Bars();
    const TChartSeries s = MakeChartSeries(bars, bars.size());
    for (const auto &[name, values] : s.Named())
        chart->SetSeries(name, values->data(), int(values->size()), std::string(name) == "close");
    for (const char *name : {"MA", "MACD", "MTM", "OSC"})
        chart->AddIndicator(name, false);
    chart->RebuildIndicators();
    chart->show();
    QApplication::processEvents();
    chart->Render();
    return chart;
}

// Shows an image, as the chart's own paint event shows its off-screen image.
class ImageWidget : public QWidget
{
public:
    const QImage *image = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, *image);
    }
};

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A full repaint: a one-bar scroll makes every window lay out, scale and draw anew.
void ChartFullRepaint(benchmark::State &state)
{
    auto chart = MakeChart();
    const int left = chart->LeftBar();
    int flip = 0;
    for (auto _ : state) {
        chart->SetLeftBar(left - (flip ^= 1));
        chart->repaint();
    }
}
BENCHMARK(ChartFullRepaint)->Unit(benchmark::kMillisecond);

void ChartCrossHairMove(benchmark::State &state)
{
    auto chart = MakeChart();
    chart->setFocus();
    chart->activateWindow();
    QApplication::processEvents();
    chart->SetShowCursor(true);
    int x = 200;
    for (auto _ : state) {
        x = x >= 1400 ? 200 : x + 3;
        const QPoint pos(x, 300);
        QMouseEvent move(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
        chart->repaint();
    }
    if (!chart->hasFocus())
        state.SkipWithError("the chart has no focus: mouse moves are ignored");
}
BENCHMARK(ChartCrossHairMove)->Unit(benchmark::kMillisecond);

// A live tick on the last bar: high, low and close as the frame hands them, every window's
// formula runs again, the chart repaints.
void ChartTick(benchmark::State &state)
{
    auto chart = MakeChart();
    const double close = chart->Engine(0).FindSeries("close")->At(kBars - 1);
    const double high = chart->Engine(0).FindSeries("high")->At(kBars - 1);
    const double low = chart->Engine(0).FindSeries("low")->At(kBars - 1);
    int i = 0;
    for (auto _ : state) {
        const double price = close + 0.0001 * ((i++ % 7) - 3);
        chart->PutValue("high", false, false, std::max(high, price));
        chart->PutValue("low", false, false, std::min(low, price));
        chart->PutValue("close", false, true, price);
        chart->repaint();
    }
}
BENCHMARK(ChartTick)->Unit(benchmark::kMillisecond);

// The same candles and lines with bare QPainter calls into a 1600 x 900 image and onto the
// screen: no layout, no scale search, no text.
void BareQPainterYardstick(benchmark::State &state)
{
    App();
    auto chart = MakeChart(); // the same series, computed by the same formulas
    const int n = chart->Layout().Last().visible;
    const int first = chart->LeftBar();
    const int pitch = chart->Scale();
    struct Pane
    {
        int top, height;
        std::vector<std::vector<double>> lines;
        double lo, hi;
    };
    auto series = [&](int w, const char *name) {
        const Tbian *s = chart->Engine(w).FindSeries(name);
        std::vector<double> v;
        for (int i = first; i < first + n; ++i)
            v.push_back(s ? s->At(i) : 0.0);
        return v;
    };
    auto range = [](Pane &p, const std::vector<double> &v) {
        for (double x : v) {
            p.lo = std::min(p.lo, x);
            p.hi = std::max(p.hi, x);
        }
    };
    const std::vector<double> o = series(0, "open"), h = series(0, "high"), l = series(0, "low"),
                              c = series(0, "close");
    std::vector<Pane> panes = {
        {0, 360, {series(0, "ma1"), series(0, "ma2")}, 1e9, -1e9},
        {360, 180, {series(1, "dif"), series(1, "dea"), series(1, "macd")}, 1e9, -1e9},
        {540, 180, {series(2, "mtm"), series(2, "mtmma")}, 1e9, -1e9},
        {720, 180, {series(3, "osc"), series(3, "maosc")}, 1e9, -1e9}};
    range(panes[0], h);
    range(panes[0], l);
    for (Pane &p : panes)
        for (const auto &v : p.lines)
            range(p, v);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    ImageWidget screen;
    screen.image = &image;
    screen.resize(kWidth, kHeight);
    screen.setAttribute(Qt::WA_OpaquePaintEvent);
    screen.show();
    QPolygon poly(n);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::black);
        for (const Pane &pane : panes) {
            const double k = (pane.height - 20) / (pane.hi - pane.lo);
            auto y = [&](double v) { return pane.top + pane.height - 2 - int((v - pane.lo) * k); };
            p.setPen(QColor(128, 0, 0));
            p.drawRect(0, pane.top, kWidth - 56, pane.height - 1);
            if (pane.top == 0) {
                for (int i = 0; i < n; ++i) {
                    const int x = i * pitch;
                    const bool up = c[size_t(i)] >= o[size_t(i)];
                    const QColor col = up ? QColor(255, 60, 60) : QColor(0, 230, 0);
                    p.setPen(col);
                    p.drawLine(x + 3, y(h[size_t(i)]), x + 3, y(l[size_t(i)]));
                    const int y1 = y(std::max(o[size_t(i)], c[size_t(i)]));
                    const int y2 = y(std::min(o[size_t(i)], c[size_t(i)]));
                    if (up)
                        p.drawRect(x, y1, pitch - 2, y2 - y1);
                    else
                        p.fillRect(x, y1, pitch - 1, y2 - y1 + 1, col);
                }
            }
            for (const auto &v : pane.lines) {
                for (int i = 0; i < n; ++i)
                    poly[i] = QPoint(i * pitch + 3, y(v[size_t(i)]));
                p.setPen(Qt::white);
                p.drawPolyline(poly);
            }
        }
        p.end();
        screen.repaint();
    }
}
BENCHMARK(BareQPainterYardstick)->Unit(benchmark::kMillisecond);

void ChartMemory(benchmark::State &state)
{
    App();
    // Fonts, glyph caches and the platform's first-use cost are not the chart's: a first chart
    // stays open, and the second one is measured.
    auto first = MakeChart();
    const long before = ResidentKb();
    auto chart = MakeChart();
    chart->repaint();
    const long after = ResidentKb();
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.get());
    state.counters["chart_resident_MB"] = double(after - before) / 1024.0;
}
BENCHMARK(ChartMemory)->Iterations(1);

// A new chart applying a template file of N lines (a catalogue name, then unknown names, as a
// damaged or hostile "chartind.dat" holds them): read the file, apply every name it yields,
// build the indicators once. The time must grow at most linearly with N.
void ChartTemplateOpen(benchmark::State &state)
{
    App();
    const std::string path = "/tmp/bench_chart_template_" + std::to_string(getpid()) + ".dat";
    {
        std::ofstream out(path, std::ios::binary);
        out << "MA\r\n";
        for (int64_t i = 1; i < state.range(0); ++i)
            out << "NAME" << i << "\r\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<TGP>();
        chart->resize(kWidth, kHeight);
        chart->SetIndicatorCatalogue(&Catalogue());
        state.ResumeTiming();
        for (const std::string &name : ChartTemplateOrDefault(path))
            chart->AddIndicator(name, false);
        chart->RebuildIndicators();
        benchmark::DoNotOptimize(chart->AppliedIndicators().size());
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ChartTemplateOpen)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
