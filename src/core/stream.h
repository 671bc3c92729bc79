#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv {

// Raised when a stream is read past its end or a read finds impossible data.
class EStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A growable in-memory byte stream with a position, or a read-only view of caller memory.
// Records are encoded into and decoded from it; the frame codec compresses it in place.
class TMemoryStream
{
public:
    TMemoryStream() = default;
    // A read-only view: no copy is made; the caller keeps `data` alive while the view is used.
    static TMemoryStream View(const uint8_t *data, size_t size);

    size_t Size() const { return m_view ? m_viewSize : m_buf.size(); }
    size_t Position() const { return m_pos; }
    void SetPosition(size_t pos) { m_pos = pos > Size() ? Size() : pos; }
    size_t Remaining() const { return Size() - m_pos; }
    const uint8_t *Data() const { return m_view ? m_view : m_buf.data(); }

    void Clear();
    void Rewind() { m_pos = 0; }
    void Write(const void *p, size_t n);
    void Read(void *p, size_t n);  // all n bytes or EStreamError("Stream read error")
    void ReadInto(std::string &s, size_t n);
    std::vector<uint8_t> &Bytes();  // the owned buffer (never valid on a view)
    void Assign(std::vector<uint8_t> bytes);

    template <class T>
    void WriteLE(T v)
    {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T)); // little-endian hosts only (checked at build time)
        Write(b, sizeof(T));
    }
    template <class T>
    T ReadLE()
    {
        T v;
        Read(&v, sizeof(T));
        return v;
    }

private:
    std::vector<uint8_t> m_buf;
    const uint8_t *m_view = nullptr;
    size_t m_viewSize = 0;
    size_t m_pos = 0;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire format is little-endian");

} // namespace orv
