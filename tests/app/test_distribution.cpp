/*
 * Tests the distribution record file, the start-gate switches and the updater replacement. For the
 * record, the tests cover the order in which its 51 fields are written, a save and load round trip
 * carrying two title pictures, how the bytes after the record are read as pictures, and loads that
 * fail. Failed loads must name the file and leave the object as it was. The helpers build fresh
 * temp paths, raw files with four-byte length prefixes, and a sample record with a few fields set.
 */
#include "app/softdistribution.h"
#include "app/startgate.h"
#include "app/updater.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// Removes whatever an earlier run left at the path, so each test starts from a path that does not
// exist; callers that need a folder create it themselves.
std::string Temp(const std::string &name)
{
    std::string p = ::testing::TempDir() + "/" + name;
    fs::remove_all(p);
    return p;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &b)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// Copies the four bytes of v in the machine's own byte order; negative values such as -7 are
// written unchanged, and the negative-length case relies on that.
void AppendLen(std::vector<uint8_t> &b, int32_t v)
{
    uint8_t x[4];
    std::memcpy(x, &v, 4);
    b.insert(b.end(), x, x + 4);
}

// Only a few fields are set. TradeHost5 is "1" so that the round trip can check that
// ServerAt(5).host reads that field.
TSoftDistribution Sample()
{
    TSoftDistribution d;
    d.SoftName = "Orvanta";
    d.TradeHost = "127.0.0.1";
    d.TradeHostB = "127.0.0.2";
    d.TradePort = 4791;
    d.TickPort = 4792;
    d.TradeHost5 = "1";
    d.DataPort = 4793;
    d.ImgSoftTitleClassName = "tgifimage";
    d.ImgCompTitleClassName = "TBitmap";
    return d;
}

} // namespace

TEST(SoftDistribution, WireOrderFollowsTheFoldedNameSort)
{
    const auto &wire = TSoftDistribution::StaticFieldTable().WireOrder();
    // The spots show that the sort ignores case: CompanyName (2) comes before CompHomepage (3)
    // because "companyname" sorts before "comphomepage", whereas with case 'H' would sort before
    // 'a'.
    ASSERT_EQ(wire.size(), 51u);
    const std::pair<int, const char *> spots[] = {
        {0, "AdminUpdateFile"}, {2, "CompanyName"},
        {3, "CompHomepage"},    {11, "ImgCompTitleClassName"},
        {17, "TickHPort"},      {22, "TickPort"},
        {27, "TradeHost"},      {28, "TradeHost2"},
        {29, "TradeHost2B"},    {35, "TradeHost5B"},
        {36, "TradeHostB"},     {37, "TradeHostName"},
        {42, "TradePort"},      {49, "UserRegType"},
        {50, "UserRegUrl"}};
    for (const auto &[i, name] : spots)
        EXPECT_EQ(wire[size_t(i)].name, name) << i;
}

TEST(SoftDistribution, RoundTripWithBothPictures)
{
    std::string path = Temp("rt.dst");
    TSoftDistribution d = Sample();
    // Only short header bytes are stored; the formats expected back (Gif and Bitmap) follow the
    // class names set in Sample.
    d.SoftTitlePicture.bytes = {'G', 'I', 'F', '8', '9', 'a'};
    d.CompTitlePicture.bytes = {'B', 'M', 1, 2, 3};
    std::string err;
    ASSERT_TRUE(d.SaveToFile(path, err)) << err;

    TSoftDistribution r;
    ASSERT_TRUE(r.LoadFromFile(path, err)) << err;
    EXPECT_EQ(r.SoftName, "Orvanta");
    EXPECT_EQ(r.TradeHostB, "127.0.0.2");
    EXPECT_EQ(r.TickPort, 4792);
    EXPECT_EQ(r.SoftTitlePicture.format, TDistPicture::Format::Gif);
    EXPECT_EQ(r.SoftTitlePicture.bytes, d.SoftTitlePicture.bytes);
    EXPECT_EQ(r.CompTitlePicture.format, TDistPicture::Format::Bitmap);
    EXPECT_EQ(r.CompTitlePicture.bytes, d.CompTitlePicture.bytes);
    EXPECT_EQ(r.ServerAt(1).hostB, "127.0.0.2");
    EXPECT_EQ(r.ServerAt(5).host, "1");
}

