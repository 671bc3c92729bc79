/*
 * Works out where the program reads its installed files and where it writes its own. Resolve picks
 * the data folder and the configuration folder once; ReadPath, WritePath and MakeWritableDirs only
 * read the fields it filled.
 */
#include "app/installpaths.h"

#include "core/toolsutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace orv {

namespace {

constexpr const char *kDistributionFile = "Distribution.dst";
constexpr const char *kFolderName = "orvanta";

bool HasFile(const std::string &dir, const char *name)
{
    return QFileInfo(QDir(QString::fromStdString(dir)).filePath(QString::fromUtf8(name))).isFile();
}

std::string Clean(const std::string &dir)
{
    return QDir::cleanPath(QString::fromStdString(dir)).toStdString();
}

std::string UserFolder(QStandardPaths::StandardLocation where)
{
    const QString base = QStandardPaths::writableLocation(where);
    return QDir(base).filePath(QString::fromUtf8(kFolderName)).toStdString();
}

} // namespace

TInstallPaths TInstallPaths::Resolve(const std::string &dirOption, const std::string &programDir)
{
    TInstallPaths p;
    bool ownFolder = true; // the data folder is the program's or the one named by --dir
    if (!dirOption.empty()) {
        p.DataDir = dirOption;
        p.Searched = {dirOption};
    } else {
        // Clean resolves the '..' as text. Example: programDir /usr/bin gives /usr/share/orvanta.
        const std::string shared = Clean(PathJoin({programDir, "..", "share", kFolderName}));
        p.Searched = {programDir, shared};
        p.DataDir = programDir;
        // The program folder is kept whenever it holds the distribution file, and also when
        // neither folder does; only a switch to the shared folder clears ownFolder.
        if (!HasFile(programDir, kDistributionFile) && HasFile(shared, kDistributionFile)) {
            p.DataDir = shared;
            ownFolder = false;
        }
    }
    // access() with W_OK checks the process's write permission on the folder. A shared folder is
    // never portable, whatever its permissions.
    p.Portable = ownFolder && access(p.DataDir.c_str(), W_OK) == 0;
    p.ConfigDir = p.Portable ? p.DataDir : UserFolder(QStandardPaths::GenericConfigLocation);
    return p;
}

std::string TInstallPaths::ReadPath(const std::string &name) const
{
    const std::string own = PathJoin({ConfigDir, name});
    // In a portable installation the two folders are the same, so the configuration path is
    // returned even when no such file exists yet.
    if (Portable || QFileInfo::exists(QString::fromStdString(own)))
        return own;
    return PathJoin({DataDir, name});
}

std::string TInstallPaths::WritePath(const std::string &name) const
{
    return PathJoin({ConfigDir, name});
}

bool TInstallPaths::MakeWritableDirs() const
{
    QDir d(QString::fromStdString(ConfigDir));
    if (Portable || d.exists())
        return true;
    if (!d.mkpath(QStringLiteral(".")))
        return false;
    // The settings name accounts and hosts: the owner's alone.
    return QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
}

} // namespace orv
