/*
 * Encodes records field by field into a little-endian byte layout, decodes them back, and loads or
 * saves whole collections. WriteObject and ReadObject walk a record's fields in wire order and
 * hand each kind to a typed Write or Read method on the private memory stream. The buffer, stream
 * and file entry points reset or fill that stream, run one walker, then copy bytes out or report
 * the bytes consumed. Exceptions from the stream become a false result, except in SaveToFile,
 * which throws.
 */
#include "core/serializer.h"

#include "core/collection.h"
#include "core/collectionitem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace orv {

// Both bounds are 2^63. Values from -2^63 inclusive to 2^63 exclusive fit int64_t, so the cast is
// defined; other values, NaN and infinity map to INT64_MIN.
int64_t RoundHalfEven64(double v)
{
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    // So 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, unless the floating-point rounding mode was
    // changed.
    double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    return static_cast<int64_t>(r);
}

// The 10 bytes are an 8-byte mantissa with an explicit integer bit at bit 63, then a word with the
// sign in bit 15 and a 15-bit exponent biased by 16383 instead of 1023. Zero keeps only its sign.
void DoubleToExtended(double v, uint8_t out[10])
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    int exp = int((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mant = 0;
    uint16_t e = 0;
    // Infinity and NaN keep the all-ones exponent, and the fraction moves to bits 62..11, so a NaN
    // payload survives.
    if (exp == 0x7FF) {
        e = 0x7FFF;
        mant = (uint64_t(1) << 63) | (frac << 11);
    } else if (exp == 0) {
        if (frac != 0) { // subnormal double: normalise into the wider exponent range
            int shift = 0;
            while (!(frac & (uint64_t(1) << 52))) {
                frac <<= 1;
                ++shift;
            }
            // Example: the smallest subnormal has frac 1 and needs shift 52, so e = 1 - 1023 - 52
            // + 16383 = 15309, which is 2^-1074.
            e = uint16_t(1 - 1023 - shift + 16383);
            mant = frac << 11;
        }
    } else {
        // 1.0 has exponent 1023 and fraction 0, giving e 16383 and mant 0x8000000000000000.
        e = uint16_t(exp - 1023 + 16383);
        mant = (uint64_t(1) << 63) | (frac << 11);
    }
    std::memcpy(out, &mant, 8);
    uint16_t se = uint16_t(sign | e);
    std::memcpy(out + 8, &se, 2);
}

double ExtendedToDouble(const uint8_t in[10])
{
    uint64_t mant;
    uint16_t se;
    std::memcpy(&mant, in, 8);
    std::memcpy(&se, in + 8, 2);
    bool neg = se & 0x8000;
    int e = se & 0x7FFF;
    // Under the all-ones exponent, a non-zero fraction is NaN and the bare integer bit is
    // infinity. Other values are mant x 2^(e - 16383 - 63), so mant 2^63 with e 16383 gives 1.0,
    // and negative zero comes back as -0.0.
    double r;
    if (e == 0x7FFF)
        r = (mant << 1) ? std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::infinity();
    else if (e == 0 && mant == 0)
        r = 0.0;
    else
        r = std::ldexp(double(mant), e - 16383 - 63);
    return neg ? -r : r;
}

// Keeps the low bytes for the width: 4 for Int32, UInt32 and any other kind. For example, -1 as
// Int16 is written as FF FF.
void TSerializer::WriteOrdinal(FieldKind width, int64_t value)
{
    switch (width) {
    case FieldKind::Int8:
    case FieldKind::UInt8:
        m_stream.WriteLE<uint8_t>(uint8_t(value));
        break;
    case FieldKind::Int16:
    case FieldKind::UInt16:
        m_stream.WriteLE<uint16_t>(uint16_t(value));
        break;
    default:
        m_stream.WriteLE<uint32_t>(uint32_t(value));
        break;
    }
}

void TSerializer::WriteInt64(int64_t value)
{
    m_stream.WriteLE<int64_t>(value);
}

// The low byte fills a 4-byte slot, so 300 is stored and read back as 44.
void TSerializer::WriteEnum(int64_t value)
{
    m_stream.WriteLE<uint32_t>(uint32_t(uint8_t(value)));
}

// The prefix counts UTF-16 code units, not bytes, and no terminator follows.
void TSerializer::WriteWideString(const std::u16string &s)
{
    m_stream.WriteLE<int32_t>(int32_t(s.size()));
    for (char16_t c : s)
        m_stream.WriteLE<uint16_t>(uint16_t(c));
}

void TSerializer::WriteString(const std::string &s)
{
    m_stream.WriteLE<int32_t>(int32_t(s.size()));
    m_stream.Write(s.data(), s.size());
}

// Currency is fixed-point with four decimals: 1.23456 becomes 12345.6, rounds to 12346 and reads
// back as 1.2346.
void TSerializer::WriteFloat(FieldKind kind, double v)
{
    switch (kind) {
    case FieldKind::Single:
        m_stream.WriteLE<float>(float(v));
        break;
    case FieldKind::Extended: {
        uint8_t ext[10];
        DoubleToExtended(v, ext);
        m_stream.Write(ext, 10);
        break;
    }
    case FieldKind::Comp:
        m_stream.WriteLE<int64_t>(RoundHalfEven64(v));
        break;
    case FieldKind::Currency:
        m_stream.WriteLE<int64_t>(RoundHalfEven64(v * 10000.0));
        break;
    default: // Double and DateTime
        m_stream.WriteLE<double>(v);
        break;
    }
}

// Signed widths sign-extend and unsigned ones zero-extend, so byte FF reads as -1 for Int8 and 255
// for UInt8. Other kinds take the signed 4-byte path.
int64_t TSerializer::ReadOrdinal(FieldKind width)
{
    switch (width) {
    case FieldKind::Int8:
        return m_stream.ReadLE<int8_t>();
    case FieldKind::UInt8:
        return m_stream.ReadLE<uint8_t>();
    case FieldKind::Int16:
        return m_stream.ReadLE<int16_t>();
    case FieldKind::UInt16:
        return m_stream.ReadLE<uint16_t>();
    case FieldKind::UInt32:
        return m_stream.ReadLE<uint32_t>();
    default:
        return m_stream.ReadLE<int32_t>();
    }
}

int64_t TSerializer::ReadInt64()
{
    return m_stream.ReadLE<int64_t>();
}

int64_t TSerializer::ReadEnum()
{
    return m_stream.ReadLE<uint32_t>() & 0xFF; // only the low byte carries the ordinal
}

namespace {

[[noreturn]] void ThrowInvalidLength(int32_t n)
{
    char text[64];
    std::snprintf(text, sizeof text, "Stream read error: Invalid string length \"%d", n);
    throw EStreamError(text);
}

} // namespace

// A negative maxlen, as ReadObject passes, removes the length limit; a prefix above maxlen throws.
std::string TSerializer::ReadString(int32_t maxlen)
{
    int32_t n = m_stream.ReadLE<int32_t>();
    // The bound is the whole stream's size, not what is left; a length that passes it but
    // exceeds the remaining bytes still fails on the read itself.
    if ((maxlen < 0 || maxlen >= n) && int64_t(m_stream.Size()) >= int64_t(n)) {
        std::string s;
        if (n > 0)
            m_stream.ReadInto(s, size_t(n));
        return s;
    }
    ThrowInvalidLength(n);
}

std::u16string TSerializer::ReadWideString(int32_t maxlen)
{
    int32_t n = m_stream.ReadLE<int32_t>();
    if ((maxlen < 0 || maxlen >= n) && int64_t(m_stream.Size()) >= 2 * int64_t(n)) {
        std::u16string s;
        if (n > 0) {
            // Checked against the bytes left before resize, so an oversized prefix throws before
            // any allocation of n units.
            if (size_t(n) * 2 > m_stream.Remaining())
                throw EStreamError("Stream read error");
            s.resize(size_t(n));
            for (int32_t i = 0; i < n; ++i)
                s[size_t(i)] = char16_t(m_stream.ReadLE<uint16_t>());
        }
        return s;
    }
    ThrowInvalidLength(n);
}

double TSerializer::ReadFloat(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Single:
        return m_stream.ReadLE<float>();
    case FieldKind::Extended: {
        uint8_t ext[10];
        m_stream.Read(ext, 10);
        return ExtendedToDouble(ext);
    }
    case FieldKind::Comp:
        return double(m_stream.ReadLE<int64_t>());
    case FieldKind::Currency:
        return double(m_stream.ReadLE<int64_t>()) / 10000.0;
    default:
        return m_stream.ReadLE<double>();
    }
}

