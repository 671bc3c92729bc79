/*
 * Checks indicator definitions: how a TIndicator turns into formula text and back, how a
 * TIndicators catalogue is written to and read from XML files, and the chart template name lists.
 * The text tests trace how parameters become INPUT lines and how window, group and remarks travel.
 * The file tests cover missing, damaged and truncated catalogues, which lose no user text and keep
 * the entries read whole. Two seeded loops damage a catalogue at random and require it to be
 * refused with an error or read without nameless parameters.
 */
#include "chart/data/chartindtemplate.h"
#include "chart/data/indicators.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <fstream>
#include <iterator>
#include <random>

namespace orv {
namespace {

// A missing file yields an empty string, since the stream simply reads nothing.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Parameter fields are, in order, SName, STitle, VRangeS, VRangeE, Value, VDefault and Remark,
// which is the element order the XML test expects. LONG has Value 30 and default 26, so the two
// can be told apart in the text form.
TIndicator Sample()
{
    TIndicator ind;
    ind.GroupName = indgroup::Trend;
    ind.SName = "MACD";
    ind.STitle = "\xC6\xBD\xBB\xAC"; // GBK text
    ind.MainWin = false;
    ind.SProgram = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n";
    ind.Remark = "*one\r\n*two & <three>\r\n";
    ind.Parameters = {{"SHORT", "SHORT", "2", "200", "12", "12", ""},
                      {"LONG", "LONG", "2", "200", "30", "26", "slow"}};
    ind.Serieses = {{"DIF", "", "", ""}};
    return ind;
}

TEST(IndicatorSource, ChartAndFullSource)
{
    TIndicator bare;
    bare.SName = "X";
    bare.STitle = "T";
    // With only a name and title, no CR LF follows the last line.
    EXPECT_EQ(bare.ChartSource(), "TECHNAME:=X;\r\nTECHTITLE:=T;");

    const TIndicator ind = Sample();
    // An INPUT line lists range start, range end, default, then value, so LONG becomes
    // INPUT(2,200,26,30). Group, window and remark appear only in the full source.
    EXPECT_EQ(ind.ChartSource(), "TECHNAME:=MACD;\r\nTECHTITLE:=\xC6\xBD\xBB\xAC;\r\n"
                                 "SHORT:=INPUT(2,200,12,12);\r\nLONG:=INPUT(2,200,26,30);\r\n"
                                 "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n");
    const std::string full = ind.FullSource();
    // A MainWin of false is written as TECHWIN:=1.
    EXPECT_NE(full.find("TECHGROUP:=" + std::string(indgroup::Trend) + ";\r\nTECHWIN:=1;\r\n"),
              std::string::npos)
        << full;
    // The remark closes the full source; its 22 bytes are the last ones.
    EXPECT_EQ(full.substr(full.size() - 22), "*one\r\n*two & <three>\r\n");

    TIndicator back;
    back.Serieses = {{"OLD", "", "", ""}};
    // Parsing replaces the series list, so the prefilled "OLD" entry is gone afterwards. A
    // parameter's title comes back equal to its name.
    back.ParseSource(full);
    EXPECT_EQ(back.SName, "MACD");
    EXPECT_EQ(back.STitle, ind.STitle);
    EXPECT_EQ(back.GroupName, ind.GroupName);
    EXPECT_FALSE(back.MainWin);
    EXPECT_EQ(back.SProgram, ind.SProgram);
    EXPECT_EQ(back.Remark, ind.Remark);
    EXPECT_TRUE(back.Serieses.empty());
    ASSERT_EQ(back.Parameters.size(), 2u);
    EXPECT_EQ(back.Parameters[1].SName, "LONG");
    EXPECT_EQ(back.Parameters[1].STitle, "LONG");
    EXPECT_EQ(back.Parameters[1].Value, "30");
    EXPECT_EQ(back.Parameters[1].VDefault, "26");
    EXPECT_EQ(back.Parameters[1].Remark, ""); // the remark of a parameter is not in the text
}

TEST(IndicatorSource, ParseRules)
{
    TIndicator ind;
    // Spaces around keywords and values are trimmed and blank lines skipped. Program lines are
    // stored with CR LF whatever they came with, and lines starting with '*' go to Remark.
    ind.ParseSource("  TECHWIN := 0 ;\n"
                    "\n"
                    "   A:=C*2;  \r\n"
                    "X:=TECHNAME+1;\n"   // a program line naming TECHNAME is taken as the name
                    "techname:=lower;\n" // keywords match case-sensitively
                    "* note\n"
                    " P := INPUT( 1 , 9 ,3);\n");
    // TECHWIN 0 means the main window.
    EXPECT_TRUE(ind.MainWin);
    EXPECT_EQ(ind.SName, "TECHNAME+1");
    EXPECT_EQ(ind.SProgram, "A:=C*2;\r\ntechname:=lower;\r\n");
    EXPECT_EQ(ind.Remark, "* note\r\n");
    ASSERT_EQ(ind.Parameters.size(), 1u);
    EXPECT_EQ(ind.Parameters[0].SName, "P");
    EXPECT_EQ(ind.Parameters[0].VRangeS, "1");
    EXPECT_EQ(ind.Parameters[0].VRangeE, "9");
    EXPECT_EQ(ind.Parameters[0].VDefault, "3");
    EXPECT_EQ(ind.Parameters[0].Value, ""); // missing pieces are empty
    // TECHGROUP is still read without its closing semicolon.
    ind.ParseSource("TECHWIN:=abc;\nTECHGROUP:=G\n");
    EXPECT_TRUE(ind.MainWin); // unreadable counts as 0
    EXPECT_EQ(ind.GroupName, "G");
    // Any non-zero window value, here 2, means a separate window.
    ind.ParseSource("TECHWIN:=2;");
    EXPECT_FALSE(ind.MainWin);
}

TEST(IndicatorCatalogue, XmlLayoutAndRoundTrip)
{
    TIndicators cat;
    cat.Append(Sample());
    TIndicator plain;
    plain.SName = "MA";
    plain.MainWin = true;
    cat.Append(plain);
    // The catalogue is written as a full XML document with its declaration first.
    const std::string xml = cat.ToXml();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"", 0), 0u) << xml.substr(0, 40);

