#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace orv {

// Layout and scale of one pane as its last Draw computed them, in pane (bitmap) pixels.
// The plot area runs from Left to Right and from Top to Bottom (Bottom = pane height minus the
// bottom margin); bars map to columns, values to rows, with the truncating rules the pane uses
// everywhere, so objects, cursor and lines land on the same pixels.
struct TPaneGeometry
{
    int Width = 0;
    int Height = 0;
    int TextHeight = 0; // height of "H" in the pane font
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int PlotW = 0;
    int PlotH = 0;
    double Pitch = 1;
    int BodyWidth = 1; // E
    int LeftBar = 0;
    int EndBar = 0;  // one past the last visible bar
    int Visible = 0; // n
    double Max = 0;
    double Min = 0;
    double K = 0;       // pixels per value unit
    int Multiplier = 1; // u: axis labels are value / u
    std::string AxisFormat = "%7.2f";
    bool Scaled = false; // a scale was computed (series found)

    int BarX(int bar) const { return LeftMargin + int(std::trunc(Pitch * (bar - LeftBar))); }
    // Centre of a line point and of a stick.
    int LineX(int bar) const { return BarX(bar) + int(std::trunc(Pitch / 2)); }
    int StickX(int bar) const { return BarX(bar) + BodyWidth / 2; }
    int ValueY(double v) const
    {
        // A "no value" mark on a narrow scale lies millions of rows away: keep it far off the
        // pane without overflowing the pixel type.
        double rows = std::trunc((v - Min) * K);
        if (!(rows == rows))
            rows = 0;
        return Height - BottomMargin - int(std::clamp(rows, -1.0e6, 1.0e6));
    }
    // Inverse mappings used by the cursor.
    double ValueAt(int y) const { return K != 0 ? Max - (y - Top) / K : Max; }
    int BarAt(int x, bool fsMode) const
    {
        int bar = int(std::trunc((x - LeftMargin) / Pitch));
        return fsMode ? bar : bar + LeftBar;
    }
};

// Clock time of a slot of the intraday window: slots 0-120 are 09:30-11:30, 121-240 are
// 13:01-15:00.
inline void IntradaySlotClock(int slot, int &hour, int &minute)
{
    const int h = slot < 121 ? 0 : 1;
    hour = (slot - 150 * h + 30) / 60 + 4 * h + 9;
    minute = (slot - 150 * h + 30) % 60;
}

} // namespace orv
