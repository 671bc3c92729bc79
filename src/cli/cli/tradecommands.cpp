// buy, sell, entry, close, modify, cancel: the order dialogs' rules, then the trading service.
#include "app/appdm.h"
#include "app/orderrules.h"
#include "app/recordjson.h"
#include "cli/cli/cliout.h"
#include "cli/cli/clisession.h"
#include "cli/cli/commands.h"
#include "core/numberformat.h"
#include "core/textcodec.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "net/clienttrading.h"
#include "net/eventwait.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <set>
#include <vector>

namespace orv::cli {

namespace {

constexpr int kPushWaitMs = 5000;
constexpr int kReconnectWaitMs = 20000;
// The exit code of an order whose result never came ("outcome": "unknown"; see --help).
constexpr int kExitOutcomeUnknown = 3;

// Notices a drop of the trading link from before an order is posted until its result is in.
class TLinkWatch
{
public:
    explicit TLinkWatch(TClientTrading &trading)
        : m_trading(trading),
          m_connection(QObject::connect(&trading.Transport(), &TIPClientBase::OnDisconnected,
                                        [this] { m_dropped = true; }))
    {
    }
    ~TLinkWatch() { QObject::disconnect(m_connection); }
    TLinkWatch(const TLinkWatch &) = delete;
    TLinkWatch &operator=(const TLinkWatch &) = delete;

    bool Dropped() const { return m_dropped || !m_trading.IsConnected(); }

private:
    TClientTrading &m_trading;
    QMetaObject::Connection m_connection;
    bool m_dropped = false;
};

std::string UpperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The ids of a list's bills (to tell a bill the server booked meanwhile from older ones).
std::set<std::string> BillIds(const TCustBills &list)
{
    std::set<std::string> ids;
    TCollectionEx::LockGuard guard(list);
    list.ForEachBill([&](const TCustBillItem &b) { ids.insert(UpperAscii(b.BillId)); });
    return ids;
}

// `format` with its "%s" placeholders replaced in order.
std::string Fill(std::string format, const std::vector<std::string> &values)
{
    size_t from = 0;
    for (const std::string &v : values) {
        const size_t at = format.find("%s", from);
        if (at == std::string::npos)
            break;
        format.replace(at, 2, v);
        from = at + v.size();
    }
    return format;
}

[[noreturn]] void RuleFailed(TCliSession &s, const TProductItem &p, const TPriceRuleFailure &f)
{
    std::string bound;
    FormatPrice(p.Digit, false, "", bound, f.bound);
    const std::string what = f.field == "price" ? "entry" : f.field;
    const std::string format = f.mustBeAbove
                                   ? s.Text("PriceAtLeast", "the %s price must be at least %s")
                                   : s.Text("PriceAtMost", "the %s price must be at most %s");
    throw CliError{Fill(format, {what, bound}), 0};
}

QJsonObject ResultJson(const TTradeResult &r)
{
    QJsonObject o;
    o.insert("bill", Utf8Of(r.BillId));
    o.insert("price", r.Price);
    o.insert("status", int(r.Status));
    o.insert("code", int(r.MsgCode));
    QJsonObject w;
    w.insert("result", o);
    return w;
}

// Waits for the server's trade result of the order just posted and prints it; a negative
// result is an error with the text of its code. False when the result did not come: the
// link dropped, or the wait ran out, after the order had gone out. The server may have
// booked it, so the outcome is unknown (never a failure a script could simply retry).
bool AwaitResult(TCliSession &s, const TLinkWatch &link, TTradeResult &r)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (s.WaitTradeResult(r, 100))
            break;
        if (s.ForcedOut())
            throw CliError{s.Text("ForcedOut", "logged out by the server"), 0};
        if (link.Dropped() || clock.elapsed() >= s.DM().Trading->TradeResultTimeout)
            return false;
    }
    if (!r.Done())
        throw CliError{s.CodeText(r.MsgCode, "交易发生未知错误."), r.MsgCode};
    PrintJson(ResultJson(r));
    return true;
}

// Reloads the open positions and pending orders from the server; logs in again first when
// the restored session does not answer.
bool RefreshAccountLists(TAppDM &dm)
{
    const std::string id = dm.Customer->CustId;
    auto query = [&] {
        return dm.Trading->QueryBillsByState(id, 1, *dm.Bills) &&
               dm.Trading->QueryBillsByState(id, 2, *dm.PendBills);
    };
    if (query())
        return true;
    std::string err;
    return dm.Trading->CustomerReLogin(*dm.Customer, err) && query();
}

// What the order was, to find what the server holds for it afterwards.
struct TPostedOrder
{
    enum class Kind { Market, Entry, Close } kind;
    TCustBillItem order;
    std::set<std::string> billsBefore; // ids in the list the order adds to
    std::string positionId;            // Close: the position being closed
};

