/*
 * Tests the record framework: field tables built by DeclareFields, the sorted wire order, binary
 * encoding of each field kind, string length checks, lists read from and written to buffers and
 * files, copying by field name, and the in-memory data set. A record derives from TRecord<Self> or
 * TRecord<Self, Parent>. Encode writes the fields in wire order, and ReadObjectFromBuf reads them
 * back and reports the bytes it used. The helpers build the expected byte buffers. LogCapture
 * sends log text to a vector so a test can check the exact message.
 */
#include "core/collection.h"
#include "core/dataset.h"
#include "core/debuglog.h"
#include "core/serializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace orv;

namespace {

// The query record of the account queries, declared in its own field order.
class QueryRec : public TRecord<QueryRec>
{
public:
    static constexpr const char *kClassName = "QueryRec";
    // These names are declared in an order different from the case-folded sort, which the first
    // WireOrder test relies on.
    int32_t CustId = 0, CompId = 0, CustiType = 0, BillState = 0;
    std::string Symbol, subCust;
    double dtStart = 0, dtEnd = 0;
    static void DeclareFields(FieldTableBuilder<QueryRec> &f)
    {
        f.Int("CustId", &QueryRec::CustId).Int("CompId", &QueryRec::CompId);
        f.Int("CustiType", &QueryRec::CustiType).Int("BillState", &QueryRec::BillState);
        f.Str("Symbol", &QueryRec::Symbol).Str("subCust", &QueryRec::subCust);
        f.Date("dtStart", &QueryRec::dtStart).Date("dtEnd", &QueryRec::dtEnd);
    }
};

class NameRec : public TRecord<NameRec>
{
public:
    static constexpr const char *kClassName = "NameRec";
    int32_t Id = 0;
    std::string Name;
    static void DeclareFields(FieldTableBuilder<NameRec> &f)
    {
        f.Int("Id", &NameRec::Id).Str("Name", &NameRec::Name);
    }
};

// A derived record inherits its parent's fields and adds its own.
class NameRecEx : public TRecord<NameRecEx, NameRec>
{
public:
    static constexpr const char *kClassName = "NameRecEx";
    double Amount = 0;
    static void DeclareFields(FieldTableBuilder<NameRecEx> &f)
    {
        f.Dbl("Amount", &NameRecEx::Amount);
    }
};

// The underlying type is one byte, but as an Enum field it still takes four bytes on the wire.
enum class Side : uint8_t { Sell, Buy };

// Every encodable kind, for the encoding table.
class AllKinds : public TRecord<AllKinds>
{
public:
    static constexpr const char *kClassName = "AllKinds";
    // The names a8 through o already sort in order, so wire order equals declaration order, and
    // both the size sum and the byte offsets below follow the declarations.
    int8_t a8 = 0;
    uint16_t b16 = 0;
    int32_t c32 = 0;
    int64_t d64 = 0;
    bool e = false;
    Side f = Side::Sell;
    double g = 0, h = 0, i = 0, j = 0, k = 0;
    float l = 0;
    std::string m;
    std::u16string n;
    char o = 0;
    static void DeclareFields(FieldTableBuilder<AllKinds> &t)
    {
        t.Field("a8", FieldKind::Int8, &AllKinds::a8);
        t.Field("b16", FieldKind::UInt16, &AllKinds::b16);
        t.Field("c32", FieldKind::Int32, &AllKinds::c32);
        t.Field("d64", FieldKind::Int64, &AllKinds::d64);
        t.Field("e", FieldKind::Enum, &AllKinds::e);
        t.Field("f", FieldKind::Enum, &AllKinds::f);
        t.Field("g", FieldKind::DateTime, &AllKinds::g);
        t.Field("h", FieldKind::Double, &AllKinds::h);
        t.Field("i", FieldKind::Extended, &AllKinds::i);
        t.Field("j", FieldKind::Comp, &AllKinds::j);
        t.Field("k", FieldKind::Currency, &AllKinds::k);
        t.Field("l", FieldKind::Single, &AllKinds::l);
        t.Field("m", FieldKind::String, &AllKinds::m);
        t.Field("n", FieldKind::WideString, &AllKinds::n);
        t.Field("o", FieldKind::Other, &AllKinds::o);
    }
};

using NameList = TCollectionOf<NameRec>;

// Collects field names in the order Encode writes them.
std::vector<std::string> WireNames(const TCollectionItemEx &r)
{
    std::vector<std::string> out;
    for (const FieldDef &f : r.Fields().WireOrder())
        out.push_back(f.name);
    return out;
}

// Copies the int's bytes in host order; for example, Le32(-5) on a little-endian host gives FB FF
// FF FF.
std::vector<uint8_t> Le32(int32_t v)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Bytes(const std::string &s)
{
    return {s.begin(), s.end()};
}

struct LogCapture
{
    std::vector<std::string> lines;
    LogCapture()
    {
        // File output goes to /dev/null while the sink receives each message. The captureless
        // lambda reaches this object through the context pointer.
        SetLogFileName("/dev/null");
        SetLogSink([](std::string_view m,
                      void *c) { static_cast<LogCapture *>(c)->lines.emplace_back(m); },
                   this);
    }
    ~LogCapture()
    {
        // Removing the sink before this object dies keeps the sink from holding a dangling
        // context.
        SetLogSink(nullptr, nullptr);
        SetLogFileName("");
    }
};

} // namespace

