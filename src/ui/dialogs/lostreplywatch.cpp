#include "ui/dialogs/lostreplywatch.h"

#include "app/appdm.h"
#include "core/debuglog.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "net/clienttrading.h"

#include <QPointer>
#include <QTimer>

namespace orv {

TLostReplyWatch::TLostReplyWatch(TAppDM &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

TLostReplyWatch::~TLostReplyWatch()
{
    Disarm();
}

void TLostReplyWatch::Arm()
{
    if (m_armed || !m_dm.Trading)
        return;
    TIPClientTrading &t = m_dm.Trading->Transport();
    m_prevConnected = t.OnConnected;
    m_prevDisconnected = t.OnDisconnected;
    QPointer<TLostReplyWatch> self(this);
    // The handlers work on copies on the stack: the previous handler may run a nested event
    // loop (the re-login) in which a trade result disarms the watch, which replaces, and so
    // frees, the very closure that is running.
    t.OnConnected = [self, prev = m_prevConnected](TIPClientBase *s, const std::string &h, int p) {
        const Handler before = prev;
        const QPointer<TLostReplyWatch> watch = self;
        if (before)
            before(s, h, p); // the trading service logs in again first
        if (watch)
            watch->Reconnected();
    };
    t.OnDisconnected = [self, prev = m_prevDisconnected](TIPClientBase *s, const std::string &h,
                                                         int p) {
        const Handler before = prev;
        const QPointer<TLostReplyWatch> watch = self;
        if (before)
            before(s, h, p);
        if (watch)
            watch->Disconnected();
    };
    m_armed = true;
    m_lost = false;
}

void TLostReplyWatch::ArmLost()
{
    Arm();
    m_lost = m_armed;
}

void TLostReplyWatch::Disarm()
{
    if (!m_armed)
        return;
    TIPClientTrading &t = m_dm.Trading->Transport();
    t.OnConnected = m_prevConnected;
    t.OnDisconnected = m_prevDisconnected;
    m_prevConnected = nullptr;
    m_prevDisconnected = nullptr;
    m_armed = false;
    m_lost = false;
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
    QTimer::singleShot(0, this, [this] {
        if (!m_armed || !m_lost)
            return;
        const bool ok = RefreshBills(m_dm);
        if (ok)
            m_lost = false;
        WriteLog(ok ? "Order dialog: bills reloaded after the reconnect"
                    : "Order dialog: bills could not be reloaded after the reconnect");
        if (OnRestored)
            OnRestored(ok);
    });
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
    if (dm.Trading->OnBillsChange)
        dm.Trading->OnBillsChange(dm.Trading.get());
    if (dm.Trading->OnPendBillsChange)
        dm.Trading->OnPendBillsChange(dm.Trading.get());
    return true;
}

} // namespace orv
