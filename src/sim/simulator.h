#pragma once

#include "sim/controlserver.h"
#include "sim/dealer.h"
#include "sim/feedserver.h"
#include "sim/newsdesk.h"
#include "sim/newsserver.h"
#include "sim/pricefeed.h"
#include "sim/simstore.h"
#include "sim/tradehandler.h"
#include "sim/tradeserver.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace orv::sim {

struct SimOptions
{
    std::string Db = ":memory:";
    std::string Seed; // used when the database is empty
    std::string Bind = "127.0.0.1";
    int TradePort = 4791;
    int QuotePort = 4792;
    int DataPort = 4793;
    int ControlPort = 4794;
    // The news feeds' HTTP port; by default 4795, or a free one when the trading port is 0
    // (tests and demos that pick free ports must not meet on a fixed one).
    int NewsPort = -1;
    static constexpr int kDefaultNewsPort = 4795;
    // A new headline every this many seconds; 0 = only the ones written at start.
    int NewsEvery = 120;
    double TickRate = 5; // random ticks per second over all products; 0 = none
    uint64_t RandomSeed = 1;
};

// Parses the command line (without the program name); false with `error` on a bad option.
bool ParseSimOptions(const std::vector<std::string> &args, SimOptions &out, std::string &error);

// The whole dealer server: storage, dealing desk, price feed and the four endpoints, all on
// the thread that runs the Qt event loop; beside them the HTTP news feeds.
class Simulator : public QObject
{
public:
    explicit Simulator(SimOptions options, QObject *parent = nullptr);
    ~Simulator() override;

    // Opens the database (seeding it when empty) and starts listening. False with Error().
    bool Start();
    const std::string &Error() const { return m_error; }

    // The start line: {"trade":P,"quote":P,"data":P,"control":P,"news":P}.
    std::string PortsJson() const;

    // One control command; the answer line without its line feed.
    std::string Control(const std::string &line);
    void SetTickRate(double perSecond);
    // Makes `n` random ticks now, lets the desk react and sends them as one batch.
    void EmitRandomTicks(int n);

    Dealer &Desk() { return *m_dealer; }
    std::vector<uint8_t> HistoryAnswer(const ChartRequest &req) const;

private:
    void Flush();
    // The news feeds' documents by path (false for an unknown path).
    bool NewsDocument(const std::string &path, std::string &body) const;
    void OnTickTimer();
    std::string StateJson(const std::string &custId) const;

    SimOptions m_opt;
    std::string m_error;
    std::unique_ptr<SimStore> m_store;
    std::unique_ptr<Dealer> m_dealer;
    std::unique_ptr<PriceFeed> m_feed;
    std::unique_ptr<TradeHandler> m_handler;
    std::unique_ptr<TradeServer> m_trade;
    std::unique_ptr<FeedServer> m_quotes;
    std::unique_ptr<FeedServer> m_data;
    std::unique_ptr<ControlServer> m_control;
    std::unique_ptr<NewsDesk> m_desk;
    std::unique_ptr<NewsServer> m_news;
    QTimer m_newsTimer;
    QTimer m_tickTimer;
    double m_tickRate = 0;
    double m_tickCarry = 0;
};

} // namespace orv::sim
