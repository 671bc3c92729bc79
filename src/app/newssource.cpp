/*
 * Reads the news provider base from an installation's CntConfig.ini, checks whether a base can
 * serve as an http or https feed prefix, and builds a language's feed address from it. NewsFeedUrl
 * runs the check itself, so an unusable base yields no address at all.
 */
#include "app/newssource.h"

#include "core/inifile.h"
#include "net/rssfetcher.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orv {

QString NewsBaseOfInstallation(const std::string &appDir)
{
    const QString path = QDir(QString::fromStdString(appDir)).filePath("CntConfig.ini");
    if (!QFileInfo::exists(path))
        return {};
    const TIniFile ini(path.toStdString());
    return QString::fromStdString(ini.ReadString(kNewsSection, kNewsBaseKey, "")).trimmed();
}

bool CheckNewsBase(const QString &base, QString &error)
{
    if (base.isEmpty())
        return true;
    const QUrl url(base, QUrl::StrictMode);
    if (!TRssFetcher::IsFeedUrl(url) || url.hasQuery() || url.hasFragment()) {
        error =
            QStringLiteral("not a news provider address (http://HOST[:PORT][/PATH]): %1").arg(base);
        return false;
    }
    return true;
}

QString NewsFeedUrl(const QString &base, int languageKind)
{
    QString error;
    if (base.isEmpty() || !CheckNewsBase(base, error))
        return {};
    QString out = base;
    // Every trailing slash is dropped before the language path is appended.
    while (out.endsWith(u'/'))
        out.chop(1);
    return out + QLatin1String(languageKind == 1 ? kNewsPathChinese : kNewsPathEnglish);
}

} // namespace orv
