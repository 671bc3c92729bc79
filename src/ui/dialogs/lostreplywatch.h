#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace orv {

class TAppDM;

// Watches the trading link while an order waits for its result. When the link drops, the
// outcome of the order is unknown (the server may have booked it); when the transport has
// reconnected and the trading service has logged in again, the watch reloads the open and
// pending bills from the server, so the dialog can show what the server now holds.
//
// The wait for the result is bounded as well: when no result came within the trading
// service's TradeResultTimeout (the server stopped, the reply lost), the outcome is unknown in
// the same way, and the watch reloads the bills as soon as the server answers queries again.
//
// Armed, it listens to the transport's connect and disconnect signals (the trading service's
// re-login runs first); disarming or destroying it stops listening.
class TLostReplyWatch : public QObject
{
    Q_OBJECT
public:
    explicit TLostReplyWatch(TAppDM &dm, QObject *parent = nullptr);
    ~TLostReplyWatch() override;

    // Watches an order just posted: the link, and the time its result takes.
    void Arm();
    // Arms after a request already failed for want of a link: the outcome is unknown from now
    // until the next reconnect.
    void ArmLost();
    void Disarm();
    bool Armed() const { return m_armed; }
    // The link dropped while armed and has not been restored yet.
    bool Lost() const { return m_lost; }
    // The outcome became unknown because no result came in time (the link stayed up).
    bool TimedOut() const { return m_timedOut; }

    // Replaces the open and pending bills by the server's lists (and announces the change as
    // a push would). False when either query fails.
    static bool RefreshBills(TAppDM &dm);

    std::function<void()> OnLost;
    // After the reconnect and re-login: whether the bills could be reloaded.
    std::function<void(bool refreshed)> OnRestored;

private:
    void Disconnected();
    void Reconnected();
    void ResultOverdue();
    // Reloads the bills (a wait for the server's replies); on failure, and while the link is
    // up, tries again after a pause.
    void TryRefresh();

    TAppDM &m_dm;
    bool m_armed = false;
    bool m_lost = false;
    bool m_timedOut = false;
    bool m_refreshing = false;
    QTimer *m_resultTimer;
    QTimer *m_retryTimer;
    QMetaObject::Connection m_connected;
    QMetaObject::Connection m_disconnected;
};

} // namespace orv
