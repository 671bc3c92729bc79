/*
 * Tests product quotes and the helpers built on them. UpdateTick finds a product by symbol without
 * case, rounds bid and ask to its decimals with halves to even, and sets a profit rate and a
 * margin rate by quotation type; a cross product reads the prices of its reference products, so
 * those must be ticked first. Further tests pin down reference price lookups, name and lot
 * lookups, RoundToDecimals and RoundToInt32, and the price bounds, closing price and margin
 * estimate used to check orders.
 */
#include "modeltest.h"

#include "model/modelutil.h"
#include "model/producthelpers.h"
#include "model/products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace {

using test::LogCapture;
using test::Product;
using test::Tick;

class ProductsTest : public ::testing::Test
{
protected:
    TProductItem *Add(const TProductItem &p) { return products.AppendCopy(p); }
    TProducts products;
};

TEST_F(ProductsTest, DirectQuoteRoundsPricesAndSetsFactors)
{
    TProductItem *p = Add(Product("EURUSD", 1, 4, 0.0001));
    // Rounded to 4 decimals, 1.234567 becomes 1.2346 and 1.234789 becomes 1.2348; the margin rate
    // is their mid, 1.2347, and a type 1 product has rate 1.
    products.UpdateTick(Tick("EURUSD", 1.234567, 1.234789, 7));
    EXPECT_DOUBLE_EQ(p->Bid, 1.2346);
    EXPECT_DOUBLE_EQ(p->Ask, 1.2348);
    EXPECT_EQ(p->Rate, 1.0);
    EXPECT_DOUBLE_EQ(p->MRate, 1.2347);
    EXPECT_EQ(p->TickFlag, 7);
    EXPECT_GT(p->TickTime, 0);
    EXPECT_EQ(products.LastTickTime, p->TickTime);
}

TEST_F(ProductsTest, FactorsByQuotationType)
{
    // Reference products for the cross (type 3) product.
    Add(Product("GBPUSD", 1, 4, 0.0001));
    Add(Product("EURUSD", 1, 4, 0.0001));
    TProductItem *jpy = Add(Product("USDJPY", 2, 2, 0.01));
    TProductItem *cross = Add(Product("EURGBP", 3, 4, 0.0001));
    cross->RefSymbol = "gbpusd";
    cross->CurrRefSymbol = "EURUSD";
    TProductItem *metal = Add(Product("XAUUSD", 4, 2, 0.01));

    // References are ticked before the cross, whose factors read their current prices.
    products.UpdateTick(Tick("GBPUSD", 1.30004, 1.30024));
    products.UpdateTick(Tick("EURUSD", 1.10001, 1.10019));
    products.UpdateTick(Tick("USDJPY", 110.123, 110.157));
    products.UpdateTick(Tick("EURGBP", 0.84611, 0.84633));
    products.UpdateTick(Tick("XAUUSD", 1800.125, 1800.375));

    // 110.157 rounds to 110.16, the price the inverse rate is taken from.
    EXPECT_DOUBLE_EQ(jpy->Ask, 110.16);
    EXPECT_DOUBLE_EQ(jpy->Rate, 0.0091); // 1 / 110.16 to 4 decimals
    EXPECT_EQ(jpy->MRate, 1.0);

    // GBPUSD's bid 1.30004 was stored as 1.3000; EURUSD's bid 1.1000 and ask 1.1002 give the mid
    // 1.1001.
    EXPECT_DOUBLE_EQ(cross->Rate, 1.3);     // bid of the profit reference
    EXPECT_DOUBLE_EQ(cross->MRate, 1.1001); // mid of the margin reference

    // Exact binary halves go to the even neighbour.
    EXPECT_DOUBLE_EQ(metal->Bid, 1800.12);
    EXPECT_DOUBLE_EQ(metal->Ask, 1800.38);
    EXPECT_EQ(metal->Rate, 1.0);
    // The mid of 1800.12 and 1800.38 is 1800.25; type 4 keeps rate 1.
    EXPECT_DOUBLE_EQ(metal->MRate, 1800.25);
}

TEST_F(ProductsTest, IndirectQuoteWithoutAskKeepsItsRate)
{
    TProductItem *jpy = Add(Product("USDJPY", 2, 2, 0.01));
    jpy->Rate = 0.0095;
    // With ask 0 no inverse rate is formed, so the old 0.0095 stays.
    products.UpdateTick(Tick("USDJPY", 110.12, 0));
    EXPECT_EQ(jpy->Rate, 0.0095);
    EXPECT_EQ(jpy->MRate, 1.0);
    // As a reference product, a zero ask counts as 1.
    EXPECT_EQ(products.GetSymbolUSDPrice("USDJPY"), 1.0);
}

