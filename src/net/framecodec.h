#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// The frame layer shared by every connection, client and server side alike.
//
// The byte stream in each direction is a sequence of frames, each followed by the ASCII
// delimiter "SendOK". The delimiter is not escaped: a frame ends at its first occurrence. With
// compression on, the bytes of a frame are its uncompressed size (4 bytes, little-endian) and
// one zlib stream of the frame.
//
// TFrameCodec collects received bytes and hands out whole frames, inflated when compression is
// on. It owns no socket and no Qt object, so a test, a fuzzer or a server can drive it.
//
// Bad input never stalls the stream:
// - a frame that cannot be inflated, or inflates to a size other than its prefix, is dropped
//   with a log line and the codec carries on with the next frame;
// - a frame longer than the size cap is dropped with a log line; a pending frame is dropped as
//   soon as it passes the cap, and its bytes still to come are skipped up to the next delimiter.
// With compression on, an empty frame and a frame holding a lone carriage return (the
// keep-alive "\rSendOK") carry no data and are skipped silently.
//
// The codec is re-entrant in the way the event loop needs it: Next() takes one whole frame out
// before returning it, so a frame handler may append and take further frames from inside.
class TFrameCodec
{
public:
    static constexpr const char Delimiter[] = "SendOK";
    static constexpr size_t DelimiterSize = 6;
    static constexpr size_t DefaultMaxFrameSize = size_t(64) << 20;

    explicit TFrameCodec(bool compress = false, size_t maxFrameSize = DefaultMaxFrameSize);

    bool Compress() const { return m_compress; }
    void SetCompress(bool on) { m_compress = on; }
    size_t MaxFrameSize() const { return m_maxFrameSize; }

    // Adds received bytes. Enforces the size cap on the trailing partial frame at once, so that
    // memory stays bounded even when nobody takes frames out.
    void Append(const uint8_t *data, size_t size);
    // Takes the next whole frame out (inflated when compressing). False when no complete frame
    // is left. Corrupt frames are dropped inside and never returned.
    bool Next(std::vector<uint8_t> &frame);
    // Append, then hand every complete frame to `onFrame` in order.
    using FrameHandler = std::function<void(const uint8_t *data, size_t size)>;
    void Feed(const uint8_t *data, size_t size, const FrameHandler &onFrame);

    // Forgets every byte received so far (a new connection starts clean).
    void Reset();
    // Bytes held: complete frames not yet taken plus the partial frame.
    size_t Pending() const { return m_buf.size() - m_head; }
    uint64_t DroppedFrames() const { return m_dropped; }
    // What the last dropped frame was ("a corrupt compressed frame of 40 bytes"); empty when
    // none was dropped.
    const std::string &LastDropReason() const { return m_lastDrop; }

    // The wire form of one outgoing frame: compressed when asked (an empty frame never is),
    // followed by the delimiter. Throws EStreamError only when zlib cannot compress.
    static std::vector<uint8_t> BuildFrame(const uint8_t *data, size_t size, bool compress);
    // The same, appended to `out` (to batch several frames into one write).
    static void AppendFrame(std::vector<uint8_t> &out, const uint8_t *data, size_t size,
                            bool compress);

private:
    size_t FindDelimiter(size_t from, size_t to) const;
    void ScanNewBytes(size_t oldEnd);
    void Compact();
    void Drop(const std::string &logLine, std::string reason);

    bool m_compress;
    size_t m_maxFrameSize;
    std::vector<uint8_t> m_buf;
    size_t m_head = 0;         // start of the oldest frame not yet taken
    size_t m_partial = 0;      // start of the frame whose delimiter has not arrived
    bool m_discarding = false; // skipping the rest of an over-long frame
    uint64_t m_dropped = 0;
    std::string m_lastDrop;
};

} // namespace orv
