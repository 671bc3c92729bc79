// Every record class exposes exactly its fields, in declaration order with their kinds, and
// the folded-name sort puts each field at the wire position the protocol expects. The wire
// positions here are written down independently of the sort rule, so a wrong rule or a
// misspelt field name shows up as a mismatch.

#include "model/companyitem.h"
#include "model/compparamitem.h"
#include "model/custbill_query.h"
#include "model/custbillitem.h"
#include "model/custfund_query.h"
#include "model/custfunditem.h"
#include "model/custfundsummitem.h"
#include "model/custhistoryitem.h"
#include "model/customeritem.h"
#include "model/custtradelogitem.h"
#include "model/mailitem.h"
#include "model/productitem.h"
#include "model/symbolticks.h"
#include "model/sysparamitem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

struct RecordLayout
{
    const char *className;
    const FieldTable &(*table)();
    // "Name:Kind:Wire" in declaration order; Kind I = int32, D = double, T = date-time,
    // S = string; Wire counts from 1.
    const char *fields;
};

// clang-format off
const RecordLayout kLayouts[] = {
    {"TProductItem", &TProductItem::StaticFieldTable,
     "Symbol:S:43 sName:S:40 Seq:I:39 Digit:I:14 dUnit:D:16 Currency:S:8 DesCurency:S:12 "
     "CurrRefSymbol:S:10 RefSymbol:S:32 itype:I:24 CurrImgIdx:I:9 DesImgIdx:I:13 DAmount:I:11 "
     "DSymbol:S:15 State:I:41 bCanOpen:I:3 bCanClose:I:2 Pips:I:27 StopPips:I:42 "
     "LimitPips:I:25 HangPips:I:23 Bid:D:4 Ask:D:1 Rate:D:31 MRate:D:26 CanTrade:I:5 "
     "FMrgCal:I:19 FMarginInit:D:18 FMrgRate:D:20 FProfitCal:I:22 FPipValue:D:21 PRMCAL:I:29 "
     "PrmSell:D:30 PrmBuy:D:28 FCOMMCAL:I:17 Comm:D:6 COMMCLOSE:D:7 reserved_1:I:33 "
     "reserved_2:I:34 reserved_3:S:35 reserved_4:S:36 reserved_5:D:37 reserved_6:D:38"},
    {"TCompParamItem", &TCompParamItem::StaticFieldTable,
     "CompId:S:4 Symbol:S:15 CanTrade:I:1 PRMCAL:I:7 PrmSell:D:8 PrmBuy:D:6 FCOMMCAL:I:5 "
     "Comm:D:2 COMMCLOSE:D:3 reserved_1:I:9 reserved_2:I:10 reserved_3:S:11 reserved_4:S:12 "
     "reserved_5:D:13 reserved_6:D:14"},
    {"TCustBillItem", &TCustBillItem::StaticFieldTable,
     "FId:I:15 BillId:S:4 CustId:S:11 Symbol:S:37 itype:I:16 stype:S:36 Qty:I:24 CloseQty:I:8 "
     "dUnit:D:14 UnitSize:I:38 Amount:I:3 CloseAmount:I:6 OpenPrice:D:20 Stop:D:34 Limit:D:18 "
     "ClosePrice:D:7 pips:I:21 Comm:D:9 Prms:D:23 MTMpl:D:19 Leverage:I:17 usedMrg:D:39 "
     "Price:D:22 dtOpen:T:13 StopMPips:I:35 AlertAlias:S:1 AlertEmail:S:2 ReOpenDt:T:26 "
     "validDt:T:40 RefBillId:S:25 State:I:33 reserved_1:I:27 reserved_2:I:28 reserved_3:S:29 "
     "reserved_4:S:30 reserved_5:D:31 reserved_6:D:32 Checksum:S:5 CustName:S:12 CompId:S:10"},
    {"TSYSParamItem", &TSYSParamItem::StaticFieldTable,
     "ParamId:S:1 ParamValue:S:2 State:I:3"},
    {"TCustBill_Query", &TCustBill_Query::StaticFieldTable,
     "CustId:S:3 CompId:S:2 CustiType:I:4 BillState:I:1 Symbol:S:8 subCust:I:7 dtStart:T:6 "
     "dtEnd:T:5"},
    {"TCustomerItem", &TCustomerItem::StaticFieldTable,
     "iCustId:I:24 CustId:S:15 password:S:38 itype:I:27 CompId:S:13 Sale:S:47 FirstName:S:23 "
     "LastName:S:28 IDCard:S:25 BankName:S:6 BankCode:S:5 Tel:S:49 Fax:S:22 Email:S:20 "
     "Mobile:S:34 Area:S:3 Address:S:1 State:I:48 bCanFund:I:7 bCanTrade:I:8 bOnline:I:9 "
     "CommScale:D:12 MnmtScale:D:33 dtOpen:T:19 dtLogin:T:17 dtLogout:T:18 IPLogin:S:26 "
     "Currency:S:14 UnitSize:I:50 Leverage:I:29 DefaultQty:I:16 Balance:D:4 Equity:D:21 "
     "Qty:I:40 Amount:I:2 usedMrg:D:53 usedMrgScale:D:54 usblMrg:D:51 usblMrgScale:D:52 "
     "MC:D:30 MinMC:D:31 Comm:D:11 Mnmt:D:32 Prms:D:39 MTMpl:D:35 Netpl:D:36 OpenTrades:I:37 "
     "reserved_1:I:41 reserved_2:I:42 reserved_3:S:43 reserved_4:S:44 reserved_5:D:45 "
     "reserved_6:D:46 Checksum:S:10"},
    {"TCompanyItem", &TCompanyItem::StaticFieldTable,
     "CompId:S:7 PCompID:S:28 Password:S:27 Grade:I:15 CName:S:4 ShortName:S:39 HomePage:S:16 "
     "Email:S:13 Address:S:2 PostCode:S:31 Fax:S:14 Tel:S:42 Linker:S:18 Mobile:S:20 Comm:D:5 "
     "Mnmt:D:19 PCustIdPrefix:S:29 POrderIdPrefix:S:30 CustIdPrefix:S:9 OrderIdPrefix:S:26 "
     "QtyList:S:32 state:I:40 Online:I:25 dtOpen:T:12 dtLogin:T:10 dtLogout:T:11 IPLogin:S:17 "
     "CType:I:8 AccountId:S:1 MrgLimit:D:21 MrgLimitRate:D:22 MRGRATE:D:23 COMMRATE:D:6 "
     "MTMPLRATE:D:24 TAXRATE:D:41 reserved_1:I:33 reserved_2:I:34 reserved_3:S:35 "
     "reserved_4:S:36 reserved_5:D:37 reserved_6:D:38 CheckSum:S:3"},
    {"TCustTradeLogItem", &TCustTradeLogItem::StaticFieldTable,
     "FID:I:7 BILLID:S:2 CUSTID:S:4 SYMBOL:S:18 ITYPE:I:8 STYPE:S:17 MESSAGE:S:9 PRICE:D:10 "
     "AMOUNT:I:1 DTOPEN:T:6 reserved_1:I:11 reserved_2:I:12 reserved_3:S:13 reserved_4:S:14 "
     "reserved_5:D:15 reserved_6:D:16 CustName:S:5 CompId:S:3"},
    {"TCustHistoryItem", &TCustHistoryItem::StaticFieldTable,
     "FID:I:12 OPENBILLID:S:18 CLOSEBILLID:S:3 CUSTID:S:9 SYMBOL:S:32 ITYPE:I:13 QTY:I:23 "
     "DUNIT:D:11 UNITSIZE:I:33 AMOUNT:I:1 OPENPRICE:D:20 OPENDT:T:19 CLOSEPRICE:D:5 "
     "CLOSEDT:T:4 Stop:D:31 Limit:D:15 PIPS:I:21 MTMPL:D:16 Comm:D:6 Prms:D:22 Netpl:D:17 "
     "LEVERAGE:I:14 STATE:I:30 reserved_1:I:24 reserved_2:I:25 reserved_3:S:26 reserved_4:S:27 "
     "reserved_5:D:28 reserved_6:D:29 CommSett:I:7 Checksum:S:2 CustName:S:10 CompId:S:8"},
    {"TCustFund_Query", &TCustFund_Query::StaticFieldTable,
     "CustId:S:2 CompId:S:1 CustiType:I:3 stype:S:7 SubCust:I:8 dtStart:T:5 dtEnd:T:4 "
     "ProState:I:6"},
    {"TCustFundItem", &TCustFundItem::StaticFieldTable,
     "FID:I:15 CUSTID:S:9 BILLID:S:5 SYMBOL:S:22 ITYPE:I:17 QTY:I:20 OPENPRICE:D:19 "
     "CLOSEPRICE:D:7 DTOPEN:T:14 DTCLOSE:T:12 STYPE:S:21 FUNDTYPE:S:16 BILLTYPE:S:6 DES:S:11 "
     "BEFAMOUNT:D:4 AMOUNT:D:2 LASTAMOUNT:D:18 DTLOG:T:13 AUTODO:I:3 ACTIVE:I:1 CustName:S:10 "
     "CompId:S:8"},
    {"TCustFundSummItem", &TCustFundSummItem::StaticFieldTable,
     "iCustId:I:22 CustId:S:14 compid:S:12 CompName:S:13 custname:S:15 Sale:S:24 dtStart:T:17 "
     "dtEnd:T:16 Balance_Start:D:11 Amount_DP:D:3 Amount_WH:D:8 Amount_PL:D:7 Amount_CF:D:2 "
     "Amount_PF:D:6 Amount_FC:D:5 Amount_AD:D:1 Amount_DV:D:4 Balance_End:D:10 Balance:D:9 "
     "Equity:D:18 usedMrg:D:25 MTMpl:D:23 HBillQty:I:21 HBillAmount:I:19 HBillNum:D:20"},
    {"TMailItem", &TMailItem::StaticFieldTable,
     "FId:I:6 dt:T:3 mailfrom:S:8 mailto:S:9 subject:S:13 content:S:1 dtStart:T:5 dtEnd:T:4 "
     "cType:I:2 remark:S:10 itype:I:7 sendok:I:11 state:I:12"},
    {"TSymbolTicks", &TSymbolTicks::StaticFieldTable,
     "Symbol:S:5 DSymbol:S:2 Pips:I:4 dUnit:D:3 Digit:I:1"},
};
// clang-format on