TEST(SoftDistribution, PictureLayoutCases)
{
    // Each case appends a tail to the encoded record, laid out as length L1, L1 bytes, length L2,
    // L2 bytes. Traced: compOnly reads 0 then 3 and gives no soft picture and three comp bytes;
    // negative reads -7 as no soft picture, then 2 comp bytes. Two stray bytes are too short for a
    // length, so both pictures stay empty and the load still succeeds.
    const std::vector<uint8_t> record = Sample().Encode();
    struct Case
    {
        const char *what;
        std::vector<uint8_t> tail;
        size_t soft, comp;
    };
    std::vector<uint8_t> compOnly;
    AppendLen(compOnly, 0);
    AppendLen(compOnly, 3);
    compOnly.insert(compOnly.end(), {9, 9, 9});
    std::vector<uint8_t> negative;
    AppendLen(negative, -7);
    AppendLen(negative, 2);
    negative.insert(negative.end(), {1, 2});
    const Case cases[] = {{"ends after the record", {}, 0, 0},
                          {"L1 = 0, L2 > 0", compOnly, 0, 3},
                          {"negative L1", negative, 0, 2},
                          {"stray bytes", {1, 2}, 0, 0}};
    for (const Case &c : cases) {
        std::vector<uint8_t> file = record;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        std::string path = Temp("case.dst");
        WriteBytes(path, file);
        TSoftDistribution d;
        std::string err;
        ASSERT_TRUE(d.LoadFromFile(path, err)) << c.what << ": " << err;
        EXPECT_EQ(d.SoftTitlePicture.bytes.size(), c.soft) << c.what;
        EXPECT_EQ(d.CompTitlePicture.bytes.size(), c.comp) << c.what;
    }

    // An unknown format tag skips its bytes and still reads the next picture.
    TSoftDistribution odd = Sample();
    odd.ImgSoftTitleClassName = "TPngImage";
    std::vector<uint8_t> file = odd.Encode();
    // The tail is L1 = 4 followed by four bytes, then L2 = 2 followed by "BM". The soft picture is
    // dropped because its class name is not a known format, yet the comp picture after it is still
    // read.
    AppendLen(file, 4);
    file.insert(file.end(), {'P', 'N', 'G', 0});
    AppendLen(file, 2);
    file.insert(file.end(), {'B', 'M'});
    std::string path = Temp("odd.dst");
    WriteBytes(path, file);
    TSoftDistribution d;
    std::string err;
    ASSERT_TRUE(d.LoadFromFile(path, err)) << err;
    EXPECT_TRUE(d.SoftTitlePicture.Empty());
    EXPECT_EQ(d.SoftTitlePicture.format, TDistPicture::Format::None);
    EXPECT_EQ(d.CompTitlePicture.bytes, (std::vector<uint8_t>{'B', 'M'}));
}

TEST(SoftDistribution, MissingOrDamagedFileIsAClearErrorNamingIt)
{
    // Every case must fail: a record cut at 40 bytes, all 0xFF bytes, and a picture that claims
    // 100 bytes but supplies only 3.
    const std::vector<uint8_t> record = Sample().Encode();
    std::vector<uint8_t> cutPicture = record;
    AppendLen(cutPicture, 100);
    cutPicture.insert(cutPicture.end(), {1, 2, 3});
    const std::pair<const char *, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"half a record", std::vector<uint8_t>(record.begin(), record.begin() + 40)},
        {"garbage", std::vector<uint8_t>(64, 0xFF)},
        {"picture cut short", cutPicture}};
    for (const auto &[what, bytes] : cases) {
        std::string path = Temp("Distribution.dst");
        WriteBytes(path, bytes);
        TSoftDistribution d;
        d.SoftName = "before";
        std::string err;
        EXPECT_FALSE(d.LoadFromFile(path, err)) << what;
        EXPECT_NE(err.find(path), std::string::npos) << what << ": " << err;
        EXPECT_EQ(d.SoftName, "before") << what; // nothing half-loaded
    }
    TSoftDistribution d;
    std::string err;
    // The parent folder "nowhere" does not exist, so opening the file fails before any bytes are
    // read.
    std::string missing = Temp("nowhere/Distribution.dst");
    EXPECT_FALSE(d.LoadFromFile(missing, err));
    EXPECT_NE(err.find(missing), std::string::npos);
}

TEST(StartGate, SwitchesWithAnyPrefixAndCase)
{
    struct Case
    {
        std::vector<std::string> args;
        bool run, debug;
    };
    // A switch is a single '-', '/' or '\' followed by exactly ZODOR or DEBUG in any case, and
    // DEBUG also sets run. A doubled prefix, extra characters, a trailing space or a bare '-'
    // matches neither.
    const Case cases[] = {
        {{}, false, false},
        {{"ZODOR"}, false, false}, // no switch character
        {{"-ZODOR"}, true, false},
        {{"/zodor"}, true, false},
        {{"\\ZoDoR"}, true, false},
        {{"-debug"}, true, true},
        {{"x", "/Debug"}, true, true},
        {{"-ZODORX"}, false, false}, // the word followed by more characters
        {{"--ZODOR"}, false, false},
        {{"-DEBUG1", "/ZODOR "}, false, false},
        {{"-"}, false, false},
    };
    for (const Case &c : cases) {
        StartGate g = CheckStartGate(c.args);
        std::string joined;
        for (const auto &a : c.args)
            joined += a + " ";
        EXPECT_EQ(g.run, c.run) << joined;
        EXPECT_EQ(g.debug, c.debug) << joined;
    }
}

TEST(Updater, ReplacesTheUpdaterAndKeepsThePendingCopy)
{
    std::string dir = Temp("upd");
    fs::create_directories(dir);
    ReplaceUpdater(dir, 0); // nothing pending: nothing happens
    EXPECT_FALSE(fs::exists(dir + "/raviva.exe"));

    std::ofstream(dir + "/raviva.new") << "v2";
    ReplaceUpdater(dir, 0); // no old copy: plain copy
    EXPECT_EQ(ReadFile(dir + "/raviva.exe"), "v2");

    // By this point the earlier call has left raviva.new in place, and both files are rewritten
    // with new contents.
    std::ofstream(dir + "/raviva.exe", std::ios::trunc) << "v1-old";
    std::ofstream(dir + "/raviva.new", std::ios::trunc) << "v3";
    ReplaceUpdater(dir, 0);
    EXPECT_EQ(ReadFile(dir + "/raviva.exe"), "v3");
    // The pending copy survives the replacement, so the new file is copied rather than moved.
    EXPECT_TRUE(fs::exists(dir + "/raviva.new"));
}
