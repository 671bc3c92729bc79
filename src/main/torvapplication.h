#pragma once

#include <QApplication>

namespace orv {

// The terminal's application object. An exception that reaches the event loop is written to
// the debug log as "Application Error: <message>" and not shown; the program carries on.
class TOrvApplication : public QApplication
{
public:
    TOrvApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace orv