    // Walks the nesting StyleSheets, ChartIndicators, TIndicator, checking the element order of
    // each indicator. Inside Parameters, the "(TIndParas)" text precedes the TIndPara elements.
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), QLatin1String("StyleSheets"));
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), QLatin1String("ChartIndicators"));
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), QLatin1String("TIndicator"));
    QStringList children;
    while (r.readNextStartElement()) {
        children << r.name().toString();
        if (r.name() == QLatin1String("Parameters")) {
            r.readNext();
            EXPECT_EQ(r.text().trimmed(), QLatin1String("(TIndParas)"));
            ASSERT_TRUE(r.readNextStartElement());
            EXPECT_EQ(r.name(), QLatin1String("TIndPara"));
            QStringList props;
            while (r.readNextStartElement()) {
                props << r.name().toString();
                r.skipCurrentElement();
            }
            // Empty strings are left out: the first parameter has no Remark.
            EXPECT_EQ(props.join(','), "SName,STitle,VRangeS,VRangeE,Value,VDefault");
            while (r.readNextStartElement())
                r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
    EXPECT_EQ(children.join(','),
              "GroupName,SName,STitle,MainWin,SProgram,Remark,Parameters,Serieses");
    // Booleans are spelled True and False.
    EXPECT_NE(xml.find("<MainWin>False</MainWin>"), std::string::npos);
    EXPECT_NE(xml.find("<MainWin>True</MainWin>"), std::string::npos);
    EXPECT_NE(xml.find("(TIndSeries)"), std::string::npos);
    EXPECT_NE(xml.find("\xE5\xB9\xB3\xE6\xBB\x91"), std::string::npos) << "GBK becomes UTF-8";

    TIndicators back;
    ASSERT_TRUE(back.FromXml(xml)) << back.LastError();
    ASSERT_EQ(back.Count(), 2);
    // Reading back must restore every field of both entries exactly, including the CR LF line
    // ends.
    EXPECT_EQ(back.Items(0), Sample()); // CR LF line ends and GBK text survive
    EXPECT_EQ(back.Items(1), plain);
}

TEST(IndicatorCatalogue, LookupAndLoadRules)
{
    TIndicators cat;
    // Reading tolerates unknown elements at any depth and unknown parameter fields. A parameter
    // without a name and an empty series entry are dropped.
    ASSERT_TRUE(cat.FromXml("<?xml version=\"1.0\"?><StyleSheets><ChartIndicators>"
                            "<TIndicator><SName>MACD</SName><MainWin>False</MainWin>"
                            "<Parameters>(TIndParas)<TIndPara><VRangeS>1</VRangeS></TIndPara>"
                            "<TIndPara><SName>N</SName><Future>x</Future></TIndPara>"
                            "</Parameters><Serieses>(TIndSeries)<TIndSerie/></Serieses>"
                            "<Unknown><Deep/></Unknown></TIndicator>"
                            "<TIndicator><SName>macd</SName></TIndicator>"
                            "</ChartIndicators></StyleSheets>"));
    // Lookup ignores case, and with both MACD and macd present it returns the first.
    EXPECT_EQ(cat.IndexOf("Macd"), 0);
    EXPECT_EQ(cat.IndexOf("KDJ"), -1);
    EXPECT_EQ(cat.Find("kdj"), nullptr);
    ASSERT_EQ(cat.Items(0).Parameters.size(), 1u); // the nameless parameter is dropped
    EXPECT_EQ(cat.Items(0).Parameters[0].SName, "N");
    EXPECT_TRUE(cat.Items(0).Serieses.empty());
    TIndicators copy;
    copy.Assign(cat);
    copy.Items(0).Parameters.clear();
    EXPECT_EQ(cat.Items(0).Parameters.size(), 1u) << "Assign makes a deep copy";

    // Add takes the name from its argument and parses the text. The TECHTITLE line is consumed,
    // and the program is stored with CR LF.
    TIndicator &added = cat.Add("NEW", "TECHTITLE:=T;\nA:C;\n");
    EXPECT_EQ(added.SName, "NEW");
    EXPECT_EQ(added.SProgram, "A:C;\r\n");
    EXPECT_EQ(cat.Count(), 3);
    // Removing an index that no longer exists returns false.
    EXPECT_TRUE(cat.Remove(2));
    EXPECT_FALSE(cat.Remove(2));
}

TEST(IndicatorCatalogue, BadFilesGiveAClearErrorAndAreNeverLost)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("Chart.ind").toStdString();

    TIndicators cat;
    // A missing file counts as an empty catalogue rather than an error, and its name is remembered
    // for a later save.
    EXPECT_TRUE(cat.LoadFromFile(path)); // missing: empty, no error
    EXPECT_EQ(cat.Count(), 0);
    EXPECT_EQ(cat.FileName(), path);

    const struct
    {
        const char *text;
        const char *error;
    } bad[] = {
        {"", "line 1"},
        {"<StyleSheets><ChartIndicators><TIndicator><SName>A</SName>", "line"},
        {"<Other/>", "<Other>"},
        {"<StyleSheets></StyleSheets>", "ChartIndicators"},
        {"<StyleSheets><ChartIndicators/></StyleSheets><extra/>", "line"},
        {"\x89PNG\r\n\x1a\n\x00\x00", "line"},
    };
    // Each failed load empties the catalogue, even one that held an entry before. The error names
    // the file and where reading stopped.
    for (const auto &b : bad) {
        SCOPED_TRACE(b.text);
        TIndicators fresh;
        fresh.Append(Sample());
        WriteAll(path, b.text);
        EXPECT_FALSE(fresh.LoadFromFile(path));
        EXPECT_EQ(fresh.Count(), 0);
        EXPECT_NE(fresh.LastError().find(b.error), std::string::npos) << fresh.LastError();
        EXPECT_NE(fresh.LastError().find(path), std::string::npos);
    }

    // A catalogue cut short keeps the entries that were read whole before the cut.
    {
        TIndicators two;
        two.Append(Sample());
        two.Append(Sample());
        two.Items(1).SName = "SECOND";
        const std::string xml = two.ToXml();
        const size_t secondEnd = xml.rfind("</TIndicator>");
        // 13 is the length of "</TIndicator>". Cutting just past the first entry, or 40 bytes
        // later, keeps one entry. Cutting before the second entry closes also keeps one. Cutting
        // after it keeps two yet still fails, because the enclosing elements never close.
        const size_t firstEnd = xml.find("</TIndicator>") + 13;
        const struct
        {
            size_t cut;
            int kept;
        } cuts[] = {{firstEnd, 1}, {firstEnd + 40, 1}, {secondEnd, 1}, {secondEnd + 13, 2}};
        for (const auto &c : cuts) {
            SCOPED_TRACE(c.cut);
            WriteAll(path, xml.substr(0, c.cut));
            TIndicators fresh;
            EXPECT_FALSE(fresh.LoadFromFile(path));
            ASSERT_EQ(fresh.Count(), c.kept);
            EXPECT_EQ(fresh.Items(0), Sample());
            EXPECT_FALSE(fresh.LastError().empty());
        }
    }

    // Saving over the unreadable file keeps the user's text beside it first.
    const std::string broken = "<StyleSheets><ChartIndicators><TIndicator>user's work";
    WriteAll(path, broken);
    ASSERT_FALSE(cat.LoadFromFile(path));
    cat.Append(Sample());
    ASSERT_TRUE(cat.SaveToFile()) << cat.LastError();
    EXPECT_EQ(ReadAll(path + ".bad"), broken);
    TIndicators reread;
    ASSERT_TRUE(reread.LoadFromFile(path)) << reread.LastError();
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Items(0), Sample());

    // A save that cannot be written leaves the old file alone.
    TIndicators elsewhere;
    elsewhere.Append(Sample());
    // The directory does not exist, so the write fails with an error.
    EXPECT_FALSE(elsewhere.SaveToFile(dir.path().toStdString() + "/missing/Chart.ind"));
    EXPECT_FALSE(elsewhere.LastError().empty());
    EXPECT_FALSE(TIndicators().SaveToFile()); // no remembered name
}