TEST(WireOrder, FoldsCaseAndSortsUnderscoreAfterLetters)
{
    // Names compare with case folded: "CustId" comes before "CustiType" because 'd' < 't', and
    // "subCust" before "Symbol" because 'u' < 'y'.
    EXPECT_EQ(WireNames(QueryRec()),
              (std::vector<std::string>{"BillState", "CompId", "CustId", "CustiType", "dtEnd",
                                        "dtStart", "subCust", "Symbol"}));
    struct Case
    {
        const char *a, *b;
        int expect;
    };
    // A shorter prefix sorts first, and a digit sorts before a letter. "A_" after "AZ" shows the
    // underscore ranking above every letter even after folding, where a plain lowercase comparison
    // would put '_' (0x5F) below 'z'.
    const Case cases[] = {
        {"dtOpen", "dUnit", -1},   {"ReOpenDt", "reserved_1", -1},
        {"Stop", "StopMPips", -1}, {"abc", "ABC", 0},
        {"A_", "AZ", 1},           {"x1", "xA", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareFieldNames(c.a, c.b), c.expect) << c.a << " vs " << c.b;
}

TEST(WireOrder, DerivedRecordSortsInheritedAndOwnFieldsTogether)
{
    NameRecEx r;
    // The two inherited fields and the record's own field are sorted as one set, and Declared()
    // counts all three.
    EXPECT_EQ(WireNames(r), (std::vector<std::string>{"Amount", "Id", "Name"}));
    EXPECT_STREQ(r.ClassName(), "NameRecEx");
    EXPECT_EQ(r.Fields().Declared().size(), 3u);
}

TEST(Encoding, EveryKindHasItsWidthAndRoundTrips)
{
    AllKinds r;
    r.a8 = -3;
    r.b16 = 0xBEEF;
    r.c32 = -123456;
    r.d64 = -5000000000LL;
    r.e = true;
    r.f = Side::Buy;
    r.g = 45000.5;
    r.h = 1.25;
    r.i = -3.141592653589793;
    r.j = 2.5;     // comp rounds halves to even: 2
    r.k = 1.23456; // currency keeps four decimals: 12345.6 -> 12346
    r.l = 0.5f;
    r.m = "\xD6\xD0\xCE\xC4"; // GBK bytes pass through untouched
    r.n = u"ab";
    r.o = 'z'; // not encoded
    std::vector<uint8_t> enc = r.Encode();
    // 1 + 2 + 4 + 8 + 4 + 4 + 8 + 8 + 10 + 8 + 8 + 4 + (4+4) + (4+4) + 0
    ASSERT_EQ(enc.size(), 85u);
    // EncodedSize must give the same 85 bytes without encoding.
    EXPECT_EQ(r.EncodedSize(), 85u);

    AllKinds back;
    uint32_t used = 0;
    ASSERT_TRUE(back.ReadObjectFromBuf(enc.data(), uint32_t(enc.size()), used));
    EXPECT_EQ(used, 85u);
    EXPECT_EQ(back.a8, -3);
    EXPECT_EQ(back.b16, 0xBEEF);
    EXPECT_EQ(back.c32, -123456);
    EXPECT_EQ(back.d64, -5000000000LL);
    EXPECT_TRUE(back.e);
    EXPECT_EQ(back.f, Side::Buy);
    EXPECT_DOUBLE_EQ(back.g, 45000.5);
    EXPECT_DOUBLE_EQ(back.h, 1.25);
    EXPECT_DOUBLE_EQ(back.i, -3.141592653589793);
    EXPECT_DOUBLE_EQ(back.j, 2.0);
    EXPECT_DOUBLE_EQ(back.k, 1.2346);
    EXPECT_FLOAT_EQ(back.l, 0.5f);
    EXPECT_EQ(back.m, r.m);
    EXPECT_EQ(back.n, u"ab");
    // The Other kind is neither written nor read, so the field keeps its default.
    EXPECT_EQ(back.o, 0);
}

TEST(Encoding, ExtendedMatchesX87Layout)
{
    // The values cover zero, negatives, a subnormal (1e-310) and a large magnitude, all of which
    // the 10-byte form must carry exactly.
    const double values[] = {0.0, 1.0, -2.5, 1e-310, 123456.789, 1e300};
    for (double v : values) {
        uint8_t ext[10];
        DoubleToExtended(v, ext);
        EXPECT_DOUBLE_EQ(ExtendedToDouble(ext), v) << v;
#if defined(__x86_64__) || defined(__i386__)
        long double ld = v;
        // Only 10 bytes are compared, because a long double is padded to 12 or 16 bytes in memory.
        EXPECT_EQ(std::memcmp(&ld, ext, 10), 0) << v;
#endif
    }
}

TEST(Encoding, RecordLayoutAndStringRules)
{
    NameRec r;
    r.Id = 7;
    std::vector<uint8_t> enc = r.Encode();
    EXPECT_EQ(enc, Cat({Le32(7), Le32(0)})) << "an empty string is four zero bytes";

    struct Case
    {
        const char *what;
        std::vector<uint8_t> input;
        bool ok;
        std::string name;
        uint32_t consumed;
    };
    // Each record is a 4-byte Id followed by a 4-byte length and its bytes, so "abc" uses 4 + 4 +
    // 3 = 11 bytes. A length of 9 fits within the 11-byte input but not within the 3 bytes after
    // the length field, so it is refused as well.
    const std::vector<Case> cases = {
        {"negative length reads as empty and goes on", Cat({Le32(1), Le32(-5)}), true, "", 8},
        {"plain string", Cat({Le32(1), Le32(3), Bytes("abc")}), true, "abc", 11},
        {"length beyond the whole input", Cat({Le32(1), Le32(100), Bytes("abc")}), false, "", 0},
        {"length within input but past the end", Cat({Le32(1), Le32(9), Bytes("abc")}), false, "",
         0},
        {"truncated integer", {1, 0}, false, "", 0},
    };
    for (const Case &c : cases) {
        NameRec out;
        uint32_t used = 0;
        EXPECT_EQ(out.ReadObjectFromBuf(c.input.data(), uint32_t(c.input.size()), used), c.ok)
            << c.what;
        if (c.ok) {
            EXPECT_EQ(out.Name, c.name) << c.what;
            EXPECT_EQ(used, c.consumed) << c.what;
        }
    }
    NameRec none;
    uint32_t used = 0;
    // A size of zero fails even though the buffer holds a valid record.
    EXPECT_FALSE(none.ReadObjectFromBuf(enc.data(), 0, used));
}

TEST(Encoding, SerializerStringErrorsCarryTheirTexts)
{
    TSerializer s;
    std::vector<uint8_t> bad = Cat({Le32(100), Bytes("abc")});
    s.Stream().Write(bad.data(), bad.size());
    s.Stream().Rewind();
    // The length 100 exceeds the 3 bytes that follow, and the exception text shows the offending
    // length.
    try {
        s.ReadString(-1);
        FAIL() << "expected an exception";
    } catch (const EStreamError &e) {
        EXPECT_STREQ(e.what(), "Stream read error: Invalid string length \"100");
    }
    TSerializer s2;
    std::vector<uint8_t> shortData = Cat({Le32(6), Bytes("abc")});
    s2.Stream().Write(shortData.data(), shortData.size());
    s2.Stream().Rewind();
    EXPECT_THROW(s2.ReadString(-1), EStreamError);
    // maxlen below the length is refused too.
    TSerializer s3;
    std::vector<uint8_t> ok = Cat({Le32(3), Bytes("abc")});
    s3.Stream().Write(ok.data(), ok.size());
    s3.Stream().Rewind();
    EXPECT_THROW(s3.ReadString(2), EStreamError);
}

TEST(Encoding, EnumTakesTheLowByteOnly)
{
    AllKinds r;
    std::vector<uint8_t> enc = r.Encode();
    // Field order: a8 b16 c32 d64 e ...; e starts after 1+2+4+8 bytes.
    enc[15] = 1;
    // These are the three upper bytes of the 4-byte field e; decoding looks only at byte 15.
    enc[16] = enc[17] = enc[18] = 0xFF;
    AllKinds back;
    uint32_t used = 0;
    ASSERT_TRUE(back.ReadObjectFromBuf(enc.data(), uint32_t(enc.size()), used));
    EXPECT_TRUE(back.e);
    std::vector<uint8_t> again = back.Encode();
    EXPECT_EQ(again[16], 0) << "upper bytes are written as zero";
}

TEST(ListBuffer, ReadsRecordsBackToBackAndInReverseWhenInsertingFirst)
{
    std::vector<uint8_t> buf;
    // Builds three records back to back: Id 1 "A", Id 2 "BB", Id 3 "CCC".
    for (int i = 0; i < 3; ++i) {
        NameRec r;
        r.Id = i + 1;
        r.Name = std::string(size_t(i + 1), char('A' + i));
        auto e = r.Encode();
        buf.insert(buf.end(), e.begin(), e.end());
    }
    NameList list;
    ASSERT_TRUE(list.ReadFromBuf(buf.data(), uint32_t(buf.size()), true, false));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0)->Name, "A");
    EXPECT_EQ(list.At(2)->Name, "CCC");

    NameList rev;
    // With the flags false and true each record goes to the front, so the Ids come back as 3, 2,
    // 1.
    ASSERT_TRUE(rev.ReadFromBuf(buf.data(), uint32_t(buf.size()), false, true));
    ASSERT_EQ(rev.Count(), 3);
    EXPECT_EQ(rev.At(0)->Id, 3);
    EXPECT_EQ(rev.At(2)->Id, 1);

    // The list held three records, so the true third flag must clear it before reading an empty
    // buffer.
    EXPECT_TRUE(list.ReadFromBuf(buf.data(), 0, true, false));
    EXPECT_EQ(list.Count(), 0);
}