TEST_F(ProductsTest, CrossThroughWrongReferenceTypeGivesZeroAndLogsEveryTick)
{
    // The cross refers to another cross, a reference type the lookups reject.
    TProductItem *other = Add(Product("AUDNZD", 3, 4, 0.0001));
    TProductItem *cross = Add(Product("EURGBP", 3, 4, 0.0001));
    cross->RefSymbol = "AUDNZD";
    cross->CurrRefSymbol = "AUDNZD";
    cross->Rate = 1.5;
    other->RefSymbol = "NONE";

    LogCapture log;
    // Each tick logs both failed lookups and sets both factors to 0.
    products.UpdateTick(Tick("EURGBP", 0.8461, 0.8463));
    products.UpdateTick(Tick("EURGBP", 0.8462, 0.8464));
    EXPECT_EQ(cross->Rate, 0);
    EXPECT_EQ(cross->MRate, 0);
    EXPECT_DOUBLE_EQ(cross->Bid, 0.8462); // the tick itself is still applied
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Error, GetSymbolUSDPrice symbol:AUDNZD itype:3",
                                        "Error, GetCrossSymbolMUSDPrice symbol:AUDNZD itype:3",
                                        "Error, GetSymbolUSDPrice symbol:AUDNZD itype:3",
                                        "Error, GetCrossSymbolMUSDPrice symbol:AUDNZD itype:3"}));
}

TEST_F(ProductsTest, ReferencePriceLookups)
{
    TProductItem *a = Add(Product("EURUSD", 1, 4, 0.0001));
    a->Bid = 1.1;
    a->Ask = 1.10015;
    // A type 1 reference returns its bid; the margin lookup returns the mid, (1.1 + 1.10015) / 2
    // rounded to 1.1001.
    EXPECT_EQ(products.GetSymbolUSDPrice("eurusd"), 1.1);
    EXPECT_DOUBLE_EQ(products.GetCrossSymbolMUSDPrice("EURUSD"), 1.1001);
    EXPECT_EQ(products.GetSymbolUSDPrice("NOPE"), 0);
    EXPECT_EQ(products.GetCrossSymbolMUSDPrice("NOPE"), 0);

    // With two products of the same symbol the last one wins.
    TProductItem *b = Add(Product("EURUSD", 2, 4, 0.0001));
    b->Ask = 2;
    // The type 2 duplicate is used: 1 / ask 2 = 0.5.
    EXPECT_EQ(products.GetSymbolUSDPrice("EURUSD"), 0.5);
}

TEST_F(ProductsTest, TickMatchesSymbolIgnoringCaseAndIgnoresUnknownSymbols)
{
    TProductItem *p = Add(Product("EURUSD", 1, 4, 0.0001));
    products.UpdateTick(Tick("eurusd", 1.1, 1.1002));
    EXPECT_DOUBLE_EQ(p->Bid, 1.1);
    // An unknown symbol changes nothing.
    products.UpdateTick(Tick("GBPUSD", 1.3, 1.3002));
    EXPECT_DOUBLE_EQ(p->Bid, 1.1);
}

TEST_F(ProductsTest, NonFiniteTickLeavesProductUntouched)
{
    TProductItem *p = Add(Product("EURUSD", 1, 4, 0.0001));
    products.UpdateTick(Tick("EURUSD", 1.1, 1.1002));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Any NaN or infinite side drops the whole tick, so bid, ask and margin rate keep 1.1, 1.1002
    // and 1.1001.
    for (auto [bid, ask] : {std::pair{nan, 1.2}, {1.2, nan}, {inf, 1.2}, {1.2, -inf}}) {
        products.UpdateTick(Tick("EURUSD", bid, ask));
        EXPECT_DOUBLE_EQ(p->Bid, 1.1);
        EXPECT_DOUBLE_EQ(p->Ask, 1.1002);
        EXPECT_DOUBLE_EQ(p->MRate, 1.1001);
    }
}

