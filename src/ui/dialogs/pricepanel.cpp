/*
 * Draws a rounded tile of white labels over a vertical two-colour gradient: a centred title, a
 * price row split into a smaller head and a larger tail, and a caption/value row. Colour setters
 * store the two gradient stops and request a repaint; a disabled tile paints them lightened, and a
 * focused one gets a highlight border. A left-button release inside the tile, or Enter, Return or
 * Space, emits clicked, but only while the tile is enabled.
 */
#include "ui/dialogs/pricepanel.h"

#include "ui/kit/uikit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orv {

namespace {

// Each label gets its own palette with white window text so that its text shows on the painted
// gradient whatever the inherited palette is.
QLabel *WhiteLabel(QWidget *parent, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    SetTag(l, 99); // filled at run time, never translated
    return l;
}

} // namespace

// The default colours are the same pair that SetSideColours(true) sets.
TPricePanel::TPricePanel(QWidget *parent)
    : QFrame(parent), m_top(QColor(0x4A, 0xB9, 0x02)), m_bottom(QColor(0xBD, 0x94, 0x03))
{
    // Strong focus lets Tab or a click focus the tile, which keyPressEvent needs for its keys and
    // paintEvent uses to draw the highlight border.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(130, 96);
    m_title = WhiteLabel(this, UiFont(QStringLiteral("Tahoma"), 9, true));
    m_priceHead = WhiteLabel(this, UiFont(QStringLiteral("Tahoma"), 16, true));
    m_priceTail = WhiteLabel(this, UiFont(QStringLiteral("Tahoma"), 24, true));
    m_smallCaption = WhiteLabel(this, UiFont(QStringLiteral("Tahoma"), 8));
    m_smallValue = WhiteLabel(this, UiFont(QStringLiteral("Tahoma"), 8));

    // The stretches on both sides centre the price, and bottom alignment lines up the 16-point
    // head and the 24-point tail along their bottom edges.
    auto *price = new QHBoxLayout;
    price->setSpacing(0);
    price->addStretch();
    price->addWidget(m_priceHead, 0, Qt::AlignBottom);
    price->addWidget(m_priceTail, 0, Qt::AlignBottom);
    price->addStretch();
    auto *small = new QHBoxLayout;
    small->addWidget(m_smallCaption);
    small->addStretch();
    small->addWidget(m_smallValue);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 4);
    box->addWidget(m_title, 0, Qt::AlignHCenter);
    box->addLayout(price);
    box->addLayout(small);
}

void TPricePanel::SetColours(const QColor &top, const QColor &bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void TPricePanel::SetSideColours(bool buy)
{
    if (buy)
        SetColours(QColor(0x4A, 0xB9, 0x02), QColor(0xBD, 0x94, 0x03));
    else
        SetColours(QColor(0xFF, 0x0B, 0x00), QColor(0xCB, 0x21, 0x4E));
}

void TPricePanel::SetTitle(const QString &title)
{
    m_title->setText(title);
}

void TPricePanel::SetPrice(const QString &priceText, int digits)
{
    // With digits 4, "1.2345" shows as head "1.23" and tail "45"; with digits 1, "123.4" shows as
    // head "12" and tail "3.4".
    const int tail = digits == 1 ? 3 : 2;
    // A text no longer than the tail goes whole into the tail with an empty head, so PriceText
    // still returns the full text.
    if (priceText.size() <= tail) {
        m_priceHead->setText(QString());
        m_priceTail->setText(priceText);
        return;
    }
    m_priceHead->setText(priceText.left(priceText.size() - tail));
    m_priceTail->setText(priceText.right(tail));
}

void TPricePanel::SetSmall(const QString &caption, const QString &value)
{
    m_smallCaption->setText(caption);
    m_smallValue->setText(value);
}

void TPricePanel::SetSmallValue(const QString &value)
{
    m_smallValue->setText(value);
}

QString TPricePanel::Title() const
{
    return m_title->text();
}

QString TPricePanel::PriceText() const
{
    return m_priceHead->text() + m_priceTail->text();
}

void TPricePanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, isEnabled() ? m_top : m_top.lighter(160));
    g.setColorAt(1, isEnabled() ? m_bottom : m_bottom.lighter(160));
    p.setBrush(g);
    // The rectangle is inset by one pixel so that the two-pixel focus pen stays inside the widget.
    p.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 2) : Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
}

void TPricePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release point must still be inside the tile, so a press that is dragged off the tile
    // does not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        isEnabled())
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void TPricePanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (isEnabled())
            emit clicked();
        // The key is accepted even when the tile is disabled, so it does not propagate to the
        // parent widget.
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace orv