TEST(ListBuffer, StopsAtTheFirstBadRecordKeepingWhatWasRead)
{
    NameRec a;
    a.Id = 1;
    a.Name = "ok";
    std::vector<uint8_t> buf = a.Encode();
    // The first record uses 4 + 4 + 2 = 10 bytes. The second has Id 2 but a string length of 1000,
    // so reading fails after its Id is already set.
    auto bad = Cat({Le32(2), Le32(1000)});
    buf.insert(buf.end(), bad.begin(), bad.end());
    NameList list;
    EXPECT_FALSE(list.ReadFromBuf(buf.data(), uint32_t(buf.size()), true, false));
    ASSERT_EQ(list.Count(), 2) << "the failed item stays with the fields set before the failure";
    EXPECT_EQ(list.At(0)->Name, "ok");
    EXPECT_EQ(list.At(1)->Id, 2);
}

TEST(ListBuffer, WriteStopsAtTheRecordThatDoesNotFitAndLogs)
{
    LogCapture log;
    NameList list;
    for (int i = 0; i < 4; ++i) {
        NameRec *r = list.AddNew();
        r->Id = i;
        // Each record takes 4 + 4 + 3 = 11 bytes. Thirty bytes hold two records (22 bytes), and a
        // third would need 33, so writing stops there.
        r->Name = "xyz"; // 11 bytes each
    }
    uint8_t buf[30];
    int len = -1;
    EXPECT_FALSE(list.WriteToBuf(buf, 30, len));
    EXPECT_EQ(len, 22);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "TCollectionDBEx  WriteToBuf  Not enough buf  Count: 4  maxlen: 30)");

    uint8_t big[100];
    EXPECT_TRUE(list.WriteToBuf(big, 100, len));
    // Four records of 11 bytes give 44.
    EXPECT_EQ(len, 44);
    NameList back;
    ASSERT_TRUE(back.ReadFromBuf(big, uint32_t(len), true, false));
    EXPECT_EQ(back.Count(), 4);
}

