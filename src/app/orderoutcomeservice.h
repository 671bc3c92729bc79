#pragma once

#include "app/orderoutcome.h"

#include <QObject>

#include <string>

class QTimer;

namespace orv {

class TAppDM;
class TIPClientBase;

// Decides the outcome of an order whose reply was lost; the order dialogs and the command-line
// client share it.
//
// Armed before the order is sent, it watches the trading link and the time the result takes.
// When the link drops, or no result came within the trading service's TradeResultTimeout, the
// outcome is unknown (the server may have booked the order): `lost` is announced. Once the
// link is back and the trading service has logged in again (or, after a time-out, as soon as
// the server answers queries again), the service reloads the open and pending bills from the
// server, classifies the order by the one matching rule (ClassifyOutcome), disarms itself and
// announces `settled`. A reload that fails leaves it armed until the next reconnect.
//
// The owner disarms it when the order's result does arrive.
class TOrderOutcomeService : public QObject
{
    Q_OBJECT
public:
    explicit TOrderOutcomeService(TAppDM &dm, QObject *parent = nullptr);
    ~TOrderOutcomeService() override;

    // Watches an order about to be sent: notes what the lists hold, then the link and the
    // time its result takes.
    void Arm(TPostedOrder::TKind kind, const TCustBillItem &order);
    // A request already failed for want of a link: the outcome is unknown from now. When the
    // link is up again already, the lists are read at once; otherwise at the next reconnect.
    void ArmLost(TPostedOrder::TKind kind, const TCustBillItem &order);
    void Disarm();

    bool Armed() const { return m_armed; }
    // The outcome is unknown: the link dropped, or the result did not come in time.
    bool Lost() const { return m_lost; }
    // The outcome became unknown because no result came in time (the link stayed up); kept
    // after the outcome settled, until the next Arm.
    bool TimedOut() const { return m_timedOut; }
    const TPostedOrder &Posted() const { return m_posted; }
    // The outcome last settled (Unknown until then, and again after each Arm).
    const TOrderOutcome &Outcome() const { return m_outcome; }

    // Replaces the open and pending bills by the server's lists (and announces the change as
    // a push would). False when either query fails.
    static bool ReloadBills(TAppDM &dm);

signals:
    void lost();
    // The link is back but the lists could not be read; the outcome stays unknown.
    void reloadFailed();
    // The lists were read again and the order classified; the service is disarmed.
    void settled(const orv::TOrderOutcome &outcome);

private:
    // The one place that follows the trading transport's connect and disconnect events.
    void WatchLink(bool on);
    void Disconnected();
    void Reconnected();
    void ResultOverdue();
    // Reloads the bills (a wait for the server's replies); on failure, and while a timed-out
    // server stays connected, tries again after a pause.
    void TryReload();

    TAppDM &m_dm;
    TPostedOrder m_posted;
    TOrderOutcome m_outcome;
    bool m_armed = false;
    bool m_lost = false;
    bool m_timedOut = false;
    bool m_reloading = false;
    QTimer *m_resultTimer;
    QTimer *m_retryTimer;
    QMetaObject::Connection m_linkUp;
    QMetaObject::Connection m_linkDown;
};

} // namespace orv
