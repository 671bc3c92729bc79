/*
 * Resolves window texts through the optional language table and falls back to the built-in
 * defaults. The QString forms convert a UTF-8 default to GBK for the lookup and convert the result
 * back.
 */
#include "ui/kit/textsource.h"

#include "app/sysresources.h"
#include "ui/kit/uikit.h"

namespace orv {

std::string TTextSource::Res(const std::string &section, const std::string &key,
                             const std::string &gbkDefault) const
{
    return m_table ? m_table->Res(section, key, gbkDefault) : gbkDefault;
}

QString TTextSource::Text(const char *key, const char *utf8Default) const
{
    return SectionText(std::string(), key, utf8Default);
}

QString TTextSource::SectionText(const std::string &section, const char *key,
                                 const char *utf8Default) const
{
    if (!m_table)
        return QString::fromUtf8(utf8Default);
    return QStr(m_table->Res(section, key, GbkLit(utf8Default)));
}

QString TTextSource::Own(const char *utf8Default) const
{
    if (!m_table)
        return QString::fromUtf8(utf8Default);
    // The GBK form of the default is both the key and the fallback, so a missing entry shows the
    // built-in text.
    const std::string key = GbkLit(utf8Default);
    return QStr(m_table->Res(std::string(), key, key));
}

} // namespace orv
