/*
 * Lets Qt dispatch each event, but an exception thrown by any receiver is logged and stops there
 * instead of leaving the event loop.
 */
#include "main/torvapplication.h"

#include "core/debuglog.h"

#include <exception>

namespace orv {

TOrvApplication::TOrvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TOrvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        WriteLogFmt("Application Error: %s", e.what());
    } catch (...) {
        WriteLogFmt("Application Error: %s", "unknown exception");
    }
    // After a logged exception the event is reported as not handled.
    return false;
}

} // namespace orv
