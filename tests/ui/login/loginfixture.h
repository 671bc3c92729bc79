#pragma once

// What the login tests share: a data module on a test installation pointed at a real
// orvanta-sim, a watcher that answers the program's message boxes and remembers their texts,
// and screenshots for a look by eye.

#include "app/appdm.h"
#include "model/tickfeedclient.h"
#include "e2e/e2eharness.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QWidget;

namespace orv::test {

// Closes every message box that opens while it lives and keeps its text.
class BoxWatcher : public QObject
{
public:
    BoxWatcher();
    QStringList Texts;

private:
    QTimer m_timer;
};

// A data module in debug mode on `inst`, pointed at `sim` (when given).
std::unique_ptr<TAppDM> MakeDM(const e2e::Installation &inst, const e2e::SimProcess *sim);

// Saves `w` as /tmp/shots/login-<name>.png.
void Shot(QWidget *w, const QString &name);

} // namespace orv::test
