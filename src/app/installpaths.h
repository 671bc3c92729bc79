#pragma once

#include <string>
#include <vector>

namespace orv {

// Where the installation's files are. Read-only files ("Distribution.dst", the language
// files, pictures, "Chart.ind", report layouts) come from the data folder: the --dir folder
// when given, else the program's own folder when it holds "Distribution.dst", else
// <program folder>/../share/orvanta (an installed layout, e.g. /usr/bin and /usr/share/orvanta).
//
// Files the program writes ("user.cfg", "CntConfig.ini", "chartind.dat") go to the data folder
// only in a portable installation: the data folder is the program's (or --dir) and can be
// written. Otherwise they go to the user's configuration folder (~/.config/orvanta); defaults
// for them are still read from the data folder while the user has none of their own. (The
// debug log follows the same rule on its own, see core/debuglog.h: ~/.cache/orvanta.)
struct TInstallPaths
{
    std::string DataDir;
    std::string ConfigDir;
    bool Portable = true;
    // The folders looked in for "Distribution.dst", in order.
    std::vector<std::string> Searched;

    // `dirOption`: the --dir folder (empty when not given); `programDir`: the executable's.
    static TInstallPaths Resolve(const std::string &dirOption, const std::string &programDir);

    // A file the program writes, read from the configuration folder when the user has one
    // there, else the data folder's default.
    std::string ReadPath(const std::string &name) const;
    std::string WritePath(const std::string &name) const;
    // Creates the configuration folder (owner only). False when it cannot be made.
    bool MakeWritableDirs() const;
};

} // namespace orv