// Fields carry no tags, so ReadObject must walk the same WireOrder and kinds to decode them. Other
// fields take no bytes.
void TSerializer::WriteObject(const TCollectionItemEx &record)
{
    for (const FieldDef &f : record.Fields().WireOrder()) {
        switch (f.kind) {
        case FieldKind::Int8:
        case FieldKind::UInt8:
        case FieldKind::Int16:
        case FieldKind::UInt16:
        case FieldKind::Int32:
        case FieldKind::UInt32:
            WriteOrdinal(f.kind, f.access->GetInt(record));
            break;
        case FieldKind::Int64:
            WriteInt64(f.access->GetInt(record));
            break;
        case FieldKind::Enum:
            WriteEnum(f.access->GetInt(record));
            break;
        case FieldKind::DateTime:
        case FieldKind::Double:
        case FieldKind::Single:
        case FieldKind::Extended:
        case FieldKind::Comp:
        case FieldKind::Currency:
            WriteFloat(f.kind, f.access->GetFloat(record));
            break;
        case FieldKind::String:
            WriteString(f.access->GetStr(record));
            break;
        case FieldKind::WideString:
            WriteWideString(f.access->GetWStr(record));
            break;
        case FieldKind::Other:
            break;
        }
    }
}

// A short or invalid stream throws out of this loop, leaving the fields read so far stored in the
// record.
void TSerializer::ReadObject(TCollectionItemEx &record)
{
    for (const FieldDef &f : record.Fields().WireOrder()) {
        switch (f.kind) {
        case FieldKind::Int8:
        case FieldKind::UInt8:
        case FieldKind::Int16:
        case FieldKind::UInt16:
        case FieldKind::Int32:
        case FieldKind::UInt32:
            f.access->SetInt(record, ReadOrdinal(f.kind));
            break;
        case FieldKind::Int64:
            f.access->SetInt(record, ReadInt64());
            break;
        case FieldKind::Enum:
            f.access->SetInt(record, ReadEnum());
            break;
        case FieldKind::DateTime:
        case FieldKind::Double:
        case FieldKind::Single:
        case FieldKind::Extended:
        case FieldKind::Comp:
        case FieldKind::Currency:
            f.access->SetFloat(record, ReadFloat(f.kind));
            break;
        case FieldKind::String:
            f.access->SetStr(record, ReadString(-1));
            break;
        case FieldKind::WideString:
            f.access->SetWStr(record, ReadWideString(-1));
            break;
        case FieldKind::Other:
            break;
        }
    }
}

