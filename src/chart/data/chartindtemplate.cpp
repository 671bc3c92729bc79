#include "chart/data/chartindtemplate.h"

#include "core/debuglog.h"
#include "core/stringlists.h"

#include <QSaveFile>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace orv {

std::vector<std::string> LoadChartTemplate(const std::string &path)
{
    std::vector<std::string> names;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return names;
    size_t skipped = 0;
    bool cut = false;
    std::string line;
    char buf[4096];
    // One pass over the bytes; a line is kept only while it is short enough to be a name, so
    // a file of noise without line ends costs no more than reading it.
    bool tooLong = false;
    auto endLine = [&] {
        std::string name = TrimText(line);
        if (tooLong || name.size() > kMaxTemplateNameBytes)
            ++skipped;
        else if (!name.empty() && names.size() < kMaxTemplateNames)
            names.push_back(std::move(name));
        else if (!name.empty())
            cut = true;
        line.clear();
        tooLong = false;
    };
    while (!cut && in.read(buf, sizeof buf).gcount() > 0) {
        const std::streamsize n = in.gcount();
        for (std::streamsize i = 0; i < n && !cut; ++i) {
            if (buf[i] == '\n') {
                endLine();
            } else if (!tooLong) {
                line.push_back(buf[i]);
                // Some blanks around a name are allowed; a much longer line holds no name.
                tooLong = line.size() > 4 * kMaxTemplateNameBytes;
            }
        }
    }
    if (!cut)
        endLine();
    if (cut || skipped > 0)
        WriteLog(path + ": template cut to " + std::to_string(names.size()) + " names (" +
                 std::to_string(skipped) + " overlong lines skipped" +
                 (cut ? ", the rest of the file ignored)" : ")"));
    return names;
}

std::vector<std::string> ChartTemplateOrDefault(const std::string &path)
{
    std::vector<std::string> names = LoadChartTemplate(path);
    if (names.empty())
        names.push_back("MA");
    return names;
}

bool SaveChartTemplate(const std::string &path, const std::vector<std::string> &names)
{
    std::string text;
    for (std::string name : names) {
        // Upper-case the ASCII letters only: a GBK trail byte may look like a letter.
        for (size_t i = 0; i < name.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(name[i]);
            if (ch >= 0x80)
                ++i; // skip the trail byte of a double-byte character
            else if (ch >= 'a' && ch <= 'z')
                name[i] = char(ch - 'a' + 'A');
        }
        text += name + "\r\n";
    }
    QSaveFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit();
}

} // namespace orv
