#pragma once

#include "net/newsitems.h"

#include <QString>

#include <string>

namespace orv {

// Where the market news comes from. The installation names the news provider in
// "CntConfig.ini":
//     [News]
//     BaseUrl=http://news.example.net
// (scheme, host, optional port and path prefix); the terminal's --news-url BASE overrides it.
// No provider means no news is fetched. The feed of a language is the base with the
// language's path: the Simplified Chinese table reads the Chinese feed, every other table the
// English one.
inline constexpr const char *kNewsSection = "News";
inline constexpr const char *kNewsBaseKey = "BaseUrl";

// The provider base of the installation in `appDir` (empty when none is set).
QString NewsBaseOfInstallation(const std::string &appDir);

// Whether `base` can serve as a provider base: http or https with a host, no query or
// fragment. False with `error` otherwise. An empty base is valid (no news).
bool CheckNewsBase(const QString &base, QString &error);

// The feed address for a language kind (TSYSResources::LanguageKind: 1 = Simplified Chinese);
// empty for an empty or unusable base.
QString NewsFeedUrl(const QString &base, int languageKind);

} // namespace orv
