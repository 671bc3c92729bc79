// Price adjustment by ex-rights records.

#include "formulatestutil.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

using V = std::vector<double>;

ExRightsRecord Record(int date, float dividend, float bonus, uint8_t valid = 1)
{
    ExRightsRecord r;
    r.valid = valid;
    r.date = date;
    r.dividend = dividend;
    r.bonus = bonus;
    return r;
}

struct QuanEngine : Engine
{
    QuanEngine()
    {
        Feed("date", {20240101, 20240102, 20240103, 20240104});
        Feed("high", {12, 14, 16, 18});
        Feed("low", {8, 10, 12, 14});
        Feed("close", {10, 12, 14, 16});
        Feed("open", {9, 11, 13, 15});
    }
};

TEST(ExRights, RecordIs21LittleEndianBytes)
{
    const unsigned char bytes[ExRightsRecord::kSize] = {1,    0x63, 0xD2, 0x34,
                                                        0x01, // valid, date 0x0134D263
                                                        0x00, 0x00, 0x20, 0x41,  // 10.0f
                                                        0x00, 0x00, 0x80, 0x3F,  // 1.0f
                                                        0x00, 0x00, 0x00, 0x40,  // 2.0f
                                                        0x00, 0x00, 0x40, 0x40}; // 3.0f
    const ExRightsRecord r = ExRightsRecord::FromBytes(bytes);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.date, 0x0134D263);
    EXPECT_EQ(r.dividend, 10.0f);
    EXPECT_EQ(r.rightsPrice, 1.0f);
    EXPECT_EQ(r.bonus, 2.0f);
    EXPECT_EQ(r.rightsShares, 3.0f);
    unsigned char out[ExRightsRecord::kSize] = {};
    r.ToBytes(out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 21),
              std::vector<unsigned char>(bytes, bytes + 21));
}

TEST(QuanStyle, BackForwardAndNone)
{
    QuanEngine e;
    // 10 cash per 10 shares on the third bar: c = -1, d = 1.
    e.gs.OwnerData().ExRights = {Record(20240103, 10, 0)};
    ASSERT_TRUE(e.Compile("X:C"));

    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsBack));
    EXPECT_EQ(e.gs.QuanStyle, TQuanStyle::qsBack);
    EXPECT_EQ(e.Series("close"), (V{10, 12, 15, 17}));
    EXPECT_EQ(e.Series("high"), (V{12, 14, 17, 19}));
    EXPECT_EQ(e.Series("q_close"), (V{10, 12, 14, 16}));
    EXPECT_EQ(e.Series("x"), (V{10, 12, 15, 17})); // the program ran again

    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsBefore));
    EXPECT_EQ(e.Series("close"), (V{9, 11, 14, 16}));
    EXPECT_EQ(e.Series("open"), (V{8, 10, 13, 15}));

    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsNone));
    EXPECT_EQ(e.Series("close"), (V{10, 12, 14, 16}));
    EXPECT_EQ(e.Series("low"), (V{8, 10, 12, 14}));
    EXPECT_EQ(e.Series("x"), (V{10, 12, 14, 16}));
}

TEST(QuanStyle, BonusSharesAndRecordRules)
{
    QuanEngine e;
    // 10 bonus per 10 (d = 2) on bar 1; a record on the first bar is skipped; an invalid
    // record ends the list for the backward adjustment.
    e.gs.OwnerData().ExRights = {Record(20240102, 0, 10), Record(20240101, 50, 0),
                                 Record(20240104, 0, 0, 0), Record(20240103, 10, 0)};
    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsBack));
    EXPECT_EQ(e.Series("close"), (V{10, 24, 28, 32}));
    // Forward: records with flag 1, last to first; the third is invalid and skipped.
    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsBefore));
    // The last record (c = -1, d = 1) lowers bars 0..1 by 1, then the first halves bar 0.
    EXPECT_EQ(e.Series("close"), (V{4.5, 11, 14, 16}));
}

TEST(QuanStyle, NeedsRecordsAndPrices)
{
    QuanEngine e;
    EXPECT_FALSE(e.gs.ApplyQuanStyle(TQuanStyle::qsBack));
    EXPECT_EQ(e.gs.QuanStyle, TQuanStyle::qsBack);
    EXPECT_EQ(e.Series("close"), (V{10, 12, 14, 16}));

    Engine f;
    f.Feed("close", {1, 2});
    f.gs.OwnerData().ExRights = {Record(20240103, 10, 0)};
    EXPECT_FALSE(f.gs.ApplyQuanStyle(TQuanStyle::qsBefore));
}

TEST(QuanStyle, ExecuteAppliesTheStyleOutsideIntradayWindows)
{
    QuanEngine e;
    e.gs.OwnerData().ExRights = {Record(20240103, 10, 0)};
    e.gs.QuanStyle = TQuanStyle::qsBack;
    ASSERT_TRUE(e.Compile("X:C"));
    EXPECT_EQ(e.Series("close"), (V{10, 12, 14, 16})); // FsMode: no adjustment
    e.gs.FsMode = false;
    e.gs.Execute();
    EXPECT_EQ(e.Series("x"), (V{10, 12, 15, 17}));
    EXPECT_EQ(e.gs.DrawCommands.size(), 1u); // one run's commands, not two
}

TEST(QuanStyle, ANewProgramAdjustsFromTheUnadjustedPrices)
{
    QuanEngine e;
    e.gs.OwnerData().ExRights = {Record(20240103, 10, 0)};
    e.gs.QuanStyle = TQuanStyle::qsBack;
    e.gs.FsMode = false;
    ASSERT_TRUE(e.Compile("X:C"));
    EXPECT_EQ(e.Series("close"), (V{10, 12, 15, 17}));
    // The new program frees the Q_ copies; the prices are adjusted once, not twice.
    ASSERT_TRUE(e.Compile("Y:C"));
    EXPECT_EQ(e.Series("close"), (V{10, 12, 15, 17}));
    EXPECT_EQ(e.Series("q_close"), (V{10, 12, 14, 16}));
    e.gs.ClearProgram();
    EXPECT_EQ(e.Series("close"), (V{10, 12, 14, 16}));
}

TEST(QuanStyle, NewBarsSurviveARestore)
{
    QuanEngine e;
    e.gs.OwnerData().ExRights = {Record(20240103, 10, 0)};
    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsBack));
    for (const char *n : {"date", "high", "low", "close", "open"})
        e.gs.PutValue(n, true, 20);
    EXPECT_TRUE(e.gs.ApplyQuanStyle(TQuanStyle::qsNone));
    EXPECT_EQ(e.Series("close"), (V{10, 12, 14, 16, 20}));
}

} // namespace
} // namespace orv::test
