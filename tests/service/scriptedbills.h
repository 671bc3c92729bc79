#pragma once

#include "model/custbill_query.h"
#include "model/custbillitem.h"
#include "service/scriptedserver.h"

#include <string>
#include <vector>

namespace orv::test {

// A EURUSD bill of account C1: an open position (state 1, "MO") or a pending order (state 2,
// "ES"), one lot per quantity unit.
inline TCustBillItem EurBill(const std::string &id, int itype, int qty, int closeQty = 0,
                             int state = 1)
{
    TCustBillItem b;
    b.BillId = id;
    b.CustId = "C1";
    b.Symbol = "EURUSD";
    b.itype = itype;
    b.State = state;
    b.stype = state == 1 ? "MO" : "ES";
    b.Qty = qty;
    b.CloseQty = closeQty;
    b.UnitSize = 100000;
    b.Amount = qty * 100000;
    b.CloseAmount = closeQty * 100000;
    b.OpenPrice = 1.09500;
    b.dUnit = 0.0001;
    return b;
}

// The server answers bill queries with `open` (state 1) and `pending` (state 2); with
// `answer` false it stays silent.
inline void ServeBills(TScriptedServer &server, std::vector<TCustBillItem> open,
                       std::vector<TCustBillItem> pending, bool answer = true)
{
    server.On(6021, [open, pending, answer](const TScriptedServer::Request &r) {
        TCustBill_Query q;
        uint32_t used = 0;
        q.ReadObjectFromBuf(r.payload.data(), uint32_t(r.payload.size()), used);
        std::vector<uint8_t> out;
        for (const TCustBillItem &b : q.BillState == 2 ? pending : open) {
            const std::vector<uint8_t> one = b.Encode();
            out.insert(out.end(), one.begin(), one.end());
        }
        return TScriptedServer::Answer{6021, out, answer};
    });
}

} // namespace orv::test
