/*
 * Lays out the chart control from one Input and answers which region and which window a point
 * falls in. Compute must run before TabAt and HitTest, because both read only the rectangles, rows
 * and the copy of the Input that it stores. Each call clears and rebuilds the tab cells, board
 * rows and separators, so nothing from an earlier size or text survives. The board is stacked
 * top-down as name, double line, tick rows, double line, bar rows, double line. HitTest tries the
 * board first, then the intraday pair, then the tab strip, then the window stack.
 */
#include "chart/control/tgplayout.h"

#include "chart/control/tchartlayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace orv {

namespace {

constexpr int kNameTop = 6;
constexpr int kNameSize = 12;
// The space above each tick row; bar rows use the smaller kBarRowGap.
constexpr int kTickRowGap = 10;
constexpr int kBarRowGap = 4;
constexpr int kDoubleLine = 4; // two lines 2 px apart and the pixel after them

} // namespace

void TGPLayout::Compute(const Input &in)
{
    m_in = in;
    const int w = in.size.width();
    const int h = in.size.height();
    // The board takes the rightmost boardWidth pixels, so the chart and the tab bar end where it
    // begins.
    m_chartWidth = w - (in.showBoard ? in.boardWidth : 0);
    // Clamped to 1 so the height stays positive even when the control is shorter than the tab bar.
    m_usableHeight = std::max(1, h - (in.showTab ? kTabHeight : 0));

    m_tabCells.clear();
    m_tabBar = in.showTab ? QRect(0, h - kTabHeight, m_chartWidth, kTabHeight) : QRect();
    if (in.showTab) {
        const QFontMetrics fm(in.tabFont);
        int x = 0;
        for (const QString &name : in.tabNames) {
            // Each cell is its text advance plus 9 px. Cells are packed left to right from x 0 and
            // are not clipped to the bar, so advances of 30 and 40 give cells at x 0 (39 wide) and
            // x 39 (49 wide).
            const int cell = fm.horizontalAdvance(name) + 9;
            m_tabCells.emplace_back(x, m_tabBar.top(), cell, kTabHeight);
            x += cell;
        }
    }

    // The board parts are reset before the early return, so a hidden board leaves them empty and
    // TextBottom at 0.
    m_tickRows.clear();
    m_barRows.clear();
    m_separators.clear();
    m_board = QRect();
    m_boardName = QRect();
    m_textBottom = 0;
    if (!in.showBoard)
        return;
    const int bw = in.boardWidth;
    const int x0 = w - bw;
    m_board = QRect(x0, 0, bw, h);
    m_nameFont = in.boardFont;
    m_nameFont.setPointSize(kNameSize);
    const int nameH = QFontMetrics(m_nameFont).height();
    m_boardName = QRect(x0, kNameTop, bw, nameH);

    const QFontMetrics fm(in.boardFont);
    const int th = fm.height();
    int y = kNameTop + nameH + 4;
    m_separators.push_back(y);
    y += kDoubleLine;
    for (int i = 0; i < in.tickLabels.size(); ++i) {
        y += kTickRowGap;
        BoardRow row;
        // labelAt is a baseline origin, which is why the ascent is added to the row's top.
        row.labelAt = QPoint(x0 + 1, y + fm.ascent());
        // The value starts 3 px after the label text and ends 5 px before the board's right edge.
        // With x0 800, bw 200 and a 40 px label, lx is 844 and the value is 151 wide.
        const int lx = x0 + 1 + fm.horizontalAdvance(in.tickLabels[i]) + 3;
        row.value = QRect(lx, y, x0 + bw - 5 - lx, th);
        if (i < 2) // the sell and buy rows take orders
            row.box = QRect(lx, y - 1, x0 + bw - 3 - lx, th + 2);
        m_tickRows.push_back(row);
        y += th;
    }
    y += 6;
    m_separators.push_back(y);
    y += kDoubleLine;
    for (int i = 0; i < in.barLabels.size(); ++i) {
        y += kBarRowGap;
        BoardRow row;
        row.labelAt = QPoint(x0 + 1, y + fm.ascent());
        row.value = QRect(x0, y, bw - 5, th);
        m_barRows.push_back(row);
        y += th;
    }
    y += kBarRowGap;
    m_separators.push_back(y);
    // The text ends after the third double line.
    m_textBottom = y + kDoubleLine;
}

