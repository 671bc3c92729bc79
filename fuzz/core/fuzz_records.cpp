// Feeds arbitrary bytes to every decoder of the record encoding and to the frame
// decompression. The first byte picks the decoder; the rest is its input. Besides the
// sanitizers' checks, each decoded value must encode and decode to the same bytes again.
#include "core/collection.h"
#include "core/collectionitem.h"
#include "core/compress.h"
#include "core/stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace orv;

// The four kinds the program's records use.
class TFuzzOrder : public TRecord<TFuzzOrder>
{
public:
    static constexpr const char *kClassName = "TFuzzOrder";
    int32_t BillID = 0;
    int32_t itype = 0;
    std::string Symbol;
    std::string Memo;
    double Lots = 0;
    double OpenTime = 0;

    static void DeclareFields(FieldTableBuilder<TFuzzOrder> &f)
    {
        f.Int("BillID", &TFuzzOrder::BillID)
            .Str("Symbol", &TFuzzOrder::Symbol)
            .Int("itype", &TFuzzOrder::itype)
            .Dbl("Lots", &TFuzzOrder::Lots)
            .Date("OpenTime", &TFuzzOrder::OpenTime)
            .Str("Memo", &TFuzzOrder::Memo);
    }
};

// Every other kind the encoding supports.
class TFuzzAllKinds : public TRecord<TFuzzAllKinds>
{
public:
    static constexpr const char *kClassName = "TFuzzAllKinds";
    int8_t a8 = 0;
    uint8_t b8 = 0;
    int16_t c16 = 0;
    uint16_t d16 = 0;
    uint32_t e32 = 0;
    int64_t f64 = 0;
    bool gEnum = false;
    float hSingle = 0;
    double iExt = 0;
    double jComp = 0;
    double kCurr = 0;
    std::u16string lWide;
    std::string mStr;

    static void DeclareFields(FieldTableBuilder<TFuzzAllKinds> &f)
    {
        f.Field("a8", FieldKind::Int8, &TFuzzAllKinds::a8)
            .Field("b8", FieldKind::UInt8, &TFuzzAllKinds::b8)
            .Field("c16", FieldKind::Int16, &TFuzzAllKinds::c16)
            .Field("d16", FieldKind::UInt16, &TFuzzAllKinds::d16)
            .Field("e32", FieldKind::UInt32, &TFuzzAllKinds::e32)
            .Field("f64", FieldKind::Int64, &TFuzzAllKinds::f64)
            .Field("gEnum", FieldKind::Enum, &TFuzzAllKinds::gEnum)
            .Field("hSingle", FieldKind::Single, &TFuzzAllKinds::hSingle)
            .Field("iExt", FieldKind::Extended, &TFuzzAllKinds::iExt)
            .Field("jComp", FieldKind::Comp, &TFuzzAllKinds::jComp)
            .Field("kCurr", FieldKind::Currency, &TFuzzAllKinds::kCurr)
            .Field("lWide", FieldKind::WideString, &TFuzzAllKinds::lWide)
            .Field("mStr", FieldKind::String, &TFuzzAllKinds::mStr);
    }
};

[[noreturn]] void Fail(const char *what)
{
    __builtin_trap();
    (void)what;
}

// Decoding what a record encodes gives a record that encodes to the same bytes.
template <class Rec>
void CheckRoundTrip(const Rec &rec)
{
    const std::vector<uint8_t> first = rec.Encode();
    if (first.size() != rec.EncodedSize())
        Fail("EncodedSize disagrees with Encode");
    Rec again;
    uint32_t consumed = 0;
    if (!first.empty()) {
        if (!again.ReadObjectFromBuf(first.data(), uint32_t(first.size()), consumed))
            Fail("an encoded record does not decode");
        if (consumed != first.size())
            Fail("decoding an encoded record left bytes over");
        if (again.Encode() != first)
            Fail("re-encoding changed the bytes");
    }
}

template <class Rec>
void FuzzRecord(const uint8_t *data, size_t size)
{
    Rec rec;
    uint32_t consumed = 0xFFFFFFFF;
    if (rec.ReadObjectFromBuf(data, uint32_t(size), consumed)) {
        if (consumed > size)
            Fail("consumed more than the input");
        CheckRoundTrip(rec);
    }
}

void FuzzList(const uint8_t *data, size_t size, uint8_t flags)
{
    const bool clear = flags & 1;
    const bool insertFirst = flags & 2;
    TCollectionOf<TFuzzOrder> list;
    TFuzzOrder *kept = list.AddNew(); // an item that must survive a read without clear
    kept->BillID = 4242;
    list.ReadFromBuf(data, uint32_t(size), clear, insertFirst);
    if (!clear) {
        const int index = insertFirst ? list.Count() - 1 : 0;
        if (list.Count() < 1 || list.At(index)->BillID != 4242)
            Fail("an existing item was lost");
    }
    if (size == 0 && list.Count() != (clear ? 0 : 1))
        Fail("an empty buffer changed the list");
    // Whatever was decoded encodes; a buffer of the exact size takes all of it.
    int total = 0;
    for (int i = 0; i < list.Count(); ++i)
        total += int(list.At(i)->EncodedSize());
    std::vector<uint8_t> out(size_t(total) + 1);
    int len = -1;
    if (!list.WriteToBuf(out.data(), total, len) || len != total)
        Fail("a decoded list does not encode into its own size");
}

void FuzzLoadStream(const uint8_t *data, size_t size)
{
    TCollectionOf<TFuzzAllKinds> list;
    TMemoryStream s;
    s.Write(data, size);
    list.LoadFromStream(s);
    for (int i = 0; i < list.Count(); ++i)
        CheckRoundTrip(*list.At(i));
}

void FuzzDecompress(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out;
    if (!DecompressBytes(data, size, out, size_t(1) << 20)) {
        // The stream form has no small cap: a hostile length prefix must still cost no more
        // memory than the data really inflates to.
        TMemoryStream stream;
        stream.Write(data, size);
        try {
            DecompressStream(stream);
        } catch (const EStreamError &) {
        }
        return;
    }
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    if (out.size() != declared)
        Fail("inflated size differs from the prefix");
    const std::vector<uint8_t> packed = CompressBytes(out.data(), out.size());
    std::vector<uint8_t> back;
    if (!DecompressBytes(packed.data(), packed.size(), back, size_t(1) << 20) || back != out)
        Fail("compression does not round-trip");

    TMemoryStream stream;
    stream.Write(data, size);
    DecompressStream(stream); // must not throw: the same bytes passed above
    if (stream.Size() != out.size() || stream.Position() != 0 ||
        (!out.empty() && std::memcmp(stream.Data(), out.data(), out.size()) != 0))
        Fail("DecompressStream disagrees with DecompressBytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode % 5) {
    case 0:
        FuzzRecord<TFuzzOrder>(data, size);
        break;
    case 1:
        FuzzRecord<TFuzzAllKinds>(data, size);
        break;
    case 2:
        FuzzList(data, size, uint8_t(mode >> 3));
        break;
    case 3:
        FuzzLoadStream(data, size);
        break;
    case 4:
        FuzzDecompress(data, size);
        break;
    }
    return 0;
}