// The outcome-unknown report: once the link is back and the session restored, the account
// lists are reloaded and the bills that belong to the order are shown as the server has them.
int ReportUnknownOutcome(TCliSession &s, const TPostedOrder &posted)
{
    TAppDM &dm = s.DM();
    const bool up = WaitPumpingEvents([&] { return dm.Trading->IsConnected(); }, kReconnectWaitMs);
    const bool refreshed = up && RefreshAccountLists(dm);
    QJsonObject o;
    o.insert("outcome", "unknown");
    o.insert("reason",
             QString::fromStdString(s.Text(
                 "OutcomeUnknown", "no result for the order: the link dropped or the wait ran out "
                                   "after it was sent; it may have been booked")));
    o.insert("reconnected", up);
    o.insert("refreshed", refreshed);
    if (refreshed) {
        dm.Customer->Recompute(false);
        QJsonObject server;
        if (posted.kind == TPostedOrder::Kind::Close) {
            TCustBillItem *left = nullptr;
            if (dm.Bills->FindBill(posted.positionId, left) && left)
                server.insert("position", RecordToJson(*left));
            else
                server.insert("closed", Utf8Of(posted.positionId));
        } else {
            TCustBills &list =
                posted.kind == TPostedOrder::Kind::Market ? *dm.Bills : *dm.PendBills;
            QJsonArray found;
            {
                TCollectionEx::LockGuard guard(list);
                list.ForEachBill([&](const TCustBillItem &b) {
                    if (!posted.billsBefore.count(UpperAscii(b.BillId)) &&
                        SameTextAscii(b.Symbol, posted.order.Symbol) &&
                        b.itype == posted.order.itype && b.Qty == posted.order.Qty)
                        found.append(RecordToJson(b));
                });
            }
            server.insert(posted.kind == TPostedOrder::Kind::Market ? "positions" : "pending",
                          found);
        }
        o.insert("server", server);
    }
    PrintJson(o);
    return kExitOutcomeUnknown;
}

// Prints the bill `id` of `list` once the server's push has brought it (or null).
void PrintBillWhenPushed(TCustBills &list, const std::string &id, const char *key)
{
    TCustBillItem *bill = nullptr;
    WaitPumpingEvents([&] { return list.FindBill(id, bill); }, kPushWaitMs);
    QJsonObject o;
    o.insert(key, bill ? QJsonValue(RecordToJson(*bill)) : QJsonValue());
    PrintJson(o);
}

void Post(TCliSession &s, const TCustBillItem &order, bool close)
{
    // A failed post never reached the server: that outcome is known.
    std::string err;
    TClientTrading &t = *s.DM().Trading;
    if (!(close ? t.CloseOrder(order, err) : t.OpenOrder(order, err)))
        throw CliError{GbkToUtf8(err), t.LastCode()};
}

double OptPrice(const TCliArgs &args, const char *name, double def)
{
    return args.Num(name).value_or(def);
}

} // namespace

int CmdMarket(TCliSession &s, const TCliArgs &args, bool isBuy)
{
    const std::string symbol = args.Pos(0, "SYMBOL");
    const double lots = args.PosNum(1, "LOTS");
    TAppDM &dm = s.DM();
    TProductItem &p = s.ProductWithPrice(symbol);
    TCustBillItem order;
    std::string err;
    if (!BuildNewOrder(p, *dm.Customer, isBuy, lots, false, 0, OptPrice(args, "stop", 0),
                       OptPrice(args, "limit", 0), order, err))
        throw CliError{err, 0};
    TPriceRuleFailure f;
    if (!CheckNewOrder(p, order, f))
        RuleFailed(s, p, f);
    TLinkWatch link(*dm.Trading);
    const TPostedOrder posted{TPostedOrder::Kind::Market, order, BillIds(*dm.Bills), {}};
    Post(s, order, false);
    TTradeResult r;
    if (!AwaitResult(s, link, r))
        return ReportUnknownOutcome(s, posted);
    PrintBillWhenPushed(*dm.Bills, r.BillId, "position");
    return 0;
}

int CmdEntry(TCliSession &s, const TCliArgs &args)
{
    const std::string side = args.Pos(0, "buy or sell");
    if (side != "buy" && side != "sell")
        throw CliError{"entry needs buy or sell, not \"" + side + "\"", 0};
    const std::string symbol = args.Pos(1, "SYMBOL");
    const double lots = args.PosNum(2, "LOTS");
    const double price = args.PosNum(3, "PRICE");
    TAppDM &dm = s.DM();
    TProductItem &p = s.ProductWithPrice(symbol);
    TCustBillItem order;
    std::string err;
    if (!BuildNewOrder(p, *dm.Customer, side == "buy", lots, true, price, OptPrice(args, "stop", 0),
                       OptPrice(args, "limit", 0), order, err))
        throw CliError{err, 0};
    TPriceRuleFailure f;
    if (!CheckNewOrder(p, order, f))
        RuleFailed(s, p, f);
    TLinkWatch link(*dm.Trading);
    const TPostedOrder posted{TPostedOrder::Kind::Entry, order, BillIds(*dm.PendBills), {}};
    Post(s, order, false);
    TTradeResult r;
    if (!AwaitResult(s, link, r))
        return ReportUnknownOutcome(s, posted);
    PrintBillWhenPushed(*dm.PendBills, r.BillId, "pending");
    return 0;
}

