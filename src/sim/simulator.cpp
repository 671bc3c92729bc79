/*
 * Runs the simulated dealer server: it parses the command-line options, builds storage, the
 * dealer, the price feed and the network endpoints in Start, and answers control-port commands.
 * Start must run before anything else, because Control, HistoryAnswer and the news timer's lambda
 * all dereference the objects it creates. Random ticks flow from the tick timer through
 * OnTickTimer into EmitRandomTicks. EmitRandomTicks first flushes the dealer's queued pushes to
 * the trade server and then broadcasts the prices on the quote port. Control commands that change
 * the dealer's state also call Flush, so trade clients hear of the change at once.
 */
#include "sim/simulator.h"

#include "core/datetime.h"
#include "core/debuglog.h"
#include "core/textcodec.h"
#include "net/newsitems.h"
#include "sim/recordjson.h"
#include "sim/seedloader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>
#include <sstream>

namespace orv::sim {

namespace {

// Accepts a decimal number from 0 to 65535 with nothing after it. An empty string, trailing
// characters or an out-of-range value give false and leave `out` unchanged; for example "4791"
// gives 4791 and "80x" gives false.
bool ParsePort(const std::string &s, int &out)
{
    char *end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 0 || v > 65535)
        return false;
    out = int(v);
    return true;
}

// Splits on any run of whitespace and keeps no empty words, so "price  EURUSD 1.1 1.2" gives four
// words and an all-blank line gives none.
std::vector<std::string> Words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

// The text of `line` after its first `words` words, leading blanks removed (free text of a
// command, which may hold blanks of its own).
std::string RestAfter(const std::string &line, int words)
{
    size_t pos = 0;
    // Each round skips the blanks before a word, then the word itself. If the text runs out first,
    // the line had too few words and the result is empty. For example RestAfter("dividend 42 3.5
    // Year end", 3) gives "Year end".
    for (int i = 0; i < words; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

// The whole string must be consumed and the result must be finite, so "1.5" passes while "1.5x",
// "", "inf" and "nan" fail. `out` is written even when the check fails.
bool ParseNumber(const std::string &s, double &out)
{
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(out);
}

} // namespace

// Each option is either "--name=value" or "--name value". The first unknown name, missing value or
// bad value stops parsing with a message, and options never given keep whatever `out` already
// held. A repeated option overwrites the earlier value.
bool ParseSimOptions(const std::vector<std::string> &args, SimOptions &out, std::string &error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        const size_t eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = "missing value for " + name;
            return false;
        }
        bool ok = true;
        if (name == "--db")
            out.Db = value;
        else if (name == "--seed")
            out.Seed = value;
        else if (name == "--bind")
            out.Bind = value;
        else if (name == "--trade-port")
            ok = ParsePort(value, out.TradePort);
        else if (name == "--quote-port")
            ok = ParsePort(value, out.QuotePort);
        else if (name == "--data-port")
            ok = ParsePort(value, out.DataPort);
        else if (name == "--control-port")
            ok = ParsePort(value, out.ControlPort);
        else if (name == "--news-port")
            ok = ParsePort(value, out.NewsPort);
        else if (name == "--news-every") {
            double v = 0;
            // Only a whole number of seconds from 0 to 86400 is accepted; "2.5" fails the floor
            // check.
            ok = ParseNumber(value, v) && v >= 0 && v <= 86400 && v == std::floor(v);
            out.NewsEvery = int(v);
        } else if (name == "--tick-rate")
            ok = ParseNumber(value, out.TickRate) && out.TickRate >= 0 && out.TickRate <= 1e6;
        else if (name == "--random-seed") {
            // Decimal digits only: an empty value or trailing text is refused.
            char *end = nullptr;
            out.RandomSeed = std::strtoull(value.c_str(), &end, 10);
            ok = !value.empty() && *end == '\0';
        } else {
            error = "unknown option " + name;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}

Simulator::Simulator(SimOptions options, QObject *parent)
    : QObject(parent), m_opt(std::move(options))
{
    // Both timers run their lambdas on the object's thread. The news timer is started only at the
    // end of Start, after m_desk and m_dealer exist.
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { OnTickTimer(); });
    connect(&m_newsTimer, &QTimer::timeout, this,
            [this] { m_desk->Publish(m_dealer->Products(), QDateTime::currentSecsSinceEpoch()); });
}

// The timers stop first, so no tick or headline runs during teardown. Prices are saved whenever a
// dealer was created, even if Start failed after that point.
Simulator::~Simulator()
{
    m_tickTimer.stop();
    m_newsTimer.stop();
    if (m_dealer)
        m_dealer->SavePrices();
    // Endpoints first: nothing may call into the desk while it goes away.
    m_news.reset();
    m_control.reset();
    m_data.reset();
    m_quotes.reset();
    m_trade.reset();
}

// Steps run in a fixed order: open the store, create the dealer, seed or load it, create the feed
// and handler, check the bind address, listen on the four endpoints, backfill the news, start the
// news server, then start the timers. Any failure returns false with m_error set and leaves the
// objects already built for the destructor to release.
bool Simulator::Start()
{
    m_store = std::make_unique<SimStore>();
    if (!m_store->Open(m_opt.Db)) {
        m_error = "cannot open database " + m_opt.Db + ": " + m_store->LastError();
        return false;
    }
    m_dealer = std::make_unique<Dealer>(*m_store);
    // An empty store needs a seed file. A store that already holds data is loaded from itself, and
    // --seed is ignored.
    if (m_store->IsEmpty()) {
        if (m_opt.Seed.empty()) {
            m_error = "the database is empty and no --seed was given";
            return false;
        }
        SeedLoader seed(*m_store, *m_dealer);
        if (!seed.LoadFile(m_opt.Seed)) {
            m_error = seed.Error();
            return false;
        }
    } else if (!m_dealer->Load()) {
        m_error = "cannot load the database";
        return false;
    }
    m_feed = std::make_unique<PriceFeed>(*m_dealer, m_opt.RandomSeed);
    m_handler = std::make_unique<TradeHandler>(*m_dealer);

    // The bind text must parse as an IP address, otherwise QHostAddress is null and Start fails
    // before any port is opened.
    const QHostAddress bind(QString::fromStdString(m_opt.Bind));
    if (bind.isNull()) {
        m_error = "bad --bind address " + m_opt.Bind;
        return false;
    }
    m_trade = std::make_unique<TradeServer>(*m_handler);
    // After each trade frame the trade server calls Flush, so pushes caused by that request go out
    // right away.
    m_trade->SetAfterFrame([this] { Flush(); });
    // The quote and data servers share one history lambda; only the quote server also gets a
    // snapshot source from the feed.
    auto history = [this](const ChartRequest &r) { return HistoryAnswer(r); };
    m_quotes = std::make_unique<FeedServer>(FeedServer::Mode::Quotes, history,
                                            [this] { return m_feed->Snapshot(); });
    m_data = std::make_unique<FeedServer>(FeedServer::Mode::History, history);
    m_control =
        std::make_unique<ControlServer>([this](const std::string &l) { return Control(l); });

    if (!m_trade->Listen(bind, quint16(m_opt.TradePort))) {
        m_error = "trade port: " + m_trade->ErrorString().toStdString();
        return false;
    }
    if (!m_quotes->Listen(bind, quint16(m_opt.QuotePort))) {
        m_error = "quote port: " + m_quotes->ErrorString().toStdString();
        return false;
    }
    if (!m_data->Listen(bind, quint16(m_opt.DataPort))) {
        m_error = "data port: " + m_data->ErrorString().toStdString();
        return false;
    }
    if (!m_control->Listen(quint16(m_opt.ControlPort))) {
        m_error = "control port: " + m_control->ErrorString().toStdString();
        return false;
    }
    // The news of the last hour or so, then a new headline now and then.
    m_desk = std::make_unique<NewsDesk>(m_opt.RandomSeed);
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // Eight backfill headlines, i from 7 down to 0, are stamped 49, 42, 35 … 7 and 0 minutes ago
    // (7 × 7 × 60 = 2940 s for the oldest).
    for (int i = 7; i >= 0; --i)
        m_desk->Publish(m_dealer->Products(), now - i * 7 * 60);
    m_news = std::make_unique<NewsServer>(
        [this](const std::string &path, std::string &body) { return NewsDocument(path, body); });
    // An explicit NewsPort of 0 or more wins. With the default -1, a trade port of 0 gives news
    // port 0 and any other trade port gives 4795.
    const int newsPort = m_opt.NewsPort >= 0    ? m_opt.NewsPort
                         : m_opt.TradePort == 0 ? 0
                                                : SimOptions::kDefaultNewsPort;
    if (!m_news->Listen(bind, quint16(newsPort))) {
        m_error = "news port: " + m_news->ErrorString().toStdString();
        return false;
    }
    // NewsEvery is in seconds and the timer in milliseconds, so the default 120 becomes 120000 ms;
    // 0 leaves the timer stopped.
    if (m_opt.NewsEvery > 0)
        m_newsTimer.start(m_opt.NewsEvery * 1000);
    // The tick timer is started last, once the feed and quote server that its batches use exist.
    SetTickRate(m_opt.TickRate);
    return true;
}

std::string Simulator::PortsJson() const
{
    QJsonObject o;
    // An endpoint that was never created reports 0, so PortsJson can still answer after a failed
    // Start.
    o.insert("trade", m_trade ? m_trade->Port() : 0);
    o.insert("quote", m_quotes ? m_quotes->Port() : 0);
    o.insert("data", m_data ? m_data->Port() : 0);
    o.insert("control", m_control ? m_control->Port() : 0);
    o.insert("news", m_news ? m_news->Port() : 0);
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// true selects the Chinese feed and false the English one. Any other path returns false and leaves
// `body` untouched.
bool Simulator::NewsDocument(const std::string &path, std::string &body) const
{
    if (path == kNewsPathChinese)
        body = m_desk->FeedXml(true);
    else if (path == kNewsPathEnglish)
        body = m_desk->FeedXml(false);
    else
        return false;
    return true;
}

void Simulator::Flush()
{
    // Nothing is sent when there are no pushes or no trade server yet; TakePushes is called only
    // when something will be delivered.
    if (m_dealer && m_dealer->HasPushes() && m_trade)
        m_trade->Deliver(m_dealer->TakePushes());
}

// A negative rate is treated as 0 and stops the timer. The carry is cleared so a leftover fraction
// from the old rate does not spill into the new one.
void Simulator::SetTickRate(double perSecond)
{
    m_tickRate = perSecond > 0 ? perSecond : 0;
    m_tickCarry = 0;
    if (m_tickRate <= 0) {
        m_tickTimer.stop();
        return;
    }
    // At most 100 batches a second; faster rates put several ticks in one batch.
    const double hz = std::min(m_tickRate, 100.0);
    // The interval is round(1000 / min(rate, 100)) ms, and at least 1. A rate of 5 gives 200 ms,
    // 0.3 gives 3333 ms, and any rate of 100 or more gives 10 ms.
    m_tickTimer.start(std::max(1, int(std::lround(1000.0 / hz))));
}

void Simulator::OnTickTimer()
{
    // The frequency is recomputed from the actual interval, and rate/hz ticks are added to the
    // carry. Only whole ticks are sent and the fraction is kept. For example, a rate of 150 gives
    // a 10 ms interval, hz 100 and 1.5 ticks per timeout, so batches alternate between 1 and 2
    // ticks.
    const double hz = 1000.0 / std::max(1, m_tickTimer.interval());
    m_tickCarry += m_tickRate / hz;
    const int n = int(m_tickCarry);
    m_tickCarry -= n;
    if (n > 0)
        EmitRandomTicks(n);
}

void Simulator::EmitRandomTicks(int n)
{
    const std::vector<TTickRecord> ticks = m_feed->RandomTicks(n);
    Flush(); // the dealer's reactions (fills, stops) go out before the prices that caused them
    m_quotes->Broadcast(ticks);
}

// The reply starts as a copy of the 148-byte request header. An unknown symbol, or one without a
// positive bid, returns that header alone. Otherwise bar i is written at 148 + i × 44, so 3 bars
// make a 280-byte reply.
std::vector<uint8_t> Simulator::HistoryAnswer(const ChartRequest &req) const
{
    std::vector<uint8_t> out(req.Raw.begin(), req.Raw.end());
    const TProductItem *p = m_dealer->FindChartProduct(req.Symbol);
    if (!p || p->Bid <= 0)
        return out; // header alone: no bars for this symbol
    const std::vector<Bar> bars = m_feed->Bars().Bars(p->Symbol, req.Period);
    out.resize(kChartHeaderSize + bars.size() * kChartBarSize);
    for (size_t i = 0; i < bars.size(); ++i)
        EncodeBar(bars[i], out.data() + kChartHeaderSize + i * kChartBarSize);
    return out;
}

std::string Simulator::StateJson(const std::string &custId) const
{
    QJsonObject o;
    o.insert("account", RecordToJson(m_dealer->CustomerView(custId), {"password"}));
    const AccountFigures f = m_dealer->Figures(custId);
    o.insert("risk", f.Risk);
    // State 1 lists open positions and state 2 pending orders, each under its own JSON key.
    for (auto [name, state] : {std::pair{"positions", 1}, {"pending", 2}}) {
        QJsonArray a;
        for (const TCustBillItem &b : m_dealer->BillsOf(custId, state))
            a.append(RecordToJson(b));
        o.insert(name, a);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The first word selects the command, and the word count must match exactly, or reach a minimum
// for commands that take free text. A known command with the wrong count falls through to "error
// unknown command". Success answers "ok" unless the branch sets its own answer.
std::string Simulator::Control(const std::string &line)
{
    const std::vector<std::string> w = Words(line);
    if (w.empty())
        return "error empty command";
    const std::string &cmd = w[0];
    std::string answer = "ok";

    if (cmd == "price" && w.size() == 4) {
        double bid, ask;
        TTickRecord tick;
        if (!ParseNumber(w[2], bid) || !ParseNumber(w[3], ask))
            return "error bad price";
        if (!m_feed->SetPrice(w[1], bid, ask, tick))
            return "error unknown symbol or bad price";
        // This uses the same order as EmitRandomTicks: pushes first, then the one-tick broadcast.
        Flush();
        m_quotes->Broadcast({tick});
    } else if (cmd == "tickrate" && w.size() == 2) {
        double r;
        if (!ParseNumber(w[1], r) || r < 0 || r > 1e6)
            return "error bad rate";
        SetTickRate(r);
    } else if (cmd == "broadcast" && w.size() >= 2) {
        // "broadcast Subject|Body" splits at the first '|'. With no '|' the whole text is the
        // subject and the content is empty. Both parts are converted from UTF-8 to GBK before the
        // dealer sees them.
        const std::string text = RestAfter(line, 1);
        const size_t bar = text.find('|');
        const std::string subject = bar == std::string::npos ? text : text.substr(0, bar);
        const std::string content = bar == std::string::npos ? "" : text.substr(bar + 1);
        if (!m_dealer->Broadcast(Utf8ToGbk(subject), Utf8ToGbk(content)))
            return "error " + m_dealer->LastError();
        Flush();
    } else if (cmd == "kick" && w.size() == 2) {
        if (!m_dealer->FindCustomer(w[1]))
            return "error unknown account";
        m_dealer->Kick(w[1]);
        Flush();
    } else if (cmd == "drop" && w.size() == 1) {
        // drop and accept reach only the trade, quote and data servers; the control and news
        // servers are not touched.
        m_trade->DropAll();
        m_quotes->DropAll();
        m_data->DropAll();
    } else if (cmd == "accept" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        const bool on = w[1] == "on";
        m_trade->SetAccepting(on);
        m_quotes->SetAccepting(on);
        m_data->SetAccepting(on);
    } else if (cmd == "deposit" && w.size() == 3) {
        double amount;
        if (!ParseNumber(w[2], amount))
            return "error bad amount";
        // A negative amount is booked under the label "Withdrawal". A non-zero code from Deposit
        // comes back as "error <code>".
        const int err = m_dealer->Deposit(w[1], amount, amount >= 0 ? "Deposit" : "Withdrawal");
        if (err)
            return "error " + std::to_string(err);
        Flush();
    } else if (cmd == "dividend" && w.size() >= 3) {
        double amount;
        if (!ParseNumber(w[2], amount))
            return "error bad amount";
        // Text after the amount is optional and keeps its blanks, as in "dividend 42 1.5 Year end
        // bonus"; without it the label is "Dividend".
        const std::string text = w.size() > 3 ? RestAfter(line, 3) : std::string("Dividend");
        const int err = m_dealer->PayDividend(w[1], amount, Utf8ToGbk(text));
        if (err)
            return "error " + std::to_string(err);
        Flush();
    } else if (cmd == "param" && w.size() >= 2) {
        // Everything after the name is the value, blanks included, so "param X" alone stores an
        // empty value.
        if (!m_dealer->SetParam(w[1], Utf8ToGbk(RestAfter(line, 2))))
            return "error param not stored";
        Flush();
    } else if (cmd == "product" && w.size() == 4) {
        std::string err;
        if (!m_dealer->SetProductField(w[1], w[2], w[3], err))
            return "error " + err;
        Flush();
    } else if (cmd == "state" && w.size() == 2) {
        if (!m_dealer->FindCustomer(w[1]))
            return "error unknown account";
        answer = StateJson(w[1]);
    } else if (cmd == "losereply" && w.size() == 2) {
        double n;
        // The count must be a whole number from 0 to 1000.
        if (!ParseNumber(w[1], n) || n < 0 || n > 1000 || n != std::floor(n))
            return "error bad count";
        m_trade->LoseOrderReplies(int(n));
    } else if (cmd == "clock" && w.size() == 2) {
        // Pins the dealer's clock (bookings, fund log, history) for reproducible statements.
        if (w[1] == "off") {
            // An empty function releases the clock. A valid time is encoded once, and the lambda
            // returns that same value on every later call.
            m_dealer->SetClock({});
        } else {
            const QDateTime t = QDateTime::fromString(QString::fromStdString(w[1]), Qt::ISODate);
            if (!t.isValid())
                return "error bad time (YYYY-MM-DDThh:mm:ss or off)";
            const double v = EncodeDateTime(t.date().year(), t.date().month(), t.date().day(),
                                            t.time().hour(), t.time().minute(), t.time().second());
            m_dealer->SetClock([v] { return v; });
        }
    } else if (cmd == "sessions" && w.size() == 2) {
        answer = std::to_string(m_trade->SessionCount(w[1]));
    } else if (cmd == "news" && w.size() == 1) {
        m_desk->Publish(m_dealer->Products(), QDateTime::currentSecsSinceEpoch());
    } else if (cmd == "ports" && w.size() == 1) {
        answer = PortsJson();
    } else if (cmd == "quit" && w.size() == 1) {
        // Prices are saved first, then quit is queued, so this "ok" answer can still be returned
        // before the event loop stops.
        m_dealer->SavePrices();
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    } else {
        return "error unknown command: " + cmd;
    }
    return answer;
}

} // namespace orv::sim
