// orv-formula end to end: bars CSV and formula in, CSV table out, exit codes for failures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Wraps s in single quotes for the POSIX shell that std::system runs. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'. Formulas with spaces,
// semicolons, quotes or Chinese names therefore reach the tool as one argument each.
std::string Quote(const std::string &s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads the whole file as raw bytes, so output is compared byte for byte. A file that cannot be
// opened adds nothing, which leaves an empty string.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Binary mode writes the bytes unchanged, including the BOM and UTF-8 names. The temporary stream
// is flushed and closed at the end of the statement, before the tool is started.
void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct ToolRun
{
    // Stays -1 when the shell did not exit normally, for example when it was killed by a signal;
    // no expected code in these tests is -1.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Builds one shell command from the ORV_FORMULA_TOOL path and the quoted arguments, then runs it
// through std::system. stdout and stderr are redirected to two files named after this process, and
// both files are read back once the command returns.
ToolRun RunTool(const std::vector<std::string> &args)
{
    const std::string dir = ::testing::TempDir();
    std::string cmd = Quote(ORV_FORMULA_TOOL);
    for (const std::string &a : args)
        cmd += " " + Quote(a);
    // Test cases may run in parallel processes: each gets its own output files.
    const std::string tag = dir + "orvf_" + std::to_string(getpid());
    // The > and 2> redirections truncate both files on every run, so output from an earlier case
    // in the same process cannot leak into this one.
    cmd += " >" + Quote(tag + "_out.txt") + " 2>" + Quote(tag + "_err.txt");
    ToolRun r;
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS only means something when WIFEXITED holds, because the status from std::system
    // is a wait-style status on POSIX.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(tag + "_out.txt");
    r.err = ReadFile(tag + "_err.txt");
    return r;
}

// There are four data rows with a blank line between the second and third. The golden tables
// number bars 0 to 3, so the blank line must be skipped rather than counted or rejected. Closes
// are 10.5, 11.5, 12 and 12.5.
const char *kBars = "date,time,open,high,low,close,vol\n"
                    "20240101,930,10,11,9,10.5,100\n"
                    "20240102,930,10.5,12,10,11.5,200\n"
                    "\n"
                    "20240103,930,11.5,12.5,11,12,150\n"
                    "20240104,930,13,13,11.5,12.5,300\n";

class OrvFormula : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test rewrites the bars file in SetUp. The process id keeps files apart when test
        // cases run in parallel processes.
        m_bars = ::testing::TempDir() + "orvf_bars_" + std::to_string(getpid()) + ".csv";
        WriteFile(m_bars, kBars);
    }
    std::string m_bars;
};

struct GoldenCase
{
    std::vector<std::string> args; // after --bars FILE
    int exitCode;
    std::string out;
    // When this is empty, stderr must be exactly empty; otherwise it only has to contain this
    // text.
    std::string errContains;
};

