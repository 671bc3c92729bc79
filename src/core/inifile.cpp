/*
 * Keeps a whole INI file in memory as preamble lines plus ordered sections of entries, each
 * section and key reached through a hash index on its case-folded name. Reload reads the file and
 * Parse splits it into lines, creating sections through AddSection. The Read and Write methods
 * look names up through FindSection and FindEntry, and UpdateFile writes everything back through a
 * temporary file. An erase shifts vector positions, so the matching index is rebuilt right after
 * it; any code that changes entries or m_sections must keep both indexes pointing at the right
 * slots.
 */
#include "core/inifile.h"
#include "core/textcodec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace orv {

namespace {

// Strips only space, tab, CR and LF from both ends; other control bytes stay part of a name or
// value.
std::string_view Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// The form under which two names are the same for SameTextGbk: ASCII letters in upper case,
// the two bytes of a double-byte character as they are.
std::string Folded(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // A byte from 0x81 to 0xFE opens a double-byte character, so the byte after it is stepped
        // over unchanged even when it falls in 'a'..'z'. A lead byte at the very end is left as it
        // is.
        if (c >= 0x81 && c <= 0xFE && i + 1 < out.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            out[i] = char(c - 32);
    }
    return out;
}

} // namespace

// Verbatim lines (empty key) get no index entry.
void TIniFile::Section::Reindex()
{
    keys.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].key.empty())
            keys.emplace(Folded(entries[i].key), i); // the first occurrence wins
}

// Repeated headers such as [Main] and [MAIN] merge into the first section. The returned reference
// points into m_sections and stays valid only until another section is appended.
TIniFile::Section &TIniFile::AddSection(std::string_view name)
{
    if (Section *s = FindSection(name))
        return *s;
    m_sectionIndex.emplace(Folded(name), m_sections.size());
    m_sections.push_back({std::string(name), {}, {}});
    return m_sections.back();
}

TIniFile::TIniFile(std::string path) : m_path(std::move(path))
{
    Reload();
}

// The document is cleared first, so a failed open leaves it empty. A missing file (ENOENT) counts
// as success; any other open failure returns false.
bool TIniFile::Reload()
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    FILE *f = std::fopen(m_path.c_str(), "rb");
    if (!f)
        return errno == ENOENT;
    std::string text;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    Parse(text);
    return true;
}

void TIniFile::Parse(const std::string &text)
{
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3; // a UTF-8 mark written by an editor
    Section *current = nullptr;
    // The loop runs once past the last newline so a final line without one is still read. The
    // empty piece after a trailing newline ends the loop instead of being stored.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string_view raw(text.data() + pos, eol - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        pos = eol + 1;
        std::string_view line = Trim(raw);
        if (line.empty() && pos > text.size())
            break;
        // A header is recognised before any comment test. Text after ']' is ignored, and a header
        // with no ']' takes the rest of the line as its name.
        if (!line.empty() && line.front() == '[') {
            size_t close = line.find(']');
            std::string name(Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            current = &AddSection(name);
            continue;
        }
        size_t eq = line.find('=');
        bool comment = !line.empty() && line.front() == ';';
        // Everything before the first header, blank lines included, goes untrimmed into the
        // preamble.
        if (!current) {
            m_preamble.emplace_back(raw);
            continue;
        }
        // Inside a section, comments and lines without a usable '=' are kept untrimmed as verbatim
        // entries, but blank lines are dropped; UpdateFile puts one blank line before each section
        // instead.
        if (comment || eq == std::string_view::npos || eq == 0) {
            if (!line.empty())
                current->entries.push_back({{}, std::string(raw)});
            continue;
        }
        // Key and value are trimmed separately, so "a = b" gives key a and value b. A repeated key
        // gets no entry either, so UpdateFile writes only its first occurrence.
        std::string key(Trim(line.substr(0, eq)));
        std::string value(Trim(line.substr(eq + 1)));
        // The first occurrence wins, as the system reader does.
        if (current->keys.emplace(Folded(key), current->entries.size()).second)
            current->entries.push_back({key, value});
    }
}

