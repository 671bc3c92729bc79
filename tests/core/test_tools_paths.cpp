/*
 * Tests helpers that digest passwords, normalize and join paths with '/', locate the running
 * executable and check the shape of ID and phone numbers. The path cases show NormalizePath making
 * a single left-to-right pass and PathJoin leaving exactly one '/' at each join.
 */
#include "core/toolsutils.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace orv {
namespace {

TEST(PasswordDigest, TrimsUpperCasesAndKeepsSixteenHexDigits)
{
    // Expected values: first 16 hex digits of MD5 of the trimmed, upper-cased bytes.
    struct Case
    {
        std::string password;
        const char *digest;
    };
    // Trimming removes leading and trailing blanks and control bytes, and upper-casing touches
    // only ASCII letters, so all three spellings of abc123 share a digest, while an inner blank or
    // tab stays and changes it.
    const Case cases[] = {
        {"  abc123 ", "bbf2dead374654cb"},        // blanks around, lower case
        {"ABC123", "bbf2dead374654cb"},           // already normal
        {"\t\r\nAbC123\x01", "bbf2dead374654cb"}, // control characters are blanks too
        {"", "d41d8cd98f00b204"},                 // empty
        {"   ", "d41d8cd98f00b204"},              // only blanks
        {" pass word ", "1798195614875e33"},      // an inner blank stays
        {"mixedCase9", "4ccc9d05c212bbfe"},
        {"\xc3\xdc\xc2\xeb"
         "a",
         "0766d1f078cb58fb"}, // GBK bytes are left alone
        {"A\tb", "938ff26ba8effb9f"},
    };
    for (const Case &c : cases) {
        std::string d = PasswordDigest(c.password);
        EXPECT_EQ(d, c.digest) << "password: [" << c.password << "]";
        // The digest is 16 characters whatever the input, the empty one included.
        EXPECT_EQ(d.size(), 16u);
    }
}

TEST(Paths, NormalizePathConvertsBackslashesAndHalvesDoubledSeparatorsOnce)
{
    // Backslashes become '/' and each adjacent pair merges once without rescanning: four
    // separators are two pairs and give two, and three give two as well.
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\orv\\CntConfig.ini", "C:/orv/CntConfig.ini"},
        {"a//b", "a/b"},
        {"a\\\\b", "a/b"},
        {"a///b", "a//b"}, // one pass: the third separator survives
        {"a////b", "a//b"},
        {"/abs/path/", "/abs/path/"},
        {"//x", "/x"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NormalizePath(in), out) << in;
}

TEST(Paths, StripTrailingBackslashRemovesOneSeparatorButKeepsTheRoot)
{
    // Only one trailing '/' goes, so a doubled one leaves one behind, and a lone root is kept.
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/orv/", "/opt/orv"},
        {"/opt/orv//", "/opt/orv/"},
        {"/opt/orv", "/opt/orv"},
        {"/", "/"},
        {"", ""},
        {"dir\\", "dir\\"}, // only the platform separator counts
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StripTrailingBackslash(in), out) << in;
}

TEST(Paths, PathJoinPutsOneSeparatorBetweenPartsAndNoneAtTheEnd)
{
    struct Case
    {
        std::vector<std::string> parts;
        const char *joined;
    };
    // Whatever each side brings, exactly one '/' sits between parts, backslashes become '/', and
    // the last part loses a trailing separator unless the result is just the root.
    const std::vector<Case> cases = {
        {{"/opt/orv/", "CntConfig.ini"}, "/opt/orv/CntConfig.ini"},
        {{"/opt/orv", "CntConfig.ini"}, "/opt/orv/CntConfig.ini"},
        {{"C:\\orv\\", "lang", "English.lng"}, "C:/orv/lang/English.lng"},
        {{"/opt/orv", "sub/dir/", "file"}, "/opt/orv/sub/dir/file"},
        {{"/opt/orv//", "/sub/", "file"}, "/opt/orv/sub/file"},
        {{"rel", "x"}, "rel/x"},
        {{"/", "etc"}, "/etc"},
        {{"/"}, "/"},
        {{"", "etc"}, "/etc"}, // an empty first part roots the path, as a leading '/' does
        {{"dir/"}, "dir"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathJoin(c.parts), c.joined);
}

TEST(Paths, ModuleFileNameAndAppDirDescribeThisExecutable)
{
    // ModuleFileName is an absolute, executable path; AppDir is its directory without a trailing
    // '/', so joining it with the file name gives the path back.
    const std::string exe = ModuleFileName();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    const std::string dir = AppDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(PathJoin({dir, exe.substr(exe.rfind('/') + 1)}), exe);
}

TEST(Validation, IdNumberIsEighteenDigitsOrLettersAToX)
{
    // Exactly 18 characters are needed, each a digit or a letter from A to X in either case; Y, z,
    // '-' and blanks fail.
    const std::pair<const char *, bool> cases[] = {
        {"11010519491231002X", true},
        {"11010519491231002x", true},
        {"110105194912310021", true},
        {"ABCDEFGHIJKLMNOPQR", true},
        {"abcdefghijklmnopqx", true},
        {"11010519491231002Y", false},
        {"11010519491231002z", false},
        {"1101051949123100", false},    // too short
        {"1101051949123100211", false}, // too long
        {"11010519491231002-", false},
        {"11010519 491231002", false},
        {"", false},
    };
    for (const auto &[s, ok] : cases)
        EXPECT_EQ(IsIdNumber(s), ok) << s;
}

TEST(Validation, PhoneNumberIsMoreThanSixDigitsOrDashes)
{
    // More than six characters are needed, every one a digit or '-', so seven dashes pass while
    // '+', blanks and letters fail.
    const std::pair<const char *, bool> cases[] = {
        {"1234567", true},      {"010-12345678", true},
        {"-------", true},      {"123456", false}, // exactly six is not enough
        {"123 4567", false},    {"+8613800000000", false},
        {"13800a00000", false}, {"", false},
    };
    for (const auto &[s, ok] : cases)
        EXPECT_EQ(IsPhoneNumber(s), ok) << s;
}

} // namespace
} // namespace orv
