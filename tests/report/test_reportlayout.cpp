/*
 * Tests TReportLayoutParser in three ways. The first is one layout that uses the report statement,
 * three band kinds, and text, box, field and line objects with most of their keys, read back field
 * by field. The second is a table of bad texts whose errors must start with the line number and
 * reason. The third is DecodeFile, which must accept both UTF-8 and GBK bytes.
 */
#include "report/reportlayoutparser.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(ReportLayout, ReadsPageBandsAndObjects)
{
    // The syntax is line-based. It allows # comment lines and a single report statement before any
    // band. Each band line is followed by indented object lines of key=value pairs, and quoted
    // values use \" for an embedded quote.
    const QString text = "# a comment\n"
                         "report page=A4L margin=12 font=\"Tahoma\" size=10 title=\"Stmt\"\n"
                         "band title height=20\n"
                         "  text x=0 y=0 w=100 h=8 text=\"Say \\\"hi\\\"\" align=center bold=1\n"
                         "band header dataset=DBFundList height=6 repeat=1\n"
                         "  box x=0 y=0 w=277 h=6 fill=#c0c0c0 frame=tb\n"
                         "band data dataset=DBFundList height=5 stretch=1\n"
                         "  field x=1 y=0 w=30 h=5 value=\"Amount * 2\" format=\"%2.2n\" "
                         "negative=parens align=right valign=top wrap=1\n"
                         "  line x=0 y=5 w=277 h=0 width=0.5\n";
    TReportLayout l;
    QString error;
    ASSERT_TRUE(TReportLayoutParser::Parse(text, l, error)) << error.toStdString();
    // A4L is landscape A4, 297 by 210 mm.
    EXPECT_EQ(l.pageWidth, 297);
    EXPECT_EQ(l.pageHeight, 210);
    EXPECT_EQ(l.margin, 12);
    EXPECT_EQ(l.font, "Tahoma");
    EXPECT_EQ(l.title, "Stmt");
    ASSERT_EQ(l.bands.size(), 3u);
    EXPECT_EQ(l.bands[0].kind, TBandKind::Title);
    EXPECT_EQ(l.bands[0].objects.at(0).text, "Say \"hi\"");
    EXPECT_TRUE(l.bands[0].objects.at(0).bold);
    EXPECT_TRUE(l.bands[1].repeat);
    // frame=tb sets only the top and bottom flags.
    EXPECT_EQ(l.bands[1].objects.at(0).frame, TReportFrame::Top | TReportFrame::Bottom);
    EXPECT_EQ(l.bands[1].objects.at(0).fill, QColor(0xc0, 0xc0, 0xc0));
    const TReportObject &f = l.bands[2].objects.at(0);
    EXPECT_EQ(f.kind, TReportObject::Kind::Field);
    EXPECT_EQ(f.value, "Amount * 2");
    EXPECT_TRUE(f.negParens);
    EXPECT_TRUE(f.wrap);
    // align and valign are merged into one Qt alignment value.
    EXPECT_EQ(f.align, int(Qt::AlignRight | Qt::AlignTop));
    EXPECT_TRUE(l.bands[2].stretch);
    EXPECT_EQ(l.bands[2].objects.at(1).lineWidth, 0.5);
    // DBFundList appears only once, although two bands name it.
    EXPECT_EQ(l.Datasets(), std::vector<QString>{"DBFundList"});
}

TEST(ReportLayout, TextThatIsNoLayoutSaysWhereAndWhy)
{
    // Errors are compared with startsWith, so only the prefix is fixed. An empty text fails with
    // no line number. Out-of-range values such as margin=200 or height=-2 get the same "must be a
    // number" message as non-numbers.
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "the layout has no bands"},
        {"report page=B7\nband data", "line 1: page must be A4, A4L or WxH"},
        {"text x=0 y=0 w=1 h=1 text=a", "line 1: text before the first band"},
        {"band data\n  text x=0 y=0 w=1 h=1 text=\"open", "line 2: the value of text has no"},
        {"band middle height=3", "line 1: unknown band kind \"middle\""},
        {"band data\n  field x=0 y=0 w=1 h=1", "line 2: field needs value="},
        {"band data\n  text x=0 y=0 w=1 text=a", "line 2: text needs h"},
        {"band data\n  text x=0 y=0 w=1 h=1 text=a colour=red", "line 2: unknown key colour"},
        {"band data\n  text x=0 y=0 w=1 h=1 text=a align=middle", "line 2: align must be"},
        {"band data\n  box x=0 y=0 w=1 h=1 fill=#zz0000", "line 2: fill is not a colour"},
        {"band data\n  box x=0 y=0 w=a h=1", "line 2: w must be a number"},
        {"band data height=-2", "line 1: height must be a number"},
        {"band data\nreport page=A4", "line 2: report must come first, once"},
        {"band data\n  circle x=1", "line 2: unknown statement \"circle\""},
        {"band data\n  text x=0 y=0 w=1 h=1 text=a x=2", "line 2: x is given twice"},
        {"report margin=200\nband data", "line 1: margin must be a number"},
    };
    for (const auto &c : cases) {
        TReportLayout l;
        QString error;
        EXPECT_FALSE(TReportLayoutParser::Parse(c.text, l, error)) << c.text;
        EXPECT_TRUE(error.startsWith(c.error)) << c.text << " -> " << error.toStdString();
    }
}

// Bytes that are valid UTF-8 decode as UTF-8. The GBK sample must still yield the same two
// characters.
TEST(ReportLayout, FilesAreUtf8OrGbk)
{
    const QByteArray utf8 = QString("band data\n  text x=0 y=0 w=9 h=5 text=盈亏\n").toUtf8();
    EXPECT_EQ(TReportLayoutParser::DecodeFile(utf8), QString::fromUtf8(utf8));
    const QByteArray gbk("band data\n  text x=0 y=0 w=9 h=5 text=\xD3\xAF\xBF\xF7\n");
    EXPECT_TRUE(TReportLayoutParser::DecodeFile(gbk).contains("盈亏"));
}

} // namespace