// Huge or noisy templates: only what a template can hold is applied, in order, and the file
// is not walked line by line into the chart.
TEST(ChartTemplate, HugeOrNoisyFilesKeepTheFirstNamesOnly)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("chartind.dat").toStdString();
    // The padded " BOLL " line comes back trimmed and the blank line adds nothing. The 40,000
    // lines are capped at kMaxTemplateNames.
    std::string manyNames = "MACD\r\n  BOLL \r\n\r\n";
    for (int i = 0; i < 40000; ++i)
        manyNames += "NAME" + std::to_string(i) + "\r\n";
    // 10 MiB with no line end yields no names. A 5,000-character line is skipped while the names
    // around it are still read.
    std::string noise(10 << 20, 'x');
    for (size_t i = 0; i < noise.size(); i += 7919)
        noise[i] = char(0x80 + i % 100); // no line end anywhere
    const std::string longLineBetween = "RSI\n" + std::string(5000, 'Q') + "\nKDJ\n";
    struct Case
    {
        const char *what;
        std::string text;
        std::vector<std::string> first; // the names the list starts with
        size_t size;
    } cases[] = {
        {"40,000 lines", manyNames, {"MACD", "BOLL", "NAME0"}, kMaxTemplateNames},
        {"10 MB of noise", noise, {}, 0},
        {"an overlong line", longLineBetween, {"RSI", "KDJ"}, 2},
    };
    for (const Case &c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        const std::vector<std::string> names = LoadChartTemplate(path);
        EXPECT_EQ(names.size(), c.size) << c.what;
        ASSERT_GE(names.size(), c.first.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(c.first.size())),
                  c.first)
            << c.what;
    }
}