// The expected exit codes are 0 for success, 2 for compile errors and a missing formula file, and
// 3 for failures during execution. The other tests use 4 for bad bars and 1 for usage errors.
TEST_F(OrvFormula, GoldenRuns)
{
    // D:= is computed but not displayed, so it appears in the table only with --all. MA(C,2)
    // traces as 10.5 on bar 0 (one bar), then (10.5+11.5)/2=11, (11.5+12)/2=11.75 and
    // (12+12.5)/2=12.25.
    const std::string src = "MA2:MA(C,2);D:=C-O;UP:D>0,COLORRED;";
    const std::vector<GoldenCase> cases = {
        {{"--text", src}, 0, "bar,ma2,up\n0,10.5,1\n1,11,1\n2,11.75,1\n3,12.25,0\n", ""},
        {{"--text", src, "--all", "--draw"},
         0,
         "bar,ma2,d,up\n0,10.5,0.5,1\n1,11,1,1\n2,11.75,0.5,1\n3,12.25,-0.5,0\n"
         "# draw\nsyline=ma2::colorwhite,\nsyline=up::colorred\n",
         ""},
        {{"--text", "N:=INPUT(1,9,2,3);X:C*N;CLOSE,COLORRED;STICKLINE(C>O,H,L,1,0)", "--constants",
          "--draw"},
         0,
         "bar,x,close\n0,31.5,10.5\n1,34.5,11.5\n2,36,12\n3,37.5,12.5\n"
         "# draw\nsyline=x::colorwhite,\nsyline=close::colorred\nstickline=l_0_3,h,l,1,0\n"
         "# constants\nn=3\n",
         ""},
        {{"--text", "均线:MA(VOL,2),COLOR00FF00;"},
         0,
         "bar,均线\n0,100\n1,150\n2,175\n3,225\n",
         ""},
        {{"--text", "X:=(C"}, 2, "", "第 1 行:括号不配匹"},
        {{"--text", "A:=1;\nX:=FOO(C)+1"}, 2, "", "第2行 函数:FOO 尚不支持!"},
        {{"--text", ""}, 2, "", "程序长度不能为空!"},
        {{"--text", "A:=C;X:=-5"}, 3, "", "第2行发现错误:X:=-5"},
        {{"--text", "X:=MA(C,Q)"}, 3, "", "q未定义!"},
        {{"--text", "X:=FOO(C)"}, 3, "", "execution stopped at compiled line 1"},
        {{"--formula", "/nonexistent/f.txt"}, 2, "", "公式文件: /nonexistent/f.txt 不存在!"},
    };
    for (const GoldenCase &c : cases) {
        std::vector<std::string> args = {"--bars", m_bars};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = RunTool(args);
        // Every case has a value at index 1, either the formula text or the file path, so failures
        // are labelled with it.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.errContains.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    }
}

TEST_F(OrvFormula, ReadsTheFormulaFromAFile)
{
    const std::string path = ::testing::TempDir() + "orvf_formula_" + std::to_string(getpid());
    // Starts with the UTF-8 BOM, and the line beginning with * is a comment. HHV(H,1) is just the
    // high, giving 11, 12, 12.5 and 13.
    WriteFile(path, "\xEF\xBB\xBF* 注释\n上:HHV(H,1);\n下:LLV(L,1);\n"); // with a BOM
    const ToolRun r = RunTool({"--bars", m_bars, "--formula", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "bar,上,下\n0,11,9\n1,12,9\n2,12.5,10\n3,13,11\n");
}

TEST_F(OrvFormula, MalformedCsvNamesItsLine)
{
    const std::string path = ::testing::TempDir() + "orvf_bad_" + std::to_string(getpid());
    // Each case pairs bad bars text with the text stderr must contain: a non-numeric field, an
    // extra field, a header repeated in a different case, nan, and an empty file. All of them give
    // exit code 4 and empty stdout.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"date,close\n20240101,1\n20240102,abc\n", "line 3"},
        {"date,close\n20240101,1,5\n", "line 2"},
        {"date,close,Close\n", "line 1"},
        {"date,close\n20240101,nan\n", "line 2"},
        {"", "no header"},
    };
    for (const auto &[text, expected] : bad) {
        WriteFile(path, text);
        const ToolRun r = RunTool({"--bars", path, "--text", "X:C"});
        EXPECT_EQ(r.exitCode, 4) << text;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ToolRun missing = RunTool({"--bars", "/nonexistent/bars.csv", "--text", "X:C"});
    EXPECT_EQ(missing.exitCode, 4);
}

TEST_F(OrvFormula, BadCommandLines)
{
    // No arguments, no formula, no bars, both --text and --formula, or an unknown flag: each gives
    // exit code 1 with "usage" on stderr.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{},
          {"--bars", m_bars},
          {"--text", "X:C"},
          {"--bars", m_bars, "--text", "X:C", "--formula", "f"},
          {"--bars", m_bars, "--bogus"}}) {
        const ToolRun r = RunTool(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
}

TEST_F(OrvFormula, HelpPrintsTheUsageAndSucceeds)
{
    for (const char *flag : {"--help", "-h"}) {
        const ToolRun r = RunTool({flag});
        EXPECT_EQ(r.exitCode, 0) << flag;
        // rfind(prefix, 0) == 0 is a starts-with check, so the usage text must open stdout.
        EXPECT_EQ(r.out.rfind("usage: orv-formula", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

} // namespace
