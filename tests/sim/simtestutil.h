/*
 * Shared fixtures for the simulator tests. kTestSeed describes a small market as JSON. Desk opens
 * a SimStore and puts its Dealer on a clock that reads the field now. It then either seeds the
 * store from kTestSeed or reloads what the store already holds. The free helpers build order bills
 * and close bills and list push codes. A test reaches the dealer and store through a Desk and
 * moves time by assigning now.
 */
#pragma once

#include "model/custbillitem.h"
#include "sim/dealer.h"
#include "sim/seedloader.h"
#include "sim/simstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv::sim::test {

// A small market: one of each quotation type, a product closed for opening, three accounts.
inline const char *kTestSeed = R"({
  "parameters": {"Account_ForceSell": "70", "PendBillUseMrg": "0"},
  "register": {"enabled": true, "company": "C1", "balance": 2500, "leverage": 50,
               "unitsize": 10000, "defaultqty": 10, "first_id": 800001},
  "companies": [
    {"CompId": "root", "CName": "Root desk"},
    {"CompId": "C1", "PCompID": "root", "CName": "Desk one", "QtyList": "1;2;5"},
    {"CompId": "C2", "PCompID": "root", "CName": "Desk two"}
  ],
  "products": [
    {"Symbol": "EURUSD", "sName": "欧元美元", "Digit": 4, "dUnit": 0.0001, "itype": 1,
     "DAmount": 100000, "Pips": 2, "StopPips": 10, "LimitPips": 20, "HangPips": 5,
     "Bid": 1.2000, "Ask": 1.2002},
    {"Symbol": "USDJPY", "Digit": 2, "dUnit": 0.01, "itype": 2, "DAmount": 100000, "Pips": 2,
     "StopPips": 10, "LimitPips": 10, "HangPips": 10, "Bid": 100.00, "Ask": 100.02},
    {"Symbol": "EURJPY", "DSymbol": "EURJPY.c", "Digit": 2, "dUnit": 0.01, "itype": 3,
     "RefSymbol": "USDJPY", "CurrRefSymbol": "EURUSD", "DAmount": 100000, "Pips": 4,
     "StopPips": 10, "LimitPips": 10, "HangPips": 10, "Bid": 120.00, "Ask": 120.04},
    {"Symbol": "XAUUSD", "Digit": 2, "dUnit": 0.1, "itype": 4, "DAmount": 100, "Pips": 5,
     "StopPips": 20, "LimitPips": 20, "HangPips": 20, "Bid": 2000.00, "Ask": 2000.50},
    {"Symbol": "HALTED", "Digit": 4, "dUnit": 0.0001, "itype": 1, "DAmount": 100000,
     "bCanOpen": 0, "Bid": 1.0, "Ask": 1.0002}
  ],
  "compparams": [
    {"CompId": "C1", "Symbol": "XAUUSD", "CanTrade": 1, "Comm": 5, "COMMCLOSE": 5},
    {"CompId": "C2", "Symbol": "XAUUSD", "CanTrade": 0}
  ],
  "accounts": [
    {"CustId": "A1", "password": "secret", "CompId": "C1", "FirstName": "Ann",
     "Balance": 10000, "Leverage": 100, "UnitSize": 100000},
    {"CustId": "A2", "password": "other", "CompId": "C2", "FirstName": "Bob",
     "Balance": 1000, "Leverage": 100, "UnitSize": 100000},
    {"CustId": "OFF", "password": "x", "CompId": "C1", "State": 0, "Balance": 10}
  ]
})";

// A desk on an in-memory (or file) database seeded with kTestSeed, on a fixed clock.
struct Desk
{
    explicit Desk(const std::string &db = ":memory:")
    {
        EXPECT_TRUE(store.Open(db)) << store.LastError();
        // The lambda reads now on every call, so a test that assigns now moves the dealer's clock
        // without calling SetClock again.
        dealer.SetClock([this] { return now; });
        // A fresh database is seeded. A file database that already holds data is loaded instead,
        // which lets a second Desk on the same file see what the first one stored.
        if (store.IsEmpty()) {
            SeedLoader seed(store, dealer);
            EXPECT_TRUE(seed.LoadJson(kTestSeed)) << seed.Error();
        } else {
            EXPECT_TRUE(dealer.Load());
        }
        // Pushes queued while seeding or loading are discarded, so each test starts with an empty
        // push queue.
        dealer.TakePushes();
    }

    SimStore store;
    // Declared after store, so store is constructed first and the dealer is handed a store that
    // already exists.
    Dealer dealer{store};
    double now = 45000.5; // 2023-03-15 12:00
};

inline TCustBillItem Order(const std::string &cust, const std::string &symbol, int itype, int qty,
                           const std::string &stype = "MO", double price = 0, double stop = 0,
                           double limit = 0)
{
    TCustBillItem b;
    b.CustId = cust;
    b.Symbol = symbol;
    b.itype = itype;
    b.Qty = qty;
    b.stype = stype;
    b.OpenPrice = price;
    b.Stop = stop;
    b.Limit = limit;
    return b;
}

inline TCustBillItem CloseOf(const TCustBillItem &pos, int qty)
{
    // Starts from a copy of the position so account, symbol and prices carry over. The cleared
    // BillId makes it a new bill, and RefBillId names the position it closes.
    TCustBillItem b = pos;
    b.BillId.clear();
    b.stype = "CT";
    // The side is reversed: a position with itype 1 gives a close with itype 0, and any other
    // itype gives 1.
    b.itype = pos.itype == 1 ? 0 : 1;
    b.Qty = qty;
    b.RefBillId = pos.BillId;
    return b;
}

// Keeps the codes in the order the pushes were given, so a test can compare a whole push sequence
// with one vector.
inline std::vector<int16_t> Codes(const std::vector<Push> &pushes)
{
    std::vector<int16_t> c;
    for (const Push &p : pushes)
        c.push_back(p.Code);
    return c;
}

} // namespace orv::sim::test
