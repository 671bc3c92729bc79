#include "chart/data/chartindtemplate.h"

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
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    SplitString(text, "\n", lines);
    for (const std::string &line : lines) {
        std::string name = TrimText(line);
        if (!name.empty())
            names.push_back(std::move(name));
    }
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