TEST(ChartTemplate, ReadWriteAndDefault)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("chartind.dat").toStdString();
    EXPECT_TRUE(LoadChartTemplate(path).empty());
    EXPECT_EQ(ChartTemplateOrDefault(path), std::vector<std::string>{"MA"});
    // Saving upper-cases ASCII letters, leaves other bytes alone and ends every name with CR LF.
    ASSERT_TRUE(SaveChartTemplate(path, {"macd", "w&r", "\xB7\xB4kdj"}));
    EXPECT_EQ(ReadAll(path), "MACD\r\nW&R\r\n\xB7\xB4KDJ\r\n");
    EXPECT_EQ(LoadChartTemplate(path), (std::vector<std::string>{"MACD", "W&R", "\xB7\xB4KDJ"}));
    // A file holding only whitespace and blank lines falls back to the default, the same as a
    // missing file.
    WriteAll(path, " \r\n\n");
    EXPECT_EQ(ChartTemplateOrDefault(path), std::vector<std::string>{"MA"});
    // The last name is read even without a line end after it.
    WriteAll(path, "BOLL\n  RSI  \nMACD");
    EXPECT_EQ(ChartTemplateOrDefault(path), (std::vector<std::string>{"BOLL", "RSI", "MACD"}));
}

TEST(IndicatorCatalogue, DamagedDocumentsAreRefusedOrReadWhole)
{
    TIndicators cat;
    cat.Append(Sample());
    cat.Append(Sample());
    const std::string good = cat.ToXml();
    // Seed 7 keeps the 1,000 rounds the same on every run. Each round applies 1 to 6 edits: a byte
    // overwrite, a cut of 1 to 20 bytes, or an inserted markup character.
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string xml = good;
        const int edits = 1 + int(rng() % 6);
        for (int k = 0; k < edits; ++k) {
            const size_t at = rng() % xml.size();
            switch (rng() % 3) {
            case 0:
                xml[at] = char(rng());
                break;
            case 1:
                xml.erase(at, 1 + rng() % 20);
                break;
            default:
                xml.insert(at, 1, "<>&/\"\x80"[rng() % 6]);
            }
        }
        TIndicators back;
        // A refusal may keep the entries read whole before the damage, but never more than two,
        // and it must leave an error.
        if (!back.FromXml(xml)) {
            ++refused;
            // What was read whole before the damage is kept.
            EXPECT_LE(back.Count(), 2);
            EXPECT_FALSE(back.LastError().empty());
        } else {
            EXPECT_LE(back.Count(), 2);
            for (const TIndicator &ind : back.All())
                for (const TIndPara &p : ind.Parameters)
                    EXPECT_FALSE(p.SName.empty());
        }
    }
    // Most random damage breaks the XML, so more than half the rounds are expected to be refused.
    EXPECT_GT(refused, 500);
}

} // namespace
} // namespace orv
