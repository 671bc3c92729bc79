#include "ui/dialogs/lostreplywatch.h"

#include "app/appdm.h"
#include "core/debuglog.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "net/clienttrading.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace orv {

namespace {

// Pause between attempts to read the bills from a server that did not answer.
constexpr int kRetryMs = 1000;

} // namespace

TLostReplyWatch::TLostReplyWatch(TAppDM &dm, QObject *parent)
    : QObject(parent), m_dm(dm), m_resultTimer(new QTimer(this)), m_retryTimer(new QTimer(this))
{
    m_resultTimer->setSingleShot(true);
    connect(m_resultTimer, &QTimer::timeout, this, &TLostReplyWatch::ResultOverdue);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &TLostReplyWatch::TryRefresh);
}

TLostReplyWatch::~TLostReplyWatch()
{
    Disarm();
}

void TLostReplyWatch::Arm()
{
    if (m_armed || !m_dm.Trading)
        return;
    TIPClientTrading *t = &m_dm.Trading->Transport();
    // The trading service connected first, so it has logged in again when this runs.
    m_connected = connect(t, &TIPClientBase::OnConnected, this, &TLostReplyWatch::Reconnected);
    m_disconnected =
        connect(t, &TIPClientBase::OnDisconnected, this, &TLostReplyWatch::Disconnected);
    m_armed = true;
    m_lost = false;
    m_timedOut = false;
    m_resultTimer->start(int(std::clamp<long long>(m_dm.Trading->TradeResultTimeout, 0, 1 << 30)));
}

void TLostReplyWatch::ArmLost()
{
    Arm();
    m_resultTimer->stop(); // the outcome is unknown already
    m_lost = m_armed;
}

void TLostReplyWatch::Disarm()
{
    if (!m_armed)
        return;
    disconnect(m_connected);
    disconnect(m_disconnected);
    m_armed = false;
    m_lost = false;
    m_timedOut = false;
    m_resultTimer->stop();
    m_retryTimer->stop();
}

void TLostReplyWatch::Disconnected()
{
    if (!m_armed || m_lost)
        return;
    m_lost = true;
    WriteLog("Order dialog: the trading link dropped before the order's result");
    if (OnLost)
        OnLost();
}

void TLostReplyWatch::Reconnected()
{
    if (!m_armed || !m_lost)
        return;
    // Out of the transport's connect handler: the queries below wait for their replies.
    m_retryTimer->stop();
    QTimer::singleShot(0, this, &TLostReplyWatch::TryRefresh);
}

void TLostReplyWatch::ResultOverdue()
{
    if (!m_armed || m_lost)
        return;
    m_lost = true;
    m_timedOut = true;
    WriteLogFmt("Order dialog: no result within %lld ms; the outcome is unknown",
                m_dm.Trading->TradeResultTimeout);
    if (OnLost)
        OnLost();
    // The link is up (a drop would have been seen): the server is slow or stopped. Its lists
    // are read as soon as it answers again.
    if (m_armed && m_lost)
        m_retryTimer->start(0);
}

void TLostReplyWatch::TryRefresh()
{
    if (!m_armed || !m_lost || m_refreshing)
        return;
    if (!m_dm.Trading->IsConnected())
        return; // the reconnect brings the next attempt
    // The queries wait pumping the event loop: the dialog, and this watch with it, may be
    // closed meanwhile, or the order's result may arrive and disarm the watch.
    const QPointer<TLostReplyWatch> self(this);
    m_refreshing = true;
    const bool ok = RefreshBills(m_dm);
    if (!self)
        return;
    m_refreshing = false;
    if (!m_armed || !m_lost)
        return;
    if (!ok && m_timedOut && m_dm.Trading->IsConnected()) {
        m_retryTimer->start(); // still no answer: ask again
        return;
    }
    if (ok)
        m_lost = false;
    WriteLog(ok ? "Order dialog: bills reloaded to learn the order's outcome"
                : "Order dialog: bills could not be reloaded after the reconnect");
    if (OnRestored)
        OnRestored(ok);
}

bool TLostReplyWatch::RefreshBills(TAppDM &dm)
{
    if (!dm.Trading || !dm.Customer || !dm.Bills || !dm.PendBills)
        return false;
    const std::string custId = dm.Customer->CustId;
    TCustBills open(false), pending(true);
    open.Products = pending.Products = dm.Products.get();
    if (!dm.Trading->QueryBillsByState(custId, 1, open) ||
        !dm.Trading->QueryBillsByState(custId, 2, pending))
        return false;
    // The replies are the server's whole state: they replace the lists (pushes merged while
    // the queries waited are part of it).
    for (auto [target, source] :
         {std::pair{dm.Bills.get(), &open}, std::pair{dm.PendBills.get(), &pending}}) {
        TCollectionEx::LockGuard guard(*target);
        target->Clear();
        for (int i = 0; i < source->Count(); ++i)
            target->Recalc(*target->AppendCopy(*source->At(i)));
        target->Modified();
    }
    dm.Customer->Recompute(false);
    emit dm.Trading->OnBillsChange();
    emit dm.Trading->OnPendBillsChange();
    return true;
}

} // namespace orv
