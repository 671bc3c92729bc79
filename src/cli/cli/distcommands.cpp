// make-distribution, show-distribution, make-language: the installation files from readable
// sources, without any server.
#include "app/recordjson.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "cli/cli/cliout.h"
#include "cli/cli/commands.h"
#include "core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace orv::cli {

namespace {

// An unopenable path throws with the path and Qt's error text.
QByteArray ReadWhole(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        throw CliError{"cannot read \"" + path + "\": " + f.errorString().toStdString(), 0};
    return f.readAll();
}

// A missing or empty key leaves picture untouched. A relative path is resolved against baseDir,
// the directory of the source JSON. Only the bytes are set here.
void LoadPicture(const QJsonObject &src, const char *key, const QString &baseDir,
                 TDistPicture &picture)
{
    if (!src.contains(key))
        return;
    const QString rel = src.value(key).toString();
    if (rel.isEmpty())
        return;
    const QString path = QFileInfo(rel).isAbsolute() ? rel : baseDir + "/" + rel;
    const QByteArray bytes = ReadWhole(path.toStdString());
    picture.bytes.assign(bytes.begin(), bytes.end());
}

QJsonObject PictureJson(const TDistPicture &p)
{
    // Indexed by the format's integer value, so the format must lie in 0..3.
    static const char *const names[] = {"none", "gif", "jpeg", "bitmap"};
    QJsonObject o;
    o.insert("format", names[int(p.format)]);
    o.insert("bytes", qint64(p.bytes.size()));
    return o;
}

// One line of a language source: section, key and text separated by tabs; "\n", "\t" and
// "\\" stand for a line feed, a tab and a backslash in the text.
std::string Unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the end is kept as it is. Any other escaped character stands for
        // itself, so "\\" gives one backslash and "\x" gives "x".
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

int CmdMakeDistribution(const TCliArgs &args)
{
    const std::string source = args.Pos(0, "SOURCE (a JSON file)");
    const std::string out = args.Pos(1, "OUT.dst");
    QJsonParseError perr;
    // A parse error and a top-level array both fail the object check below.
    const QJsonDocument doc = QJsonDocument::fromJson(ReadWhole(source), &perr);
    if (!doc.isObject())
        throw CliError{
            "\"" + source + "\" is not a JSON object: " + perr.errorString().toStdString(), 0};
    const QJsonObject src = doc.object();
    TSoftDistribution d;
    std::string err;
    // The three listed keys are passed to RecordFromJson apart from the record's fields; the two
    // picture keys hold file paths that LoadPicture reads below.
    if (!RecordFromJson(src, d, err, {"comment", "SoftTitlePicture", "CompTitlePicture"}))
        throw CliError{"\"" + source + "\": " + err, 0};
    const QString base = QFileInfo(QString::fromStdString(source)).absolutePath();
    LoadPicture(src, "SoftTitlePicture", base, d.SoftTitlePicture);
    LoadPicture(src, "CompTitlePicture", base, d.CompTitlePicture);
    // The pictures are read before saving, so a missing picture file fails the command before OUT
    // is written.
    if (!d.SaveToFile(out, err))
        throw CliError{err, 0};
    QJsonObject o;
    o.insert("written", QString::fromStdString(out));
    o.insert("SoftName", Utf8Of(d.SoftName));
    PrintJson(o);
    return 0;
}

int CmdShowDistribution(const TCliArgs &args)
{
    const std::string path = args.Pos(0, "FILE.dst");
    TSoftDistribution d;
    std::string err;
    if (!d.LoadFromFile(path, err))
        throw CliError{err, 0};
    QJsonObject o = RecordToJson(d);
    o.insert("SoftTitlePicture", PictureJson(d.SoftTitlePicture));
    o.insert("CompTitlePicture", PictureJson(d.CompTitlePicture));
    PrintJson(o);
    return 0;
}

int CmdMakeLanguage(const TCliArgs &args)
{
    const std::string source = args.Pos(0, "SOURCE (a language text file)");
    const std::string out = args.Pos(1, "OUT.lng");
    const QByteArray text = ReadWhole(source);
    TSYSResources table; // the built-in texts, overlaid by the source
    int lineNo = 0;
    // Lines are split on LF, and a trailing CR is dropped, so CRLF files work. Blank lines and '#'
    // lines are skipped, but lineNo still counts them, so errors give the file's own line numbers.
    for (const QByteArray &raw : text.split('\n')) {
        ++lineNo;
        std::string line = raw.toStdString();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t t1 = line.find('\t');
        // A line with fewer than two tabs throws. For example, "Main\tTitle\tHello\\nWorld" gives
        // section "Main", key "Title" and text "Hello", line feed, "World"; tabs after the second
        // belong to the text.
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            throw CliError{"\"" + source + "\" line " + std::to_string(lineNo) +
                               ": expected section<TAB>key<TAB>text",
                           0};
        // All three parts go from UTF-8 to GBK, the text encoding the table holds.
        table.SetRes(Utf8ToGbk(line.substr(0, t1)), Utf8ToGbk(line.substr(t1 + 1, t2 - t1 - 1)),
                     true, Utf8ToGbk(Unescape(line.substr(t2 + 1))));
    }
    table.SortRes();
    table.FileName = out;
    // SaveToFile reports failure by an exception; it is rethrown as CliError so that main prints
    // it as a JSON error line.
    try {
        table.SaveToFile();
    } catch (const std::exception &e) {
        throw CliError{e.what(), 0};
    }
    QJsonObject o;
    o.insert("written", QString::fromStdString(out));
    // Count() of the whole table after the overlay, not the number of source lines read.
    o.insert("entries", table.Count());
    PrintJson(o);
    return 0;
}

} // namespace orv::cli
