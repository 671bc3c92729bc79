#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace orv {

// The look of one grid: what ApplyStyle sets and the delegate paints with.
struct TKvGridStyle
{
    int RowHeight = 19;
    int TitleHeight = 19;
    bool Banding = false;
    QColor BandPrimary;   // the system window colour
    QColor BandSecondary; // 16118510
    QColor FlickerUp;
    QColor FlickerDown;
    QColor Selection;
    // The line drawn along the top and bottom of the selected row: the selection colours are
    // pale beside the banding, the line makes the selected row plain to see.
    QColor SelectionFrame = QColor(0, 84, 166);
    bool ShowSelection = true;
    QColor TextColor;     // the window text colour
    QColor InactiveColor; // the system inactive-caption colour
    QFont CellFont;
    QFont TitleFont;
};

// Paints every grid cell from the model's roles and the grid's style: band or selection
// background, the flicker colour of a flicker column by the row's trend, the text with the
// column's alignment and the cell's picture. A grid with cells of its own (quote colours,
// trend triangles) derives and overrides the steps.
class TKvColDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TKvColDelegate(const TKvGridStyle *style, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    const TKvGridStyle &Style() const { return *m_style; }

protected:
    virtual QColor Background(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    virtual QColor Foreground(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Draws the cell's text inside `rect` (after any picture).
    virtual void PaintText(QPainter *painter, const QRect &rect, const QModelIndex &index,
                           const QColor &color) const;
    // Draws the picture of PictureRole; returns the width it took at the left (0 when the
    // picture is centred or absent).
    virtual int PaintPicture(QPainter *painter, const QRect &rect, const QModelIndex &index,
                             const QColor &background) const;

private:
    const TKvGridStyle *m_style;
};

} // namespace orv
