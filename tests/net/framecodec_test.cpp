#include "net/framecodec.h"
#include "net/frameheader.h"

#include "core/compress.h"
#include "logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <zlib.h>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Feeds `wire` in pieces of `chunk` bytes and collects the frames.
std::vector<Bytes> Split(TFrameCodec &codec, const Bytes &wire, size_t chunk)
{
    std::vector<Bytes> frames;
    for (size_t at = 0; at < wire.size(); at += chunk) {
        size_t n = std::min(chunk, wire.size() - at);
        codec.Feed(wire.data() + at, n,
                   [&](const uint8_t *d, size_t len) { frames.emplace_back(d, d + len); });
    }
    return frames;
}

Bytes Frame(const Bytes &content, bool compress)
{
    return TFrameCodec::BuildFrame(content.data(), content.size(), compress);
}

TEST(FrameCodec, SplitsAndInflatesWhateverTheSegmentation)
{
    Bytes big(70000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7 + i / 251);
    // "SendOK" inside a frame's content is harmless when compressed, and the pieces of the
    // uncompressed wire may cut the delimiter anywhere.
    const std::vector<Bytes> contents = {B("first frame"), big, B("x"), B("Send"), B("OK!")};
    for (bool compress : {false, true}) {
        Bytes wire;
        for (const Bytes &c : contents)
            TFrameCodec::AppendFrame(wire, c.data(), c.size(), compress);
        for (size_t chunk : {wire.size(), size_t(1), size_t(5), size_t(6), size_t(7), size_t(4096)}) {
            SCOPED_TRACE(testing::Message() << "compress " << compress << " chunk " << chunk);
            TFrameCodec codec(compress);
            EXPECT_EQ(Split(codec, wire, chunk), contents);
            EXPECT_EQ(codec.Pending(), 0u);
            EXPECT_EQ(codec.DroppedFrames(), 0u);
        }
    }
}

TEST(FrameCodec, CompressedFrameCarriesLengthPrefixAndZlibStream)
{
    Bytes content(1000, 'q');
    Bytes wire = Frame(content, true);
    ASSERT_GT(wire.size(), 10u);
    EXPECT_EQ(wire[0] | wire[1] << 8 | wire[2] << 16 | wire[3] << 24, 1000);
    EXPECT_EQ(wire[4], 0x78); // zlib header
    EXPECT_EQ(Bytes(wire.end() - 6, wire.end()), B("SendOK"));
    std::vector<uint8_t> inflated;
    ASSERT_TRUE(DecompressBytes(wire.data(), wire.size() - 6, inflated));
    EXPECT_EQ(inflated, content);

    TFrameCodec codec(true);
    auto frames = Split(codec, wire, 3);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 1000u);

    // An empty frame goes out as the bare delimiter, compressed or not.
    EXPECT_EQ(Frame({}, true), B("SendOK"));
}

TEST(FrameCodec, CorruptFramesAreDroppedAndTheStreamGoesOn)
{
    Bytes good = B("good frame after the bad one");
    Bytes packed = CompressBytes(good.data(), good.size());
    Bytes wrongSize = packed;
    wrongSize[0] = uint8_t(good.size() + 1); // inflates to fewer bytes than announced
    Bytes truncated(packed.begin(), packed.end() - 8); // into the data: n bytes cannot come
    Bytes garbage = B("\x10\0\0\0not a zlib stream at all");
    Bytes hugePrefix = packed;
    hugePrefix[3] = 0x7f; // announces ~2 GiB

    const std::vector<std::pair<const char *, Bytes>> cases = {
        {"corrupt data", garbage},
        {"size differs from prefix", wrongSize},
        {"truncated stream", truncated},
        {"announced size over the cap", hugePrefix},
        {"shorter than the prefix", B("ab")},
    };
    for (const auto &[name, bad] : cases) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        TFrameCodec codec(true);
        Bytes wire = Concat({bad, B("SendOK"), Frame(good, true)});
        auto frames = Split(codec, wire, wire.size());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], good);
        EXPECT_EQ(codec.DroppedFrames(), 1u);
        EXPECT_EQ(codec.Pending(), 0u);
        EXPECT_TRUE(log.Has("TFrameCodec: corrupt compressed frame dropped Len=" +
                            std::to_string(bad.size())));
    }
}

TEST(FrameCodec, StreamsLongerThanThePrefixOrWithoutAFinalBlockAreAccepted)
{
    Bytes content = B("position list of the account");
    // Longer than announced: the frame is the first n bytes.
    Bytes longer = CompressBytes(content.data(), content.size());
    longer[0] = uint8_t(content.size() - 5);
    // Sync-flushed by the sender, with no final block.
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
    Bytes flushed(4 + 256);
    const uint32_t n = uint32_t(content.size());
    std::memcpy(flushed.data(), &n, 4);
    zs.next_in = content.data();
    zs.avail_in = uInt(content.size());
    zs.next_out = flushed.data() + 4;
    zs.avail_out = 256;
    ASSERT_EQ(deflate(&zs, Z_SYNC_FLUSH), Z_OK);
    flushed.resize(4 + zs.total_out);
    deflateEnd(&zs);

    test::LogCapture log;
    TFrameCodec codec(true);
    auto frames = Split(codec, Concat({longer, B("SendOK"), flushed, B("SendOK")}), 7);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Bytes(content.begin(), content.end() - 5));
    EXPECT_EQ(frames[1], content);
    EXPECT_EQ(codec.DroppedFrames(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FrameCodec, KeepAliveFramesAreSkippedSilentlyWhenCompressing)
{
    test::LogCapture log;
    Bytes good = B("data");
    TFrameCodec codec(true);
    auto frames = Split(codec, Concat({B("\rSendOK"), B("SendOK"), Frame(good, true)}), 2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], good);
    EXPECT_TRUE(log.Lines().empty());

    // Uncompressed, a frame is whatever lies between delimiters.
    TFrameCodec plain(false);
    EXPECT_EQ(Split(plain, B("\rSendOKSendOK"), 1), (std::vector<Bytes>{B("\r"), Bytes{}}));
}

