// buy, sell, entry, close, modify, cancel: the order dialogs' rules, then the trading service.
#include "app/appdm.h"
#include "app/orderoutcomeservice.h"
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

#include <QJsonArray>

#include <vector>

namespace orv::cli {

namespace {

constexpr int kPushWaitMs = 5000;
constexpr int kReconnectWaitMs = 20000;
// The exit code of an order whose result never came ("outcome": "unknown"; see --help).
constexpr int kExitOutcomeUnknown = 3;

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
    const char *what = f.field == TPriceField::Price  ? "entry"
                       : f.field == TPriceField::Stop ? "stop"
                                                      : "limit";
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
bool AwaitResult(TCliSession &s, const TOrderOutcomeService &outcome, TTradeResult &r)
{
    for (;;) {
        if (s.WaitTradeResult(r, 100))
            break;
        if (s.ForcedOut())
            throw CliError{s.Text("ForcedOut", "logged out by the server"), 0};
        if (outcome.Lost() || !outcome.Armed())
            return false;
    }
    if (!r.Done())
        throw CliError{s.CodeText(r.MsgCode, "交易发生未知错误."), r.MsgCode};
    PrintJson(ResultJson(r));
    return true;
}

QJsonArray BillsJson(const std::vector<TCustBillItem> &bills)
{
    QJsonArray a;
    for (const TCustBillItem &b : bills)
        a.append(RecordToJson(b));
    return a;
}

// The outcome-unknown report: once the link is back, the session restored and the account
// lists reloaded, the bills that belong to the order are shown as the server has them.
void ReportUnknownOutcome(TCliSession &s, TOrderOutcomeService &outcome)
{
    TAppDM &dm = s.DM();
    bool reloadFailed = false;
    const QMetaObject::Connection failed = QObject::connect(
        &outcome, &TOrderOutcomeService::reloadFailed, [&] { reloadFailed = true; });
    WaitPumpingEvents([&] { return !outcome.Armed() || reloadFailed; }, kReconnectWaitMs);
    QObject::disconnect(failed);
    outcome.Disarm();
    const TOrderOutcome &known = outcome.Outcome();
    const bool refreshed = known.kind != TOrderOutcome::TKind::Unknown;
    QJsonObject o;
    o.insert("outcome", "unknown");
    o.insert("reason",
             QString::fromStdString(s.Text(
                 "OutcomeUnknown", "no result for the order: the link dropped or the wait ran out "
                                   "after it was sent; it may have been booked")));
    o.insert("reconnected", dm.Trading->IsConnected());
    o.insert("refreshed", refreshed);
    if (refreshed) {
        QJsonObject server;
        if (outcome.Posted().kind == TPostedOrder::TKind::Close) {
            if (!known.open.empty())
                server.insert("position", RecordToJson(known.open.front()));
            else
                server.insert("closed", Utf8Of(outcome.Posted().TargetId()));
        } else {
            server.insert("positions", BillsJson(known.open));
            server.insert("pending", BillsJson(known.pending));
        }
        o.insert("server", server);
    }
    PrintJson(o);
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

// Sends the order, watched from before it leaves, and waits for its result. False when the
// outcome is unknown; that has been reported then.
bool PostWatched(TCliSession &s, TPostedOrder::TKind kind, const TCustBillItem &order,
                 TTradeResult &r)
{
    TOrderOutcomeService outcome(s.DM());
    outcome.Arm(kind, order);
    Post(s, order, kind == TPostedOrder::TKind::Close);
    if (AwaitResult(s, outcome, r))
        return true;
    ReportUnknownOutcome(s, outcome);
    return false;
}

// A market order (entry false) or an entry order at `price`, with the --stop and --limit
// prices, checked by the dialogs' rules, sent, and its bill shown once the server pushes it.
int PlaceNewOrder(TCliSession &s, const TCliArgs &args, const std::string &symbol, bool isBuy,
                  double lots, bool entry, double price)
{
    TAppDM &dm = s.DM();
    TProductItem &p = s.ProductWithPrice(symbol);
    TCustBillItem order;
    std::string err;
    if (!BuildNewOrder(p, *dm.Customer, isBuy, lots, entry, price, OptPrice(args, "stop", 0),
                       OptPrice(args, "limit", 0), order, err))
        throw CliError{err, 0};
    TPriceRuleFailure f;
    if (!CheckNewOrder(p, order, f))
        RuleFailed(s, p, f);
    TTradeResult r;
    if (!PostWatched(s, entry ? TPostedOrder::TKind::Entry : TPostedOrder::TKind::Market, order, r))
        return kExitOutcomeUnknown;
    PrintBillWhenPushed(entry ? *dm.PendBills : *dm.Bills, r.BillId,
                        entry ? "pending" : "position");
    return 0;
}

} // namespace

int CmdMarket(TCliSession &s, const TCliArgs &args, bool isBuy)
{
    const std::string symbol = args.Pos(0, "SYMBOL");
    const double lots = args.PosNum(1, "LOTS");
    return PlaceNewOrder(s, args, symbol, isBuy, lots, false, 0);
}

int CmdEntry(TCliSession &s, const TCliArgs &args)
{
    const std::string side = args.Pos(0, "buy or sell");
    if (side != "buy" && side != "sell")
        throw CliError{"entry needs buy or sell, not \"" + side + "\"", 0};
    const std::string symbol = args.Pos(1, "SYMBOL");
    const double lots = args.PosNum(2, "LOTS");
    const double price = args.PosNum(3, "PRICE");
    return PlaceNewOrder(s, args, symbol, side == "buy", lots, true, price);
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
    TTradeResult r;
    if (!PostWatched(s, TPostedOrder::TKind::Close, order, r))
        return kExitOutcomeUnknown;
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
