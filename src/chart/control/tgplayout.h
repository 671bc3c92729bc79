#pragma once

// Where the chart control's own parts sit: the indicator tab bar, the info board with its rows
// and its sell/buy boxes, and the width left to the windows. Computed once whenever the size,
// the fonts, the texts or the board settings change; painting and the hit test both read it,
// so what a click finds is always what was drawn.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

namespace orv {

class TChartLayout;

// Region under the mouse, as the hit test finds it.
enum class TWeiStyle {
    wsNone,
    wsFS,
    wsVol,
    wsGS1,
    wsGS2,
    wsGS3,
    wsGS4,
    wsGS5,
    wsGS6,
    wsGS7,
    wsGS8,
    wsGS9,
    wsGS10,
    wsFSize,
    wsKSize,
    wsInfo,
    wsFenJia,
    wsBTab,
    wsBSize,
    wsTab,
    wsKx
};

class TGPLayout
{
public:
    static constexpr int kTabHeight = 18;
    static constexpr int kScaleWidth = 55;
    static constexpr int kBoardEdge = 2; // the band at the board's left edge that resizes it

    struct Input
    {
        QSize size;
        bool showTab = false;
        bool showBoard = false;
        bool showFs = false;
        int boardWidth = 200;
        QFont tabFont;
        QFont boardFont;
        QStringList tabNames;
        QStringList tickLabels; // sell, buy, high, low, time: the first two carry the boxes
        QStringList barLabels;  // the rows shown for the bar under the cursor
    };

    // One row of the info board: the label's text origin, the value's rectangle and, for the
    // sell and buy rows, the box drawn around the value.
    struct BoardRow
    {
        QPoint labelAt;
        QRect value;
        QRect box;
    };

    struct Hit
    {
        TWeiStyle wei = TWeiStyle::wsNone;
        int active = -1; // the window whose engine the region belongs to
        int border = -1; // the window whose top border is under the mouse (wsKSize)
    };

    void Compute(const Input &in);
    const Input &Inputs() const { return m_in; }

    int ChartWidth() const { return m_chartWidth; }
    int UsableHeight() const { return m_usableHeight; }

    // --- tab bar ---
    QRect TabBar() const { return m_tabBar; }
    const std::vector<QRect> &TabCells() const { return m_tabCells; }
    // The cell under the point, -1 when none.
    int TabAt(QPoint pos) const;

    // --- info board ---
    QRect Board() const { return m_board; }
    QRect BoardName() const { return m_boardName; }
    const QFont &BoardNameFont() const { return m_nameFont; }
    const std::vector<BoardRow> &TickRows() const { return m_tickRows; }
    const std::vector<BoardRow> &BarRows() const { return m_barRows; }
    // The y of each double line: after the name, after the tick rows, after the bar rows.
    const std::vector<int> &Separators() const { return m_separators; }
    QRect SellBox() const { return m_tickRows.size() > 0 ? m_tickRows[0].box : QRect(); }
    QRect BuyBox() const { return m_tickRows.size() > 1 ? m_tickRows[1].box : QRect(); }
    // Where the board's text ends; the part below belongs to the board's own modes.
    int TextBottom() const { return m_textBottom; }

    // The region at pos for the given window stack.
    Hit HitTest(QPoint pos, const TChartLayout &windows) const;

private:
    Input m_in;
    int m_chartWidth = 0;
    int m_usableHeight = 1;
    QRect m_tabBar;
    std::vector<QRect> m_tabCells;
    QRect m_board;
    QRect m_boardName;
    QFont m_nameFont;
    std::vector<BoardRow> m_tickRows;
    std::vector<BoardRow> m_barRows;
    std::vector<int> m_separators;
    int m_textBottom = 0;
};

} // namespace orv
