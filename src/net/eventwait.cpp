#include "net/eventwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace orv {

bool WaitPumpingEvents(const std::function<bool()> &done, long long timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (done())
        return true;
    // Nothing is connected to it: its only job is to end a blocking event wait every 10 ms.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(10);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
    }
}

} // namespace orv
