#include "net/framecodec.h"

#include "core/compress.h"
#include "core/debuglog.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// Compact the buffer once this many taken bytes sit in front of the unread ones.
constexpr size_t CompactThreshold = size_t(1) << 16;

} // namespace

TFrameCodec::TFrameCodec(bool compress, size_t maxFrameSize)
    : m_compress(compress), m_maxFrameSize(std::max<size_t>(maxFrameSize, DelimiterSize))
{
}

void TFrameCodec::Reset()
{
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_head = 0;
    m_partial = 0;
    m_discarding = false;
}

size_t TFrameCodec::FindDelimiter(size_t from, size_t to) const
{
    const uint8_t *base = m_buf.data();
    const uint8_t *p = base + from;
    const uint8_t *end = base + to;
    while (size_t(end - p) >= DelimiterSize) {
        const void *s = std::memchr(p, 'S', size_t(end - p) - (DelimiterSize - 1));
        if (!s)
            return std::string::npos;
        p = static_cast<const uint8_t *>(s);
        if (std::memcmp(p + 1, Delimiter + 1, DelimiterSize - 1) == 0)
            return size_t(p - base);
        ++p;
    }
    return std::string::npos;
}

void TFrameCodec::Append(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    size_t oldEnd = m_buf.size();
    m_buf.insert(m_buf.end(), data, data + size);
    ScanNewBytes(oldEnd);
}

void TFrameCodec::ScanNewBytes(size_t oldEnd)
{
    // A delimiter may straddle the old end: look back DelimiterSize - 1 bytes.
    size_t from =
        std::max(m_partial, oldEnd >= DelimiterSize - 1 ? oldEnd - (DelimiterSize - 1) : size_t(0));
    for (;;) {
        size_t pos = FindDelimiter(from, m_buf.size());
        if (pos == std::string::npos)
            break;
        if (m_discarding) {
            // The tail of an over-long frame ends here; forget it.
            m_buf.erase(m_buf.begin() + std::ptrdiff_t(m_partial),
                        m_buf.begin() + std::ptrdiff_t(pos + DelimiterSize));
            m_discarding = false;
            from = m_partial;
            continue;
        }
        m_partial = pos + DelimiterSize;
        from = m_partial;
    }

    size_t partialSize = m_buf.size() - m_partial;
    // The partial may end in the first bytes of its delimiter; only beyond those is the frame
    // itself certainly over the cap.
    if (!m_discarding && partialSize > m_maxFrameSize + DelimiterSize - 1) {
        Drop("TFrameCodec: frame over " + std::to_string(m_maxFrameSize) + " bytes dropped",
             "a frame over " + std::to_string(m_maxFrameSize) + " bytes");
        m_discarding = true;
    }
    if (m_discarding && partialSize > DelimiterSize - 1) {
        // Keep only the bytes that may begin the delimiter that ends the skipped frame.
        m_buf.erase(m_buf.begin() + std::ptrdiff_t(m_partial),
                    m_buf.end() - std::ptrdiff_t(DelimiterSize - 1));
    }
}

void TFrameCodec::Drop(const std::string &logLine, std::string reason)
{
    WriteLog(logLine);
    m_lastDrop = std::move(reason);
    ++m_dropped;
}

void TFrameCodec::Compact()
{
    if (m_head == m_buf.size()) {
        m_buf.clear();
        m_head = 0;
        m_partial = 0;
    } else if (m_head >= CompactThreshold && m_head * 2 >= m_buf.size()) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(m_head));
        m_partial -= m_head;
        m_head = 0;
    }
}

bool TFrameCodec::Next(std::vector<uint8_t> &frame)
{
    while (m_head < m_partial) {
        size_t pos = FindDelimiter(m_head, m_partial);
        if (pos == std::string::npos) // cannot happen: m_partial follows a delimiter
            break;
        const uint8_t *raw = m_buf.data() + m_head;
        size_t rawSize = pos - m_head;
        m_head = pos + DelimiterSize;

        if (rawSize > m_maxFrameSize) {
            // Arrived whole in one read, but over the cap all the same: the outcome must not
            // depend on how the stream was cut into reads.
            Drop("TFrameCodec: frame over " + std::to_string(m_maxFrameSize) + " bytes dropped",
                 "a frame over " + std::to_string(m_maxFrameSize) + " bytes");
            continue;
        }
        if (!m_compress) {
            frame.assign(raw, raw + rawSize);
            Compact();
            return true;
        }
        if (rawSize == 0 || (rawSize == 1 && raw[0] == '\r'))
            continue; // keep-alive
        if (DecompressBytes(raw, rawSize, frame, m_maxFrameSize)) {
            Compact();
            return true;
        }
        uint32_t announced = 0;
        if (rawSize >= 4)
            std::memcpy(&announced, raw, 4); // little-endian on every platform we build for
        Drop("TFrameCodec: corrupt compressed frame dropped Len=" + std::to_string(rawSize),
             rawSize >= 4 && announced > m_maxFrameSize
                 ? "a compressed frame announcing " + std::to_string(announced) +
                       " bytes, over the limit of " + std::to_string(m_maxFrameSize)
                 : "a corrupt compressed frame of " + std::to_string(rawSize) + " bytes");
    }
    frame.clear();
    Compact();
    return false;
}

void TFrameCodec::Feed(const uint8_t *data, size_t size, const FrameHandler &onFrame)
{
    Append(data, size);
    std::vector<uint8_t> frame;
    while (Next(frame))
        onFrame(frame.data(), frame.size());
}

void TFrameCodec::AppendFrame(std::vector<uint8_t> &out, const uint8_t *data, size_t size,
                              bool compress)
{
    if (compress && size > 0) {
        std::vector<uint8_t> packed = CompressBytes(data, size);
        out.insert(out.end(), packed.begin(), packed.end());
    } else if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    out.insert(out.end(), Delimiter, Delimiter + DelimiterSize);
}

std::vector<uint8_t> TFrameCodec::BuildFrame(const uint8_t *data, size_t size, bool compress)
{
    std::vector<uint8_t> out;
    AppendFrame(out, data, size, compress);
    return out;
}

} // namespace orv
