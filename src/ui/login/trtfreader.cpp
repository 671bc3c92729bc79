/*
 * Turns a restricted subset of RTF into formatted text in a QTextDocument. Read() checks the size,
 * then runs a one-pass Parser over the bytes inside a single edit block with undo switched off.
 * The Parser keeps a stack of GroupState copies for the braces and collects text bytes in m_bytes.
 * At every group, format or paragraph boundary it flushes them, decoded from GBK, through one
 * QTextCursor. Any parse error clears the document, so callers see either the whole text or
 * nothing.
 */
#include "ui/login/trtfreader.h"

#include "core/textcodec.h"

#include <QFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace orv {

namespace {

// Most groups that may be open at once; the check comes before the push, so depth 200 is the last
// one accepted.
constexpr int kMaxDepth = 200;

// The state one group carries. '{' saves a copy on the stack and '}' restores it, so a nested
// group starts with the enclosing group's formatting and skip flag.
struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Once set, it stays set up to the group's closing brace and is inherited by every group
    // nested inside.
    bool skip = false; // a destination without body text
    int uc = 1;        // fallback characters after \uN
};

// Exact, case-sensitive match against whole control words, so "ul" or "line" never hit the table.
bool IsSkippedDestination(const QByteArray &word)
{
    static const char *const kSkipped[] = {
        "fonttbl",   "colortbl",  "stylesheet", "info",
        "pict",      "header",    "headerl",    "headerr",
        "headerf",   "footer",    "footerl",    "footerr",
        "footerf",   "object",    "listtable",  "listoverridetable",
        "rsidtbl",   "generator", "themedata",  "latentstyles",
        "datastore", "xmlnstbl",  "filetbl",    "revtbl"};
    for (const char *s : kSkipped)
        if (word == s)
            return true;
    return false;
}

