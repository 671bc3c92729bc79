#pragma once

// Helpers of the account-window tests: message boxes answered as a user would, and offscreen
// pictures of a window for a look by eye.

#include "ui/workspace/explorerfixture.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orv::acctest {

using wstest::OfflineDM;
using wstest::SimDM;
using wstest::WaitFor;

// Watches for modal windows while it lives: a message box is read and closed with OK; any
// other modal window goes to `onOther` (closed when there is none).
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QWidget *)> onOther = {}) : m_onOther(std::move(onOther))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m == m_ignored)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                boxes.push_back(box->text());
                box->accept();
            } else if (m_onOther) {
                m_ignored = m;
                m_onOther(m);
            } else {
                m->close();
            }
        });
        m_timer.start(20);
    }

    QStringList boxes;

private:
    QTimer m_timer;
    std::function<void(QWidget *)> m_onOther;
    QWidget *m_ignored = nullptr;
};

// Saves what `w` shows to a PNG in the temporary folder; returns its path.
inline QString Shot(QWidget *w, const char *name)
{
    w->show();
    QCoreApplication::processEvents();
    const QString path = QDir::temp().filePath(QStringLiteral("orv-account-%1.png").arg(name));
    w->grab().save(path);
    return path;
}

} // namespace orv::acctest
