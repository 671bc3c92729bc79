#pragma once

#include <QWidget>

class QTextBrowser;

namespace orv {

// The text of one news item in a small window of its own: an HTML view filling it. Closing
// only hides it, so the list reuses it; a double click in the text closes it.
class TFormNewsDetail : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNewsDetail(QWidget *parent = nullptr);

    // Caption "<time>  <title>", the HTML into the view, shown (not modal) and raised.
    void ShowNews(const QString &time, const QString &title, const QString &html);

    QTextBrowser *Viewer() const { return m_viewer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTextBrowser *m_viewer;
    bool m_placed = false;
};

} // namespace orv
