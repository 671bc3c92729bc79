#pragma once

#include "model/tickrecord.h"

#include <QObject>

#include <memory>

namespace orv {

class TCollectionEx;

// Hands the tick container's fan-out on as a Qt signal. The container keeps its observer list
// (the product list and the bill lists take each tick first, in registration order); the
// announcer is registered after them, so whoever connects to OnTick sees a tick only after the
// model has taken it. Windows and dialogs connect to it instead of registering observers of
// their own; connections are called in the order they were made.
class TTickAnnouncer : public QObject
{
    Q_OBJECT
public:
    explicit TTickAnnouncer(QObject *parent = nullptr);
    ~TTickAnnouncer() override;

    // What the tick container is given: its UpdateTick raises OnTick.
    TCollectionEx &Observer();
    // How many connections OnTick has (a window or dialog that closed leaves none behind).
    int ListenerCount() const;

signals:
    void OnTick(const TTickRecord &tick);

private:
    class TObserver;
    std::unique_ptr<TObserver> m_observer;
};

} // namespace orv
