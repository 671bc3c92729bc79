// The built-in functions as tables: an expression over CLOSE (= X) and, where given, OPEN
// (= Y), and the series it must produce.

#include "formulatestutil.h"

#include <cmath>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

using V = std::vector<double>;

// One row of a parameter table. Aggregate initialisation fills the members in declaration order,
// so in a row with four braces the last one is OPEN, even though it comes after the expected
// series.
struct FnCase
{
    const char *expr;
    V x;
    V expected;
    // An empty OPEN means the test never feeds "open". Rows that leave it out therefore run with
    // only CLOSE defined.
    V y = {};
};

// GoogleTest prints a parameter through operator<< when one exists. Failure messages therefore
// name the formula instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &os, const FnCase &c)
{
    return os << c.expr;
}

class Functions : public ::testing::TestWithParam<FnCase>
{
};

// Assigns the expression to R, runs the program and reads back series "r". The size check is an
// ASSERT so that the loop below never indexes past the end of expected.
TEST_P(Functions, ComputeThisSeries)
{
    const FnCase &c = GetParam();
    Engine e;
    e.Feed("close", c.x);
    if (!c.y.empty())
        e.Feed("open", c.y);
    ASSERT_TRUE(e.Compile(std::string("R:=") + c.expr)) << e.Error();
    // A formula can compile and still stop while running, as the FunctionErrors rows show. That
    // counts as a failure here.
    ASSERT_FALSE(e.gs.ExecutionStopped()) << e.Error();
    const V r = e.Series("r");
    ASSERT_EQ(r.size(), c.expected.size());
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(r[i], c.expected[i], 1e-9) << "bar " << i;
}

// kPi rises and falls and repeats values. A window's maximum, minimum and bar offsets therefore
// change from bar to bar.
const V kX{1, 2, 3, 4, 5, 6};
const V kPi{3, 1, 4, 1, 5, 9, 2, 6};

// Comparisons yield 1 or 0, and division by zero yields 0. The bitwise operators truncate toward
// zero first: in C&-1, -2.7 becomes -2 and -2&-1 is -2; in C|1, 4.9 becomes 4 and 4|1 is 5. In
// C*-2+1 the minus binds to the 2, giving 1*-2+1 = -1.
INSTANTIATE_TEST_SUITE_P(
    Operators, Functions,
    ::testing::Values(FnCase{"C+2", {1, 2}, {3, 4}}, FnCase{"C-O", {1, 2}, {-1, 1}, {2, 1}},
                      FnCase{"C*O", {3, 2}, {6, -2}, {2, -1}}, FnCase{"C/0", {3, 2}, {0, 0}},
                      FnCase{"C/O", {3, 2}, {1.5, 0}, {2, 0}},
                      FnCase{"C>O", {1, 2, 3}, {0, 0, 1}, {2, 2, 2}},
                      FnCase{"C<O", {1, 2, 3}, {1, 0, 0}, {2, 2, 2}},
                      FnCase{"C>=O", {1, 2, 3}, {0, 1, 1}, {2, 2, 2}},
                      FnCase{"C<=O", {1, 2, 3}, {1, 1, 0}, {2, 2, 2}},
                      FnCase{"C=O", {1, 2, 3}, {0, 1, 0}, {2, 2, 2}}, FnCase{"2&1", {0, 0}, {0, 0}},
                      FnCase{"3|4", {0}, {7}}, FnCase{"C&-1", {-2.7, 3.9}, {-2, 3}},
                      FnCase{"C|1", {-2.7, 4.9}, {-1, 5}}, FnCase{"C*-2+1", {1, 2}, {-1, -3}}));

