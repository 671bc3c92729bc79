// The frame splitter and inflater fed with arbitrary byte streams in arbitrary pieces.
//
// Byte 0 picks the mode and options, byte 1 seeds the piece sizes, the rest is the data.
// Raw mode feeds the data as a received stream; framed mode cuts the data into frame contents
// at 0xFF bytes, sends them through BuildFrame and checks that exactly those contents come out.
#include "core/debuglog.h"
#include "net/framecodec.h"
#include "net/frameheader.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace orv;

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void QuietLog(std::string_view, void *) {}

bool ContainsDelimiter(const std::vector<uint8_t> &bytes, size_t upTo)
{
    std::string_view s(reinterpret_cast<const char *>(bytes.data()), upTo);
    return s.find(TFrameCodec::Delimiter) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetLogFileName("/dev/null");
    SetLogSink(&QuietLog, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool compress = data[0] & 1;
    const bool framed = data[0] & 2;
    const size_t cap = (data[0] & 4) ? 64 : TFrameCodec::DefaultMaxFrameSize;
    unsigned seed = data[1];
    data += 2;
    size_t len = size - 2;

    std::vector<uint8_t> wire;
    std::vector<std::vector<uint8_t>> expected;
    bool exact = framed;
    if (framed) {
        size_t start = 0;
        for (size_t i = 0; i <= len; ++i) {
            if (i < len && data[i] != 0xFF)
                continue;
            std::vector<uint8_t> content(data + start, data + i);
            start = i + 1;
            size_t before = wire.size();
            TFrameCodec::AppendFrame(wire, content.data(), content.size(), compress);
            std::vector<uint8_t> one(wire.begin() + std::ptrdiff_t(before), wire.end());
            // A delimiter inside a frame's bytes cuts it short: the protocol allows that, so
            // the output can only be compared when no frame holds one.
            if (ContainsDelimiter(one, one.size() - TFrameCodec::DelimiterSize) ||
                one.size() - TFrameCodec::DelimiterSize > cap || content.size() > cap)
                exact = false;
            if (!compress || !content.empty())
                expected.push_back(std::move(content));
        }
        // "SendOK" has no border (no prefix equal to a suffix), so a delimiter can never form
        // across the end of a frame and the delimiter that follows it.
    } else {
        wire.assign(data, data + len);
    }

    TFrameCodec codec(compress, cap);
    std::vector<std::vector<uint8_t>> frames;
    size_t at = 0;
    while (at < wire.size()) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 97;
        piece = std::min(piece, wire.size() - at);
        codec.Append(wire.data() + at, piece);
        at += piece;
        // Memory stays bounded by the cap plus what is still to be taken out.
        std::vector<uint8_t> frame;
        while (codec.Next(frame)) {
            Check(frame.size() <= cap);
            TTradingFrame t;
            if (DecodeTradingFrame(frame.data(), frame.size(), t))
                Check(t.PayloadSize + TradingHeaderSize == frame.size());
            TQuoteFrame q;
            if (DecodeQuoteFrame(frame.data(), frame.size(), q))
                Check(q.PayloadSize + QuoteHeaderSize == frame.size());
            frames.push_back(frame);
        }
        Check(codec.Pending() <= cap + piece + TFrameCodec::DelimiterSize);
    }
    if (exact)
        Check(frames == expected);
    return 0;
}