bool TSerializer::ReadObjectFromBuf(TCollectionItemEx &record, const uint8_t *buf,
                                    uint32_t &consumed, uint32_t len)
{
    // Decoding reads a view of the caller's bytes: the same bounds as a private copy (the
    // stream's size is `len`) without copying the rest of a large buffer for every record.
    m_stream = TMemoryStream::View(buf, len);
    try {
        ReadObject(record);
    } catch (const std::exception &) {
        m_stream.Clear();
        return false;
    }
    // consumed is set only on success. Clearing afterwards drops the view, so the stream no longer
    // points into buf.
    consumed = uint32_t(m_stream.Position());
    m_stream.Clear();
    return true;
}

// buf is touched only after the whole record is encoded and fits. For example, a 12-byte encoding
// with maxlen 10 returns false and leaves buf and written unchanged.
bool TSerializer::WriteObjectToBuf(const TCollectionItemEx &record, uint8_t *buf, int &written,
                                   int maxlen)
{
    m_stream.Clear();
    try {
        WriteObject(record);
    } catch (const std::exception &) {
        return false;
    }
    if (maxlen < 0 || m_stream.Size() > size_t(maxlen))
        return false;
    if (m_stream.Size())
        std::memcpy(buf, m_stream.Data(), m_stream.Size());
    written = int(m_stream.Size());
    return true;
}

// The bytes go in at the target's current position, overwriting from there.
bool TSerializer::WriteObjectToStream(const TCollectionItemEx &record, TMemoryStream &stream)
{
    m_stream.Clear();
    try {
        WriteObject(record);
    } catch (const std::exception &) {
        return false;
    }
    stream.Write(m_stream.Data(), m_stream.Size());
    m_stream.Clear();
    return true;
}

bool TSerializer::LoadFromFile(TCollectionEx &collection, const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    // fread returns 0 on both end of file and error, so a read error ends the loop and the bytes
    // read so far are still decoded.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    TMemoryStream s;
    s.Assign(std::move(bytes));
    return LoadFromStream(collection, s);
}

bool TSerializer::LoadFromStream(TCollectionEx &collection, TMemoryStream &stream)
{
    // The caller's stream is rewound and copied whole, so decoding always starts at its first
    // byte.
    stream.Rewind();
    m_stream.Clear();
    m_stream.Write(stream.Data(), stream.Size());
    m_stream.Rewind();
    TCollectionEx::LockGuard guard(collection);
    // Records are appended until every byte is used, so an empty stream adds none and returns
    // true.
    while (m_stream.Position() < m_stream.Size()) {
        TCollectionItemEx *item = collection.Add();
        try {
            ReadObject(*item);
        } catch (const std::exception &) {
            // Only the failing item is removed; records decoded before it stay in the collection.
            collection.Delete(collection.Count() - 1);
            return false;
        }
    }
    return true;
}

bool TSerializer::SaveToFile(TCollectionEx &collection, const std::string &path)
{
    m_stream.Clear();
    {
        // The lock covers encoding only and is released before the file is opened.
        TCollectionEx::LockGuard guard(collection);
        for (int i = 0; i < collection.Count(); ++i)
            WriteObject(*collection.Items(i));
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw EStreamError("Cannot create file \"" + path + "\"");
    size_t size = m_stream.Size();
    bool ok = size == 0 || std::fwrite(m_stream.Data(), 1, size, f) == size;
    // fclose is checked because buffered bytes are flushed there; either failure throws.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        throw EStreamError("Stream write error: \"" + path + "\"");
    return true;
}

} // namespace orv
