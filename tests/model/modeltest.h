/*
 * Builders shared by the model tests. LogCapture sends debug log lines into its own vector for as
 * long as it lives, then restores the previous log file. Product, Bill and Tick return value
 * items, with fixed defaults for the fields a test does not pass.
 */
#pragma once

#include "core/debuglog.h"
#include "model/custbillitem.h"
#include "model/productitem.h"
#include "model/tickrecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::test {

// Collects the debug log lines written while it lives.
struct LogCapture
{
    std::vector<std::string> lines;
    // Initialised before the constructor body replaces the log file name, so it holds the name
    // that was set before.
    std::string previousFile = LogFileName();
    LogCapture()
    {
        SetLogFileName("/dev/null");
        // The sink is handed `this`, which is why copying is deleted below.
        SetLogSink([](std::string_view m,
                      void *c) { static_cast<LogCapture *>(c)->lines.emplace_back(m); },
                   this);
    }
    ~LogCapture()
    {
        SetLogSink(nullptr, nullptr);
        SetLogFileName(previousFile);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
};

inline TProductItem Product(const std::string &symbol, int itype, int digit, double dUnit)
{
    TProductItem p;
    p.Symbol = symbol;
    p.sName = symbol + " name";
    p.itype = itype;
    p.Digit = digit;
    p.dUnit = dUnit;
    p.DAmount = 100000;
    return p;
}

inline TCustBillItem Bill(const std::string &id, const std::string &symbol, int itype,
                          double openPrice, int amount, int state = 1,
                          const std::string &custId = "C1")
{
    TCustBillItem b;
    b.BillId = id;
    b.CustId = custId;
    b.Symbol = symbol;
    b.itype = itype;
    b.OpenPrice = openPrice;
    b.Amount = amount;
    // Integer division: 100000 gives 100, and 1500 gives 1.
    b.Qty = amount / 1000;
    b.dUnit = 0.0001;
    b.State = state;
    return b;
}

inline TTickRecord Tick(const std::string &symbol, double bid, double ask, uint8_t flag = 0)
{
    TTickRecord t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    t.Flag = flag;
    return t;
}

} // namespace orv::test