// SIN, COS and TAN read degrees (SIN(90)=1), while the inverse functions return radians. Inputs
// outside the domain give 0, as with ASIN(2), SQRT(-1) and LOG(0). So does an overflowing
// EXP(1e6). FLOOR(1e12) is clamped to 2147483647. In the BARSLAST row the bar holding the 1 reads
// 0 and the following bars count 1, 2.
INSTANTIATE_TEST_SUITE_P(
    ElementWise, Functions,
    ::testing::Values(
        FnCase{"ABS(C)", {-1.5, 2}, {1.5, 2}}, FnCase{"SIN(C)", {90, 30, 0}, {1, 0.5, 0}},
        FnCase{"COS(C)", {0, 60}, {1, 0.5}}, FnCase{"TAN(C)", {45}, {1}},
        FnCase{"ASIN(C)", {1, 0.5}, {M_PI / 2, M_PI / 6}}, FnCase{"ACOS(C)", {0}, {M_PI / 2}},
        FnCase{"ATAN(C)", {1}, {M_PI / 4}}, FnCase{"ASIN(C)", {2}, {0}}, // domain error: 0
        FnCase{"SQRT(C)", {9, -1}, {3, 0}}, FnCase{"LOG(C)", {100, 0, -1}, {2, 0, 0}},
        FnCase{"LN(C)", {std::exp(2.0), 0}, {2, 0}}, FnCase{"EXP(C)", {0, 1, 1e6}, {1, M_E, 0}},
        FnCase{"REVERSE(C)", {1, -2}, {-1, 2}}, FnCase{"CEILING(C)", {1.2, -1.2, 3}, {2, -1, 3}},
        FnCase{"FLOOR(C)", {1.2, -1.2, 1e12}, {1, -2, 2147483647}},
        FnCase{"INTPART(C)", {1.7, -1.7}, {1, -1}}, FnCase{"NOT(C)", {0, 2, -1}, {1, 0, 0}},
        FnCase{"SGN(C)", {0, 3, -0.5}, {0, 1, -1}}, FnCase{"BARSCOUNT(C)", {7, 7, 7}, {1, 2, 3}},
        FnCase{"BARSLAST(C)", {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 2}},
        FnCase{"BARSLAST(1)", {0, 0, 0}, {0, 1, 1}},
        FnCase{"BARSSINCE(C)", {0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 3, 3}}));

// POW of a negative base to 0.5 gives 0. MOD truncates first and keeps the dividend's sign: -7
// gives -1, and 7.9 gives 7 mod 3 = 1. CROSS fires only when the previous bar was strictly below.
// Bar 3 (3 over 2, after 2 equal to 2) gives 0, while bar 5 (2 over 1, after 1 below 2) gives 1.
// BETWEEN excludes both ends (3 gives 0) and accepts swapped bounds.
INSTANTIATE_TEST_SUITE_P(
    TwoArguments, Functions,
    ::testing::Values(FnCase{"MAX(C,2)", {1, 3}, {2, 3}}, FnCase{"MIN(C,2)", {1, 3}, {1, 2}},
                      FnCase{"POW(C,2)", {-3, 3}, {9, 9}}, FnCase{"POW(C,0.5)", {-8, 4}, {0, 2}},
                      FnCase{"MOD(C,3)", {7, -7, 7.9}, {1, -1, 1}},
                      FnCase{"MOD(C,0)", {7, 1}, {0, 0}}, FnCase{"MOD(C,-1)", {7, -9}, {0, 0}},
                      FnCase{
                          "CROSS(C,O)", {1, 3, 2, 3, 1, 2}, {0, 1, 0, 0, 0, 1}, {2, 2, 2, 2, 2, 1}},
                      FnCase{"CROSS(C,2)", {3, 1, 3}, {0, 0, 1}},
                      FnCase{"IF(C>2,C,0)", {1, 3, 2, 5}, {0, 3, 0, 5}},
                      FnCase{"IF(C,O,-1)", {0, 1}, {-1, 5}, {5, 5}},
                      FnCase{"BETWEEN(C,1,3)", {0, 2, 3, 4}, {0, 1, 0, 0}},
                      FnCase{"BETWEEN(C,3,1)", {2, 1}, {1, 0}}));

