#include "app/orderoutcomeservice.h"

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

TOrderOutcomeService::TOrderOutcomeService(TAppDM &dm, QObject *parent)
    : QObject(parent), m_dm(dm), m_resultTimer(new QTimer(this)), m_retryTimer(new QTimer(this))
{
    m_resultTimer->setSingleShot(true);
    connect(m_resultTimer, &QTimer::timeout, this, &TOrderOutcomeService::ResultOverdue);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &TOrderOutcomeService::TryReload);
}

TOrderOutcomeService::~TOrderOutcomeService()
{
    Disarm();
}

void TOrderOutcomeService::Arm(TPostedOrder::TKind kind, const TCustBillItem &order)
{
    Disarm();
    if (!m_dm.Trading || !m_dm.Bills || !m_dm.PendBills)
        return;
    m_posted = PostOrder(kind, order, *m_dm.Bills, *m_dm.PendBills);
    m_outcome = TOrderOutcome{};
    m_timedOut = false;
    WatchLink(true);
    m_armed = true;
    m_resultTimer->start(int(std::clamp<long long>(m_dm.Trading->TradeResultTimeout, 0, 1 << 30)));
}

void TOrderOutcomeService::ArmLost(TPostedOrder::TKind kind, const TCustBillItem &order)
{
    Arm(kind, order);
    if (!m_armed)
        return;
    m_resultTimer->stop(); // the outcome is unknown already
    m_lost = true;
    if (m_dm.Trading->IsConnected())
        TryReload();
}

void TOrderOutcomeService::Disarm()
{
    if (!m_armed)
        return;
    WatchLink(false);
    m_armed = false;
    m_lost = false;
    m_resultTimer->stop();
    m_retryTimer->stop();
}

void TOrderOutcomeService::WatchLink(bool on)
{
    disconnect(m_linkUp);
    disconnect(m_linkDown);
    if (!on)
        return;
    // The trading service connected to its transport when it was made, so its re-login runs
    // before this hears of the reconnect. A slot disconnected while the signal is being
    // delivered (a trade result disarming the service inside the re-login's wait) is skipped.
    TIPClientTrading &t = m_dm.Trading->Transport();
    m_linkUp = connect(&t, &TIPClientBase::OnConnected, this, &TOrderOutcomeService::Reconnected);
    m_linkDown =
        connect(&t, &TIPClientBase::OnDisconnected, this, &TOrderOutcomeService::Disconnected);
}

void TOrderOutcomeService::Disconnected()
{
    if (!m_armed || m_lost)
        return;
    m_lost = true;
    WriteLog("Order outcome: the trading link dropped before the order's result");
    emit lost();
}

void TOrderOutcomeService::Reconnected()
{
    if (!m_armed || !m_lost)
        return;
    // Out of the transport's connect handler: the queries below wait for their replies.
    m_retryTimer->stop();
    QTimer::singleShot(0, this, &TOrderOutcomeService::TryReload);
}

void TOrderOutcomeService::ResultOverdue()
{
    if (!m_armed || m_lost)
        return;
    m_lost = true;
    m_timedOut = true;
    WriteLogFmt("Order outcome: no result within %lld ms; the outcome is unknown",
                m_dm.Trading->TradeResultTimeout);
    emit lost();
    // The link is up (a drop would have been seen): the server is slow or stopped. Its lists
    // are read as soon as it answers again.
    if (m_armed && m_lost)
        m_retryTimer->start(0);
}

void TOrderOutcomeService::TryReload()
{
    if (!m_armed || !m_lost || m_reloading)
        return;
    if (!m_dm.Trading->IsConnected())
        return; // the reconnect brings the next attempt
    // The queries wait pumping the event loop: the owner, and this service with it, may be
    // destroyed meanwhile, or the order's result may arrive and disarm the service.
    const QPointer<TOrderOutcomeService> self(this);
    m_reloading = true;
    const bool ok = ReloadBills(m_dm);
    if (!self)
        return;
    m_reloading = false;
    if (!m_armed || !m_lost)
        return;
    if (!ok) {
        WriteLog("Order outcome: the bills could not be reloaded");
        if (m_timedOut && m_dm.Trading->IsConnected())
            m_retryTimer->start(); // still no answer: ask again
        emit reloadFailed();
        return;
    }
    m_outcome = ClassifyOutcome(m_posted, *m_dm.Bills, *m_dm.PendBills);
    WriteLogFmt("Order outcome: bills reloaded; the order was %s",
                m_outcome.kind == TOrderOutcome::TKind::Booked ? "booked" : "not booked");
    Disarm();
    emit settled(m_outcome);
}

bool TOrderOutcomeService::ReloadBills(TAppDM &dm)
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
