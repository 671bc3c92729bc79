#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

// An INI file with the behaviour of the Windows private-profile functions: section and key
// names compared without regard to ASCII case, values kept as raw (GBK) bytes, key and section
// order preserved, values trimmed and stripped of one pair of enclosing quotes when read.
// Reads of missing keys return the caller's default. Changes stay in memory until UpdateFile;
// the destructor does not write.
class TIniFile
{
public:
    explicit TIniFile(std::string path);

    const std::string &FileName() const { return m_path; }
    // Where UpdateFile writes from now on (a default read from one place, saved to another).
    void SetFileName(std::string path) { m_path = std::move(path); }
    // Re-reads the file (a missing file gives an empty document). False when it exists but
    // cannot be read.
    bool Reload();
    // Writes the document back (CR LF line ends). `mode`, when not 0, sets the file's
    // permission bits (owner-only files such as the user settings pass 0600). False on failure.
    bool UpdateFile(unsigned mode = 0);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const; // key names
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

private:
    struct Entry
    {
        std::string key;   // empty for lines kept verbatim (comments, blanks)
        std::string value; // or the verbatim line
    };
    // Names are looked up through their folded form (what SameTextGbk compares), so reading
    // and writing stay linear in the size of the file however many keys a section holds.
    using Index = std::unordered_map<std::string, size_t>;
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
        Index keys; // folded key -> position in entries
        void Reindex();
    };

    const Section *FindSection(std::string_view name) const;
    Section *FindSection(std::string_view name);
    Section &AddSection(std::string_view name);
    const Entry *FindEntry(std::string_view section, std::string_view key) const;
    void Parse(const std::string &text);

    std::string m_path;
    std::vector<std::string> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    Index m_sectionIndex; // folded name -> position in m_sections
};

// Reads one boolean key of an INI file (a missing file or key gives `def`).
bool IniReadBool(const std::string &path, std::string_view section, std::string_view key, bool def);

} // namespace orv
