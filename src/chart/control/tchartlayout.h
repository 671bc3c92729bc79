#pragma once

// The geometry of the chart control that does not depend on what is drawn: how the tech windows
// share the usable height, and which bars are visible at which pitch. Kept apart from the
// widget so that it can be checked against fixed rectangles.

#include <array>

namespace orv {

class TChartLayout
{
public:
    static constexpr int kMaxWindows = 10;
    static constexpr int kMinWindowHeight = 20; // a dragged border never leaves less than this

    // --- vertical ---
    int TechWindows() const { return m_windows; }
    // Changes the number of windows (1..10) and lays them out afresh over the last usable
    // height; false (and nothing changes) for other values or the current one.
    bool SetTechWindows(int n);
    // The main window two shares, every other window one, the remainder to the last.
    void Arrange(int usableHeight);
    // A new usable height: heights scale proportionally, so dragged borders survive; a
    // shortfall of a share or more lays out afresh. The first call lays out.
    void Resize(int usableHeight);
    bool HasLayout() const { return m_usable > 0; }
    int UsableHeight() const { return m_usable; }
    int Height(int window) const { return m_heights.at(window); }
    int Top(int window) const;
    // The window containing control y (0 .. TechWindows-1), -1 outside every window.
    int WindowAt(int y) const;
    // Moves the top border of `window` (>= 1) by dy pixels; refused (false) when either
    // neighbour would become kMinWindowHeight or less.
    bool MoveBorder(int window, int dy);

    // --- horizontal ---
    struct Horizontal
    {
        int chartWidth = 0; // d
        int left = 0;       // L
        int right = 55;     // R
        int visible = 0;    // N
    };
    // The scaling step of every paint: fixes Scale when fewer than four bars would fit, keeps
    // the bar at the right edge when the width or the pitch changed since the last paint and
    // clamps LeftBar to the bars. Returns false (nothing to paint) when d <= 9.
    bool ScaleHorizontal(int chartWidth, int left, int right, int barCount);
    const Horizontal &Last() const { return m_h; }

    int Scale() const { return m_scale; }
    bool SetScale(int scale); // > 1 only
    void ForceScale(int scale) { m_scale = scale < 1 ? 1 : scale; }
    int LeftBar() const { return m_leftBar; }
    void SetLeftBarRaw(int leftBar) { m_leftBar = leftBar; } // no checks; the next paint clamps
    // Takes the current pitch as the one of the last paint (a new history).
    void ForgetPreviousScale() { m_prevScale = m_scale; }

    // Column of bar i and the inverse, for a plot area starting at x0.
    int BarX(int x0, int bar) const { return x0 + (bar - m_leftBar) * m_scale; }
    int BarAt(int x0, int x) const { return (x - x0) / m_scale + m_leftBar; }

private:
    int m_windows = 3;
    int m_usable = 0;
    std::array<int, kMaxWindows> m_heights{};

    int m_scale = 5;
    int m_leftBar = 0;
    int m_prevWidth = 0;
    int m_prevScale = 5;
    int m_prevLeftBar = 0;
    Horizontal m_h;
};

} // namespace orv
