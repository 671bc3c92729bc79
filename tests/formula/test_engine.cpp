// The engine: series storage and feeding, name resolution, execution of compiled lines,
// the function table and clearing.

#include "formulatestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv::test {
namespace {

using V = std::vector<double>;

TEST(Series, GrowWithTheirBarsAndReadZeroOutside)
{
    // At reads 0 for any index outside [0, Count). Find returns the index of a value equal to its
    // argument, so Find(2) gives 1, or -1 when no value matches.
    Tbian s("x", 3);
    EXPECT_EQ(s.Count(), 3);
    s.Values() = {1, 2, 3};
    EXPECT_EQ(s.At(-1), 0.0);
    EXPECT_EQ(s.At(3), 0.0);
    EXPECT_EQ(s.At(2), 3.0);
    EXPECT_EQ(s.Find(2), 1);
    EXPECT_EQ(s.Find(2.5), -1);
    Tbian d("y", 0);
    // Copy brings the name across along with the values, so d is renamed from "y" to "x".
    Tbian::Copy(d, s);
    EXPECT_EQ(d.Name(), "x");
    EXPECT_EQ(d.Values(), (V{1, 2, 3}));
}

TEST(Feeding, SetSeriesCreatesAppendsAndRefusesOverflow)
{
    Engine e;
    const V big(TGS::kMaxValues, 1.0);
    // A new series of exactly kMaxValues values in one call is refused and nothing is created.
    // Series names are matched without regard to case, so "Close", "close" and "CLOSE" are one
    // series.
    EXPECT_FALSE(e.gs.SetSeries("Close", big.data(), TGS::kMaxValues));
    EXPECT_EQ(e.Error(), "数据长度大于 15000 溢出!");
    EXPECT_EQ(e.gs.FindSeries("close"), nullptr);

    // Feeding a name that already exists appends to it, and BarCount follows that growth.
    EXPECT_TRUE(e.gs.SetSeries("Close", big.data(), TGS::kMaxValues - 1));
    EXPECT_EQ(e.gs.BarCount(), TGS::kMaxValues - 1);
    // One more value fits, two do not.
    e.gs.LastError.clear();
    // LastError was cleared first, so this message comes from this call. The refused append leaves
    // the count unchanged.
    EXPECT_FALSE(e.gs.SetSeries("close", big.data(), 2));
    EXPECT_EQ(e.Error(), "数据长度大于 15000 溢出!");
    EXPECT_EQ(e.gs.BarCount(), TGS::kMaxValues - 1);
    // Appending until the series holds exactly kMaxValues values is accepted.
    EXPECT_TRUE(e.gs.SetSeries("CLOSE", big.data(), 1));
    EXPECT_EQ(e.gs.BarCount(), TGS::kMaxValues);
}

TEST(Feeding, PutValueAppendsOrReplacesTheLastValue)
{
    Engine e;
    // When the flag is true, PutValue appends a bar; when false, it replaces the last value.
    // Trace: 5 is appended, 6 is appended, then 7 replaces 6, leaving {5, 7}.
    EXPECT_TRUE(e.gs.PutValue("High", false, 5)); // an empty series always takes a new value
    EXPECT_TRUE(e.gs.PutValue("high", true, 6));
    EXPECT_TRUE(e.gs.PutValue("high", false, 7));
    EXPECT_EQ(e.Series("high"), (V{5, 7}));

    const V full(TGS::kMaxValues - 1, 1.0);
    e.gs.SetSeries("close", full.data(), int(full.size()));
    // The series grows from kMaxValues-1 to kMaxValues here, and the next append is refused.
    EXPECT_TRUE(e.gs.PutValue("close", true, 2));
    EXPECT_FALSE(e.gs.PutValue("close", true, 3));
    EXPECT_EQ(e.Error(), "数据长度大于 15000 溢出!");
    // A full series still takes a new value for its last bar.
    EXPECT_TRUE(e.gs.PutValue("close", false, 4));
    EXPECT_EQ(e.gs.FindSeries("close")->Count(), TGS::kMaxValues);
    EXPECT_EQ(e.gs.FindSeries("close")->Values().back(), 4);
}

TEST(Feeding, NonFiniteValuesAreStoredAsZero)
{
    Engine e;
    const V v{1, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL};
    // NaN and both infinities are stored as 0, whether they come in through SetSeries or PutValue.
    e.gs.SetSeries("close", v.data(), 3);
    e.gs.PutValue("close", true, -HUGE_VAL);
    EXPECT_EQ(e.Series("close"), (V{1, 0, 0, 0}));
}

TEST(Feeding, BarCountIsTheFirstSourceSeries)
{
    Engine e;
    EXPECT_EQ(e.gs.BarCount(), 0);
    // BarCount comes from the first series fed, "date" with 3 values, not from the shorter close.
    e.Feed("date", {1, 2, 3});
    e.Feed("close", {1, 2});
    EXPECT_EQ(e.gs.BarCount(), 3);
}

TEST(Resolve, AliasesAndFallbacks)
{
    Engine e;
    e.Feed("close", {10, 11});
    e.Feed("vol", {5, 6});
    // C and V are aliases of close and vol. Lookups ignore case, and an unknown name gives
    // nullptr.
    EXPECT_EQ(e.gs.ResolveSeries("C"), e.gs.FindSeries("close"));
    EXPECT_EQ(e.gs.ResolveSeries("v"), e.gs.FindSeries("vol"));
    // Missing high, low and open read as close.
    for (const char *n : {"h", "HIGH", "l", "low", "o", "open"})
        EXPECT_EQ(e.gs.ResolveSeries(n), e.gs.FindSeries("close")) << n;
    EXPECT_EQ(e.gs.ResolveSeries("amount"), nullptr);
    // But assigning to H does not overwrite close.
    ASSERT_TRUE(e.Compile("H:=C*2;X:=H+1"));
    EXPECT_EQ(e.Series("close"), (V{10, 11}));
    EXPECT_EQ(e.Series("x"), (V{21, 23}));
}

TEST(Resolve, DerivedDateAndTimeSeries)
{
    Engine e;
    e.Feed("date", {20240301, 19901219, 20240303});
    e.Feed("time", {930, 1301, 1500});
    // The +0 turns each derived name into an operation whose result is stored under a new name.
    ASSERT_TRUE(e.Compile("A:=YEAR+0;B:=MONTH+0;D:=DAY+0;W:=WEEK+0;T:=DATETODAY+0;"
                          "HH:=HOUR+0;MM:=MINUTE+0;F:=FROMOPEN+0;"));
    EXPECT_EQ(e.Series("a"), (V{2024, 1990, 2024}));
    EXPECT_EQ(e.Series("b"), (V{3, 12, 3}));
    EXPECT_EQ(e.Series("d"), (V{1, 19, 3}));
    // 2024-03-01 was a Friday, 1990-12-19 a Wednesday, 2024-03-03 a Sunday.
    EXPECT_EQ(e.Series("w"), (V{6, 4, 1}));
    // DATETODAY is 0 on the 1990-12-19 bar and counts days from that date.
    EXPECT_EQ(e.Series("t")[1], 0);
    EXPECT_EQ(e.Series("t")[0], 12126); // days from 1990-12-19 to 2024-03-01
    EXPECT_EQ(e.Series("hh"), (V{9, 13, 15}));
    EXPECT_EQ(e.Series("mm"), (V{30, 1, 0}));
    // FROMOPEN is the plain minute difference from 9:30. For 13:01 that is 3 h 31 min = 211, and
    // for 15:00 it is 330.
    EXPECT_EQ(e.Series("f"), (V{0, 211, 330}));

    // New bars: the derived series follow on the next execution.
    e.gs.PutValue("date", true, 20240304);
    e.gs.PutValue("time", true, 945);
    // Appending a date and a time for a new bar is enough: the next Execute extends the derived
    // series, which are stored under names such as "year".
    e.gs.Execute();
    EXPECT_EQ(e.Series("year").size(), 4u);
    EXPECT_EQ(e.Series("a"), (V{2024, 1990, 2024, 2024}));
    EXPECT_EQ(e.Series("f"), (V{0, 211, 330, 15}));
}

TEST(Resolve, Numbers)
{
    Engine e;
    e.Feed("close", {7, 8});
    double v = 0;
    // Only plain decimals with an optional leading minus are accepted. Exponents, trailing
    // letters, an empty string, a lone minus and an inner minus all fail. A series name resolves
    // to its first value.
    EXPECT_TRUE(e.gs.ResolveNumber("-1.5", v));
    EXPECT_EQ(v, -1.5);
    EXPECT_TRUE(e.gs.ResolveNumber("C", v)); // a series gives its first value
    EXPECT_EQ(v, 7);
    for (const char *bad : {"1e3", "1a", "", "-", "1-2", "abc"})
        EXPECT_FALSE(e.gs.ResolveNumber(bad, v)) << bad;

    // Constants are "name=value" strings. The first match wins, so N is 12, and an entry whose
    // value is not numeric fails.
    e.gs.Constants = {"n=12", "col=COLOR0000FF", "n=13"};
    EXPECT_TRUE(e.gs.ResolveNumber("N", v));
    EXPECT_EQ(v, 12); // the first entry wins
    EXPECT_FALSE(e.gs.ResolveNumber("col", v));

    // Owner arrays: capital and index values.
    EXPECT_FALSE(e.gs.ResolveNumber("capital", v));
    // These names resolve only once the owner flag is set. CAPITAL reads FinanceInfo[7] divided by
    // 100 (250 gives 2.5), and TOTALCAPITAL reads FinanceInfo[1] the same way (900 gives 9).
    e.gs.OwnerData().hasFinanceInfo = true;
    e.gs.OwnerData().FinanceInfo[7] = 250;
    e.gs.OwnerData().FinanceInfo[1] = 900;
    EXPECT_TRUE(e.gs.ResolveNumber("CAPITAL", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_TRUE(e.gs.ResolveNumber("totalcapital", v));
    EXPECT_EQ(v, 9);
    e.gs.OwnerData().hasIndexInfo = true;
    e.gs.OwnerData().IndexInfo = {0, 33, 44, 5, 0, 0, 0, 0};
    // INDEXC reads IndexInfo[3] and ADVANCE reads IndexInfo[1].
    EXPECT_TRUE(e.gs.ResolveNumber("IndexC", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(e.gs.ResolveNumber("indexa", v)); // 0 falls through, and is no number
    EXPECT_TRUE(e.gs.ResolveNumber("advance", v));
    EXPECT_EQ(v, 33);
    e.Feed("decline", {1, 1});
    EXPECT_FALSE(e.gs.ResolveNumber("decline", v));
}

TEST(Execute, NothingToRunGivesMinusOne)
{
    Engine e;
    ASSERT_TRUE(e.Compile("X:C+1"));
    // Compile also executes when bars exist. Execute returns -1 when there are no bars or no
    // program, and otherwise the number of compiled lines it completed.
    EXPECT_EQ(e.gs.Execute(), -1);
    EXPECT_TRUE(e.gs.DrawCommands.empty());
    e.Feed("close", {1});
    EXPECT_EQ(e.gs.Execute(), 1);
    TGS empty;
    empty.SetSeries("close", V{1}.data(), 1);
    EXPECT_EQ(empty.Execute(), -1);
}

TEST(Execute, DrawCommandsAndDefaultColours)
{
    Engine e;
    e.Feed("close", {1, 2});
    e.Feed("open", {2, 1});
    // Lines without a colour take the next default in a cycle of six that starts again at white
    // for K. An explicit colour does not use up a slot: M is red, and N still gets yellow, the
    // colour after K's white.
    ASSERT_TRUE(e.Compile("A:C;B:C;D:C;E:C;F:C;G:C;K:C;M:C,COLORRED,LINETHICK2;N:C"));
    EXPECT_EQ(e.gs.DrawCommands,
              (std::vector<std::string>{"syline=a::colorwhite,", "syline=b::coloryellow,",
                                        "syline=d::colormagenta,", "syline=e::colorgreen,",
                                        "syline=f::colorgray,", "syline=g::colorblue,",
                                        "syline=k::colorwhite,", "syline=m::colorred,linethick2",
                                        "syline=n::coloryellow,"}));

    ASSERT_TRUE(e.Compile("CLOSE,COLORRED;50;C>O;TECHNAME:=X;DRAWK:TRUE;TECHTITLE:=T1"));
    // Explicit attributes are written without the trailing comma. The cycle restarts with each
    // compile, so 50 is white. The comparison and the header statements draw nothing.
    EXPECT_EQ(e.gs.DrawCommands,
              (std::vector<std::string>{"syline=close::colorred", "syline=50::colorwhite,"}));
    // The unnamed comparison is computed under a generated name and its line rewritten.
    EXPECT_EQ(e.Series("@tt_2"), (V{0, 1}));
    EXPECT_EQ(e.gs.CompiledLines[2], "@TT_2:=C>O");
    // Header values are stored lower-cased. DRAWK gives 1 for TRUE, 0 for FALSE, and -1 after
    // ClearAll.
    EXPECT_EQ(e.gs.TechName, "x");
    EXPECT_EQ(e.gs.DrawK, 1);
    EXPECT_EQ(e.gs.TechTitle, "t1");
    ASSERT_TRUE(e.Compile("DRAWK:FALSE"));
    EXPECT_EQ(e.gs.DrawK, 0);
}

TEST(Execute, AssignmentsCopiesAndConstants)
{
    Engine e;
    e.Feed("close", {1, 2});
    e.Feed("open", {5, 6});
    // CLOSE:=C*2 writes over close itself, so Y and Z read the doubled values: Z = 2+5 = 7 and 4+5
    // = 9. Numeric assignments, even M:=N, are kept as Constants text rather than as series.
    ASSERT_TRUE(e.Compile("X:=C+O;CLOSE:=C*2;Y:=C;N:=5;M:=N;Z:=C+N"));
    EXPECT_EQ(e.Series("x"), (V{6, 8}));
    EXPECT_EQ(e.Series("close"), (V{2, 4})); // the source series itself
    EXPECT_EQ(e.Series("y"), (V{2, 4}));
    EXPECT_EQ(e.gs.Constants, (std::vector<std::string>{"n=5", "m=n"}));
    EXPECT_EQ(e.Series("z"), (V{7, 9}));

    // An unnamed C=O assigns O to C.
    Engine f;
    f.Feed("close", {1, 2});
    f.Feed("open", {5, 6});
    ASSERT_TRUE(f.Compile("C=O"));
    EXPECT_EQ(f.Series("close"), (V{5, 6}));
}

TEST(Execute, OperatorFailureIsShownAndStops)
{
    Engine e;
    e.Feed("close", {1, 2});
    // Bars exist, so Compile runs the program at once. The shown message is SymbolName, then
    // ":\r\n", then the error text, which is why an empty name leaves a bare colon.
    ASSERT_TRUE(e.Compile("A:=C+1;X:=-5;B:=C+2"));
    EXPECT_TRUE(e.gs.ExecutionStopped());
    EXPECT_EQ(e.gs.StoppedLine(), 1);
    EXPECT_EQ(e.shown, std::vector<std::string>{":\r\n第2行发现错误:X:=-5"});
    e.shown.clear();
    e.gs.SymbolName = "EURUSD"; // the chart sets it after compiling
    // Execution stops again at the failing line: one line is completed, A is recomputed, and B is
    // never created.
    EXPECT_EQ(e.gs.Execute(), 1);
    EXPECT_EQ(e.shown, std::vector<std::string>{"EURUSD:\r\n第2行发现错误:X:=-5"});
    EXPECT_EQ(e.Series("a"), (V{2, 3}));
    EXPECT_EQ(e.gs.FindSeries("b"), nullptr);

    // '^' has no execution rule.
    Engine g;
    g.Feed("close", {1, 2});
    ASSERT_TRUE(g.Compile("X:=C^2"));
    EXPECT_TRUE(g.gs.ExecutionStopped());
    EXPECT_EQ(g.shown.size(), 1u);
}

TEST(Execute, UnknownFunctionStopsSilently)
{
    Engine e;
    e.Feed("close", {1, 2});
    // An unknown function stops execution without showing anything and without setting LastError.
    // Lines after it are not run.
    ASSERT_TRUE(e.Compile("A:=C;X:=FOO(C,5);B:=C"));
    EXPECT_TRUE(e.gs.ExecutionStopped());
    EXPECT_EQ(e.gs.StoppedLine(), 1);
    EXPECT_TRUE(e.shown.empty());
    EXPECT_TRUE(e.gs.LastError.empty());
    EXPECT_EQ(e.gs.FindSeries("b"), nullptr);
    // A handler failure leaves its text.
    ASSERT_TRUE(e.Compile("X:=MA(C,Q)"));
    EXPECT_EQ(e.Error(), "q未定义!");
    EXPECT_TRUE(e.shown.empty());
}

TEST(Execute, NestedArgumentWithSharedTemporaryNameComputesCorrectly)
{
    Engine e;
    e.Feed("close", {1, 2, 3});
    e.Feed("open", {1, 1, 1});
    // X is C+2*O, giving 3, 4 and 5, and MA over 1 bar returns that unchanged. REF on bar 0 gives
    // the first close, 1.
    ASSERT_TRUE(e.Compile("X:=MA(C+O*2,1);Y:=REF(C,1);C:=REF(C,1)"));
    EXPECT_EQ(e.Series("x"), (V{3, 4, 5}));
    // A result that is also the argument is computed from the argument's old values.
    EXPECT_EQ(e.Series("y"), (V{1, 1, 2}));
    // Written in place over close, this gives the same values as Y.
    EXPECT_EQ(e.Series("close"), (V{1, 1, 2}));
}

TEST(Execute, InputSlotsAreRebuiltEachRun)
{
    Engine e;
    e.Feed("close", {1});
    std::string src;
    for (int k = 0; k < 52; ++k)
        src += "P" + std::to_string(k) + ":=INPUT(1,100,20," + std::to_string(k) + ");";
    src += "X:=C+P51";
    ASSERT_TRUE(e.Compile(src));
    EXPECT_EQ(e.gs.InputSlots[0].name, "p0");
    EXPECT_EQ(e.gs.InputSlots[0].maximum, 100);
    EXPECT_EQ(e.gs.InputSlots[50].name, "p50");
    EXPECT_EQ(e.gs.InputSlots[50].current, 50);
    EXPECT_EQ(e.gs.Constants.size(), 52u);
    // X = 1 + 51 = 52.
    EXPECT_EQ(e.Series("x"), (V{52})); // the 52nd still defines its value
    e.gs.Execute();
    // Execute rebuilds Constants rather than appending to them, so the count stays 52.
    EXPECT_EQ(e.gs.Constants.size(), 52u);
    EXPECT_EQ(e.gs.InputSlots[51 - 1].name, "p50");
}

// Execution runs a plan of the compiled lines made once; the lines stay the program's visible
// form, and the plan follows any change to them or to the function table.
TEST(Execute, PlanFollowsTheCompiledLinesAndTheFunctionTable)
{
    Engine e;
    e.Feed("close", {1, 2, 3});
    ASSERT_TRUE(e.Compile("X:=C+1;C>2;Y:=FOO(C);Z:=C*2"));
    EXPECT_EQ(e.gs.StoppedLine(), 2); // FOO is unknown
    EXPECT_EQ(e.gs.CompiledLines[1], "@TT_1:=C>2");
    EXPECT_EQ(e.Series("@tt_1"), (V{0, 0, 1}));

    // A later run of the same plan gives the same results and leaves the lines alone.
    const std::vector<std::string> lines = e.gs.CompiledLines;
    EXPECT_EQ(e.gs.Execute(), 2);
    EXPECT_EQ(e.gs.CompiledLines, lines);
    EXPECT_EQ(e.Series("x"), (V{2, 3, 4}));

    // An edited line is taken apart again.
    e.gs.CompiledLines[0] = "X:=C+10";
    // The plan follows the edit: X becomes 1+10, 2+10 and 3+10.
    EXPECT_EQ(e.gs.Execute(), 2);
    EXPECT_EQ(e.Series("x"), (V{11, 12, 13}));

    // A function registered after the plan was made is found.
    ASSERT_TRUE(e.gs.Funclist().Register(
        "foo", "",
        [](TGS &gs, const std::string &result, const std::string &,
           const std::vector<std::string> &args) {
            // Operand resolves the argument. BeginResult provides count slots, and CommitResult
            // stores them under the result name.
            TOperand x = gs.Operand(args.at(0));
            double *y = gs.BeginResult(x.count);
            for (int i = 0; i < x.count; ++i)
                y[i] = -x.At(i);
            gs.CommitResult(result);
            return true;
        },
        &e.gs));
    // With foo now found, all 4 lines complete, giving Y = -C and Z = C*2.
    EXPECT_EQ(e.gs.Execute(), 4);
    EXPECT_EQ(e.Series("y"), (V{-1, -2, -3}));
    EXPECT_EQ(e.Series("z"), (V{2, 4, 6}));
}

TEST(Funclist, HoldsTheBuiltinNamesInOrder)
{
    TGS gs;
    TFunclist &f = gs.Funclist();
    // There are 113 built-ins in a fixed order. Lookup ignores case and gives nullptr for an empty
    // or unknown name. Data names such as CLOSE have no handler, and aliases such as ema and expma
    // share one.
    ASSERT_EQ(f.Count(), 113);
    EXPECT_EQ(f.Name(0), "drawk");
    EXPECT_EQ(f.Name(3), "indexa");
    EXPECT_EQ(f.Name(32), "fromopen");
    EXPECT_EQ(f.Name(33), "barslastcount");
    EXPECT_EQ(f.Name(112), "trough");
    EXPECT_EQ(f.Lookup("CLOSE")->handler, nullptr);
    EXPECT_NE(f.Lookup("Ma")->handler, nullptr);
    EXPECT_EQ(f.Lookup("ema")->handler, f.Lookup("expma")->handler);
    EXPECT_EQ(f.Lookup("twr")->handler, f.Lookup("stickline")->handler);
    EXPECT_EQ(f.Lookup("winner")->handler, f.Lookup("trough")->handler);
    EXPECT_EQ(f.Lookup("ma")->owner, &gs);
    EXPECT_EQ(f.Lookup(""), nullptr);
    EXPECT_EQ(f.Lookup("nosuch"), nullptr);
}

TEST(Funclist, RefusesDuplicatesAndStopsAtTheLimit)
{
    Engine e;
    TFunclist &f = e.gs.Funclist();
    // Names are compared without regard to case, so "MA" is a duplicate. The refusal is shown.
    EXPECT_FALSE(f.Register("MA", "", nullptr, &e.gs));
    EXPECT_EQ(e.shown, std::vector<std::string>{"函数表已存在:MA"});
    int added = 0;
    for (int k = 0; k < 400; ++k)
        added += f.Register("extra" + std::to_string(k), "", nullptr, &e.gs);
    // After the limit, further registrations return false silently; 400 attempts add only the free
    // room left above the 113 built-ins.
    EXPECT_EQ(added, TFunclist::kRegisterLimit - 113);
    EXPECT_EQ(f.Count(), TFunclist::kRegisterLimit);
    EXPECT_EQ(e.shown.size(), 1u); // the limit is silent
}

TEST(Clear, ProgramAndAll)
{
    Engine e;
    e.Feed("close", {1, 2});
    ASSERT_TRUE(e.Compile("TECHNAME:=N;N:=INPUT(1,9,2,3);X:C+N"));
    e.gs.SymbolName = "S";
    // ClearAll drops the bars, computed series, draw commands, header fields and SymbolName, and
    // resets DrawK to -1. The compiled program, Constants and SourceText are kept.
    e.gs.ClearAll();
    EXPECT_EQ(e.gs.BarCount(), 0);
    EXPECT_EQ(e.gs.ComputedSeries.Size(), 0);
    EXPECT_TRUE(e.gs.DrawCommands.empty());
    EXPECT_TRUE(e.gs.TechName.empty());
    EXPECT_TRUE(e.gs.SymbolName.empty());
    EXPECT_EQ(e.gs.DrawK, -1);
    EXPECT_FALSE(e.gs.CompiledLines.empty()); // the program stays
    EXPECT_FALSE(e.gs.Constants.empty());
    EXPECT_FALSE(e.gs.SourceText.empty());
    // New bars, same program.
    e.Feed("close", {5});
    // All 3 lines run again on the new bar: X = 5+3 = 8.
    EXPECT_EQ(e.gs.Execute(), 3);
    EXPECT_EQ(e.Series("x"), (V{8}));

    // ClearProgram is the reverse: it drops the program, Constants and computed series but keeps
    // the bars.
    e.gs.ClearProgram();
    EXPECT_TRUE(e.gs.CompiledLines.empty());
    EXPECT_TRUE(e.gs.Constants.empty());
    EXPECT_TRUE(e.gs.SourceText.empty());
    EXPECT_EQ(e.gs.ComputedSeries.Size(), 0);
    EXPECT_EQ(e.gs.BarCount(), 1);
}

TEST(Parent, ChildSharesBarsAndOwnerArrays)
{
    TGS parent;
    parent.SetSeries("close", V{1, 2, 3}.data(), 3);
    parent.OwnerData().hasDynaInfo = true;
    parent.OwnerData().DynaInfo[3] = 1.25f;
    // A child reads its parent's bars and owner arrays. Its computed series stay its own, and
    // DYNAINFO becomes a constant with three decimals.
    TGS child(&parent);
    EXPECT_EQ(child.BarCount(), 3);
    ASSERT_TRUE(child.CompileText("X:C*2;D:=DYNAINFO(3)"));
    EXPECT_EQ(child.FindSeries("x")->Values(), (V{2, 4, 6}));
    EXPECT_EQ(child.Constants, std::vector<std::string>{"d=1.250"});
    EXPECT_EQ(parent.FindSeries("x"), nullptr);
    parent.PutValue("close", true, 4);
    // The parent's new bar reaches the child on its next Execute.
    child.Execute();
    EXPECT_EQ(child.FindSeries("x")->Values(), (V{2, 4, 6, 8}));
    // The child's ClearAll leaves its parent's bars alone.
    child.ClearAll();
    EXPECT_EQ(parent.BarCount(), 4);
    EXPECT_EQ(child.BarCount(), 4);
}

TEST(Files, MissingFormulaFileIsShown)
{
    Engine e;
    // A missing file makes CompileFile return false. The message, which includes the path, is
    // shown through OnShowMessage.
    EXPECT_FALSE(e.gs.CompileFile("/nonexistent/x.fml"));
    EXPECT_EQ(e.shown, std::vector<std::string>{"公式文件: /nonexistent/x.fml 不存在!"});
}

} // namespace
} // namespace orv::test
