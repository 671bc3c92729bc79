#pragma once

// A small reader for the agreement text "confirm.rtf". It understands the part of RTF that a
// word processor writes for plain formatted prose, and nothing more:
//   - groups { } with the character formatting they carry;
//   - \par (new paragraph), \line (line break), \tab, \~ (non-breaking space), \- and \_ ;
//   - \b \i \ul and their ends (\b0 \i0 \ul0 \ulnone), \plain (all three off);
//   - text bytes and \'hh escapes as code page 936 (GBK): a double-byte character may be written
//     as two \'hh escapes, and the pair is decoded together;
//   - \uN (signed 16-bit code point, negative values + 65536) followed by \ucN fallback
//     characters that are skipped (default 1);
//   - \\ \{ \} as literal characters.
// Destinations that hold no body text are skipped whole: \fonttbl, \colortbl, \stylesheet,
// \info, \pict, \header*, \footer*, \object and every {\* ...} group. Other control words are
// ignored. Fonts, colours, sizes and page layout are not applied: the text shows in the
// widget's own font.
//
// A file that is not RTF or is damaged (no "{\rtf" start, a '}' without its '{', groups left
// open at the end, a \'hh escape without two hex digits, nesting deeper than 200 groups) is
// refused with a message saying what is wrong and where; the document is then left empty.
// Reading and showing take time linear in the file, also with a format switch every few bytes.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace orv {

class TRtfReader
{
public:
    // An agreement is a few pages; a larger file is refused rather than shown.
    static constexpr qsizetype kMaxBytes = 4 << 20;
    // Format switches taken per paragraph; later ones in the same paragraph are ignored (the
    // text stays). Laying out a paragraph costs the square of its runs: thousands of bold
    // switches would freeze the dialog for minutes.
    static constexpr int kMaxRunsPerParagraph = 64;

    // Fills `doc` (cleared first). False with `error` set for a damaged file.
    static bool Read(const QByteArray &rtf, QTextDocument &doc, QString &error);
    // Reads the file at `path`; a file that cannot be opened is an error too.
    static bool ReadFile(const QString &path, QTextDocument &doc, QString &error);
};

} // namespace orv
