#pragma once

#include "core/textcodec.h"
#include "formula/draw/tpanerenderer.h"
#include "formula/tgs.h"

#include <QImage>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

// A window engine fed with a deterministic series of hourly bars around 1.2 (a currency pair),
// set up as the chart sets up a normal (not intraday) window, and a pane to draw it into.
struct Pane
{
    TGS gs;
    TPaneRenderer renderer;
    std::vector<std::string> shown;

    explicit Pane(int bars = 120, double base = 1.2, double step = 0.002)
    {
        gs.OnShowMessage = [this](const std::string &gbk) { shown.push_back(GbkToUtf8(gbk)); };
        gs.FsMode = false;
        gs.Display.ShowBar3d = false;
        gs.Display.ShowHighLow = false;
        std::vector<double> date, time, open, high, low, close;
        uint32_t seed = 12345;
        auto rnd = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 16) & 0x7FFF) / 32767.0;
        };
        double price = base;
        for (int i = 0; i < bars; ++i) {
            const int hour = i % 24, day = 1 + (i / 24) % 28;
            date.push_back(20260300 + day);
            time.push_back(hour * 100);
            const double o = price;
            const double c = o + (rnd() - 0.5) * 2 * step;
            const double h = std::max(o, c) + rnd() * step;
            const double l = std::min(o, c) - rnd() * step;
            open.push_back(o);
            high.push_back(h);
            low.push_back(l);
            close.push_back(c);
            price = c;
        }
        Feed("date", date);
        Feed("time", time);
        Feed("open", open);
        Feed("high", high);
        Feed("low", low);
        Feed("close", close);
    }
    void Feed(const std::string &name, const std::vector<double> &v)
    {
        gs.SetSeries(name, v.data(), int(v.size()));
    }
    bool Compile(const std::string &utf8) { return gs.CompileText(Utf8ToGbk(utf8)); }

    QImage Render(int w, int h, int leftBar, double pitch, int cursorMode = -1, int cursorArg = -1)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 0));
        renderer.Draw(gs, img, leftBar, cursorMode, cursorArg, pitch);
        return img;
    }
};

// Compares an image with tests/formula/draw/golden/<name>.png: at most maxShare of the pixels
// may differ by more than 48 in a channel (font rasterising differs a little between machines).
// ORV_UPDATE_GOLDEN=1 rewrites the golden file instead; ORV_SHOTS_DIR=<dir> also saves every
// rendered pane as <dir>/draw-<name>.png for a look.
::testing::AssertionResult MatchesGolden(const QImage &image, const std::string &name,
                                         double maxShare = 0.002);

} // namespace orv::test