// Returns -1 for anything that is not a hex digit, which the \' escape check relies on.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ASCII letters only; a control word ends at the first byte that is not one.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Parser
{
public:
    Parser(const QByteArray &in, QTextDocument &doc) : m_in(in), m_cursor(&doc) {}

    // Walks the input once by index. The loop only returns true on the brace that closes the
    // outermost group. Running out of bytes first always means groups are still open.
    bool Run(QString &error)
    {
        if (!m_in.startsWith("{\\rtf")) {
            error = QStringLiteral("not an RTF file (it does not start with {\\rtf)");
            return false;
        }
        std::vector<GroupState> stack;
        GroupState st;
        // Reset at every group boundary and at every control word, so fallback text never runs
        // past those.
        int pendingSkip = 0; // fallback characters still to drop after \uN
        const qsizetype n = m_in.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char c = m_in[i];
            if (c == '{') {
                if (int(stack.size()) >= kMaxDepth) {
                    error = QStringLiteral("groups nested deeper than %1 at byte %2")
                                .arg(kMaxDepth)
                                .arg(i);
                    return false;
                }
                // Bytes collected so far belong to the outer format and must be inserted before
                // the group can change it.
                Flush(st);
                stack.push_back(st);
                pendingSkip = 0;
                continue;
            }
            if (c == '}') {
                if (stack.empty()) {
                    error = QStringLiteral("a '}' without its '{' at byte %1").arg(i);
                    return false;
                }
                // The closing group's text is flushed with its own state, before the outer state
                // is restored.
                Flush(st);
                st = stack.back();
                stack.pop_back();
                pendingSkip = 0;
                if (stack.empty()) {
                    // The document ends with its outer group; trailing blanks are allowed.
                    for (qsizetype k = i + 1; k < n; ++k)
                        if (static_cast<unsigned char>(m_in[k]) > ' ') {
                            error = QStringLiteral("text after the end of the document at "
                                                   "byte %1")
                                        .arg(k);
                            return false;
                        }
                    return true;
                }
                continue;
            }
            // Raw line breaks in the file are layout only; a paragraph comes from \par or a
            // backslash followed by a line break.
            if (c == '\r' || c == '\n')
                continue;
            if (c != '\\') {
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                // Bytes are kept undecoded until the next flush, so a double-byte GBK character
                // split across two bytes decodes as one character.
                if (!st.skip)
                    m_bytes.append(c);
                continue;
            }
            // A control word or symbol.
            if (i + 1 >= n) {
                error = QStringLiteral("the file ends inside a control word");
                return false;
            }
            // i now points at the byte after the backslash.
            const char d = m_in[++i];
            if (d == '\'') {
                // Two hex digits must follow the quote, at i+1 and i+2. The reported byte i-1 is
                // the backslash. For example \'b0\'a1 appends 0xB0 and 0xA1, which Flush decodes
                // together.
                if (i + 2 >= n || HexValue(m_in[i + 1]) < 0 || HexValue(m_in[i + 2]) < 0) {
                    error =
                        QStringLiteral("a \\' escape without two hex digits at byte %1").arg(i - 1);
                    return false;
                }
                const char byte = char(HexValue(m_in[i + 1]) * 16 + HexValue(m_in[i + 2]));
                i += 2;
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (!st.skip)
                    m_bytes.append(byte);
                continue;
            }
            // Any other control symbol, including \-, falls through all branches and is dropped.
            if (!IsLetter(d)) {
                // Control symbols.
                if (d == '*') {
                    // {\* ...}: the rest of this group is skipped.
                    st.skip = true;
                } else if (d == '\\' || d == '{' || d == '}') {
                    if (pendingSkip > 0)
                        --pendingSkip;
                    else if (!st.skip)
                        m_bytes.append(d);
                } else if (d == '~') {
                    Text(st, QString(QChar(0x00A0)));
                } else if (d == '_') {
                    Text(st, QString(QChar(0x2011)));
                } else if (d == '\r' || d == '\n') {
                    Paragraph(st);
                }
                continue;
            }
            // The word runs from d to the first non-letter. An optional '-' and up to ten digits
            // form its argument; any further digits are left for the main loop, which reads them
            // as text.
            QByteArray word;
            qsizetype j = i;
            while (j < n && IsLetter(m_in[j]))
                word.append(m_in[j++]);
            bool hasArg = false;
            long arg = 0;
            bool neg = false;
            if (j < n && m_in[j] == '-') {
                neg = true;
                ++j;
            }
            int digits = 0;
            while (j < n && m_in[j] >= '0' && m_in[j] <= '9' && digits < 10) {
                arg = arg * 10 + (m_in[j++] - '0');
                hasArg = true;
                ++digits;
            }
            if (neg)
                arg = -arg;
            if (j < n && m_in[j] == ' ')
                ++j; // the delimiting blank belongs to the control word
            // The loop's ++i then lands on j, the first byte after the control word and its
            // optional delimiting blank.
            i = j - 1;
            pendingSkip = 0;
            Word(word, hasArg, arg, st, pendingSkip);
        }
        error = QStringLiteral("the file ends with %1 group(s) still open").arg(stack.size());
        return false;
    }