int TGPLayout::TabAt(QPoint pos) const
{
    for (int i = 0; i < int(m_tabCells.size()); ++i) {
        if (m_tabCells[size_t(i)].contains(pos))
            return i;
    }
    return -1;
}

TGPLayout::Hit TGPLayout::HitTest(QPoint pos, const TChartLayout &windows) const
{
    Hit hit;
    const int x = pos.x();
    const int y = pos.y();
    int w = m_in.size.width();
    const int h = m_in.size.height();
    if (m_in.showBoard) {
        // Inside the board, the left kBoardEdge pixels resize it, the bottom kTabHeight rows are
        // its tabs, and the part below the text is wsFenJia. Everything else is wsInfo.
        if (x >= m_board.left()) {
            hit.wei = TWeiStyle::wsInfo;
            if (x < m_board.left() + kBoardEdge)
                hit.wei = TWeiStyle::wsBSize;
            else if (y >= h - kTabHeight)
                hit.wei = TWeiStyle::wsBTab;
            else if (y >= m_textBottom)
                hit.wei = TWeiStyle::wsFenJia;
            return hit;
        }
        // The resize band belongs to neither side.
        w = m_board.left() - kBoardEdge;
    }
    // The price scale at the right of the chart area belongs to no region.
    const int right = w - kScaleWidth;
    const int n = windows.TechWindows();
    if (m_in.showFs) {
        // With two or more windows, the price part takes two thirds of the usable height. With 600
        // px it ends at 400, and rows 399 to 401 form the resize border.
        const int priceH = n >= 2 ? m_usableHeight * 2 / 3 : m_usableHeight;
        if (n >= 2 && std::abs(y - priceH) <= 1)
            hit.wei = TWeiStyle::wsFSize;
        else if (y < priceH && x <= right)
            hit.wei = TWeiStyle::wsFS;
        else if (y < m_usableHeight && x <= right)
            hit.wei = TWeiStyle::wsVol;
        return hit;
    }
    // The tab strip exists only while the tab bar is shown; otherwise the bottom rows are the
    // last window's time axis and belong to it.
    if (m_in.showTab && y >= h - kTabHeight) {
        hit.wei = TWeiStyle::wsTab;
        if (n == 1)
            hit.active = 0;
        return hit;
    }
    if (n == 1) {
        hit.wei = TWeiStyle::wsGS1;
        hit.active = 0;
        return hit;
    }
    if (!windows.HasLayout())
        return hit;
    for (int i = 0; i < n; ++i) {
        const int top = windows.Top(i);
        const int bottom = top + windows.Height(i) - 1;
        // A window's first and last rows are left out here, so a point on a border falls through
        // to the border loop below.
        if (y >= top + 1 && y <= bottom - 1 && x >= 0 && x <= right) {
            // This relies on wsGS1 to wsGS10 being consecutive enum values.
            hit.wei = static_cast<TWeiStyle>(static_cast<int>(TWeiStyle::wsGS1) + i);
            hit.active = i;
            return hit;
        }
    }
    // The loop starts at 1 because the first window's top is not a border. Each later top gets a 3
    // px band.
    for (int i = 1; i < n; ++i) {
        const int top = windows.Top(i);
        if (y >= top - 1 && y <= top + 1 && x >= 0 && x <= right) {
            hit.wei = TWeiStyle::wsKSize;
            hit.border = i;
            return hit;
        }
    }
    return hit;
}

} // namespace orv
