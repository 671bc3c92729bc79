#pragma once

#include "core/toolsutils.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbill_query.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickfeedclient.h"
#include "service/scriptedserver.h"

#include <vector>

namespace orv::test {

template <class L>
std::vector<uint8_t> EncodeList(L &list)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < list.Count(); ++i) {
        auto one = list.Items(i)->Encode();
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// A quote connection that only records what the container asked of it.
class FakeFeed : public ITickFeedClient
{
public:
    FakeFeed(TTickFeedSettings *seen, int *activations) : m_seen(seen), m_activations(activations)
    {
    }
    void SetActive(bool on) override
    {
        m_on = on;
        if (on)
            ++*m_activations;
    }
    bool Connected() const override { return m_on; }
    void ApplySettings(const TTickFeedSettings &s) override { *m_seen = s; }
    void SetFrameHandler(FrameHandler) override {}

private:
    TTickFeedSettings *m_seen;
    int *m_activations;
    bool m_on = false;
};

// Scripts a whole account on a server: login and re-login, the eight load requests. Products
// EURUSD, XAUUSD (not enabled for the company) and GBPUSD; one position B1, one pending P1.
// The server's customer record carries the digest of `password`, as a dealer server keeps it.
inline void ScriptAccount(TScriptedServer &s, const std::string &custId = "C1",
                          const std::string &password = "pw")
{
    s.On(306, 103);
    s.On(307, 103); // the re-login after a reconnect
    TSYSParams params;
    auto *p = params.AddNew();
    p->ParamId = "PendBillUseMrg";
    p->ParamValue = "1";
    p->State = 1;
    s.On(2041, 2041, EncodeList(params));
    s.On(2001, [](const TScriptedServer::Request &r) {
        TCompanyItem c;
        c.CompId.assign(r.payload.begin(), r.payload.end());
        return TScriptedServer::Answer{2001, c.Encode()};
    });
    TCustomerItem cust;
    cust.CustId = custId;
    cust.CompId = "AG1";
    cust.password = PasswordDigest(password);
    cust.Balance = 5000;
    cust.UnitSize = 10000; // 0.1 lot per unit
    cust.Leverage = 100;
    s.On(301, 301, cust.Encode());
    TProducts products;
    for (const char *sym : {"EURUSD", "XAUUSD", "GBPUSD"}) {
        auto *pr = products.AddNew();
        pr->Symbol = sym;
        pr->DSymbol = sym;
        pr->dUnit = 0.0001;
        pr->Digit = 4;
        pr->State = 1;
        pr->DAmount = 100000;
        pr->StopPips = 10;
        pr->LimitPips = 10;
        pr->HangPips = 10;
        pr->Bid = 1.2050;
        pr->Ask = 1.2052;
    }
    s.On(2012, 2012, EncodeList(products));
    TCompParams cps;
    auto *cp = cps.AddNew();
    cp->CompId = "AG1";
    cp->Symbol = "XAUUSD";
    cp->CanTrade = 0;
    s.On(2501, 2501, EncodeList(cps));
    s.On(6021, [](const TScriptedServer::Request &r) {
        TCustBill_Query q;
        uint32_t used = 0;
        q.ReadObjectFromBuf(r.payload.data(), uint32_t(r.payload.size()), used);
        TCustBills bills(q.BillState == 2);
        auto *b = bills.AddNew();
        b->BillId = q.BillState == 2 ? "P1" : "B1";
        b->CustId = q.CustId;
        b->Symbol = "EURUSD";
        b->State = q.BillState;
        b->itype = 1;
        b->Qty = 2;
        b->UnitSize = 100000;
        b->Amount = 200000;
        b->OpenPrice = 1.2000;
        return TScriptedServer::Answer{6021, EncodeList(bills)};
    });
}

} // namespace orv::test
