#pragma once

// The chart's companion hint window: a small stay-on-top window without a caption bar, a flat
// title strip that moves it and closes it, and a list. The chart hides it when the cross-hair
// goes off or the chart loses the focus; its close button switches the cross-hair off.

#include <QWidget>

#include <functional>

class QListWidget;
class QToolButton;
class QLabel;

namespace orv {

class THintWin : public QWidget
{
    Q_OBJECT
public:
    explicit THintWin(QWidget *owner);

    QListWidget *List() const { return m_list; }
    std::function<void()> OnClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title;
    QToolButton *m_close;
    QListWidget *m_list;
    QPoint m_dragFrom;
};

} // namespace orv
