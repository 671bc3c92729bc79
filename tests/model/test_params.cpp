/*
 * Tests company trading permissions, typed system parameters and the time-zone arithmetic built on
 * them. Company and parameter records are looked up by id without case, the first matching company
 * record decides, and parameters with State 0 count as missing. Zone tests run under fixed POSIX
 * TZ rules and check the local standard offset in whole hours, the server zone parameter with its
 * caching, and the shift from local to server time.
 */
#include "core/datetime.h"
#include "model/compparams.h"
#include "model/sysparams.h"
#include "support/fixedzone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace orv {
namespace {

TEST(CompParams, FirstMatchingRecordDecidesAndMissingMeansAllowed)
{
    TCompParams params;
    auto add = [&](const char *comp, const char *sym, int canTrade) {
        TCompParamItem *p = params.AddNew();
        p->CompId = comp;
        p->Symbol = sym;
        p->CanTrade = canTrade;
        return p;
    };
    // Two records match C1 and EURUSD; the first, with CanTrade 0, decides.
    add("C1", "EURUSD", 0);
    TCompParamItem *second = add("c1", "eurusd", 1);
    add("C1", "GBPUSD", 1);
    add("C2", "XAUUSD", 2);

    EXPECT_FALSE(params.CanTradeSymbol("C1", "EURUSD"));
    EXPECT_TRUE(params.CanTradeSymbol("C1", "gbpusd"));
    EXPECT_FALSE(params.CanTradeSymbol("C2", "XAUUSD")); // only 1 allows trading
    EXPECT_TRUE(params.CanTradeSymbol("C2", "EURUSD"));  // no record at all
    // Neither this company nor this symbol has a record, which allows trading.
    EXPECT_TRUE(params.CanTradeSymbol("C9", "USDJPY"));

    TCompParamItem *found = nullptr;
    EXPECT_TRUE(params.FindCompParam("C1", "EURUSD", found));
    // Lookup returns the first match, not the later lower-case duplicate.
    EXPECT_NE(found, second);
    EXPECT_EQ(found, params.At(0));
    EXPECT_FALSE(params.FindCompParam("C3", "EURUSD", found));
    EXPECT_EQ(found, nullptr);
}

class SysParamsTest : public ::testing::Test
{
protected:
    // Overwrites a parameter that FindParam already finds, so each name keeps one record.
    void Set(const char *name, const char *value, int state = 1)
    {
        TSYSParamItem *item = nullptr;
        if (!params.FindParam(name, item))
            item = params.AddNew();
        item->ParamId = name;
        item->ParamValue = value;
        item->State = state;
    }
    TSYSParams params;
};

TEST_F(SysParamsTest, TypedGettersHonourStateAndDefaults)
{
    Set("PendBillUseMrg", "1");
    Set("Account_ForceSell", "abc");
    Set("Disabled", "5", 0);
    Set("DisablePendBill", "true");
    Set("Flag", "1");
    Set("SYSBalancePF", "0.35%");
    Set("Spaced", " 42 ");

    // Names match without case.
    EXPECT_EQ(params.GetInt("pendbillusemrg", 0), 1);
    EXPECT_EQ(params.GetInt("Account_ForceSell", 70), 70); // not a number
    EXPECT_EQ(params.GetInt("Disabled", 9), 9);            // State 0 counts as missing
    EXPECT_EQ(params.GetInt("Missing", -1), -1);
    // Spaces around a number are ignored.
    EXPECT_EQ(params.GetInt("Spaced", 0), 42);
    EXPECT_FALSE(params.GetBool("DisablePendBill", false)); // only "1" is true
    EXPECT_TRUE(params.GetBool("Flag", false));
    // A missing parameter returns the given default, true here.
    EXPECT_TRUE(params.GetBool("Disabled", true));
    EXPECT_EQ(params.GetStr("SYSBalancePF", ""), "0.35%");
    EXPECT_EQ(params.GetStr("Disabled", "dflt"), "dflt");
}

TEST_F(SysParamsTest, ServerTimeZoneCachesOnlyNonZeroValues)
{
    // Without a ServerTimeZone parameter the zone is -5.
    EXPECT_EQ(params.ServerTimeZone(), -5); // no parameter

    TSYSParams zero;
    TSYSParamItem *p = zero.AddNew();
    p->ParamId = "ServerTimeZone";
    p->ParamValue = "0";
    p->State = 1;
    EXPECT_EQ(zero.ServerTimeZone(), 0);
    // A 0 that was read is not kept, so the next call sees the new value.
    p->ParamValue = "8"; // zero was not cached: read again
    EXPECT_EQ(zero.ServerTimeZone(), 8);
    p->ParamValue = "3"; // nonzero stays cached
    EXPECT_EQ(zero.ServerTimeZone(), 8);
}

TEST(SysParamsZone, LocalStandardZoneInWholeHoursWithoutDaylightSaving)
{
    struct Case
    {
        const char *tz;
        int hours;
    } cases[] = {
        {"UTC0", 0},
        {"IST-5:30", 5},                // +05:30 truncates to 5
        {"EST5EDT,M3.2.0,M11.1.0", -5}, // daylight saving never applied
        {"NST3:30NDT,M3.2.0,M11.1.0", -3},
        {"CST-8", 8},
    };
    // POSIX TZ offsets count west of UTC, so the sign flips: CST-8 is eight hours east and yields
    // 8.
    for (const Case &c : cases) {
        orv::testing::FixedZone zone(c.tz);
        EXPECT_EQ(TSYSParams::QueryLocalTimeZone(), c.hours) << c.tz;
        TSYSParams params; // taken when the list is created
        EXPECT_EQ(params.LocalTimeZone(), c.hours) << c.tz;
    }
}

TEST(SysParamsZone, ServerTimeShiftsByZoneDifference)
{
    orv::testing::FixedZone zone("CST-8");
    TSYSParams params;
    TSYSParamItem *p = params.AddNew();
    p->ParamId = "ServerTimeZone";
    p->ParamValue = "2";
    p->State = 1;
    // Local zone +8 and server zone 2 differ by -6 hours, a shift of -6/24 days on the date value.
    EXPECT_DOUBLE_EQ(params.ToServerTime(45000.5), 45000.5 - 6.0 / 24);

    // ServerNow is the local clock moved by the same difference.
    const double local = NowDateTime();
    const double server = params.ServerNow();
    // Five seconds of slack cover the time between the two clock reads.
    EXPECT_NEAR(server - local, -6.0 / 24, 5.0 / 86400);
}

} // namespace
} // namespace orv