int CmdClose(TCliSession &s, const TCliArgs &args)
{
    const std::string id = args.Pos(0, "BILLID");
    const double lots = args.positional.size() > 1 ? args.PosNum(1, "LOTS") : 0;
    TAppDM &dm = s.DM();
    TCustBillItem *position = nullptr;
    if (!dm.Bills->FindBill(id, position) || !position)
        throw CliError{s.Text("NoPosition", "no open position ") + id, 0};
    TCustBillItem order;
    std::string err;
    if (!BuildCloseOrder(*position, *dm.Customer, lots, order, err))
        throw CliError{err, 0};
    const int32_t remaining = position->Qty - position->CloseQty - order.Qty;
    const std::string positionId = position->BillId;
    TLinkWatch link(*dm.Trading);
    const TPostedOrder posted{TPostedOrder::Kind::Close, order, {}, positionId};
    Post(s, order, true);
    TTradeResult r;
    if (!AwaitResult(s, link, r))
        return ReportUnknownOutcome(s, posted);
    // The push of the changed bills removes the position or reduces it.
    TCustBillItem *left = nullptr;
    WaitPumpingEvents(
        [&] {
            const bool found = dm.Bills->FindBill(positionId, left);
            return remaining > 0 ? found && left->Qty - left->CloseQty <= remaining : !found;
        },
        kPushWaitMs);
    QJsonObject o;
    if (dm.Bills->FindBill(positionId, left) && left)
        o.insert("position", RecordToJson(*left));
    else
        o.insert("closed", Utf8Of(positionId));
    PrintJson(o);
    return 0;
}

int CmdModify(TCliSession &s, const TCliArgs &args)
{
    const std::string id = args.Pos(0, "BILLID");
    if (!args.Has("stop") && !args.Has("limit"))
        throw CliError{"modify needs --stop P and/or --limit P (0 removes it)", 0};
    TAppDM &dm = s.DM();
    TCustBillItem *bill = nullptr;
    const bool open = dm.Bills->FindBill(id, bill) && bill;
    if (!open && !(dm.PendBills->FindBill(id, bill) && bill))
        throw CliError{"not Found Bill", 0};
    // A copy: pushes arriving while waiting for prices may rebuild the lists.
    const TCustBillItem current = *bill;
    TCustBillItem changed = current;
    changed.Stop = OptPrice(args, "stop", current.Stop);
    changed.Limit = OptPrice(args, "limit", current.Limit);
    TPriceRuleFailure f;
    if (open) {
        if (changed.Stop == current.Stop && changed.Limit == current.Limit) {
            QJsonObject o;
            o.insert("unchanged", Utf8Of(current.BillId));
            PrintJson(o);
            return 0;
        }
        TProductItem &p = s.ProductWithPrice(current.Symbol);
        if (!CheckPositionStopLimit(p, current, changed.Stop, changed.Limit, f))
            RuleFailed(s, p, f);
    } else {
        TProductItem *p = dm.Products->ProductBySymbol(current.Symbol);
        if (!p)
            throw CliError{s.Text("UnknownProduct", "no such product: ") + current.Symbol, 0};
        if (!CheckPendingStopLimit(*p, current, changed.Stop, changed.Limit, f))
            RuleFailed(s, *p, f);
    }
    std::string err;
    if (!dm.Trading->ModifyOrder(changed, err))
        throw CliError{GbkToUtf8(err), dm.Trading->LastCode()};
    QJsonObject o;
    o.insert("modified", Utf8Of(changed.BillId));
    o.insert("stop", changed.Stop);
    o.insert("limit", changed.Limit);
    PrintJson(o);
    return 0;
}

int CmdCancel(TCliSession &s, const TCliArgs &args)
{
    const std::string id = args.Pos(0, "BILLID");
    TAppDM &dm = s.DM();
    TCustBillItem *bill = nullptr;
    if (!dm.PendBills->FindBill(id, bill) || !bill)
        throw CliError{"not Found Bill", 0};
    const TCustBillItem copy = *bill;
    std::string err;
    if (!dm.Trading->CancelPendingOrder(copy, err))
        throw CliError{GbkToUtf8(err), dm.Trading->LastCode()};
    QJsonObject o;
    o.insert("cancelled", Utf8Of(copy.BillId));
    PrintJson(o);
    return 0;
}

} // namespace orv::cli