TEST_F(ProductsTest, LookupsDisplayNameAndLots)
{
    TProductItem *p = Add(Product("EURUSD", 1, 4, 0.0001));
    TProductItem *zero = Add(Product("XAGUSD", 1, 3, 0.001));
    zero->DAmount = 0;
    TProductItem *found = nullptr;
    EXPECT_TRUE(products.FindProduct("EurUsd", found));
    EXPECT_EQ(found, p);
    EXPECT_FALSE(products.FindProduct("USDCHF", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(products.ProductBySymbol("USDCHF"), nullptr);
    EXPECT_EQ(products.DisplayName("eurusd"), "EURUSD name");
    EXPECT_EQ(products.DisplayName("USDCHF"), "USDCHF");
    // 250000 / lot size 100000 = 2.5; a zero lot size or an unknown symbol gives 0.
    EXPECT_EQ(products.AmountToLots("EURUSD", 250000), 2.5);
    EXPECT_EQ(products.AmountToLots("XAGUSD", 250000), 0);
    EXPECT_EQ(products.AmountToLots("USDCHF", 250000), 0);
}

// Five-decimal halves decided by the double arithmetic (x / 10^-n, halves to even) * 10^-n,
// where scaling by 10^n instead goes the other way; expected values are exact doubles.
TEST(RoundToDecimals, DividesByTheNegativePowerOfTen)
{
    struct Case
    {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        {1.00155, 4, 1.0015},
        {1.055, 2, 1.05},
        {1.225, 2, 1.22},
        {1.135, 2, 1.1400000000000001},
        {1.23455, 4, 1.2346000000000001},
        {-1.00155, 4, -1.0015},
        {1.00165, 4, 1.0016},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundToDecimals(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
}

TEST(RoundToDecimals, HalvesToEvenAndPassesNonFinite)
{
    struct Case
    {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12},      {0.375, 2, 0.38}, {2.5, 0, 2},  {3.5, 0, 4},        {-2.5, 0, -2},
        {1.234567, 4, 1.2346}, {25, -1, 20},     {35, -1, 40}, {1e300, 10, 1e300},
    };
    // Negative decimals round to tens, 25 to 20 and 35 to 40 by halves to even; 1e300 at 10
    // decimals comes back as it was.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
    // RoundToInt32 also halves to even, clamps to the int32 range and maps NaN to 0.
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(-3.5), -4);
    EXPECT_EQ(RoundToInt32(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundToInt32(std::nan("")), 0);
}

// One row: order side and kind, the expected price, and whether prices must be at or above it.
struct BoundCase
{
    bool isSell;
    bool isStop;
    double expected;
    bool mustBeAbove;
};

// Bid 1.2000, ask 1.2003, pip 0.0001: entry distance 10 pips, stop 20, limit 30.
TProductItem BoundProduct()
{
    TProductItem p = Product("EURUSD", 1, 4, 0.0001);
    p.Bid = 1.2000;
    p.Ask = 1.2003;
    p.HangPips = 10;
    p.StopPips = 20;
    p.LimitPips = 30;
    return p;
}

TEST(ProductHelpers, PendingPriceBound)
{
    const TProductItem p = BoundProduct();
    // Pending orders measure 10 pips from the price they would open at: sell stop bid - 0.0010 =
    // 1.1990 and below, sell limit bid + 0.0010 above, buy stop ask + 0.0010 = 1.2013 above, buy
    // limit ask - 0.0010 = 1.1993 below.
    const BoundCase cases[] = {
        {true, true, 1.1990, false},
        {true, false, 1.2010, true},
        {false, true, 1.2013, true},
        {false, false, 1.1993, false},
    };
    for (const BoundCase &c : cases) {
        // Seeded with the wrong answer so the test sees the flag written.
        bool above = !c.mustBeAbove;
        EXPECT_NEAR(PendingPriceBound(p, c.isSell, c.isStop, above), c.expected, 1e-12);
        EXPECT_EQ(above, c.mustBeAbove) << c.isSell << c.isStop;
    }
}

TEST(ProductHelpers, StopLimitBoundsForNewOrdersAndPositions)
{
    const TProductItem p = BoundProduct();
    // A new sell measures from the bid and a sell position from the ask, buys the other way round:
    // a sell stop is bid + 20 pips = 1.2020 for a new order and ask + 20 pips = 1.2023 for a
    // position; limits lie 30 pips out.
    struct Case
    {
        bool isSell, isStop;
        double newOrder, position;
        bool mustBeAbove;
    } cases[] = {
        {true, true, 1.2020, 1.2023, true},
        {true, false, 1.1970, 1.1973, false},
        {false, true, 1.1983, 1.1980, false},
        {false, false, 1.2033, 1.2030, true},
    };
    for (const Case &c : cases) {
        bool above = !c.mustBeAbove;
        EXPECT_NEAR(NewOrderStopLimitBound(p, c.isSell, c.isStop, above), c.newOrder, 1e-12);
        EXPECT_EQ(above, c.mustBeAbove);
        above = !c.mustBeAbove;
        EXPECT_NEAR(PositionStopLimitBound(p, c.isSell, c.isStop, above), c.position, 1e-12);
        EXPECT_EQ(above, c.mustBeAbove);
    }
    // The bound is inclusive: a price equal to it satisfies an above rule.
    EXPECT_TRUE(SatisfiesBound(1.2020, 1.2020, true));
    EXPECT_FALSE(SatisfiesBound(1.2019, 1.2020, true));
    EXPECT_TRUE(SatisfiesBound(1.2019, 1.2020, false));
    // true gives the bid and false the ask.
    EXPECT_EQ(ClosingPrice(p, true), 1.2000);
    EXPECT_EQ(ClosingPrice(p, false), 1.2003);
}

TEST(ProductHelpers, MarginEstimate)
{
    TProductItem p = Product("XAUUSD", 1, 2, 0.01);
    p.DAmount = 100;
    // FMrgCal 1 takes the margin per lot from FMarginInit scaled by FMrgRate percent, with lots =
    // 200 / DAmount 100 = 2; the price plays no part.
    p.FMrgCal = 1;
    p.FMarginInit = 1000;
    p.FMrgRate = 50;
    EXPECT_DOUBLE_EQ(EstimateMargin(p, 200, 1800), 1000); // 2 lots x 1000 x 50%
    p.FMrgCal = 0;
    p.FMrgRate = 1;
    EXPECT_DOUBLE_EQ(EstimateMargin(p, 100000, 1.2), 12); // 1% of 120000 / 100
}

} // namespace
} // namespace orv
