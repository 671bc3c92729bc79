#pragma once

#include <QObject>

#include <functional>

namespace orv {

class TAppDM;
class TIPClientBase;

// Watches the trading link while an order waits for its result. When the link drops, the
// outcome of the order is unknown (the server may have booked it); when the transport has
// reconnected and the trading service has logged in again, the watch reloads the open and
// pending bills from the server, so the dialog can show what the server now holds.
//
// Armed, it chains itself behind the transport's connect and disconnect handlers (the trading
// service's re-login runs first); disarming or destroying it puts the previous handlers back.
class TLostReplyWatch : public QObject
{
    Q_OBJECT
public:
    explicit TLostReplyWatch(TAppDM &dm, QObject *parent = nullptr);
    ~TLostReplyWatch() override;

    void Arm();
    // Arms after a request already failed for want of a link: the outcome is unknown from now
    // until the next reconnect.
    void ArmLost();
    void Disarm();
    bool Armed() const { return m_armed; }
    // The link dropped while armed and has not been restored yet.
    bool Lost() const { return m_lost; }

    // Replaces the open and pending bills by the server's lists (and announces the change as
    // a push would). False when either query fails.
    static bool RefreshBills(TAppDM &dm);

    std::function<void()> OnLost;
    // After the reconnect and re-login: whether the bills could be reloaded.
    std::function<void(bool refreshed)> OnRestored;

private:
    void Disconnected();
    void Reconnected();

    TAppDM &m_dm;
    bool m_armed = false;
    bool m_lost = false;
    using Handler = std::function<void(TIPClientBase *, const std::string &, int)>;
    Handler m_prevConnected;
    Handler m_prevDisconnected;
};

} // namespace orv