TEST(FrameCodec, OverlongFrameIsDroppedWithoutHoldingItsBytes)
{
    test::LogCapture log;
    const size_t cap = 1000;
    TFrameCodec codec(false, cap);
    std::vector<Bytes> frames;
    auto collect = [&](const uint8_t *d, size_t n) { frames.emplace_back(d, d + n); };

    Bytes before = Frame(B("before"), false);
    codec.Feed(before.data(), before.size(), collect);
    // 50 kB of a frame that never ends, ending in half a delimiter at the last piece.
    Bytes junk(997, 'j');
    for (int i = 0; i < 50; ++i) {
        codec.Feed(junk.data(), junk.size(), collect);
        EXPECT_LE(codec.Pending(), cap + junk.size());
    }
    Bytes tail = Concat({B("jjSen"), B("dOK"), Frame(B("after"), false)});
    codec.Feed(tail.data(), 5, collect);
    codec.Feed(tail.data() + 5, tail.size() - 5, collect);

    EXPECT_EQ(frames, (std::vector<Bytes>{B("before"), B("after")}));
    EXPECT_EQ(codec.DroppedFrames(), 1u);
    EXPECT_EQ(codec.Pending(), 0u);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"TFrameCodec: frame over 1000 bytes dropped"});

    // A frame over the cap that arrives whole in one read is dropped just the same.
    Bytes whole = Concat({Frame(Bytes(1001, 'w'), false), Frame(B("next"), false)});
    frames.clear();
    codec.Feed(whole.data(), whole.size(), collect);
    EXPECT_EQ(frames, std::vector<Bytes>{B("next")});
    EXPECT_EQ(codec.DroppedFrames(), 2u);
}

TEST(FrameCodec, HandlerMayFeedMoreFramesFromInside)
{
    // A frame handler that waits for a reply pumps the event loop, which reads more bytes into
    // the same codec. Frames must still come out once each, whole and in wire order.
    TFrameCodec codec(true);
    Bytes second = Frame(B("second"), true);
    Bytes third = Frame(B("third"), true);
    Bytes first = Concat({Frame(B("first"), true), Bytes(third.begin(), third.begin() + 4)});
    std::vector<std::string> seen;
    std::function<void(const uint8_t *, size_t)> handler = [&](const uint8_t *d, size_t n) {
        seen.emplace_back(d, d + n);
        if (seen.size() == 1) {
            codec.Feed(third.data() + 4, third.size() - 4, handler);
            codec.Feed(second.data(), second.size(), handler);
        }
    };
    codec.Feed(first.data(), first.size(), handler);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third", "second"}));
    EXPECT_EQ(codec.Pending(), 0u);
}

TEST(FrameCodec, ResetForgetsPartialFrame)
{
    TFrameCodec codec(false);
    Bytes part = B("half a fra");
    codec.Append(part.data(), part.size());
    codec.Reset();
    EXPECT_EQ(Split(codec, B("meSendOKnewSendOK"), 4), (std::vector<Bytes>{B("me"), B("new")}));
}

TEST(FrameHeader, TradingAndQuoteHeadersRoundTrip)
{
    Bytes payload = B("payload");
    Bytes t = EncodeTradingFrame(0x89abcdefu, int16_t(-1), payload.data(), payload.size());
    EXPECT_EQ(Bytes(t.begin(), t.begin() + 6), (Bytes{0xef, 0xcd, 0xab, 0x89, 0xff, 0xff}));
    TTradingFrame tf;
    ASSERT_TRUE(DecodeTradingFrame(t.data(), t.size(), tf));
    EXPECT_EQ(tf.RequestId, 0x89abcdefu);
    EXPECT_EQ(tf.Code, -1);
    EXPECT_EQ(Bytes(tf.Payload, tf.Payload + tf.PayloadSize), payload);
    ASSERT_TRUE(DecodeTradingFrame(t.data(), 6, tf));
    EXPECT_EQ(tf.PayloadSize, 0u);
    EXPECT_FALSE(DecodeTradingFrame(t.data(), 5, tf));

    Bytes q = EncodeQuoteFrame(401, payload.data(), payload.size());
    EXPECT_EQ(Bytes(q.begin(), q.begin() + 5), (Bytes{0x91, 0x01, 0, 0, 0}));
    TQuoteFrame qf;
    ASSERT_TRUE(DecodeQuoteFrame(q.data(), q.size(), qf));
    EXPECT_EQ(qf.Code, 401);
    EXPECT_EQ(Bytes(qf.Payload, qf.Payload + qf.PayloadSize), payload);
    ASSERT_TRUE(DecodeQuoteFrame(q.data(), 5, qf));
    EXPECT_EQ(qf.PayloadSize, 0u);
    EXPECT_FALSE(DecodeQuoteFrame(q.data(), 4, qf));
}

} // namespace
} // namespace orv