char KindLetter(FieldKind k)
{
    switch (k) {
    case FieldKind::Int32:
        return 'I';
    case FieldKind::Double:
        return 'D';
    case FieldKind::DateTime:
        return 'T';
    case FieldKind::String:
        return 'S';
    default:
        return '?';
    }
}

struct Expected
{
    std::string name;
    char kind;
    int wire;
};

std::vector<Expected> Parse(const char *text)
{
    std::vector<Expected> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        const size_t a = tok.find(':'), b = tok.rfind(':');
        out.push_back({tok.substr(0, a), tok[a + 1], std::stoi(tok.substr(b + 1))});
    }
    return out;
}

class RecordLayoutTest : public ::testing::TestWithParam<RecordLayout>
{
};

TEST_P(RecordLayoutTest, DeclaredFieldsAndWirePositions)
{
    const RecordLayout &layout = GetParam();
    const FieldTable &table = layout.table();
    const std::vector<Expected> expected = Parse(layout.fields);

    ASSERT_EQ(table.Declared().size(), expected.size()) << layout.className;
    ASSERT_EQ(table.WireOrder().size(), expected.size()) << layout.className;
    for (size_t i = 0; i < expected.size(); ++i) {
        const FieldDef &f = table.Declared()[i];
        EXPECT_EQ(f.name, expected[i].name) << layout.className << " field #" << i;
        EXPECT_EQ(KindLetter(f.kind), expected[i].kind) << layout.className << "." << f.name;
        const FieldDef &onWire = table.WireOrder()[size_t(expected[i].wire - 1)];
        EXPECT_EQ(onWire.name, expected[i].name)
            << layout.className << ": wire position " << expected[i].wire;
    }
}

INSTANTIATE_TEST_SUITE_P(AllRecords, RecordLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.className); });

} // namespace
} // namespace orv
