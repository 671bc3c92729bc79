/*
 * Tests a framing where CompressStream replaces a stream's bytes with a 4-byte length prefix in
 * host byte order plus a zlib stream and returns the size ratio, and DecompressStream and
 * DecompressBytes inflate it again. Hand-built frames let the prefix and the body disagree, which
 * shows that the prefix decides how many inflated bytes are kept and that a body unable to give
 * that many fails. DecompressBytes fails by returning false with an emptied output,
 * DecompressStream by throwing EStreamError.
 */
#include "core/compress.h"
#include "core/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace orv {
namespace {

std::vector<uint8_t> Bytes(const std::string &s)
{
    return {s.begin(), s.end()};
}

// A frame with a chosen length prefix in front of a zlib stream of `content`.
std::vector<uint8_t> Frame(uint32_t prefix, const std::vector<uint8_t> &content)
{
    // compressBound is zlib's worst case for this input, so compress cannot overrun the buffer;
    // compress then lowers bound to the real length, which the resize keeps.
    uLongf bound = compressBound(uLong(content.size()));
    std::vector<uint8_t> out(4 + bound);
    // The prefix is written as given and never checked against content, so a frame can announce
    // more or fewer bytes than it holds.
    std::memcpy(out.data(), &prefix, 4);
    EXPECT_EQ(compress(out.data() + 4, &bound, content.data(), uLong(content.size())), Z_OK);
    out.resize(4 + bound);
    return out;
}

TEST(Compression, EmptyStreamIsLeftAloneAndGivesMinusOne)
{
    TMemoryStream s;
    EXPECT_EQ(CompressStream(s, 2), -1);
    EXPECT_EQ(s.Size(), 0u);
}

TEST(Compression, StreamRoundTripKeepsTheBytes)
{
    std::string text;
    // Each record is 15 bytes in only ten variants, so 2000 of them make 30000 repetitive bytes
    // that must shrink below a fifth.
    for (int i = 0; i < 2000; ++i)
        text += "EURUSD 1.0850" + std::to_string(i % 10) + ";";
    TMemoryStream s;
    s.Write(text.data(), text.size());
    const double ratio = CompressStream(s, 2);
    EXPECT_GT(ratio, 0);
    EXPECT_LT(ratio, 0.2);
    // The ratio is the whole result, prefix included, over the original size: a 3000-byte frame
    // for 30000 bytes would give 0.1.
    EXPECT_DOUBLE_EQ(ratio, double(s.Size()) / double(text.size()));
    uint32_t prefix;
    std::memcpy(&prefix, s.Data(), 4);
    EXPECT_EQ(prefix, text.size());

    DecompressStream(s);
    EXPECT_EQ(s.Position(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(s.Data()), s.Size()), text);
}

TEST(Compression, BadFramesAreRejected)
{
    const std::vector<uint8_t> content = Bytes("hello, frame");
    std::vector<uint8_t> out = {1, 2, 3};
    struct Case
    {
        const char *what;
        std::vector<uint8_t> frame;
    };
    std::vector<Case> cases = {
        {"shorter than the prefix", {1, 0, 0}},
        {"prefix larger than the content", Frame(13, content)},
        {"not zlib", {12, 0, 0, 0, 'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}},
    };
    std::vector<uint8_t> truncated = Frame(12, content);
    truncated.resize(truncated.size() - 8); // into the compressed data: 12 bytes cannot come
    cases.push_back({"truncated stream", truncated});
    std::vector<uint8_t> flipped = Frame(12, content);
    // Index 8 lies past the 4-byte prefix and the 2-byte zlib header, so the flip corrupts deflate
    // data.
    flipped[8] ^= 0x55;
    cases.push_back({"corrupt stream", flipped});

    for (const Case &c : cases) {
        EXPECT_FALSE(DecompressBytes(c.frame.data(), c.frame.size(), out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        TMemoryStream s;
        s.Write(c.frame.data(), c.frame.size());
        EXPECT_THROW(DecompressStream(s), EStreamError) << c.what;
    }
    const std::vector<uint8_t> good = Frame(12, content);
    ASSERT_TRUE(DecompressBytes(good.data(), good.size(), out));
    EXPECT_EQ(out, content);
    // The fourth argument caps the output; 11 is below the 12 bytes this frame inflates to, so
    // even a valid frame is refused.
    EXPECT_FALSE(DecompressBytes(good.data(), good.size(), out, 11)) << "over the cap";
}

// A zlib stream flushed with Z_SYNC_FLUSH and never finished (no final block).
std::vector<uint8_t> SyncFlushedFrame(uint32_t prefix, const std::vector<uint8_t> &content)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
    std::vector<uint8_t> out(4 + compressBound(uLong(content.size())) + 64);
    std::memcpy(out.data(), &prefix, 4);
    zs.next_in = const_cast<Bytef *>(content.data());
    zs.avail_in = uInt(content.size());
    zs.next_out = out.data() + 4;
    zs.avail_out = uInt(out.size() - 4);
    // A sync flush emits all input on a byte boundary with no final block or checksum, so deflate
    // answers Z_OK, not Z_STREAM_END.
    EXPECT_EQ(deflate(&zs, Z_SYNC_FLUSH), Z_OK);
    out.resize(4 + zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<uint8_t> CutTail(std::vector<uint8_t> v, size_t n)
{
    v.resize(v.size() - n);
    return v;
}

// The frame is the first n inflated bytes: a stream that inflates to more, or one flushed
// without a final block, still gives them.
TEST(Compression, FirstNInflatedBytesAreTheFrame)
{
    const std::vector<uint8_t> content = Bytes("hello, frame");
    struct Case
    {
        const char *what;
        std::vector<uint8_t> frame;
        std::vector<uint8_t> expected;
    };
    // Each case must give exactly the first prefix-many inflated bytes: prefix 11 on the 12-byte
    // content keeps "hello, fram", prefix 0 is an empty success, and a body lacking its final
    // block or three checksum bytes still yields all 12.
    const std::vector<Case> cases = {
        {"prefix smaller than the content", Frame(11, content), Bytes("hello, fram")},
        {"prefix of one byte", Frame(1, content), Bytes("h")},
        {"prefix zero", Frame(0, content), {}},
        {"sync-flushed, no final block", SyncFlushedFrame(12, content), content},
        {"sync-flushed, prefix smaller", SyncFlushedFrame(5, content), Bytes("hello")},
        {"checksum cut off", CutTail(Frame(12, content), 3), content},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(DecompressBytes(c.frame.data(), c.frame.size(), out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        TMemoryStream s;
        s.Write(c.frame.data(), c.frame.size());
        ASSERT_NO_THROW(DecompressStream(s)) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(s.Data(), s.Data() + s.Size()), c.expected) << c.what;
    }
    // A sync-flushed stream that cannot give the announced length is still corrupt.
    const std::vector<uint8_t> shortSync = SyncFlushedFrame(13, content);
    std::vector<uint8_t> out;
    EXPECT_FALSE(DecompressBytes(shortSync.data(), shortSync.size(), out));
    EXPECT_TRUE(out.empty());
}

TEST(Compression, HostileLengthPrefixCostsOnlyWhatTheDataInflatesTo)
{
    // Nine bytes that claim two gigabytes: the reply must be a quick failure, not an
    // allocation of the claimed size (the sanitizer build would abort on one that large).
    const std::vector<uint8_t> frame = Frame(0x7FFFFFFF, Bytes("tiny"));
    std::vector<uint8_t> out;
    // The cap of 2^31 is above the claimed 0x7FFFFFFF, so the refusal must come from the body
    // running out after four bytes, not from the cap.
    EXPECT_FALSE(DecompressBytes(frame.data(), frame.size(), out, size_t(1) << 31));
    // A capacity under 1 MiB shows the output grew with the inflated data instead of being
    // reserved from the prefix.
    EXPECT_LT(out.capacity(), size_t(1) << 20);
    TMemoryStream s;
    s.Write(frame.data(), frame.size());
    EXPECT_THROW(DecompressStream(s), EStreamError);
}

TEST(Compression, LargeContentGrowsPastTheFirstChunk)
{
    std::vector<uint8_t> content(300000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i * 7 + i / 1000);
    const std::vector<uint8_t> frame = CompressBytes(content.data(), content.size());
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecompressBytes(frame.data(), frame.size(), out));
    EXPECT_EQ(out, content);
    // A null pointer with length 0 still yields a valid frame, and decoding it empties the out
    // filled by the previous call.
    const std::vector<uint8_t> empty = CompressBytes(nullptr, 0);
    ASSERT_TRUE(DecompressBytes(empty.data(), empty.size(), out));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace orv
