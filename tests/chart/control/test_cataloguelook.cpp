// How the shipped "Chart.ind" looks on the chart's black background: every line readable,
// the lines of one window told apart, and the reference levels traders expect.
#include "chart/control/chartfixture.h"
#include "chart/data/indicatorrun.h"
#include "chart/data/indicators.h"
#include "formula/draw/drawstyle.h"
#include "formula/tgs.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace orv;

namespace {

std::string CatalogueFile()
{
    return std::string(ORV_SOURCE_ROOT) + "/data/Chart.ind";
}

struct Line
{
    std::string name; // the output, or the level's number
    QColor colour;
    bool level;
    bool sticks; // drawn as red and cyan sticks, not in its colour
};

// The lines an engine draws after running `source` over a bar history, as the pane renderer
// reads them from its draw commands.
std::vector<Line> LinesOf(const std::string &source)
{
    TGS gs;
    std::string error;
    const std::vector<TChartData> bars = orv::testing::RandomBars(300);
    EXPECT_TRUE(FeedChartSeries(gs, MakeChartSeries(bars, bars.size()), error)) << error;
    EXPECT_TRUE(gs.CompileText(source)) << gs.LastError;
    gs.Execute();
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter p(&scratch);
    std::vector<Line> lines;
    for (const std::string &cmd : gs.DrawCommands) {
        if (cmd.rfind("syline=", 0) != 0)
            continue;
        const size_t sep = cmd.find("::");
        const std::string name = cmd.substr(7, sep - 7);
        const bool level =
            !name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-');
        const std::string style = cmd.substr(sep + 2);
        lines.push_back(
            {name, ApplyStyle(p, &gs, style), level, style.find("stick") != std::string::npos});
    }
    return lines;
}

// Relative luminance; black is 0. WCAG asks 4.5:1 against the background for text, which on
// black is a luminance of at least 0.175.
double Luminance(const QColor &c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

int Distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Every output line readable, and any two of them at least 64 apart in some channel.
void ExpectReadableAndDistinct(const std::vector<Line> &lines)
{
    std::vector<const Line *> outputs;
    for (const Line &l : lines)
        if (!l.level && !l.sticks)
            outputs.push_back(&l);
    ASSERT_FALSE(outputs.empty());
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_GE(Luminance(outputs[i]->colour), 0.175)
            << outputs[i]->name << " " << outputs[i]->colour.name().toStdString();
        for (size_t j = i + 1; j < outputs.size(); ++j)
            EXPECT_GE(Distance(outputs[i]->colour, outputs[j]->colour), 64)
                << outputs[i]->name << " and " << outputs[j]->name;
    }
}

class CatalogueLook : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cat.LoadFromFile(CatalogueFile())) << cat.LastError(); }
    TIndicators cat;
};

} // namespace

TEST_F(CatalogueLook, EveryWindowsLinesReadOnBlackAndDiffer)
{
    for (const TIndicator &ind : cat.All()) {
        SCOPED_TRACE(ind.SName);
        ExpectReadableAndDistinct(LinesOf(ind.ChartSource()));
    }
    // Price-window indicators run together as one program in the main window (the chart
    // joins their sources): MA with each of the others must still be told apart.
    for (const TIndicator &ind : cat.All()) {
        if (!ind.MainWin || ind.SName == "MA")
            continue;
        SCOPED_TRACE("MA with " + ind.SName);
        ExpectReadableAndDistinct(
            LinesOf(cat.Find("MA")->ChartSource() + "\r\n" + ind.ChartSource() + "\r\n"));
    }
}

TEST_F(CatalogueLook, OscillatorsCarryTheirReferenceLevels)
{
    const struct
    {
        const char *name;
        std::vector<std::string> levels;
    } cases[] = {
        {"KDJ", {"20", "80"}},
        {"RSI", {"30", "70"}},
        {"W&R", {"20", "80"}},
        {"PSY", {"25", "75"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TIndicator *ind = cat.Find(c.name);
        ASSERT_NE(ind, nullptr);
        std::vector<std::string> levels;
        for (const Line &l : LinesOf(ind->ChartSource())) {
            if (!l.level)
                continue;
            levels.push_back(l.name);
            // Grey and quiet beside the indicator's own lines.
            EXPECT_EQ(l.colour, QColor(128, 128, 128)) << l.name;
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST_F(CatalogueLook, BandsSuitCurrencyAndMetalPrices)
{
    // Gold near 2,000 and EURUSD near 1.08 move well under 1 % a day: an envelope wider than
    // that leaves the price a flat line between its bands.
    const std::vector<TChartData> bars = orv::testing::RandomBars(300);
    for (const char *name : {"ENV", "BOLL"}) {
        SCOPED_TRACE(name);
        TGS gs;
        std::string error;
        ASSERT_TRUE(FeedChartSeries(gs, MakeChartSeries(bars, bars.size()), error));
        ASSERT_TRUE(RunIndicator(gs, *cat.Find(name), error)) << error;
        const char *upper = std::string(name) == "ENV" ? "UPPER" : "UB";
        const char *lower = std::string(name) == "ENV" ? "LOWER" : "LB";
        const Tbian *u = gs.FindSeries(upper);
        const Tbian *l = gs.FindSeries(lower);
        ASSERT_TRUE(u && l);
        const int last = u->Count() - 1;
        const double width = (u->At(last) - l->At(last)) / ((u->At(last) + l->At(last)) / 2);
        EXPECT_GT(width, 0.001);
        EXPECT_LT(width, 0.02);
    }
}
