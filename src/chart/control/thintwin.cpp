/*
 * Builds a frameless, fixed-size tool window: a title label with a close button above a list.
 * Dragging the title moves the window; the label has no move behaviour of its own, and an event
 * filter installed on it provides the drag. The window starts hidden and is shown by its owner.
 */
#include "chart/control/thintwin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

THintWin::THintWin(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_title(new QLabel(this)), m_close(new QToolButton(this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("THintWin"));
    setFixedSize(135, 215);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(135, 135, 135));
    setPalette(pal);
    m_title->setFixedHeight(16);
    // Routes the title's mouse presses and moves through eventFilter below.
    m_title->installEventFilter(this);
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("x"));
    m_close->setFixedSize(16, 16);
    // The button hides the window first and then calls OnClose, but only when a handler is set.
    connect(m_close, &QToolButton::clicked, this, [this] {
        hide();
        if (OnClose)
            OnClose();
    });
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_title, 1);
    top->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    hide();
}

bool THintWin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Keeps the offset from the cursor to the window's position, so later moves keep that
            // same point under the cursor.
            m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
            // Returning true consumes the event, so the label never handles these presses or moves
            // itself.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragFrom);
            return true;
        }
    }
    // Anything other than a press or move on the title goes to the default handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
