/*
 * Tests TRtfReader's Read and ReadFile, which fill a QTextDocument from RTF bytes and return false
 * with a message in error when the input is refused. Marked flattens a document into one string
 * that shows each run's bold, italic and underline, so a single comparison covers text, paragraph
 * breaks and formatting. The cases cover good input, damaged input, where the document must end up
 * empty even if it held text before, every truncation of one valid file, a paragraph with tens of
 * thousands of format switches, and the size limit.
 */
#include "ui/login/trtfreader.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <gtest/gtest.h>

using orv::TRtfReader;

namespace {

// The document as text with the formatting of each run marked: [b]..[/b], [i]..[/i],
// [u]..[/u]; paragraphs separated by '|'.
QString Marked(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A separator goes before every block but the first, so a single paragraph yields no '|'.
        if (b != doc.begin())
            out += '|';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            QString t = f.text();
            // Underline is wrapped first and bold last, so bold italic text reads [b][i]X[/i][/b].
            if (cf.fontUnderline())
                t = "[u]" + t + "[/u]";
            if (cf.fontItalic())
                t = "[i]" + t + "[/i]";
            if (cf.fontWeight() >= QFont::Bold)
                t = "[b]" + t + "[/b]";
            out += t;
        }
    }
    return out;
}

struct GoodCase
{
    const char *name;
    QByteArray rtf;
    QString expected;
};

} // namespace

TEST(RtfReader, ReadsTextFormattingAndCharacters)
{
    const GoodCase cases[] = {
        {"paragraphs", "{\\rtf1\\ansi One\\par Two\\par\nThree}", "One|Two|Three"},
        {"bold italic underline runs",
         "{\\rtf1 a\\b B\\b0  c {\\i I} \\ul U\\ulnone  d\\b\\i X\\plain  e}",
         "a[b]B[/b] c [i]I[/i] [u]U[/u] d[b][i]X[/i][/b] e"},
        {"group ends restore the format", "{\\rtf1 {\\b bold }plain}", "[b]bold [/b]plain"},
        // "中文" in code page 936, one escape per byte: the pair decodes together.
        {"cp936 escapes", "{\\rtf1\\ansicpg936 \\'d6\\'d0\\'ce\\'c4!}", "中文!"},
        {"raw cp936 bytes", QByteArray("{\\rtf1 ") + QByteArray("\xd6\xd0") + "}", "中"},
        {"unicode with fallback", "{\\rtf1 \\u20013?\\u25991?}", "中文"},
        {"negative unicode and uc2", "{\\rtf1\\uc2 \\u-3979\\'3f\\'3fz}",
         QString(QChar(char16_t(65536 - 3979))) + "z"},
        {"skipped destinations",
         "{\\rtf1{\\fonttbl{\\f0 SimSun;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\*\\generator Writer;}{\\info{\\title T}}Body}",
         "Body"},
        {"escaped symbols", "{\\rtf1 \\{x\\} a\\\\b}", "{x} a\\b"},
        {"tab and line", "{\\rtf1 a\\tab b\\line c}", QString("a\tb") + QChar::LineSeparator + "c"},
    };
    for (const GoodCase &c : cases) {
        QTextDocument doc;
        QString error;
        // On failure the reader's message is printed with the case name.
        EXPECT_TRUE(TRtfReader::Read(c.rtf, doc, error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(Marked(doc), c.expected) << c.name;
    }
}

TEST(RtfReader, RefusesDamagedFilesWithAMessage)
{
    const struct
    {
        const char *name;
        QByteArray rtf;
        const char *messagePart;
    } cases[] = {
        {"not rtf", "hello world", "not an RTF file"},
        {"empty", "", "not an RTF file"},
        {"unclosed group", "{\\rtf1 text {\\b more", "still open"},
        {"extra close", "{\\rtf1 a}}", "after the end"},
        {"close first", "{\\rtf1 a\\par}x}", "after the end"},
        {"bad hex", "{\\rtf1 \\'zz}", "two hex digits"},
        {"hex cut off", "{\\rtf1 \\'d", "two hex digits"},
        {"ends in control word", "{\\rtf1 a\\", "ends inside"},
        {"too deep", "{\\rtf1 " + QByteArray(300, '{') + QByteArray(300, '}') + "}", "deeper than"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        // Text put there before the call must be gone after a refused read.
        doc.setPlainText("old");
        QString error;
        EXPECT_FALSE(TRtfReader::Read(c.rtf, doc, error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.messagePart)))
            << c.name << ": " << error.toStdString();
        EXPECT_TRUE(doc.isEmpty()) << c.name;
    }
    QTextDocument doc;
    QString error;
    // ReadFile reports a path that cannot be opened through the same error string.
    EXPECT_FALSE(TRtfReader::ReadFile("/nonexistent/confirm.rtf", doc, error));
    EXPECT_TRUE(error.contains("cannot be opened"));
}

TEST(RtfReader, SurvivesEveryTruncationOfAValidFile)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 SimSun;}}\\b \\'c8\\'eb"
                           "\\b0 {\\i x\\u20013?}\\par end}";
    // Every prefix from 0 to size - 1 bytes must be refused with a message; the empty prefix fails
    // as not being RTF.
    for (int n = 0; n < rtf.size(); ++n) {
        QTextDocument doc;
        QString error;
        EXPECT_FALSE(TRtfReader::Read(rtf.left(n), doc, error)) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(TRtfReader::Read(rtf, doc, error)) << error.toStdString();
    EXPECT_EQ(Marked(doc), "[b]入[/b][i]x中[/i]|end");
}