// Windows that do not yet fill use the bars available: MA(C,3) on bar 1 is (1+2)/2 = 1.5. The EMA
// row follows weight 2/(k+1) with k = min(bar index, N). Bar 1 takes weight 1 and gives 2, bar 2
// takes 2/3 and gives 2/3*3+1/3*2 = 8/3, and later bars take 0.5, giving 10/3. SMA starts from 0:
// (1*1+2*0)/3 = 1/3. REF shifts by the given number of bars: bars before the series start hold
// X[0], and a negative shift looks ahead, leaving 0 past the end.
INSTANTIATE_TEST_SUITE_P(
    Averages, Functions,
    ::testing::Values(
        FnCase{"MA(C,1)", kX, kX}, FnCase{"MA(C,3)", kX, {1, 1.5, 2, 3, 4, 5}},
        FnCase{"MA(C,0)", kX, {0, 0, 0, 0, 0, 0}},
        FnCase{"EMA(C,3)", kX, {1, 2, 8.0 / 3, 10.0 / 3, 25.0 / 6, 61.0 / 12}},
        FnCase{"EXPMA(C,9)", {5, 7}, {5, 7}}, FnCase{"EMA(C,0)", {5, 7}, {0, 0}},
        FnCase{"EMA(C,-1)", {5, 7}, {0, 0}},
        FnCase{"SMA(C,3,1)", {1, 2, 3}, {1.0 / 3, 8.0 / 9, 43.0 / 27}},
        FnCase{"SMA(C,0,1)", {1, 2}, {0, 0}}, FnCase{"DMA(C,0.5)", {1, 2, 3}, {1, 1.5, 2.25}},
        FnCase{"WMA(C,3)", kX, {1, 5.0 / 3, 7.0 / 3, 10.0 / 3, 13.0 / 3, 16.0 / 3}},
        FnCase{"WMA(C,0)", kX, {0, 0, 0, 0, 0, 0}}, FnCase{"XMA(C,4)", kX, {1.5, 2, 3, 4, 5, 5.5}},
        FnCase{"XMA(C,5)", kX, {2, 2.5, 3, 4, 4.5, 5}}, FnCase{"XMA(C,1)", kX, kX},
        FnCase{"FORECAST(C,3)", kX, {1, 2, 3, 4, 5, 6}},
        FnCase{"SLOPE(C,3)", kX, {1, 3, 2.4, 6, 9, 12}},
        FnCase{"SLOPE(C,1)", kX, {1, 0, 0, 0, 0, 0}}, FnCase{"REF(C,1)", kX, {1, 1, 2, 3, 4, 5}},
        FnCase{"REF(C,2)", kX, {1, 1, 1, 2, 3, 4}}, FnCase{"REF(C,-1)", kX, {2, 3, 4, 5, 6, 0}},
        FnCase{"REF(C,0)", kX, kX}, FnCase{"REF(C,99999999999)", kX, {1, 1, 1, 1, 1, 1}},
        FnCase{"SUM(C,2)", kX, {1, 3, 5, 7, 9, 11}},
        FnCase{"SUM(C,0)", kX, {1, 3, 6, 10, 15, 21}}));

