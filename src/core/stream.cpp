/*
 * Backs TMemoryStream with either an owned byte vector or a borrowed read-only view, both sharing
 * one position. Reads throw EStreamError when fewer bytes remain than requested.
 */
#include "core/stream.h"

namespace orv {

TMemoryStream TMemoryStream::View(const uint8_t *data, size_t size)
{
    TMemoryStream s;
    s.m_view = data;
    s.m_viewSize = data ? size : 0;
    return s;
}

void TMemoryStream::Clear()
{
    m_buf.clear();
    m_view = nullptr;
    m_viewSize = 0;
    m_pos = 0;
}

void TMemoryStream::Write(const void *p, size_t n)
{
    // A view is read-only; Clear or Assign turns the stream back into an owned buffer.
    if (m_view)
        throw EStreamError("Stream write error");
    if (n == 0)
        return;
    // Writing before the end overwrites in place and grows the buffer only past its end.
    if (m_pos + n > m_buf.size())
        m_buf.resize(m_pos + n);
    std::memcpy(m_buf.data() + m_pos, p, n);
    m_pos += n;
}

void TMemoryStream::Read(void *p, size_t n)
{
    if (n > Remaining())
        throw EStreamError("Stream read error");
    if (n)
        std::memcpy(p, Data() + m_pos, n);
    m_pos += n;
}

void TMemoryStream::ReadInto(std::string &s, size_t n)
{
    if (n > Remaining())
        throw EStreamError("Stream read error");
    s.assign(reinterpret_cast<const char *>(Data() + m_pos), n);
    m_pos += n;
}

std::vector<uint8_t> &TMemoryStream::Bytes()
{
    // Copies a view into the owned buffer first, so the returned vector holds the same bytes.
    if (m_view) {
        m_buf.assign(m_view, m_view + m_viewSize);
        m_view = nullptr;
        m_viewSize = 0;
    }
    return m_buf;
}

void TMemoryStream::Assign(std::vector<uint8_t> bytes)
{
    m_view = nullptr;
    m_viewSize = 0;
    m_buf = std::move(bytes);
    m_pos = 0;
}

} // namespace orv