// Tens of thousands of bold switches in a document shown in a text box (as the agreement
// dialog shows it): all the text arrives, the first runs with their formats, and the
// paragraph holds no more runs than the reader takes (laying out more would take minutes).
TEST(RtfReader, ManyFormatSwitchesInAShownDocumentKeepTheText)
{
    QByteArray rtf = "{\\rtf1 ";
    QString expected;
    // 25000 rounds make 50000 alternating bold and plain runs in one paragraph.
    for (int i = 0; i < 25000; ++i) {
        rtf += "\\b x\\b0 y";
        expected += "xy";
    }
    rtf += "\\par\\b bold again}";
    QTextEdit box;
    box.resize(400, 300);
    box.show();
    QString error;
    ASSERT_TRUE(TRtfReader::Read(rtf, *box.document(), error)) << error.toStdString();
    // Lets the shown box lay the text out before it is inspected.
    QCoreApplication::processEvents(); // the box lays the text out
    EXPECT_EQ(box.document()->toPlainText(), expected + "\nbold again");
    const QTextBlock block = box.document()->begin();
    QString runs;
    int count = 0;
    // Counts every run but records only the first six.
    for (auto it = block.begin(); !it.atEnd(); ++it, ++count)
        if (count < 6)
            runs += (it.fragment().charFormat().fontWeight() >= QFont::Bold ? "B" : "n") +
                    it.fragment().text();
    EXPECT_EQ(runs, "BxnyBxnyBxny");
    // The reader caps the runs in a paragraph at kMaxRunsPerParagraph.
    EXPECT_LE(count, TRtfReader::kMaxRunsPerParagraph);
    // A new paragraph takes formats again.
    EXPECT_EQ(Marked(*box.document()).section('|', 1), "[b]bold again[/b]");
    // Reading leaves undo and redo enabled.
    EXPECT_TRUE(box.document()->isUndoRedoEnabled());
}

TEST(RtfReader, RefusesAFileAboveTheSizeLimit)
{
    QByteArray rtf = "{\\rtf1 ";
    // The header "{\rtf1 " and the closing brace add 8 bytes, so the input is kMaxBytes + 8 bytes
    // long.
    rtf += QByteArray(TRtfReader::kMaxBytes, 'a');
    rtf += "}";
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(TRtfReader::Read(rtf, doc, error));
    EXPECT_TRUE(error.contains("larger")) << error.toStdString();
    // A refused file leaves the document empty.
    EXPECT_TRUE(doc.isEmpty());
}
