#pragma once

#include "chart/data/indicator.h"

#include <string>
#include <vector>

namespace orv {

// The indicator catalogue shared by every chart, kept in the XML file "Chart.ind":
//
//   <?xml version="1.0" ...?>
//   <StyleSheets><ChartIndicators>
//     <TIndicator><GroupName>..</GroupName><SName>..</SName>...<MainWin>True</MainWin>
//       <Parameters>(TIndParas)<TIndPara><SName>..</SName>...</TIndPara></Parameters>
//       <Serieses>(TIndSeries)<TIndSerie>...</TIndSerie></Serieses>
//     </TIndicator>...
//   </ChartIndicators></StyleSheets>
//
// String properties are written only when not empty; MainWin always, as "True"/"False".
// The file is UTF-8 XML; the strings in memory are GBK.
class TIndicators
{
public:
    // Reads `path` and remembers it (also when the file is missing). A missing file gives an
    // empty catalogue and returns true. A file that is not a well-formed catalogue keeps the
    // entries read whole before the damage (none when the root is wrong), returns false with
    // LastError set, and marks the file as one that a later save must not destroy (see
    // SaveToFile). Parameters and output series without a name are
    // dropped.
    bool LoadFromFile(const std::string &path);
    // Writes the whole catalogue to `path` (empty: the remembered one), atomically: a failed
    // write leaves the old file. When the target is the file whose load failed, that file is
    // first kept as "<path>.bad" so the user's text is never lost.
    bool SaveToFile(const std::string &path = {});
    // The document, and its reading, without a file (for tests and tools); a damaged document
    // keeps the entries read whole before the damage and returns false.
    std::string ToXml() const;
    bool FromXml(const std::string &xml);

    // Appends an indicator named `name` filled by parsing `source`.
    TIndicator &Add(const std::string &name, const std::string &source);
    void Append(const TIndicator &indicator) { m_items.push_back(indicator); }
    bool Remove(int index);
    void Clear() { m_items.clear(); }

    int Count() const { return int(m_items.size()); }
    TIndicator &Items(int index) { return m_items.at(size_t(index)); }
    const TIndicator &Items(int index) const { return m_items.at(size_t(index)); }
    const std::vector<TIndicator> &All() const { return m_items; }
    // Index of the first indicator whose SName equals `name` without regard to case; -1 if none.
    int IndexOf(const std::string &name) const;
    TIndicator *Find(const std::string &name);
    const TIndicator *Find(const std::string &name) const;
    // Deep copy (the configuration dialog edits a copy and assigns it back).
    void Assign(const TIndicators &other) { m_items = other.m_items; }

    const std::string &FileName() const { return m_fileName; }
    const std::string &LastError() const { return m_lastError; }

private:
    std::vector<TIndicator> m_items;
    std::string m_fileName;
    std::string m_lastError;
    std::string m_badFile; // a file whose load failed; saved over only after keeping a copy
};

} // namespace orv
