#pragma once

#include "app/resitem.h"
#include "core/collection.h"
#include "core/textcodec.h"
#include "net/tradinglinks.h"

#include <string>

namespace orv {

class ITranslatableForm;

// The language table: texts by (section, key), built-in Simplified Chinese texts and result
// codes overlaid by a language file. Lookups never fail; a missing pair answers with the
// caller's default and is learned with it, so a table saved in debug mode lists every text the
// program asked for. All texts are GBK.
class TSYSResources : public TCollectionOf<TResItem, TCollectionEx>, public IResultTexts
{
public:
    TSYSResources();
    const char *ClassName() const override { return "TSYSResources"; }

    // Adds the built-in texts and codes that are not present yet.
    void AddBuiltIns();
    void SetRes(const std::string &section, const std::string &key, bool overwrite,
                const std::string &text);
    void SetResByCode(const std::string &section, int code, bool overwrite,
                      const std::string &text);
    void GetRes(const std::string &section, const std::string &key, std::string &text,
                const std::string &def);
    void GetResByCode(const std::string &section, int code, std::string &text,
                      const std::string &def) override;
    // The same lookups returning the text.
    std::string Res(const std::string &section, const std::string &key, const std::string &def);
    std::string ResByCode(int code, const std::string &def);

    // Empties the table, appends the records of FileName (when it exists), adds the built-ins
    // and sorts. A file that does not decode to its end keeps what was read before the damage;
    // LoadError then says so (and the log).
    void LoadFromFile() override;
    // Writes the table to FileName. A file that did not load whole is first kept as
    // "<file>.bad" (nothing is written when that copy fails): the texts past the damage are the
    // translator's work and exist nowhere else.
    bool SaveToFile() override;
    // Why FileName did not load whole; empty when it loaded (or does not exist).
    const std::string &LoadError() const { return m_loadError; }
    // Orders by section, then key, comparing bytes.
    void SortRes();
    // 1 when the file name contains "Simplified", else 0 for "English", else 2.
    int LanguageKind() const;
    // Replaces the captions of a form and its components; `section` defaults to the form name.
    void TranslateForm(ITranslatableForm &form, const std::string &section);

    // The first entry for the pair (keys and sections compared ignoring case), or null.
    TResItem *Find(const std::string &section, const std::string &key) const;

private:
    std::string m_loadError;
    std::string m_damagedFile; // FileName as it was when it failed to load
};

// The side and kind of an entry order (keys "SellEL", "SellES", "BuyEL", "BuyES"), the same in
// every window: an entry limit is a "限价" order and an entry stop a "止损" order; "止盈" names
// only the take-profit of a position. `res` may be null (the built-in text). GBK.
std::string EntryKindText(TSYSResources *res, bool isBuy, bool isStopEntry);

} // namespace orv
