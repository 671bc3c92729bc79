/*
 * Paints each grid cell from the model's roles and a shared TKvGridStyle read through a pointer,
 * so style changes show on the next repaint. paint fills the background and lets PaintPicture draw
 * any picture and report the pixels it took at the left. It then draws the text in the rest of the
 * cell and, last, frames a selected data row.
 */
#include "ui/grids/kvcoldelegate.h"

#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"

#include <QPainter>

namespace orv {

TKvColDelegate::TKvColDelegate(const TKvGridStyle *style, QObject *parent)
    : QStyledItemDelegate(parent), m_style(style)
{
}

QColor TKvColDelegate::Background(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Selection wins over banding; with banding on, odd view rows take the second band colour, so
    // of rows 0, 1 and 2 only row 1 is shaded.
    if (m_style->ShowSelection && (option.state & QStyle::State_Selected))
        return m_style->Selection;
    if (m_style->Banding && (index.row() % 2) == 1)
        return m_style->BandSecondary;
    return m_style->BandPrimary;
}

QColor TKvColDelegate::Foreground(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // FlickerRole is true only while the model's flicker is on and the column is a flicker column;
    // a Flat trend falls through to the normal text colour.
    if (index.data(TKvColModel::FlickerRole).toBool()) {
        switch (TKvTrend(index.data(TKvColModel::TrendRole).toInt())) {
        case TKvTrend::Down:
            return m_style->FlickerDown;
        case TKvTrend::Up:
            return m_style->FlickerUp;
        case TKvTrend::Inactive:
            return m_style->InactiveColor;
        default:
            break;
        }
    }
    return m_style->TextColor;
}

void TKvColDelegate::PaintText(QPainter *painter, const QRect &rect, const QModelIndex &index,
                               const QColor &color) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty cell draws no text, so the placeholder row of an empty list stays blank.
    if (text.isEmpty())
        return;
    QFont font = m_style->CellFont;
    if (index.data(TKvColModel::BoldRole).toBool())
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(color);
    const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Three pixels of padding on each side, which CellWidthNeeded counts inside its 8-pixel
    // margin.
    painter->drawText(rect.adjusted(3, 0, -3, 0), int(align), text);
}

int TKvColDelegate::PaintPicture(QPainter *painter, const QRect &rect, const QModelIndex &index,
                                 const QColor &) const
{
    const auto pic = TKvPicture(index.data(TKvColModel::PictureRole).toInt());
    // Chart and trend pictures get the whole cell and report 0, so the text keeps the full width;
    // arrow and news pictures sit 2 pixels in from the left, centred vertically, and return their
    // width plus a gap to push the text right.
    switch (pic) {
    case TKvPicture::Chart:
        DrawChartIcon(*painter, rect);
        return 0;
    case TKvPicture::TrendUp:
    case TKvPicture::TrendDown:
        DrawTrendTriangle(*painter, rect, pic == TKvPicture::TrendUp,
                          pic == TKvPicture::TrendUp ? m_style->FlickerUp : m_style->FlickerDown);
        return 0;
    case TKvPicture::ArrowUp:
    case TKvPicture::ArrowDown:
        DrawProfitArrow(
            *painter, QPoint(rect.left() + 2, rect.top() + (rect.height() - kProfitArrowSize) / 2),
            pic == TKvPicture::ArrowUp);
        return kProfitArrowSize + 2;
    case TKvPicture::News:
        DrawNewsIcon(*painter,
                     QPoint(rect.left() + 2, rect.top() + (rect.height() - kNewsIconSize) / 2));
        return kNewsIconSize + 4;
    case TKvPicture::None:
        break;
    }
    return 0;
}

void TKvColDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    painter->save();
    const QColor back = Background(option, index);
    painter->fillRect(option.rect, back);
    const int used = PaintPicture(painter, option.rect, index, back);
    PaintText(painter, option.rect.adjusted(used, 0, 0, 0), index, Foreground(option, index));
    // The frame goes on last so text never covers it, and only on data rows, so a selected
    // placeholder row is not framed; the left edge is drawn on column 0 and the right edge on the
    // last column, so the row reads as one box.
    if (m_style->ShowSelection && (option.state & QStyle::State_Selected) &&
        index.data(TKvColModel::DataRowRole).toBool()) {
        const QRect r = option.rect;
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 2), m_style->SelectionFrame);
        painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), m_style->SelectionFrame);
        if (index.column() == 0)
            painter->fillRect(QRect(r.left(), r.top(), 2, r.height()), m_style->SelectionFrame);
        if (index.column() == index.model()->columnCount() - 1)
            painter->fillRect(QRect(r.right() - 1, r.top(), 2, r.height()),
                              m_style->SelectionFrame);
    }
    painter->restore();
}

QSize TKvColDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(m_style->RowHeight);
    return s;
}

} // namespace orv
