#pragma once

#include "core/fieldtable.h"
#include "core/stream.h"

#include <cstdint>
#include <string>

namespace orv {

class TCollectionItemEx;
class TCollectionEx;

// Encodes and decodes records on its own memory stream. Every operation creates a fresh
// serializer; they are never shared.
class TSerializer
{
public:
    virtual ~TSerializer() = default;

    TMemoryStream &Stream() { return m_stream; }

    virtual void WriteOrdinal(FieldKind width, int64_t value);
    virtual void WriteInt64(int64_t value);
    virtual void WriteEnum(int64_t value);
    virtual void WriteWideString(const std::u16string &s);
    virtual void WriteString(const std::string &s);
    virtual void WriteDouble(double v) { WriteFloat(FieldKind::Double, v); }
    virtual void WriteFloat(FieldKind kind, double v);

    virtual int64_t ReadOrdinal(FieldKind width);
    virtual int64_t ReadInt64();
    virtual int64_t ReadEnum();
    virtual std::u16string ReadWideString(int32_t maxlen);
    virtual std::string ReadString(int32_t maxlen);
    virtual double ReadDouble() { return ReadFloat(FieldKind::Double); }
    virtual double ReadFloat(FieldKind kind);

    void WriteObject(const TCollectionItemEx &record);
    void ReadObject(TCollectionItemEx &record);

    bool ReadObjectFromBuf(TCollectionItemEx &record, const uint8_t *buf, uint32_t &consumed,
                           uint32_t len);
    bool WriteObjectToBuf(const TCollectionItemEx &record, uint8_t *buf, int &written, int maxlen);
    bool WriteObjectToStream(const TCollectionItemEx &record, TMemoryStream &stream);

    bool LoadFromFile(TCollectionEx &collection, const std::string &path);
    bool LoadFromStream(TCollectionEx &collection, TMemoryStream &stream);
    // Replaces the file; throws EStreamError("Cannot create file ...") when it cannot be written.
    bool SaveToFile(TCollectionEx &collection, const std::string &path);

private:
    TMemoryStream m_stream;
};

class TSerializerObj : public TSerializer
{};
class TSerializerCollection : public TSerializer
{};

// x87 80-bit extended conversions used by the Extended field kind (portable, no long double).
void DoubleToExtended(double v, uint8_t out[10]);
double ExtendedToDouble(const uint8_t in[10]);
// Rounds to the nearest integer with halves to even; NaN and out-of-range give INT64_MIN.
int64_t RoundHalfEven64(double v);

} // namespace orv
