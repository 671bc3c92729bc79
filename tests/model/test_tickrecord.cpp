#include "model/tickrecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orv {
namespace {

TEST(TickRecord, FortyFiveLittleEndianBytesAtFixedOffsets)
{
    TTickRecord t;
    t.SetSymbol("EURUSD");
    t.Bid = 1.2345;
    t.Ask = 1.2347;
    t.High = 1.3;
    t.Low = 1.1;
    t.Time = 0x01020304;
    t.Flag = 0xAB;

    uint8_t buf[kTickRecordSize];
    EncodeTick(t, buf);
    EXPECT_EQ(std::memcmp(buf, "EURUSD\0\0", 8), 0);
    double d;
    std::memcpy(&d, buf + 8, 8);
    EXPECT_EQ(d, 1.2345);
    std::memcpy(&d, buf + 16, 8);
    EXPECT_EQ(d, 1.2347);
    std::memcpy(&d, buf + 24, 8);
    EXPECT_EQ(d, 1.3);
    std::memcpy(&d, buf + 32, 8);
    EXPECT_EQ(d, 1.1);
    EXPECT_EQ(buf[40], 0x04);
    EXPECT_EQ(buf[43], 0x01);
    EXPECT_EQ(buf[44], 0xAB);

    const TTickRecord back = DecodeTick(buf);
    EXPECT_EQ(back.SymbolText(), "EURUSD");
    EXPECT_EQ(back.Bid, 1.2345);
    EXPECT_EQ(back.Ask, 1.2347);
    EXPECT_EQ(back.Time, 0x01020304u);
    EXPECT_EQ(back.Flag, 0xAB);
}

TEST(TickRecord, SymbolUsesAllEightBytesWithoutTerminator)
{
    TTickRecord t;
    t.SetSymbol("ABCDEFGHIJ");
    EXPECT_EQ(t.SymbolText(), "ABCDEFGH");
    EXPECT_EQ(EncodeTicks({t, t}).size(), 2 * kTickRecordSize);
}

} // namespace
} // namespace orv
