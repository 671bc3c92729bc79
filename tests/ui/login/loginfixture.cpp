/*
 * Helpers for login UI tests. BoxWatcher closes every visible message box and keeps its text.
 * MakeDM builds a TAppDM for an installation, optionally aimed at a local simulator. Shot saves a
 * widget's picture.
 */
#include "loginfixture.h"

#include "app/clientconfig.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace orv::test {

BoxWatcher::BoxWatcher()
{
    // Polls every 20 ms, so a modal box opened by the code under test is closed soon and its exec
    // call returns.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                Texts << box->text();
                box->done(QMessageBox::Ok);
            }
        }
    });
    m_timer.start();
}

std::unique_ptr<TAppDM> MakeDM(const e2e::Installation &inst, const e2e::SimProcess *sim)
{
    TAppDM::Options o;
    o.AppDir = inst.Dir().toStdString();
    o.DebugSwitch = true;
    auto dm = std::make_unique<TAppDM>(std::move(o));
    // Without a simulator, the host and ports are left as TAppDM set them.
    if (sim) {
        dm->Config->ORV_Host = "127.0.0.1";
        dm->Config->Trade_Port = sim->TradePort;
        dm->Config->Tick_Port = sim->QuotePort;
    }
    return dm;
}

void Shot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    w->grab().save(QStringLiteral("/tmp/shots/login-%1.png").arg(name));
}

} // namespace orv::test