private:
    // Only the words listed here act; all others are read and dropped.
    void Word(const QByteArray &w, bool hasArg, long arg, GroupState &st, int &pendingSkip)
    {
        // A bare word or a nonzero argument switches on: \b and \b2 set bold, \b0 clears it.
        const bool on = !hasArg || arg != 0;
        if (IsSkippedDestination(w)) {
            st.skip = true;
        } else if (w == "par") {
            Paragraph(st);
        } else if (w == "line") {
            Text(st, QString(QChar::LineSeparator));
        } else if (w == "tab") {
            Text(st, QStringLiteral("\t"));
        } else if (w == "b") {
            SetFormat(st, st.bold, on);
        } else if (w == "i") {
            SetFormat(st, st.italic, on);
        } else if (w == "ul") {
            SetFormat(st, st.underline, on);
        } else if (w == "ulnone") {
            SetFormat(st, st.underline, false);
        } else if (w == "plain") {
            Flush(st);
            st.bold = st.italic = st.underline = false;
        } else if (w == "uc") {
            // Counts from 0 to 9 are taken; any other or missing value falls back to 1.
            st.uc = hasArg && arg >= 0 && arg < 10 ? int(arg) : 1;
        } else if (w == "u" && hasArg) {
            long cp = arg < 0 ? arg + 65536 : arg;
            if (cp < 0 || cp > 0xFFFF)
                cp = 0xFFFD;
            Text(st, QString(QChar(char16_t(cp))));
            pendingSkip = st.uc;
        }
    }

    void SetFormat(GroupState &st, bool &flag, bool on)
    {
        // Repeating the current setting must not split the text into a new run.
        if (flag == on)
            return;
        Flush(st);
        flag = on;
    }

    // The format of the next run. Laying out a paragraph takes time that grows with the
    // square of its format runs, so after kMaxRunsPerParagraph runs the rest of the paragraph
    // keeps the format it has (all its text is still shown).
    QTextCharFormat Format(const GroupState &st)
    {
        // The three flags packed into one number, so a change of format is a single compare.
        const int key = (st.bold ? 1 : 0) | (st.italic ? 2 : 0) | (st.underline ? 4 : 0);
        if (key != m_runKey && m_runs < TRtfReader::kMaxRunsPerParagraph) {
            ++m_runs;
            m_runKey = key;
        }
        // Once the limit is reached, m_runKey no longer changes, so later text keeps the last
        // run's format.
        const int k = m_runKey < 0 ? key : m_runKey;
        QTextCharFormat f;
        f.setFontWeight(k & 1 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(k & 2);
        f.setFontUnderline(k & 4);
        return f;
    }

    // The GBK bytes collected so far, as text in the current format.
    void Flush(const GroupState &st)
    {
        if (m_bytes.isEmpty())
            return;
        // Decoding happens only here, on the whole collected byte run.
        const std::string utf8 =
            GbkToUtf8(std::string_view(m_bytes.constData(), size_t(m_bytes.size())));
        m_bytes.clear();
        if (!st.skip)
            m_cursor.insertText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), Format(st));
    }

    void Text(const GroupState &st, const QString &text)
    {
        Flush(st);
        if (!st.skip)
            m_cursor.insertText(text, Format(st));
    }

    void Paragraph(const GroupState &st)
    {
        Flush(st);
        if (!st.skip) {
            // The block break takes the current format as well. The run count is then reset, so
            // each paragraph gets its own 64 runs.
            m_cursor.insertBlock(QTextBlockFormat(), Format(st));
            m_runs = 0;
            m_runKey = -1;
        }
    }

    // A reference only: the byte array passed to Read must outlive the Parser, which it does
    // within Read.
    const QByteArray &m_in;
    QTextCursor m_cursor;
    QByteArray m_bytes;
    int m_runs = 0;    // format runs in the current paragraph
    int m_runKey = -1; // the format of the last run (bold 1, italic 2, underline 4)
};

} // namespace

bool TRtfReader::Read(const QByteArray &rtf, QTextDocument &doc, QString &error)
{
    // Cleared before the size check, so a refused file also leaves the document empty.
    doc.clear();
    error.clear();
    if (rtf.size() > kMaxBytes) {
        error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxBytes);
        return false;
    }
    // One edit block: a document shown in a text box lays its text out once at the end,
    // not again after each of thousands of format switches; no undo history either.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    bool ok = false;
    {
        QTextCursor block(&doc);
        block.beginEditBlock();
        Parser p(rtf, doc);
        ok = p.Run(error);
        block.endEditBlock();
    }
    // A failed parse may have inserted text already; removing it keeps the document
    // all-or-nothing.
    if (!ok)
        doc.clear();
    doc.setUndoRedoEnabled(undo);
    return ok;
}

bool TRtfReader::ReadFile(const QString &path, QTextDocument &doc, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        doc.clear();
        error = QStringLiteral("%1 cannot be opened: %2").arg(path, f.errorString());
        return false;
    }
    // One byte more than the limit is read, so an oversized file fails Read's size check instead
    // of being cut short silently.
    return Read(f.read(kMaxBytes + 1), doc, error);
}

} // namespace orv