TEST(ListFile, SaveLoadAppendsAndDropsTheBadTail)
{
    std::string path = ::testing::TempDir() + "/orv_list.dat";
    NameList list;
    list.FileName = path;
    for (int i = 0; i < 3; ++i)
        list.AddNew()->Id = 10 + i;
    ASSERT_TRUE(list.SaveToFile());

    NameList loaded;
    loaded.FileName = path;
    loaded.AddNew()->Id = 99;
    // Loading keeps the record with Id 99, so the saved Ids 10..12 land at indices 1..3.
    loaded.LoadFromFile();
    ASSERT_EQ(loaded.Count(), 4) << "loading appends";
    EXPECT_EQ(loaded.At(3)->Id, 12);

    // Append garbage: the three good records load, the broken one is deleted.
    FILE *f = std::fopen(path.c_str(), "ab");
    // Id 5 followed by a string length of 0x40 with no bytes after it. Unlike ReadFromBuf, the
    // file load deletes the failed item, so only the three good records stay.
    const uint8_t junk[] = {5, 0, 0, 0, 0x40, 0, 0, 0};
    std::fwrite(junk, 1, sizeof junk, f);
    std::fclose(f);
    NameList partial;
    TSerializerCollection s;
    EXPECT_FALSE(s.LoadFromFile(partial, path));
    EXPECT_EQ(partial.Count(), 3);

    NameList missing;
    missing.FileName = path + ".none";
    // A missing file leaves the list empty through this call, while the serializer's own load
    // reports it as false.
    missing.LoadFromFile();
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_FALSE(s.LoadFromFile(missing, missing.FileName));
    std::remove(path.c_str());

    NameList unwritable;
    unwritable.FileName = "/nonexistent-dir/x.dat";
    // Saving to a path that cannot be opened throws, whereas INI writing reports failure with
    // false.
    EXPECT_THROW(unwritable.SaveToFile(), EStreamError);
}

