/*
 * Tests the INI file class, the serializer that fills a record's fields from a section, and the
 * two text comparisons used for names. WriteTemp and ReadAll work in binary mode, so CRLF endings
 * and raw bytes survive exactly. SvrConfig declares fields of several kinds whose names match INI
 * keys in any case. Empty declares none, and LoadObject reports that with false.
 */
#include "core/collectionitem.h"
#include "core/inifile.h"
#include "core/iniserializer.h"
#include "core/textcodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace orv;

namespace {

std::string WriteTemp(const std::string &name, const std::string &text)
{
    std::string path = ::testing::TempDir() + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SvrConfig : public TRecord<SvrConfig>
{
public:
    static constexpr const char *kClassName = "SvrConfig";
    int32_t Trade_Port = 0;
    std::string ORV_Host;
    double Ratio = 0;
    bool Debug = false;
    static void DeclareFields(FieldTableBuilder<SvrConfig> &f)
    {
        f.Int("Trade_Port", &SvrConfig::Trade_Port).Str("ORV_Host", &SvrConfig::ORV_Host);
        f.Dbl("Ratio", &SvrConfig::Ratio).Field("Debug", FieldKind::Enum, &SvrConfig::Debug);
    }
};

class Empty : public TRecord<Empty>
{
public:
    static constexpr const char *kClassName = "Empty";
    static void DeclareFields(FieldTableBuilder<Empty> &) {}
};

} // namespace

TEST(IniFile, ReadsLikeThePrivateProfileFunctions)
{
    // The fixture mixes cases the reader must handle: a comment line, padded and quoted values,
    // hex and malformed numbers, raw double-byte text, and a final section with LF-only endings.
    std::string path =
        WriteTemp("read.ini", "; comment\r\n[Main]\r\nHost = 127.0.0.1 \r\nPort=4791\r\n"
                              "Quoted=\"  a b \"\r\nHex=0x10\r\nBad=12abc\r\nFlag=1\r\n"
                              "Name=\xD6\xD0\xCE\xC4\r\n[other]\nx=1.5\n");
    TIniFile ini(path);
    // Section and key lookups ignore case, and an unquoted value loses its surrounding spaces.
    EXPECT_EQ(ini.ReadString("MAIN", "host", "?"), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("Main", "Quoted", ""), "  a b ");
    EXPECT_EQ(ini.ReadString("Main", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Nope", "Host", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Main", "Name", ""), "\xD6\xD0\xCE\xC4") << "GBK bytes untouched";
    EXPECT_EQ(ini.ReadInteger("Main", "Port", 0), 4791);
    EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 16);
    // "12abc" is not wholly a number, so the default 7 is returned rather than 12.
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("Main", "Absent", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("OTHER", "X", 0), 1.5);
    // Sections come back in file order and with the spelling the file uses.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "other"}));
    EXPECT_TRUE(IniReadBool(path, "main", "flag", false));
    // A file that does not exist gives the default rather than an error.
    EXPECT_FALSE(IniReadBool(path + ".missing", "main", "flag", false));
}

