/*
 * Tests the debug log's three limits: summing of repeated lines, a cap on lines per time window,
 * and size-based rotation. Each test writes to a private file in a temp directory and uses a clock
 * the test moves by hand. SetUp saves the process-wide limits, installs small ones, and installs a
 * clock that returns g_now. TearDown undoes each step in turn. A test advances g_now by
 * RepeatWindowMs to close a window; the next WriteLog then emits the pending summary line before
 * its own text. Lines() strips each line's stamp so lines compare as plain text.
 */
#include "core/debuglog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// The value the installed log clock returns; only the tests change it, so window boundaries fall
// exactly where a test adds 1000.
int64_t g_now = 0;

// A log file of its own with small limits and a clock the test moves.
class DebugLogLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pid keeps parallel test processes apart, and remove_all clears anything left by an
        // earlier run with the same pid.
        dir = fs::path(::testing::TempDir()) / ("orv_debuglog_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "t.log").string();
        // The limits are global, so they are saved here and restored in TearDown to keep later
        // tests unaffected.
        saved = LogLimits();
        TLogLimits l;
        l.MaxFileBytes = 4096;
        l.RepeatBurst = 3;
        l.WindowLines = 50;
        l.RepeatWindowMs = 1000;
        SetLogLimits(l);
        SetLogFileName(path);
        g_now = 1000000;
        SetLogClock([] { return g_now; });
    }
    void TearDown() override
    {
        SetLogClock(nullptr);
        SetLogLimits(saved);
        SetLogFileName("");
        fs::remove_all(dir);
    }

    static std::vector<std::string> Lines(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            const size_t semi = line.find(';');
            // Keeps the text after the first ';' and drops the last character (the CR). For
            // "st;abc\r" (size 7, semi 2) this is substr(3, 3) = "abc".
            out.push_back(line.substr(semi + 1, line.size() - semi - 2)); // no stamp, no CR
        }
        return out;
    }

    fs::path dir;
    std::string path;
    TLogLimits saved;
};

// A name made of letters only, different for every i (digits would make lines alike).
std::string Letters(int i)
{
    // Writes i in base 26, least significant letter first, so 0 gives "a" and 27 gives "bb".
    std::string s;
    do {
        s.push_back(char('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return s;
}

} // namespace

TEST_F(DebugLogLimits, RepeatedLinesAreWrittenABurstAndThenSummed)
{
    // The seven texts differ only in a digit, so the log treats them as one similar line: it
    // writes RepeatBurst (3) of them and counts the other 97.
    for (int i = 0; i < 100; ++i)
        WriteLog("reply for period " + std::to_string(i % 7) + " ignored");
    WriteLog("another line");
    EXPECT_EQ(Lines(path),
              (std::vector<std::string>{"reply for period 0 ignored", "reply for period 1 ignored",
                                        "reply for period 2 ignored", "another line"}));
    g_now += 1000; // the window ends: the count is written, the line may appear again
    WriteLog("reply for period 3 ignored");
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 6u);
    // The summary carries the first line's text and the count 100 - 3 = 97.
    EXPECT_EQ(lines[4], "reply for period 0 ignored [97 similar lines suppressed]");
    EXPECT_EQ(lines[5], "reply for period 3 ignored");
}

TEST_F(DebugLogLimits, AFloodOfDifferentLinesIsCutPerWindow)
{
    for (int i = 0; i < 80; ++i)
        WriteLog("distinct " + Letters(i));
    EXPECT_EQ(Lines(path).size(), 50u);
    g_now += 1000;
    WriteLog("after");
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[49], "distinct " + Letters(49));
    EXPECT_EQ(lines[50], "[30 log lines dropped: more than 50 in a row]");
    EXPECT_EQ(lines[51], "after");
}

TEST_F(DebugLogLimits, AFullFileIsRotatedSoTheLogStaysBounded)
{
    // Lifts the window cap so that no line is dropped and only rotation bounds the file.
    TLogLimits l = LogLimits();
    l.WindowLines = 1000000;
    SetLogLimits(l);
    const std::string pad(60, '.');
    for (int i = 0; i < 1000; ++i)
        WriteLog("line " + Letters(i) + pad);
    ASSERT_TRUE(fs::exists(path + ".1"));
    // The 100 bytes of slack allow a file to pass MaxFileBytes by about one line before it
    // rotates.
    EXPECT_LE(fs::file_size(path), 4096u + 100u);
    EXPECT_LE(fs::file_size(path + ".1"), 4096u + 100u);
    // Only one older file is kept, however many rotations the 1000 lines cause.
    EXPECT_FALSE(fs::exists(path + ".2"));
    // The newest lines are in the current file, the ones before them in the ".1" file.
    const std::vector<std::string> now = Lines(path), before = Lines(path + ".1");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(now.back(), "line " + Letters(999) + pad);
    // Only the prefix is checked, because which line ended the older file depends on where
    // rotation happened.
    EXPECT_EQ(before.back().substr(0, 5), "line ");
}
