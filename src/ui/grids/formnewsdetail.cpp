#include "ui/grids/formnewsdetail.h"

#include <QDesktopServices>
#include <QEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orv {

namespace {

// An HTML view that shows the item's own text only: pictures and style sheets the item names
// (remote or local files) are not loaded.
class TNewsViewer : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TFormNewsDetail::TFormNewsDetail(QWidget *parent)
    : QWidget(parent, Qt::Window), m_viewer(new TNewsViewer(this))
{
    setObjectName(QStringLiteral("FormNewsDetail"));
    setWindowTitle(QStringLiteral("News"));
    resize(557, 373);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
    m_viewer->setObjectName(QStringLiteral("HTMLViewer"));
    m_viewer->setFrameShape(QFrame::NoFrame);
    QFont font = m_viewer->font();
    font.setPointSize(10);
    m_viewer->setFont(font);
    // The provider's links open in the desktop's browser; nothing else is followed, and the
    // view never loads a resource of the item (no remote or local files).
    m_viewer->setOpenLinks(false);
    connect(m_viewer, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == u"http" || scheme == u"https")
            QDesktopServices::openUrl(url);
    });
    m_viewer->viewport()->installEventFilter(this);
}

void TFormNewsDetail::ShowNews(const QString &time, const QString &title, const QString &html)
{
    setWindowTitle(QStringLiteral("%1  %2").arg(time, title));
    m_viewer->setHtml(html);
    if (!m_placed && parentWidget()) {
        // Centred on the main window the first time; afterwards where the trader put it.
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

bool TFormNewsDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewer->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
