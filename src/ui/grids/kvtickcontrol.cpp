/*
 * Paints one product's quote tile and turns clicks on it into calls back to its panel.
 * LoadFromProduct copies the product's name, digits, state and prices into the tile and looks up
 * the label texts through the panel. SetTick later replaces only the tick, and repainting is left
 * to the panel's update() calls. paintEvent draws the title, tick time, split sell and buy prices,
 * low and high, and direction triangles from that state. AreaAt maps a point to the sell, buy,
 * icon or title region, and the mouse handlers use it to choose the cursor and to call the panel.
 */
#include "ui/grids/kvtickcontrol.h"

#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/productitem.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvratepanel.h"
#include "ui/kit/uikit.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace orv {

namespace {

const QColor kOlive = BgrColor(32896);

QFont tileFont(int pointSize, bool bold)
{
    return UiFont(QStringLiteral("Microsoft Sans Serif"), pointSize, bold);
}

QRect box(int l, int t, int r, int b)
{
    // Turns exclusive right and bottom edges into QRect's inclusive corners: box(1, 7, 10, 20)
    // spans (1,7) to (9,19), which is 9 by 13 pixels.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

} // namespace

TKvTickControl::TKvTickControl(TKvRatePanel *panel, QWidget *parent)
    : QWidget(parent), m_panel(panel)
{
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::string TKvTickControl::Symbol() const
{
    // A tile without a product reports an empty symbol.
    return m_product ? m_product->Symbol : std::string();
}

void TKvTickControl::LoadFromProduct()
{
    if (!m_product)
        return;
    m_title = QStr(m_product->sName);
    auto label = [this](const char *key, const char *def) {
        // Without a panel, the default text is used.
        return QStr(m_panel ? m_panel->TitleText(key, GbkLit(def)) : GbkLit(def));
    };
    m_bidLabel = label("Bid", "卖");
    m_askLabel = label("Ask", "买");
    m_lowLabel = label("Low", "最低");
    m_highLabel = label("High", "最高");
    m_digits = m_product->Digit;
    // The tick is rebuilt from the product: high and low both start at the Bid, and every other
    // field starts at its default.
    m_tick = TTickRecord{};
    m_tick.SetSymbol(m_product->Symbol);
    m_tick.Bid = m_product->Bid;
    m_tick.Ask = m_product->Ask;
    m_tick.High = m_product->Bid;
    m_tick.Low = m_product->Bid;
    // Only State 1 makes the sell and buy areas clickable and the title use the normal pen.
    m_tradable = m_product->State == 1;
    m_text = QColor(255, 255, 255);
    m_baseSize = 8;
    m_smallSize = 7;
    update();
}

void TKvTickControl::SetTick(const TTickRecord &tick)
{
    // No repaint here; the panel's flush calls update().
    m_tick = tick;
}

TKvTickControl::Area TKvTickControl::AreaAt(const QPoint &pos) const
{
    const int w = width(), half = w / 2;
    const int x = pos.x(), y = pos.y();
    // The ranges are half-open. For a width of 198, half is 99: sell is x 1–98 and buy is x
    // 99–196, both for y 20–69. The icon is x 178–196 and the title x 1–176, both for y 1–19. A
    // point at x 177 in the title row is None.
    auto in = [x, y](int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; };
    if (in(1, 20, half, 70))
        return Area::SellButton;
    if (in(half, 20, w - 1, 70))
        return Area::BuyButton;
    if (in(w - 20, 1, w - 1, 20))
        return Area::Icon;
    if (in(1, 1, w - 21, 20))
        return Area::Title;
    return Area::None;
}

TKvTickControl::TSplitPrice TKvTickControl::SplitPrice(double price, int digits)
{
    const QString text = QString::fromStdString(FormatPrice(digits, price));
    // The last k characters form the large part. With 5 digits, a text "1.23456" gives head
    // "1.23", big "45" and small "6". With 0 digits, "1234" gives head "12" and big "34". A text
    // shorter than k is all tail.
    const int k = digits > 1 ? 3 : 2;
    TSplitPrice s;
    const qsizetype cut = std::max<qsizetype>(0, text.size() - k);
    s.Head = text.left(cut);
    const QString tail = text.mid(cut);
    if (k == 3 && tail.size() == 3) {
        s.Big = tail.left(2);
        s.Small = tail.right(1);
    } else {
        s.Big = tail;
    }
    return s;
}

void TKvTickControl::DrawSplitPrice(QPainter &p, const QRect &area, double price) const
{
    const int L = area.left(), T = area.top(), R = area.right() + 1, B = area.bottom() + 1;
    // The head is right-aligned up to m and the big digits start at m. For box(1, 38, 99, 75), L
    // is 1 and R is 99, so m = 1 + 49 - 8 = 42.
    const int m = L + (R - L) / 2 - 8;
    const TSplitPrice s = SplitPrice(price, m_digits);
    p.setPen(m_text);
    p.setFont(tileFont(m_baseSize + 2, false));
    p.drawText(box(L, T, m, B), Qt::AlignRight | Qt::AlignVCenter, s.Head);
    const QFont bigFont = tileFont(m_baseSize + 14, true);
    p.setFont(bigFont);
    p.drawText(box(m, T - 3, R, B), Qt::AlignLeft | Qt::AlignVCenter, s.Big);
    if (!s.Small.isEmpty()) {
        const int bigWidth = QFontMetrics(bigFont).horizontalAdvance(s.Big);
        p.setFont(tileFont(m_smallSize, true));
        // The small digit starts right after the big digits' advance. Its box loses half that
        // width at the bottom, so the vertically centred digit sits higher, like an exponent.
        p.drawText(box(m + bigWidth, T - 3, R, B - bigWidth / 2), Qt::AlignLeft | Qt::AlignVCenter,
                   s.Small);
    }
}

void TKvTickControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without a product, only the window colour is painted.
    if (!m_product) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    const int w = width(), h = height(), half = w / 2;
    // Only a Flag of exactly 1 counts as up; every other value, including 0, draws the down
    // picture and down triangles.
    const bool up = m_tick.Flag == 1;

    p.fillRect(rect(), m_background);
    p.setPen(m_frame);
    p.drawRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)));
    p.drawImage(box(2, 2, w - 2, h - 2), TickPicture(up));

    // Title row: name and time of the last tick.
    const int m = (w - 2) / 2;
    p.setFont(tileFont(m_baseSize, false));
    // A title that is not tradable is drawn in kOlive.
    p.setPen(m_tradable ? m_text : kOlive);
    p.drawText(box(1, 7, m, 20), Qt::AlignCenter, m_title);
    p.drawText(box(m, 7, w - 1, 20), Qt::AlignCenter,
               QString::fromStdString(UnixTimeText(m_tick.Time)));

    // Sell and buy labels.
    p.setPen(m_text);
    p.setFont(tileFont(m_baseSize + 2, true));
    p.drawText(box(11, 25, half, 50), Qt::AlignLeft | Qt::AlignVCenter, m_bidLabel);
    p.drawText(box(half + 16, 25, w, 50), Qt::AlignLeft | Qt::AlignVCenter, m_askLabel);

    // The price boxes start at y 38, overlapping the lower part of the label rows drawn above.
    DrawSplitPrice(p, box(1, 38, half, 75), m_tick.Bid);
    DrawSplitPrice(p, box(half, 38, w - 1, 75), m_tick.Ask);

    // Low and high.
    p.setPen(m_text);
    p.setFont(tileFont(m_baseSize, false));
    const QString sep = QStringLiteral(":  ");
    p.drawText(box(1, 70, half, 110), Qt::AlignCenter,
               m_lowLabel + sep + QString::fromStdString(FormatPrice(m_digits, m_tick.Low)));
    p.drawText(box(half, 70, w - 1, 110), Qt::AlignCenter,
               m_highLabel + sep + QString::fromStdString(FormatPrice(m_digits, m_tick.High)));

    // Direction triangles at the right end of the label rows.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(m_text);
    p.setPen(Qt::NoPen);
    for (const QRect a : {box(half - 20, 35, half, 40), box(w - 20, 35, w - 1, 40)}) {
        // Each triangle is 10 by 6 pixels. With half = 99, the first box gives left 76 and top 31,
        // so the up apex is at (81,31) and the base runs from (76,37) to (86,37).
        const int left = a.left() + a.width() / 4 - 8;
        const int top = a.top() + a.height() / 2 - 6;
        QPolygon tri;
        if (up)
            tri << QPoint(left + 5, top) << QPoint(left, top + 6) << QPoint(left + 10, top + 6);
        else
            tri << QPoint(left, top) << QPoint(left + 10, top) << QPoint(left + 5, top + 6);
        p.drawPolygon(tri);
    }
}

void TKvTickControl::mouseMoveEvent(QMouseEvent *event)
{
    const Area a = AreaAt(event->position().toPoint());
    // The icon always shows a hand cursor; the sell and buy areas show one only when the tile is
    // tradable.
    const bool hand =
        a == Area::Icon || (m_tradable && (a == Area::SellButton || a == Area::BuyButton));
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void TKvTickControl::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Actions fire on release at the release position; the press position is not checked. A tile
    // without a product or panel ignores clicks.
    if (!m_product || !m_panel)
        return;
    const Area a = AreaAt(event->position().toPoint());
    // On a tile that is not tradable, sell and buy clicks match none of the branches and do
    // nothing.
    if (m_tradable && a == Area::SellButton)
        m_panel->TileTrade(this, TTradeSide::Sell);
    else if (m_tradable && a == Area::BuyButton)
        m_panel->TileTrade(this, TTradeSide::Buy);
    else if (a == Area::Icon)
        m_panel->TileNewChart(this);
    else if (a == Area::Title)
        m_panel->TileSelected(this);
}

} // namespace orv
