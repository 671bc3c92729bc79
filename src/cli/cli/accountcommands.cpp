// login, positions, pending, history, funds, summary, quotes, watch, passwd, register.
#include "app/appdm.h"
#include "app/recordjson.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "cli/cli/cliout.h"
#include "cli/cli/clisession.h"
#include "cli/cli/commands.h"
#include "core/secrets.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/custbills.h"
#include "model/custfund_query.h"
#include "model/custfunds.h"
#include "model/custfundsumms.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "net/eventwait.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <cctype>
#include <cstdio>
#include <map>

namespace orv::cli {

namespace {

// --seconds: a limit of the run's length; never negative (that would mean no limit at all).
// Lengths beyond 2^50 ms are no limit either way.
long long LimitMs(const TCliArgs &args, double def)
{
    // --seconds 2.5 gives 2500 ms, --seconds 0 gives -1, which callers read as no limit, and a
    // missing option takes def. Values past 2^50 ms are capped, so the cast to long long cannot
    // overflow.
    const double seconds = args.Num("seconds").value_or(def);
    if (seconds < 0)
        throw CliError{"--seconds must not be negative", 0};
    if (seconds == 0)
        return -1;
    return seconds * 1000 < double(1LL << 50) ? (long long)(seconds * 1000) : (1LL << 50);
}

QJsonObject CustomerJson(TCustomerItem &c)
{
    QJsonObject o = RecordToJson(c);
    o.remove("password"); // the digest is what travels as the password
    // The result of RiskRatio() is added beside the record's own fields.
    o.insert("RiskRatio", c.RiskRatio());
    return o;
}

template <class L>
QJsonArray ListJson(L &list)
{
    QJsonArray a;
    // The list stays locked while it is read, so its count and items cannot change during the
    // loop.
    TCollectionEx::LockGuard guard(list);
    for (int i = 0; i < list.Count(); ++i)
        a.append(RecordToJson(*list.At(i)));
    return a;
}

template <class L>
void PrintEach(const char *key, L &list)
{
    // Each item is printed as its own JSON object under key, and all of them are printed under one
    // lock.
    TCollectionEx::LockGuard guard(list);
    for (int i = 0; i < list.Count(); ++i) {
        QJsonObject o;
        o.insert(key, RecordToJson(*list.At(i)));
        PrintJson(o);
    }
}

void PeriodArgs(const TCliArgs &args, double &from, double &to)
{
    // Both bounds are required. The second argument to ParseDateTimeText is false for from and
    // true for to.
    if (!args.Has("from") || !args.Has("to"))
        throw CliError{"--from and --to are required (YYYY-MM-DD or YYYY-MM-DDThh:mm)", 0};
    if (!ParseDateTimeText(args.Str("from"), false, from))
        throw CliError{"--from is not a date: \"" + args.Str("from") + "\"", 0};
    if (!ParseDateTimeText(args.Str("to"), true, to))
        throw CliError{"--to is not a date: \"" + args.Str("to") + "\"", 0};
}

// The statement queries: the customer's account and company, the period.
TCustFund_Query FundQuery(TAppDM &dm, double from, double to)
{
    TCustFund_Query q;
    q.CustId = dm.Customer->CustId;
    q.CompId = dm.Customer->CompId;
    q.SubCust = 1;
    q.CustiType = dm.Customer->itype;
    q.dtStart = from;
    q.dtEnd = to;
    return q;
}

std::string Trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    // Bytes up to and including space are stripped, control characters among them. The unsigned
    // cast stops bytes of 0x80 and above, such as GBK lead bytes, from being read as negative and
    // stripped.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

// Prints the session header and the customer, then one line for each product, position and pending
// order.
int CmdLogin(TCliSession &s, const TCliArgs &)
{
    TAppDM &dm = s.DM();
    QJsonObject head;
    head.insert("account", Utf8Of(dm.Customer->CustId));
    head.insert("server", s.Server());
    head.insert("line", s.Line());
    PrintJson(head);
    QJsonObject cust;
    cust.insert("customer", CustomerJson(*dm.Customer));
    PrintJson(cust);
    PrintEach("product", *dm.Products);
    PrintEach("position", *dm.Bills);
    PrintEach("pending", *dm.PendBills);
    return 0;
}

int CmdPositions(TCliSession &s, const TCliArgs &)
{
    PrintEach("position", *s.DM().Bills);
    return 0;
}

int CmdPending(TCliSession &s, const TCliArgs &)
{
    PrintEach("pending", *s.DM().PendBills);
    return 0;
}

int CmdHistory(TCliSession &s, const TCliArgs &args)
{
    double from = 0, to = 0;
    PeriodArgs(args, from, to);
    TAppDM &dm = s.DM();
    // Any failure of the query is reported as the unknown-error code.
    if (!dm.Trading->QueryHistoryRange(dm.Customer->CustId, 0, from, to, *dm.Historys))
        throw CliError{s.CodeText(kResUnknownError, "未知的错误."), kResUnknownError};
    PrintEach("history", *dm.Historys);
    return 0;
}

int CmdFunds(TCliSession &s, const TCliArgs &args)
{
    double from = 0, to = 0;
    PeriodArgs(args, from, to);
    TAppDM &dm = s.DM();
    TCustFund_Query q = FundQuery(dm, from, to);
    const std::string kind = args.Str("kind");
    // An empty --kind leaves stype at the query's default; otherwise the kind is sent in GBK.
    if (!kind.empty()) {
        q.stype = Utf8ToGbk(kind);
        if (kind == "DV")
            q.CompId = "ROOT"; // dividends are asked for as the account dialog does
    }
    TCustFunds funds;
    if (!dm.Trading->QueryFunds(q, funds))
        throw CliError{s.CodeText(kResUnknownError, "未知的错误."), kResUnknownError};
    PrintEach("fund", funds);
    return 0;
}

int CmdSummary(TCliSession &s, const TCliArgs &args)
{
    double from = 0, to = 0;
    PeriodArgs(args, from, to);
    TAppDM &dm = s.DM();
    TCustFundSumms summs;
    if (!dm.Trading->QueryFundSumms(FundQuery(dm, from, to), summs))
        throw CliError{s.CodeText(kResUnknownError, "未知的错误."), kResUnknownError};
    PrintEach("summary", summs);
    return 0;
}

int CmdQuotes(TCliSession &s, const TCliArgs &args)
{
    // Without --count, count is 0 and ticks are printed until the time limit, 10 seconds by
    // default. With --count the default is no time limit, so --count 3 runs until three ticks are
    // printed or the server logs the session out.
    const long long count = args.Int("count").value_or(0);
    if (args.Has("count") && count < 1)
        throw CliError{"--count must be at least 1", 0};
    const long long limitMs = LimitMs(args, count > 0 ? 0 : 10);
    TAppDM &dm = s.DM();
    long long seen = 0;
    // Destroying printer disconnects the lambda, which captures locals by reference, before those
    // locals go out of scope.
    QObject printer; // ends the connection below when the command returns
    s.StartQuotes();
    QObject::connect(dm.TickAnnouncer.get(), &TTickAnnouncer::OnTick, &printer,
                     [&](const TTickRecord &t) {
                         // Ticks past the count are ignored until the wait loop notices that the
                         // count is reached.
                         if (count > 0 && seen >= count)
                             return;
                         ++seen;
                         QJsonObject o;
                         o.insert("symbol", Utf8Of(t.SymbolText()));
                         o.insert("bid", t.Bid);
                         o.insert("ask", t.Ask);
                         o.insert("time", qint64(t.Time));
                         o.insert("flag", int(t.Flag));
                         PrintJson(o);
                     });
    QElapsedTimer clock;
    clock.start();
    // The hard timeout is the limit plus 100 ms, so the predicate's own elapsed check normally
    // ends the wait first. With no limit it is 2^50 ms.
    WaitPumpingEvents(
        [&] {
            return (count > 0 && seen >= count) || s.ForcedOut() ||
                   (limitMs >= 0 && clock.elapsed() >= limitMs);
        },
        limitMs >= 0 ? limitMs + 100 : (1LL << 50));
    // A forced logout ends the command with an error instead of 0.
    if (s.ForcedOut())
        throw CliError{s.Text("ForcedOut", "logged out by the server"), 0};
    return 0;
}

int CmdWatch(TCliSession &s, const TCliArgs &args)
{
    const long long limit = LimitMs(args, 0);
    TAppDM &dm = s.DM();
    TClientTrading &t = *dm.Trading;
    auto event = [](const char *name, const char *key, const QJsonValue &value) {
        QJsonObject o;
        o.insert("event", name);
        o.insert(key, value);
        PrintJson(o);
    };
    // Mails present at the start are not printed; only mails added afterwards are.
    int mailsShown = dm.Mails->Count();
    QObject watcher; // ends the connections below when the command returns
    using T = TClientTrading;
    QObject::connect(&t, &T::OnBillsChange, &watcher,
                     [&] { event("bills", "positions", ListJson(*dm.Bills)); });
    QObject::connect(&t, &T::OnPendBillsChange, &watcher,
                     [&] { event("pending", "pending", ListJson(*dm.PendBills)); });
    QObject::connect(&t, &T::OnHistoryChange, &watcher,
                     [&] { event("history", "history", ListJson(*dm.Historys)); });
    QObject::connect(&t, &T::OnCustomerChange, &watcher,
                     [&] { event("customer", "customer", CustomerJson(*dm.Customer)); });
    QObject::connect(&t, &T::OnMailsChange, &watcher, [&] {
        QJsonArray fresh;
        TCollectionEx::LockGuard guard(*dm.Mails);
        // Mails from index mailsShown onward are printed and then the mark moves, so each mail is
        // printed once even when the list changes several times.
        for (int i = mailsShown; i < dm.Mails->Count(); ++i)
            fresh.append(RecordToJson(*dm.Mails->At(i)));
        mailsShown = dm.Mails->Count();
        event("mails", "mails", fresh);
    });
    QObject::connect(&t, &T::OnProductsChange, &watcher,
                     [&] { event("products", "count", dm.Products->Count()); });
    // LimitMs returns -1 for 0, so only a positive limit bounds the wait. Otherwise only a forced
    // logout ends it, and that is reported as an event with exit code 0.
    WaitPumpingEvents([&] { return s.ForcedOut(); }, limit > 0 ? limit : (1LL << 50));
    if (s.ForcedOut()) {
        QJsonObject o;
        o.insert("event", "logout");
        PrintJson(o);
    }
    return 0;
}

int CmdPasswd(TCliSession &s, const TCliArgs &)
{
    TAppDM &dm = s.DM();
    // Both passwords are wiped as soon as their digests exist, whatever happens next.
    std::string oldPassword = s.ReadSecretLine("Old password");
    std::string newLine = s.ReadSecretLine("New password");
    std::string newPassword = Trim(newLine);
    // A new password that is blank after trimming gives an empty digest. It is rejected only after
    // the old password has been checked.
    const std::string newDigest = newPassword.empty() ? std::string() : PasswordDigest(newPassword);
    std::string stored = dm.Customer->password;
    std::string given = PasswordDigest(oldPassword);
    for (std::string *x : {&oldPassword, &newLine, &newPassword})
        WipeString(*x);
    // Both digests are lowercased, so the comparison ignores letter case.
    for (std::string *x : {&stored, &given})
        for (char &c : *x)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    if (stored != given)
        throw CliError{s.Text("OldPasswordWrong", "the old password is wrong"), 0};
    if (newDigest.empty())
        throw CliError{s.Text("NewPasswordEmpty", "the new password is empty"), 0};
    std::string err;
    if (!dm.Trading->ChangePassword(dm.Customer->CustId, 0, newDigest, err))
        throw CliError{GbkToUtf8(err), dm.Trading->LastCode()};
    QJsonObject o;
    o.insert("password", "changed");
    o.insert("message",
             Utf8Of(dm.Resources->Res("", "ChangePasswordSucc", Utf8ToGbk("修改密码成功。"))));
    PrintJson(o);
    return 0;
}

int CmdRegister(TCliSession &s, const TCliArgs &args)
{
    // The registration form's fields in the order of its checks, with their lengths.
    struct Field
    {
        const char *option;
        size_t maxLen;
        int check; // 0 not empty, 1 identity number, 2 telephone number
    };
    const Field fields[] = {{"name", 15, 0},  {"area", 20, 0},     {"id", 18, 1},
                            {"email", 30, 0}, {"address", 100, 0}, {"tel", 20, 2},
                            {"mobile", 20, 2}};
    std::map<std::string, std::string> v;
    for (const Field &f : fields) {
        const std::string gbk = Utf8ToGbk(args.Str(f.option));
        const std::string t = Trim(gbk);
        // The length limit counts the GBK bytes of the untrimmed value, while the content check
        // uses the trimmed value. For example, a 16-byte name fails even when its last bytes are
        // spaces.
        const bool ok = gbk.size() <= f.maxLen && (f.check == 0   ? !t.empty()
                                                   : f.check == 1 ? IsIdNumber(t)
                                                                  : IsPhoneNumber(t));
        if (!ok)
            throw CliError{s.Text("RegisterField", "invalid value for --") + f.option, 0};
        // Values are kept untrimmed, and of these only the name is trimmed below.
        v[f.option] = gbk;
    }
    // All fields are checked before any connection is made, so a bad option fails without
    // contacting the server.
    s.ConnectForRegistration();
    TAppDM &dm = s.DM();
    TCustomerItem c;
    c.FirstName = Trim(v["name"]);
    c.itype = 0;
    c.IDCard = v["id"];
    c.Area = v["area"];
    c.Address = v["address"];
    c.Tel = v["tel"];
    c.Mobile = v["mobile"];
    c.Email = v["email"];
    c.bCanFund = 1;
    c.bCanTrade = 1;
    dm.Trading->SetConnected(true);
    std::string err;
    // An answer without an account id counts as a failure as well.
    if (!dm.Trading->RegisterCustomer(c, err) || c.CustId.empty())
        throw CliError{GbkToUtf8(dm.Resources->Res("", "RegistCustFailed",
                                                   Utf8ToGbk("注册账户失败,请稍后再试."))),
                       dm.Trading->LastCode()};
    const std::string format =
        dm.Resources->Res("", "RegistCustSuccess", Utf8ToGbk("注册账户成功, 登录名: %s  密码: %s"));
    // The two placeholders, filled without handing a table text to printf.
    std::string message = format;
    size_t from = 0;
    // Each of the first two "%s" is replaced by the account id, and the search resumes after the
    // inserted id, so an id that contains "%s" is not replaced again. Missing placeholders end the
    // loop early.
    for (int i = 0; i < 2; ++i) {
        const size_t at = message.find("%s", from);
        if (at == std::string::npos)
            break;
        message.replace(at, 2, c.CustId);
        from = at + c.CustId.size();
    }
    QJsonObject o;
    o.insert("account", Utf8Of(c.CustId));
    o.insert("password", Utf8Of(c.CustId));
    o.insert("message", Utf8Of(message));
    PrintJson(o);
    return 0;
}

} // namespace orv::cli
