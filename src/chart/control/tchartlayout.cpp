/*
 * Computes chart geometry. Arrange and Resize split the usable height among the tech windows, and
 * MoveBorder shifts height between neighbours. ScaleHorizontal works out the visible bars on each
 * paint and remembers width, pitch and left bar for the next one.
 */
#include "chart/control/tchartlayout.h"

#include <algorithm>

namespace orv {

bool TChartLayout::SetTechWindows(int n)
{
    if (n < 1 || n > kMaxWindows || n == m_windows)
        return false;
    m_windows = n;
    // Before the first layout only the count changes; the next Resize lays the windows out.
    if (m_usable > 0)
        Arrange(m_usable);
    return true;
}

void TChartLayout::Arrange(int usableHeight)
{
    m_usable = std::max(usableHeight, 1);
    // Example: 503 pixels over 3 windows gives a share of 125, heights 250, 125 and 125, and the
    // 3-pixel remainder to the last window, which becomes 128.
    const int share = m_usable / (m_windows + 1);
    m_heights.fill(0);
    int sum = 0;
    for (int i = 0; i < m_windows; ++i) {
        m_heights[i] = i == 0 ? 2 * share : share;
        sum += m_heights[i];
    }
    m_heights[m_windows - 1] += m_usable - sum;
}

void TChartLayout::Resize(int usableHeight)
{
    if (m_usable <= 0) {
        Arrange(usableHeight);
        return;
    }
    if (usableHeight == m_usable)
        return;
    const int newUsable = std::max(usableHeight, 1);
    int sum = 0;
    for (int i = 0; i < m_windows; ++i) {
        // Widened to long long so that the product of height and new height cannot overflow int.
        m_heights[i] =
            static_cast<int>(static_cast<long long>(m_heights[i]) * newUsable / m_usable);
        sum += m_heights[i];
    }
    const int shortfall = newUsable - sum;
    // Flooring only shrinks the sum, so the shortfall is the rounding lost; once it reaches a
    // share, which it always does when the share is 0, the layout starts over.
    if (shortfall < 0 || shortfall >= newUsable / (m_windows + 1)) {
        Arrange(newUsable);
        return;
    }
    m_heights[m_windows - 1] += shortfall;
    m_usable = newUsable;
}

int TChartLayout::Top(int window) const
{
    int y = 0;
    for (int i = 0; i < window && i < m_windows; ++i)
        y += m_heights[i];
    return y;
}

int TChartLayout::WindowAt(int y) const
{
    if (y < 0)
        return -1;
    int top = 0;
    for (int i = 0; i < m_windows; ++i) {
        if (y < top + m_heights[i])
            return i;
        top += m_heights[i];
    }
    return -1;
}

bool TChartLayout::MoveBorder(int window, int dy)
{
    if (window < 1 || window >= m_windows)
        return false;
    const int above = m_heights[window - 1] + dy;
    const int below = m_heights[window] - dy;
    // The border moves only when both windows stay above kMinWindowHeight; the total height stays
    // the same.
    if (above <= kMinWindowHeight || below <= kMinWindowHeight)
        return false;
    m_heights[window - 1] = above;
    m_heights[window] = below;
    return true;
}

bool TChartLayout::SetScale(int scale)
{
    if (scale <= 1)
        return false;
    m_scale = scale;
    return true;
}

bool TChartLayout::ScaleHorizontal(int d, int left, int right, int barCount)
{
    m_h.chartWidth = d;
    m_h.left = left;
    m_h.right = right;
    if (d <= 9) {
        m_h.visible = 0;
        return false;
    }
    // Example: width 600, left 0, right 55 and scale 5 give (600-105)/5 = 99 bars; with fewer than
    // 4, the pitch is halved and the 50-pixel margin dropped.
    int n = (d - left - right - 50) / m_scale;
    if (n < 4) {
        m_scale = std::max(m_scale / 2, 1);
        n = (d - left - right) / m_scale;
    }
    // Keep the bar at the right edge where it was. Before the first paint there is nothing to
    // keep: a LeftBar set past the end (a fresh history) must open the view at the newest bar.
    if (m_prevWidth > 0) {
        if (d != m_prevWidth)
            m_leftBar = m_prevLeftBar + (m_prevWidth - left - right) / m_prevScale - n;
        if (m_scale != m_prevScale)
            m_leftBar = m_prevLeftBar + (d - left - right) / m_prevScale - n;
    }
    if (m_leftBar + n > barCount)
        m_leftBar = std::max(0, barCount - n);
    m_leftBar = std::max(m_leftBar, 0);
    m_h.visible = std::max(n, 0);
    m_prevWidth = d;
    m_prevScale = m_scale;
    m_prevLeftBar = m_leftBar;
    return true;
}

} // namespace orv
