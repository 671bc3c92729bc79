// The rewriting compiler: source text in, flat statement lines (or an error) out.

#include "formulatestutil.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct CompileCase
{
    const char *source;
    std::vector<std::string> lines;
};

class CompileLines : public ::testing::TestWithParam<CompileCase>
{
};

TEST_P(CompileLines, ProducesTheseLines)
{
    Engine e; // no bars: nothing executes, so the lines stay as compiled
    ASSERT_TRUE(e.Compile(GetParam().source)) << e.Error();
    EXPECT_EQ(e.Lines(), GetParam().lines);
    EXPECT_TRUE(e.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formula, CompileLines,
    ::testing::Values(
        // Calls become temporaries, the last operation is the statement's own line.
        CompileCase{"X:=MA(C,5)+MA(C,10);",
                    {"@_0_0:=MA(C,5)", "@_0_1:=MA(C,10)", "X:=@_0_0+@_0_1"}},
        CompileCase{"STICKLINE(C>O,C,O,4,0);", {"L_0_0:=C>O", "STICKLINE(L_0_0,C,O,4,0)"}},
        CompileCase{"X:=(C+O)/2", {"@_0_0:=C+O", "X:=@_0_0/2"}},
        CompileCase{"X:=C+O*2-H", {"@_0_0:=O*2", "@_0_1:=C+@_0_0", "X:=@_0_1-H"}},
        CompileCase{"X:=A&B|C", {"@_0_0:=B|C", "X:=A&@_0_0"}},
        CompileCase{"X:=A<B+C", {"@_0_0:=B+C", "X:=A<@_0_0"}},
        CompileCase{"X:=A*-5+B", {"@_0_0:=A*-5", "X:=@_0_0+B"}},
        CompileCase{"X:=A<>B", {"@_0_0:=A<", "X:=@_0_0>B"}},
        CompileCase{"X:=A>=B+C", {"@_0_0:=B+C", "X:=A>=@_0_0"}},
        // Header statements and separators.
        CompileCase{"TECHNAME:=BOLL; DRAWK:TRUE;", {"TECHNAME:=BOLL", "DRAWK:TRUE"}},
        CompileCase{"X=C+O", {"X=C+O"}}, CompileCase{"X=C+O*2", {"@_0_0:=O*2", "X=C+@_0_0"}},
        CompileCase{"C=O", {"C=O"}}, CompileCase{"x := ma( c , 5 )", {"X:=MA(C,5)"}},
        // An empty statement ends its line.
        CompileCase{"A:=C; ;B:=O;", {"A:=C"}},
        // Identical right-hand sides compile once; a longer one that only starts alike is
        // not reused.
        CompileCase{"A:=MA(C,5)+1;\nB:=MA(C,5)*2;", {"@_0_0:=MA(C,5)", "A:=@_0_0+1", "B:=@_0_0*2"}},
        CompileCase{"A:=C>O1;B:=IF(C>O,1,0);", {"A:=C>O1", "@_0_1:=C>O", "B:=IF(@_0_1,1,0)"}},
        // The first literal keeps its spaces, case and separators.
        CompileCase{"DRAWTEXT(C>O,L,'a; B c')", {"L_0_0:=C>O", "DRAWTEXT(L_0_0,L,'a; B c')"}},
        CompileCase{"X:DRAWTEXT(C>O,L,'a:=b')", {"@_0_0:=C>O", "X:DRAWTEXT(@_0_0,L,'a:=b')"}},
        // and/or only in the spaced spellings.
        CompileCase{"(C>O) and (C>H)", {"L_0_0:=C>O", "@_0_1:=C>H", "L_0_0&@_0_1"}},
        CompileCase{"X:(C>O) OR (C<H)", {"@_0_0:=C>O", "@_0_1:=C<H", "X:@_0_0|@_0_1"}},
        // Signs: a negative argument without other operators passes through; one next to an
        // operator becomes a temporary (that fails only at execution).
        CompileCase{"X:=-5", {"X:=-5"}},
        CompileCase{"X:IF(C>O,-1,1)", {"@_0_0:=C>O", "@_0_1:=-1", "X:IF(@_0_0,@_0_1,1)"}},
        CompileCase{"X:MA(C,-5)", {"X:MA(C,-5)"}},
        CompileCase{"X:=ABS(-5)", {"@_0_0:=-5", "X:=ABS(@_0_0)"}},
        // A single call is not checked here.
        CompileCase{"X:=FOO(C,5)", {"X:=FOO(C,5)"}},
        CompileCase{"MA5:MA(CLOSE,5),COLORRED,LINETHICK2", {"MA5:MA(CLOSE,5),COLORRED,LINETHICK2"}},
        CompileCase{"CLOSE,COLORRED", {"CLOSE,COLORRED"}},
        // Groups of an unnamed statement that begins with them use the L_ names.
        CompileCase{"MA(C,5)>MA(C,10)", {"L_0_0:=MA(C,5)", "@_0_1:=MA(C,10)", "L_0_0>@_0_1"}},
        CompileCase{"CROSS(MA(C,5),C)", {"L_0_0:=MA(C,5)", "CROSS(L_0_0,C)"}},
        CompileCase{"X:CROSS(MA(C,5),C)", {"@_0_0:=MA(C,5)", "X:CROSS(@_0_0,C)"}},
        // Temporaries carry the physical line index; comments and blank lines count.
        CompileCase{"* comment\n\n# more\nX:=(C+O)/2", {"@_3_0:=C+O", "X:=@_3_0/2"}},
        CompileCase{"A:=C\r\nB:=(C+O)/2\rD:=(H+L)/2",
                    {"A:=C", "@_1_1:=C+O", "B:=@_1_1/2", "@_2_3:=H+L", "D:=@_2_3/2"}},
        // A nested argument with several operators: its temporary and its first pass share
        // a name, which still computes the right value (checked in the engine tests).
        CompileCase{"X:=MA(C+O*2,5)", {"@_0_0:=O*2", "@_0_0:=C+@_0_0", "X:=MA(@_0_0,5)"}}));

TEST(Compiler, ReusesOnlyWhileTheValueIsUnchanged)
{
    Engine e;
    // A is reassigned after A:=C+1, so MA(C+1,5) needs its own temporary.
    ASSERT_TRUE(e.Compile("A:=C+1;A:=A*2;B:=MA(C+1,5);"));
    EXPECT_EQ(e.Lines(),
              (std::vector<std::string>{"A:=C+1", "A:=A*2", "@_0_2:=C+1", "B:=MA(@_0_2,5)"}));
    // C changes between the two uses of MA(C,5).
    Engine f;
    ASSERT_TRUE(f.Compile("A:=MA(C,5)+1;C:=O;B:=MA(C,5)+1;"));
    EXPECT_EQ(f.Lines(), (std::vector<std::string>{"@_0_0:=MA(C,5)", "A:=@_0_0+1", "C:=O",
                                                   "@_0_3:=MA(C,5)", "B:=@_0_3+1"}));
}

TEST(Compiler, ReusesOnlyPlainNames)
{
    // The first target holds parentheses; naming MA(C,10) after it would never end.
    Engine e;
    ASSERT_TRUE(e.Compile("A:MA(C,10)0:=MA(C,10);X:=MA(C,10)+1"));
    EXPECT_EQ(e.Lines(), (std::vector<std::string>{"A:MA(C,10)0:=MA(C,10)", "@_0_1:=MA(C,10)",
                                                   "X:=@_0_1+1"}));
}

TEST(Compiler, StopsAfterOneHundredStatementsOnALine)
{
    std::string src;
    for (int k = 0; k < 101; ++k)
        src += "A" + std::to_string(k) + ":=C;";
    Engine e;
    ASSERT_TRUE(e.Compile(src));
    ASSERT_EQ(e.gs.CompiledLines.size(), 100u);
    EXPECT_EQ(e.gs.CompiledLines.back(), "A99:=C");
}

TEST(Compiler, KeepsGbkCharactersWhole)
{
    // The second bytes of these characters are 'a' and '|' (0x81 0x61, 0x81 0x7C).
    const std::string name = "乤亅";
    Engine e;
    ASSERT_TRUE(e.Compile(name + ":=C+1;B:=" + name + "*2"));
    EXPECT_EQ(e.Lines(), (std::vector<std::string>{name + ":=C+1", "B:=" + name + "*2"}));
    e.Feed("close", {1, 2});
    e.gs.Execute();
    EXPECT_EQ(e.Series(name), (std::vector<double>{2, 3}));
    EXPECT_EQ(e.Series("b"), (std::vector<double>{4, 6}));
}

struct ErrorCase
{
    const char *source;
    const char *error;
    bool shown;
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(CompileErrors, FailWithThisMessage)
{
    Engine e;
    EXPECT_FALSE(e.Compile(GetParam().source));
    EXPECT_EQ(e.Error(), GetParam().error);
    if (GetParam().shown)
        EXPECT_EQ(e.shown, std::vector<std::string>{GetParam().error});
    else
        EXPECT_TRUE(e.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formula, CompileErrors,
    ::testing::Values(ErrorCase{"", "程序长度不能为空!", true},
                      ErrorCase{"X:=(C+O", "第 1 行:括号不配匹", false},
                      ErrorCase{"X:=C+O)", "第 1 行:括号不配匹", false},
                      // Balanced counts in the wrong order.
                      ErrorCase{"X:=)A(", "第 1 行:括号不配匹", false},
                      ErrorCase{"X:=C+O)*(2", "第 1 行:括号不配匹", false},
                      ErrorCase{"* note\n\nX:=MA(C,5", "第 3 行:括号不配匹", false},
                      ErrorCase{"A:=C;\nX:=C+O-", "第 2 行:运算符不配匹!", false},
                      ErrorCase{"X:=C**", "第 1 行:运算符不配匹!", false},
                      ErrorCase{"(C>O)and(C>H)", "第1行 函数:AND 尚不支持!", true},
                      ErrorCase{"X:=FOO(C,5)+1", "第1行 函数:FOO 尚不支持!", true},
                      ErrorCase{"A:=1;\nX:=CLOSE(1)+1", "第2行 函数:CLOSE 尚不支持!", true}));

TEST(Compiler, FailedOrEmptyCompileKeepsThePreviousProgram)
{
    Engine e;
    e.Feed("close", {1, 2, 3});
    ASSERT_TRUE(e.Compile("TECHNAME:=ONE;X:C+1"));
    const auto lines = e.gs.CompiledLines;
    ASSERT_EQ(e.Series("x"), (std::vector<double>{2, 3, 4}));
    ASSERT_EQ(e.gs.TechName, "one");

    EXPECT_FALSE(e.Compile("TECHNAME:=TWO;Y:=(C"));
    EXPECT_TRUE(e.Compile("* only a comment\n\n# and another"));
    EXPECT_TRUE(e.Compile("   "));

    EXPECT_EQ(e.gs.CompiledLines, lines);
    EXPECT_EQ(e.gs.TechName, "one");
    EXPECT_EQ(e.Series("x"), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(e.gs.FindSeries("y"), nullptr);
}

TEST(Compiler, NewProgramReplacesTheOldOne)
{
    Engine e;
    e.Feed("close", {1, 2});
    ASSERT_TRUE(e.Compile("X:C+1"));
    ASSERT_TRUE(e.Compile("Y:C*3"));
    EXPECT_EQ(e.gs.FindSeries("x"), nullptr);
    EXPECT_EQ(e.Series("y"), (std::vector<double>{3, 6}));
    EXPECT_EQ(e.gs.SourceText, "Y:C*3");
}

} // namespace
} // namespace orv::test
