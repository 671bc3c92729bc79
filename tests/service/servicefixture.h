/*
 * A gtest fixture that connects a TClientTrading to a full set of model lists and to a
 * TScriptedServer on a free loopback port. SetUp creates the server, points the config's endpoint
 * at it, links the lists to each other and to the service, and counts each list-change signal in
 * `events` by name. A test calls Connect before it expects traffic, and Connect returns once the
 * server has accepted the connection. The free helpers encode bills and trade results into
 * payloads for scripted answers.
 */
#pragma once

#include "app/sysresources.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbills.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/custtradelogs.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "service/scriptedserver.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

// A config whose TradingEndpoint always returns `ep`, which SetUp fills.
struct FixedConfig : ITradingConfig
{
    TTradingEndpoint ep;
    TTradingEndpoint TradingEndpoint() const override { return ep; }
};

// A trading service wired to model lists, a language table and a scripted server.
class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The server is created per test, so each test gets a new port, a new script table and an
        // empty request log.
        server = std::make_unique<TScriptedServer>();
        config.ep.Host = "127.0.0.1";
        // The port is read after the constructor has listened on port 0.
        config.ep.Port = server->Port();
        customer.Bills = &bills;
        customer.PendBills = &pendBills;
        bills.Products = &products;
        pendBills.Products = &products;
        trading.Config = &config;
        trading.Resources = &resources;
        trading.Customer = &customer;
        trading.Company = &company;
        trading.Products = &products;
        trading.SysParams = &sysParams;
        trading.CompParams = &compParams;
        trading.TickContainer = &ticks;
        trading.Bills = &bills;
        trading.PendBills = &pendBills;
        trading.Historys = &historys;
        trading.Mails = &mails;
        trading.TradeLogs = &tradeLogs;
        trading.RequestTimeout = 1000;
        using T = TClientTrading;
        const std::pair<void (T::*)(), const char *> lists[] = {
            {&T::OnCustomerChange, "customer"}, {&T::OnProductsChange, "products"},
            {&T::OnBillsChange, "bills"},       {&T::OnPendBillsChange, "pending"},
            {&T::OnHistoryChange, "history"},   {&T::OnMailsChange, "mails"}};
        // Structured bindings cannot be captured by a lambda before C++20, so `name` is captured
        // as a copy.
        for (auto [signal, name] : lists)
            QObject::connect(&trading, signal, [this, name = name] { ++events[name]; });
    }

    void Connect()
    {
        trading.SetConnected(true);
        ASSERT_TRUE(trading.IsConnected());
        // An ASSERT failure here ends only Connect, not the test that called it.
        ASSERT_TRUE(WaitFor([&] { return server->ClientCount() > 0; }));
    }

    std::unique_ptr<TScriptedServer> server;
    FixedConfig config;
    TSYSResources resources;
    TCustomerItem customer;
    TCompanyItem company;
    TProducts products;
    TSYSParams sysParams;
    TCompParams compParams;
    TTickContainer ticks;
    // The flag is true for the list wired in as pending bills.
    TCustBills bills{false};
    TCustBills pendBills{true};
    TCustHistorys historys;
    TMails mails;
    TCustTradeLogs tradeLogs;
    // Members are destroyed in reverse order, so trading goes before the server and the lists it
    // points to.
    TClientTrading trading; // declared last: destroyed first
    std::map<std::string, int> events;
};

// Concatenates each item's Encode bytes in index order. The list type needs Count() and Items(i).
template <class L>
std::vector<uint8_t> EncodeList(L &list)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < list.Count(); ++i) {
        std::vector<uint8_t> one = list.Items(i)->Encode();
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

inline std::vector<uint8_t> EncodeBills(const std::vector<TCustBillItem> &items)
{
    std::vector<uint8_t> out;
    for (const auto &b : items) {
        std::vector<uint8_t> one = b.Encode();
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// A minimal bill with one fixed open price, amount and dUnit. The caller chooses the id, state,
// symbol and type.
inline TCustBillItem Bill(const std::string &id, int state, const std::string &symbol = "EURUSD",
                          int itype = 1)
{
    TCustBillItem b;
    b.BillId = id;
    b.CustId = "C1";
    b.Symbol = symbol;
    b.itype = itype;
    b.State = state;
    b.OpenPrice = 1.2;
    b.Amount = 100000;
    b.dUnit = 0.0001;
    return b;
}

inline std::vector<uint8_t> TradeResultBytes(const std::string &id, double price, uint16_t status,
                                             uint16_t msg)
{
    TTradeResult r;
    r.BillId = id;
    r.Price = price;
    r.Status = status;
    r.MsgCode = msg;
    // The buffer is exactly TTradeResult::kSize bytes, which Encode fills in place.
    std::vector<uint8_t> out(TTradeResult::kSize);
    r.Encode(out.data());
    return out;
}

} // namespace orv::test