// The N=0 rows behave in different ways. HHV(C,0) returns X itself, while COUNT(C,0) and
// HHVBARS(C,0) cover every bar so far. In HHVBARS a tie goes to the earlier bar: bar 3 of
// {1,3,2,3} points 2 bars back. SUMBARS(C,10) on fours reads 2 on bar 2, because 4+4+4 = 12 first
// exceeds 10 there. Bar 1 reads 1, since its sum of 8 never exceeds 10. The negative HHV inputs
// show that the window does not start from 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, Functions,
    ::testing::Values(FnCase{"HHV(C,2)", kPi, {3, 3, 4, 4, 5, 9, 9, 9}},
                      FnCase{"HHV(C,0)", kPi, kPi}, FnCase{"HHV(C,5)", {-2e6, -3e6}, {-2e6, -2e6}},
                      FnCase{"LLV(C,2)", kPi, {3, 1, 1, 1, 1, 1, 2, 2}},
                      FnCase{"LLV(C,5)", {2e6, 3e6, 2.5e6}, {2e6, 2e6, 2e6}},
                      FnCase{"HHVBARS(C,2)", kPi, {0, 1, 0, 1, 0, 0, 1, 2}},
                      FnCase{"HHVBARS(C,0)", {1, 3, 2, 3}, {0, 0, 1, 2}},
                      FnCase{"LLVBARS(C,2)", kPi, {0, 0, 1, 2, 1, 2, 0, 1}},
                      FnCase{"COUNT(C,3)", {1, 1, 1, 1}, {1, 2, 3, 3}},
                      FnCase{"COUNT(C,0)", {1, 0, 1, 1}, {1, 1, 2, 3}},
                      FnCase{"BACKSET(C,2)", {0, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 1, 0}},
                      FnCase{"BACKSET(C,2)", {0, 0, 0, 1, 0, 0, 1}, {0, 1, 1, 1, 1, 1, 1}},
                      FnCase{"BACKSET(C,1)", {1, 0, 2, 0.5}, {1, 0, 0, 0}},
                      FnCase{"FILTER(C,2)", {1, 1, 1, 1, 0, 1}, {1, 0, 0, 1, 0, 0}},
                      FnCase{"SUMBARS(C,10)", {4, 4, 4, 4}, {0, 1, 2, 2}},
                      FnCase{"BARSLASTCOUNT(C)", {1, 1, 0, 1, 1, 1}, {1, 2, 0, 1, 2, 3}},
                      FnCase{"UPNDAY(C,2)", {1, 2, 3, 2, 3, 4, 5}, {0, 0, 1, 0, 0, 1, 1}},
                      FnCase{"UPNDAY(C,0)", {5, 4, 3}, {0, 1, 1}},
                      FnCase{"DOWNNDAY(C,1)", {3, 2, 2, 1}, {0, 1, 0, 1}},
                      FnCase{"NDAY(C,O,2)", {2, 2, 0, 2, 2}, {0, 1, 0, 0, 1}, {1, 1, 1, 1, 1}},
                      FnCase{"EXIST(C,2)", {0, 1, 0, 0, 0}, {0, 1, 1, 0, 0}},
                      FnCase{"EVERY(C,3)", {1, 1, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1}},
                      FnCase{"LAST(C,3,1)", {1, 1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1}},
                      FnCase{"LAST(C,1,2)", {1, 1, 1}, {0, 0, 0}}));

// Windows of N use N-1 bars, and bars before the first full window take that window's value.
// VAR(C,3) on bar 3 is the sample variance of (4,8) = 8, VARP is 4, and AVEDEV is 2. A window
// longer than the series, or a length that is too small or negative, gives 0.
const V kGrow{1, 2, 4, 8, 16, 32};

INSTANTIATE_TEST_SUITE_P(Statistics, Functions,
                         ::testing::Values(
                             // STD(X,5) uses four bars and divides by three.
                             FnCase{"STD(C,5)", kX, V(6, std::sqrt(5.0 / 3))},
                             FnCase{"STD(C,3)",
                                    kGrow,
                                    {std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0), std::sqrt(8.0),
                                     std::sqrt(32.0), std::sqrt(128.0)}},
                             FnCase{"VAR(C,3)", kGrow, {2, 2, 2, 8, 32, 128}},
                             FnCase{"VARP(C,3)", kGrow, {1, 1, 1, 4, 16, 64}},
                             FnCase{"STDP(C,3)", kGrow, {1, 1, 1, 2, 4, 8}},
                             FnCase{"DEVSQ(C,3)", kGrow, {2, 2, 2, 8, 32, 128}},
                             FnCase{"AVEDEV(C,3)", kGrow, {1, 1, 1, 2, 4, 8}},
                             FnCase{"STD(C,10)", kX, V(6, 0.0)}, FnCase{"VAR(C,2)", kX, V(6, 0.0)},
                             FnCase{"STD(C,-4)", kX, V(6, 0.0)}));