TEST(IniFile, WritesKeepOrderEraseSectionsAndUseOwnerOnlyMode)
{
    std::string path = WriteTemp("write.ini", "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nz=9\r\n");
    {
        TIniFile ini(path);
        // "a" finds [A] and "K2" finds k2; the expected output shows that the key keeps its
        // lowercase spelling.
        ini.WriteString("a", "K2", "two"); // existing key keeps its place and spelling
        ini.WriteInteger("A", "k3", 3);
        // A new section is appended after a blank line, which gives the "\r\n\r\n[C]" in the
        // expected text.
        ini.WriteBool("C", "on", true);
        ini.EraseSection("b");
        // Changes reach the disk only through UpdateFile, which takes the file mode. The block
        // closes this object before the file is read back.
        ASSERT_TRUE(ini.UpdateFile(0600));
    }
    EXPECT_EQ(ReadAll(path), "[A]\r\nk1=1\r\nk2=two\r\nk3=3\r\n\r\n[C]\r\non=1\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 0777 compares the permission bits only, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TIniFile again(path);
    EXPECT_EQ(again.ReadSection("A"), (std::vector<std::string>{"k1", "k2", "k3"}));
    EXPECT_FALSE(again.SectionExists("B"));
    again.DeleteKey("A", "K1");
    EXPECT_FALSE(again.ValueExists("A", "k1"));

    TIniFile unwritable("/nonexistent-dir/x.ini");
    unwritable.WriteString("S", "k", "v");
    // An unwritable path makes UpdateFile return false instead of throwing.
    EXPECT_FALSE(unwritable.UpdateFile());
}

TEST(IniSerializer, LoadsEveryFieldAndResetsAbsentKeys)
{
    std::string path = WriteTemp("svr.ini", "[SvrConfig]\r\nORV_Host=10.0.0.1\r\n"
                                            "trade_port=4791\r\nRatio=0.25\r\nDebug=1\r\n");
    SvrConfig cfg;
    ASSERT_TRUE(TIniSerializer::LoadObject(path, &cfg, "SvrConfig"));
    EXPECT_EQ(cfg.ORV_Host, "10.0.0.1");
    EXPECT_EQ(cfg.Trade_Port, 4791);
    EXPECT_DOUBLE_EQ(cfg.Ratio, 0.25);
    EXPECT_TRUE(cfg.Debug);

    // The section "Other" is missing, yet the load still succeeds and resets each checked field to
    // its default.
    ASSERT_TRUE(TIniSerializer::LoadObject(path, &cfg, "Other"));
    EXPECT_EQ(cfg.ORV_Host, "");
    EXPECT_EQ(cfg.Trade_Port, 0);
    EXPECT_FALSE(cfg.Debug);

    struct Case
    {
        std::string path;
        TCollectionItemEx *rec;
        std::string section;
        const char *msg;
    };
    // Each argument check throws invalid_argument with exactly these texts, and an empty string
    // counts as null.
    const Case cases[] = {{"", &cfg, "S", "FileName is null"},
                          {path, &cfg, "", "Section is null"},
                          {path, nullptr, "S", "obj is null"}};
    for (const Case &c : cases) {
        try {
            TIniSerializer::LoadObject(c.path, c.rec, c.section);
            ADD_FAILURE() << "no exception for " << c.msg;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), c.msg);
        }
    }
    Empty e;
    // A record with no fields has nothing to load, so the load reports false even though the
    // section exists.
    EXPECT_FALSE(TIniSerializer::LoadObject(path, &e, "SvrConfig"));
}

TEST(TextCompare, AsciiFoldingLeavesDoubleByteCharactersExact)
{
    struct Case
    {
        std::string a, b;
        bool ascii, gbk;
    };
    // The ascii column folds every byte on its own, while the gbk column compares a lead byte and
    // its trail byte exactly. "_" and 0x7F differ by 0x20, the same gap as between cases, but
    // neither is a letter, so they stay unequal. In the last case the two-byte pair matches and
    // the ASCII 'x'/'X' is folded in both modes.
    const Case cases[] = {
        {"EURUSD", "eurusd", true, true},
        {"Trade_Port", "TRADE_PORT", true, true},
        {"abc", "abd", false, false},
        {"ab", "abc", false, false},
        {"_", "\x7f", false, false},
        // 0xB0 0x61 and 0xB0 0x41 are two different double-byte characters whose trail
        // bytes look like 'a' and 'A'.
        {"\xB0\x61", "\xB0\x41", true, false},
        {"\xD6\xD0x", "\xD6\xD0X", true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SameTextAscii(c.a, c.b), c.ascii) << c.a << " / " << c.b;
        EXPECT_EQ(SameTextGbk(c.a, c.b), c.gbk) << c.a << " / " << c.b;
    }
}
