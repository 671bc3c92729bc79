// Where labels go: the date axis at every zoom and the labels of drawing objects, checked as
// rectangles on fixed panes.
#include "formula/draw/drawobjects.h"
#include "panefixture.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace orv::test {
namespace {

// Pairs of boxes that cover each other.
std::string Overlaps(const std::vector<QRect> &boxes)
{
    std::string out;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].intersects(boxes[j]))
                out += " #" + std::to_string(i) + "/#" + std::to_string(j);
    return out;
}

TEST(DateAxis, LabelledAtEveryZoomEvenlySpacedAndClearOfTheTicks)
{
    const TWeekStyle periods[] = {TWeekStyle::wsH1, TWeekStyle::wsDay, TWeekStyle::wsMonth};
    // 1 px a bar up to the largest zoom of a 640 px chart (pitch * 6 < width).
    const int pitches[] = {1, 2, 3, 7, 14, 28, 56, 106};
    for (TWeekStyle period : periods) {
        for (int pitch : pitches) {
            SCOPED_TRACE("period " + std::to_string(int(period)) + " pitch " +
                         std::to_string(pitch));
            Pane pane(700);
            pane.gs.Display.PricePane = true;
            pane.gs.Display.ShowBottom = true;
            pane.gs.Display.ZhouQi = period;
            const int visible = (640 - 55) / pitch;
            pane.Render(640, 300, std::max(0, 700 - visible), pitch);
            const TPaneGeometry &g = pane.renderer.Geometry();
            const std::vector<QRect> &labels = pane.renderer.DateLabels();
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(Overlaps(labels), "");
            for (const QRect &r : labels) {
                EXPECT_GT(r.top(), g.Bottom);
                EXPECT_LE(r.bottom(), g.Height - 1);
                EXPECT_LE(r.right(), g.Width - 1);
                for (const QLine &t : pane.renderer.DateTicks())
                    EXPECT_FALSE(r.intersects(QRect(t.p1(), t.p2()).normalized()))
                        << "tick at x " << t.x1() << " runs through a label";
            }
            // The same distance between neighbours along the whole axis.
            for (size_t i = 2; i < labels.size(); ++i)
                EXPECT_EQ(labels[i].left() - labels[i - 1].left(),
                          labels[1].left() - labels[0].left())
                    << i;
        }
    }
}

// Plot 0..585 x 20..340 of a 640 x 358 pane, pitch 7 from bar 0, values 1.0 (bottom) to 1.4.
TPaneGeometry Frame()
{
    TPaneGeometry g;
    g.Width = 640;
    g.Height = 358;
    g.TextHeight = 14;
    g.RightMargin = 55;
    g.TopMargin = 20;
    g.BottomMargin = 18;
    g.Top = 20;
    g.Right = 585;
    g.Bottom = 340;
    g.PlotW = 585;
    g.PlotH = 320;
    g.Pitch = 7;
    g.BodyWidth = 6;
    g.EndBar = 83;
    g.Max = 1.4;
    g.Min = 1.0;
    g.K = 320 / 0.4;
    return g;
}

XXLine Object(int type, int bar1, float price1, int bar2, float price2)
{
    XXLine l;
    l.type = type;
    l.colour = 0x00C0C0C0;
    l.bar1 = bar1;
    l.price1 = price1;
    l.bar2 = bar2;
    l.price2 = price2;
    return l;
}

TEST(ObjectLabels, NeverCoverEachOtherOrTheTitleAbove)
{
    const struct
    {
        const char *what;
        std::vector<XXLine> objects;
        size_t atLeast; // labels that still fit
    } cases[] = {
        // Ten levels within a few pixels of each other.
        {"narrow golden section", {Object(10, 10, 1.300f, 20, 1.306f)}, 3},
        // Base and levels at the top edge: the title line is above it.
        {"golden section at the top", {Object(10, 10, 1.398f, 20, 1.39f)}, 2},
        {"percentage lines", {Object(11, 10, 1.2f, 20, 1.205f)}, 2},
        // The 4:1 and 8:1 points of a short drag lie a few pixels apart.
        {"Gann angles", {Object(20, 10, 1.2f, 16, 1.23f)}, 4},
        {"Gann angles reaching the top", {Object(20, 10, 1.2f, 30, 1.3995f)}, 4},
        // The first Fibonacci position is drawn twice.
        {"Fibonacci zones", {Object(17, 0, 1.2f, 5, 1.2f)}, 5},
        {"all together",
         {Object(10, 10, 1.300f, 20, 1.306f), Object(20, 10, 1.2f, 16, 1.23f),
          Object(19, 10, 1.3f, 20, 1.35f), Object(17, 0, 1.2f, 5, 1.2f)},
         8},
    };
    const TPaneGeometry g = Frame();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage img(g.Width, g.Height, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        std::vector<QRect> labels;
        DrawObjects(p, g, c.objects, &labels);
        EXPECT_GE(labels.size(), c.atLeast);
        EXPECT_EQ(Overlaps(labels), "");
        for (const QRect &r : labels) {
            EXPECT_GT(r.top(), g.Top) << "over the title line";
            EXPECT_LT(r.bottom(), g.Bottom);
            EXPECT_GE(r.left(), g.Left);
            EXPECT_LE(r.right(), g.Right);
        }
    }
}

} // namespace
} // namespace orv::test
