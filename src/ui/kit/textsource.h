#pragma once

#include <QString>

#include <string>

namespace orv {

class TSYSResources;

// Where a window's visible texts come from: the language table, handed to each window by
// whoever creates it. Without a table (most tests, the tools) every text is its built-in
// default. A small value copied into each window; the table it names is the data module's and
// outlives every window.
class TTextSource
{
public:
    TTextSource() = default;
    explicit TTextSource(TSYSResources *table) : m_table(table) {}

    // The table itself, for the helpers of the app layer that take one; may be null.
    TSYSResources *Table() const { return m_table; }

    // The text of `key` in `section` (GBK in and out); `gbkDefault` without a table.
    std::string Res(const std::string &section, const std::string &key,
                    const std::string &gbkDefault) const;
    // The text of `key` in the empty section; the built-in `utf8Default` without a table.
    QString Text(const char *key, const char *utf8Default) const;
    // The text of `key` in `section` (a form's or a grid's own texts).
    QString SectionText(const std::string &section, const char *key, const char *utf8Default) const;
    // A built-in text that is its own key in the empty section (the chart windows' texts).
    QString Own(const char *utf8Default) const;

private:
    TSYSResources *m_table = nullptr;
};

} // namespace orv