// The source is a whole program. The expected error is compared exactly, and an empty string means
// the run must stop with empty error text.
struct ErrCase
{
    const char *source;
    const char *error;
};

class FunctionErrors : public ::testing::TestWithParam<ErrCase>
{
};

// Compiling succeeds for every row. The failure shows only as a stopped execution, the exact error
// text and nothing recorded in shown.
TEST_P(FunctionErrors, StopWithThisText)
{
    Engine e;
    e.Feed("close", {1, 2, 3});
    ASSERT_TRUE(e.Compile(GetParam().source));
    EXPECT_TRUE(e.gs.ExecutionStopped());
    EXPECT_EQ(e.Error(), GetParam().error);
    EXPECT_TRUE(e.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formula, FunctionErrors,
    ::testing::Values(
        // Constant before X for the window families; X first elsewhere.
        ErrCase{"R:=MA(Q,Z)", "z未定义!"}, ErrCase{"R:=MA(Q,3)", "q未定义!"},
        ErrCase{"R:=MA(5,3)", "5未定义!"}, ErrCase{"R:=STD(Q,Z)", "z未定义!"},
        ErrCase{"R:=HHV(C,N)", "n未定义!"}, ErrCase{"R:=EVERY(Q,Z)", "q未定义!"},
        ErrCase{"R:=NDAY(C,Q,2)", "q未定义!"}, ErrCase{"R:=SMA(C,Q,1)", "q没有定义!"},
        ErrCase{"R:=SMA(Q,3,1)", ""}, ErrCase{"R:=EXIST(C,0)", "EXIST(X,N) N不能小于1!"},
        ErrCase{"R:=IF(1,C,O)", ""}, ErrCase{"R:=ABS(Q)", ""}, ErrCase{"R:=MAX(C,Q)", ""},
        ErrCase{"R:=CONST(5)", "5未定义!"}, ErrCase{"R:=RGB(255,Q,0)", "q未定义!"},
        ErrCase{"R:=REFDATE(C,1050315)", "没有Date原始数据,不能使用:REFDATE!"},
        ErrCase{"R:=DYNAINFO(3)", ""}, ErrCase{"R:=INPUT(1,2,3,X)", "x未定义!"},
        ErrCase{"R:=WINNER(C)", "尚不支持: winner函数 !"},
        ErrCase{"R:=PEAK(C,1,1)", "尚不支持: peak函数 !"}));

// Scalar functions add a "name=value" entry to Constants in program order. REFDATE(C,1050315)
// picks the bar dated 20050315, giving 2.250. The REFDATE calls with no matching date (M and M2)
// add no entry. RGB(255,0,0) puts red in the last two hex digits. The INPUT entry shows 12 while
// the slot's default stays 20.
TEST(Scalars, DefineConstants)
{
    Engine e;
    e.Feed("date", {20050314, 20050315, 20050316});
    e.Feed("close", {1.5, 2.25, 3.125});
    // Without these flags and FinanceInfo[64], DYNAINFO and FINANCE would stop instead of
    // returning 0.000 and 7.500.
    e.gs.OwnerData().hasDynaInfo = true;
    e.gs.OwnerData().hasFinanceInfo = true;
    e.gs.OwnerData().FinanceInfo[64] = 7.5f;
    ASSERT_TRUE(e.Compile("X:=INPUT(1,100,20,12);K:=CONST(C);D:=REFDATE(C,1050315);"
                          "M:=REFDATE(C,1050101);M2:=REFDATE(C,99999999999999999999999);RED:=RGB("
                          "255,0,0);ODD:=RGB(1,300,-1);"
                          "G:=DYNAINFO(3);F:=FINANCE(64);Z:=DYNAINFO(65);"));
    EXPECT_EQ(e.gs.Constants,
              (std::vector<std::string>{"x=12", "k=3.125", "d=2.250", "red=COLOR0000FF",
                                        "odd=COLORFFFFFFFF12C01", "g=0.000", "f=7.500"}));
    EXPECT_TRUE(e.gs.ExecutionStopped()); // DYNAINFO(65) is out of range
    EXPECT_EQ(e.gs.InputSlots[0].name, "x");
    EXPECT_EQ(e.gs.InputSlots[0].defaultValue, 20);
    // Compiling again reuses the fed series. X takes 12, so y is 12*C: 1.5*12 = 18.
    ASSERT_TRUE(e.Compile("X:=INPUT(1,100,20,12);Y:C*X"));
    EXPECT_EQ(e.Series("y"), (V{18, 27, 37.5}));
}

// RANGE runs without stopping and creates no series "r". The statement after it still runs.
TEST(Scalars, RangeSucceedsWithoutAResult)
{
    Engine e;
    e.Feed("close", {1, 2});
    ASSERT_TRUE(e.Compile("R:=RANGE(C,1,3);X:=C"));
    EXPECT_FALSE(e.gs.ExecutionStopped());
    EXPECT_EQ(e.gs.FindSeries("r"), nullptr);
}

// Each drawing call appends one lowercased command. The condition appears as l_0_0, and quoted
// text keeps its case. The named VOLSTICK line adds a syline entry for x before its own volstick
// entry.
TEST(Drawing, RecordersAppendCommands)
{
    Engine e;
    e.Feed("close", {1, 2});
    e.Feed("open", {2, 1});
    ASSERT_TRUE(e.Compile("STICKLINE(C>O,C,O,4,0);DRAWTEXT(C>O,L,'Hi, There');"
                          "X:VOLSTICK(C,O,C,COLORRED,COLORGREEN);BTX(C)"));
    EXPECT_EQ(e.gs.DrawCommands,
              (std::vector<std::string>{"stickline=l_0_0,c,o,4,0", "drawtext=l_0_0,l,'Hi, There'",
                                        "syline=x::colorwhite,",
                                        "volstick=c,o,c,colorred,colorgreen", "btx=c"}));
    EXPECT_FALSE(e.gs.ExecutionStopped());
}

// Window lengths far beyond int, negative, infinite or not a number, given as constants or
// as series: no function reads outside the bars, and a window longer than the series acts
// like one covering every bar.
TEST(Robustness, HugeWindowLengthsStayInsideTheBars)
{
    // The output of these functions must equal the output for a modest length, bar for bar.
    const std::vector<std::string> windowed = {
        "HHV(C,{})",       "LLV(C,{})",      "HHVBARS(C,{})",  "LLVBARS(C,{})", "COUNT(C>2,{})",
        "BACKSET(C>4,{})", "FILTER(C>0,{})", "MA(C,{})",       "EMA(C,{})",     "WMA(C,{})",
        "XMA(C,{})",       "FORECAST(C,{})", "SLOPE(C,{})",    "REF(C,{})",     "SUM(C,{})",
        "STD(C,{})",       "STDP(C,{})",     "VAR(C,{})",      "VARP(C,{})",    "DEVSQ(C,{})",
        "AVEDEV(C,{})",    "UPNDAY(C,{})",   "DOWNNDAY(C,{})", "EVERY(C>0,{})", "EXIST(C>2,{})",
        "NDAY(C,O,{})"};
    // These are only run, since no modest length is claimed to match them.
    const std::vector<std::string> others = {"SUMBARS(C,{})", "SMA(C,{},1)", "LAST(C>0,{},1)",
                                             "LAST(C>0,9,{})", "REFDATE(C,{})"};
    struct Length
    {
        const char *text;
        const char *sameAs; // a modest length that must give the same series
    };
    // Lengths beyond int are paired with 100, which is longer than the eight bars and so covers
    // every one of them, and negative lengths with -100. Series-valued lengths are paired with
    // constant series; NaN pairs with zero.
    const std::vector<Length> lengths = {{"2147483647", "100"},
                                         {"2147483648", "100"},
                                         {"4294967296", "100"},
                                         {"4294967297", "100"},
                                         {"100000000000000000000000", "100"},
                                         {"-2147483648", "-100"},
                                         {"-4294967296", "-100"},
                                         {"-100000000000000000000000", "-100"},
                                         {"HUGE", "P100"},
                                         {"NEG", "M100"},
                                         {"NAN", "ZERO"},
                                         // The engine keeps series finite: infinities arrive as 0.
                                         {"INF", "ZERO"},
                                         {"MINF", "ZERO"}};
    // Each call builds a fresh Engine, so nothing carries over from one expression to the next.
    // The series and error are captured even when the run fails or stops.
    auto run = [](const std::string &expr, std::vector<double> &out, std::string &err) {
        Engine e;
        e.Feed("close", {3, 1, 4, 1, 5, 9, 2, 6});
        e.Feed("open", {2, 2, 5, 0, 4, 9, 3, 5});
        e.Feed("date", {1250101, 1250102, 1250103, 1250104, 1250105, 1250106, 1250107, 1250108});
        e.Feed("huge", V(8, 4294967296.0));
        e.Feed("neg", V(8, -4294967296.0));
        e.Feed("nan", V(8, std::nan("")));
        e.Feed("inf", V(8, HUGE_VAL));
        e.Feed("minf", V(8, -HUGE_VAL));
        e.Feed("p100", V(8, 100));
        e.Feed("m100", V(8, -100));
        e.Feed("zero", V(8, 0));
        const bool ok = e.Compile("R:=" + expr) && !e.gs.ExecutionStopped();
        out = e.Series("r");
        err = e.Error();
        return ok;
    };
    // Replaces only the first "{}", and each template holds exactly one.
    auto with = [](std::string tpl, const std::string &n) {
        return tpl.replace(tpl.find("{}"), 2, n);
    };
    for (const Length &len : lengths) {
        for (const std::string &tpl : windowed) {
            const std::string expr = with(tpl, len.text);
            std::vector<double> got, want;
            std::string err, wantErr;
            const bool ok = run(expr, got, err);
            const bool wantOk = run(with(tpl, len.sameAs), want, wantErr);
            // Both runs use the same bars, so their flags, sizes and values must agree exactly,
            // with no tolerance.
            ASSERT_EQ(ok, wantOk) << expr << ": " << err << " / " << wantErr;
            ASSERT_EQ(got.size(), want.size()) << expr;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], want[i]) << expr << " bar " << i;
        }
        for (const std::string &tpl : others) {
            std::vector<double> got;
            std::string err;
            // Both the result and the success flag are ignored; the run only has to finish.
            run(with(tpl, len.text), got, err); // must simply not fail or read outside
        }
    }
}