TEST(Assign, CopiesByNameAndHonoursExclusions)
{
    NameRecEx src;
    src.Id = 5;
    src.Name = "five";
    src.Amount = 2.5;
    NameRecEx dst;
    // Exclusion names match regardless of case, so "AMOUNT" skips Amount.
    dst.AssignFromExcept(&src, {"AMOUNT"});
    EXPECT_EQ(dst.Id, 5);
    EXPECT_EQ(dst.Name, "five");
    EXPECT_EQ(dst.Amount, 0);
    // A null source leaves the destination unchanged.
    dst.AssignFromExcept(nullptr, {});
    EXPECT_EQ(dst.Id, 5);

    NameRec base;
    // AssignTo copies every field by name, Amount included.
    src.AssignTo(dst);
    EXPECT_EQ(dst.Amount, 2.5);
    EXPECT_THROW(src.AssignTo(base), std::runtime_error) << "base lacks Amount";
}

TEST(DataSet, RecordsFillRowsByColumnName)
{
    TMemDataSet ds;
    ds.AddColumn("ID", TFieldType::Integer);
    ds.AddColumn("name", TFieldType::String);
    // The fourth argument marks the column read-only. The record writer leaves it null, but
    // SetValue in edit state still sets it.
    ds.AddColumn("Amount", TFieldType::Float, true); // read-only: skipped
    TCollectionOf<NameRecEx> list;
    NameRecEx *r = list.AddNew();
    r->Id = 3;
    r->Name = "abc";
    r->Amount = 9;

    // WriteToDataSet needs a data set that is present, open, and in an editing state; browse state
    // fails.
    EXPECT_FALSE(r->WriteToDataSet(nullptr));
    EXPECT_FALSE(r->WriteToDataSet(&ds)) << "closed";
    ds.Open();
    EXPECT_FALSE(r->WriteToDataSet(&ds)) << "browse state";
    // This succeeds on the same browsing data set, so SaveToDataSet puts it into an editing state
    // itself.
    ASSERT_TRUE(list.SaveToDataSet(&ds));
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    // Column names match regardless of case.
    EXPECT_EQ(ds.AsInteger("id"), 3);
    EXPECT_EQ(ds.AsString("NAME"), "abc");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ds.Value("Amount")));

    ds.Edit();
    ds.SetValue("Amount", 1.5);
    ds.Post();
    EXPECT_DOUBLE_EQ(ds.AsFloat("amount"), 1.5);
    EXPECT_THROW(ds.SetValue("Amount", 2.0), std::logic_error) << "browse state";
}

// A string column with a size keeps that many bytes of a value, never half of a double-byte
// (GBK) character.
TEST(DataSet, StringColumnsKeepTheirDeclaredSize)
{
    const std::string zhong = "\xD6\xD0"; // one GBK character, two bytes
    const struct
    {
        int size;
        std::string value;
        std::string kept;
    } cases[] = {
        {4, "EURUSD", "EURU"},
        {6, "EURUSD", "EURUSD"},
        {0, "EURUSD", "EURUSD"},
        {3, zhong + zhong, zhong},
        {4, zhong + zhong + "x", zhong + zhong},
        {3, "a" + zhong + "b", "a" + zhong},
        {2, "a" + zhong, "a"},
    };
    for (const auto &c : cases) {
        TMemDataSet ds;
        // The size caps the stored bytes, and 0 means no cap. A two-byte character that would
        // cross the cap is dropped whole: with size 3, "a" plus one character fits exactly, while
        // with size 2 only "a" is kept.
        ds.AddColumn("name", TFieldType::String, false, c.size);
        ds.Open();
        ds.Append();
        ds.SetValue("name", c.value);
        ds.Post();
        EXPECT_EQ(ds.AsString("name"), c.kept) << c.size << " " << c.value;
    }
}