bool TIniFile::UpdateFile(unsigned mode)
{
    std::string out;
    for (const std::string &l : m_preamble)
        out += l + "\r\n";
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (i > 0 || !m_preamble.empty())
            out += "\r\n";
        out += "[" + s.name + "]\r\n";
        for (const Entry &e : s.entries)
            out += e.key.empty() ? e.value + "\r\n" : e.key + "=" + e.value + "\r\n";
    }
    std::string tmp = m_path + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    // The bits are set on the temporary file before any data goes in, and rename carries them to
    // the final name.
    if (mode)
        chmod(tmp.c_str(), mode);
    // An empty document still produces an empty file. A short write or failing fclose removes the
    // temporary file and leaves the target untouched.
    bool ok = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    // Replace in one step so a crash never leaves half a settings file.
    if (!ok || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

const TIniFile::Section *TIniFile::FindSection(std::string_view name) const
{
    const auto it = m_sectionIndex.find(Folded(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

TIniFile::Section *TIniFile::FindSection(std::string_view name)
{
    const auto it = m_sectionIndex.find(Folded(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const TIniFile::Entry *TIniFile::FindEntry(std::string_view section, std::string_view key) const
{
    const Section *s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.find(Folded(key));
    return it == s->keys.end() ? nullptr : &s->entries[it->second];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const
{
    const Entry *e = FindEntry(section, key);
    if (!e)
        return std::string(def);
    // Only one matching pair is stripped: 'abc' gives abc, while "abc' or a lone quote stays as
    // stored.
    std::string_view v = e->value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    std::string s = ReadString(section, key, "");
    if (s.empty())
        return def;
    const char *p = s.c_str();
    char *end = nullptr;
    errno = 0;
    long v;
    bool neg = false;
    // The sign is taken off before strtol so the hex forms accept it too: -0x10 and -$10 both give
    // -16.
    if (*p == '-' || *p == '+') {
        neg = *p == '-';
        ++p;
    }
    if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) || p[0] == '$')
        v = std::strtol(p + (p[0] == '$' ? 1 : 2), &end, 16);
    else
        v = std::strtol(p, &end, 10);
    // Trailing text, an overflow or a magnitude above 2147483647 gives the default; for example
    // 12px yields def.
    if (end == p || *end != '\0' || errno == ERANGE || v > 2147483647L)
        return def;
    return int(neg ? -v : v);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any non-zero integer is true, so 2 reads as true. Text such as yes is not an integer and
    // gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const
{
    std::string s = ReadString(section, key, "");
    if (s.empty())
        return def;
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0')
        return def;
    return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Section &s = AddSection(section);
    // An existing key keeps its position and its original spelling: writing WIDTH over Width
    // changes only the value.
    const auto [it, added] = s.keys.emplace(Folded(key), s.entries.size());
    if (added)
        s.entries.push_back({std::string(key), std::string(value)});
    else
        s.entries[it->second].value = std::string(value);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    WriteString(section, key, buf);
}

bool TIniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> out;
    for (const Section &s : m_sections)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> out;
    if (const Section *s = FindSection(section))
        for (const Entry &e : s->entries)
            if (!e.key.empty())
                out.push_back(e.key);
    return out;
}

void TIniFile::EraseSection(std::string_view section)
{
    const auto it = m_sectionIndex.find(Folded(section));
    if (it == m_sectionIndex.end())
        return;
    // Removing a section shifts every later one down, so the whole name index is rebuilt from the
    // remaining sections.
    m_sections.erase(m_sections.begin() + long(it->second));
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.emplace(Folded(m_sections[i].name), i);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Section *s = FindSection(section);
    if (!s)
        return;
    const auto it = s->keys.find(Folded(key));
    if (it == s->keys.end())
        return;
    s->entries.erase(s->entries.begin() + long(it->second));
    s->Reindex();
}

bool IniReadBool(const std::string &path, std::string_view section, std::string_view key, bool def)
{
    // The whole file is parsed on every call.
    TIniFile ini(path);
    return ini.ReadBool(section, key, def);
}

} // namespace orv