// Values never become NaN or infinite, whatever the program divides or overflows.
TEST(Robustness, ResultsStayFinite)
{
    // With inputs 0, 1e308 and -1e308, C*C overflows, LOG meets 0, SQRT(C-6) meets negatives, and
    // the window lengths are zero or negative.
    Engine e;
    e.Feed("close", {0, 1e308, -1e308, 5});
    ASSERT_TRUE(e.Compile("A:=C*C;B:=C/0;D:=POW(C,C);E:=EXP(C);F:=LOG(C);G:=SQRT(C-6);"
                          "K:=MA(C,-1);M:=SMA(C,0,1);N:=STD(C,1);P:=WMA(C,-1);Q:=XMA(C,0);"
                          "S:=SLOPE(C,0);T:=FORECAST(C,0);U:=EMA(C,-1);W:=C-C*C"));
    ASSERT_FALSE(e.gs.ExecutionStopped()) << e.Error();
    // Every series the program computed is checked, not only the named results.
    for (int k = 0; k < e.gs.ComputedSeries.Size(); ++k)
        for (double v : e.gs.ComputedSeries.At(k)->Values())
            EXPECT_TRUE(std::isfinite(v)) << e.gs.ComputedSeries.At(k)->Name();
}

} // namespace
} // namespace orv::test
