// Where the installation's files are read and written: portable, installed (bin/../share),
// and a program folder that cannot be written.
#include "app/clientconfig.h"
#include "app/installpaths.h"
#include "core/inifile.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace orv;
namespace fs = std::filesystem;

namespace {

class InstallPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / "installpaths";
        fs::remove_all(root);
        fs::create_directories(root / "home");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "home/config").string()));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((root / "home/cache").string()));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_CACHE_HOME", m_oldCache);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        for (const auto &e : fs::recursive_directory_iterator(root))
            if (e.is_directory())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    static void Touch(const fs::path &file, const std::string &text = "x")
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path root;

private:
    QByteArray m_oldConfig, m_oldCache;
};

TEST_F(InstallPathsTest, PortableInstalledAndMissing)
{
    // Portable: everything beside the program, as it always was.
    Touch(root / "portable/Distribution.dst");
    const TInstallPaths portable = TInstallPaths::Resolve({}, (root / "portable").string());
    EXPECT_TRUE(portable.Portable);
    EXPECT_EQ(portable.DataDir, (root / "portable").string());
    EXPECT_EQ(portable.ConfigDir, portable.DataDir);
    EXPECT_EQ(portable.ReadPath("user.cfg"), (root / "portable/user.cfg").string());

    // Installed: read-only files in ../share/orvanta, written ones in the user's folders.
    Touch(root / "usr/share/orvanta/Distribution.dst");
    fs::create_directories(root / "usr/bin");
    const TInstallPaths inst = TInstallPaths::Resolve({}, (root / "usr/bin").string());
    EXPECT_FALSE(inst.Portable);
    EXPECT_EQ(inst.DataDir, (root / "usr/share/orvanta").string());
    EXPECT_EQ(inst.ConfigDir, (root / "home/config/orvanta").string());
    // A default shipped with the installation is read until the user has one.
    Touch(root / "usr/share/orvanta/CntConfig.ini");
    EXPECT_EQ(inst.ReadPath("CntConfig.ini"), (root / "usr/share/orvanta/CntConfig.ini").string());
    ASSERT_TRUE(inst.MakeWritableDirs());
    EXPECT_EQ(fs::status(inst.ConfigDir).permissions() & fs::perms::all, fs::perms::owner_all);
    Touch(root / "home/config/orvanta/CntConfig.ini");
    EXPECT_EQ(inst.ReadPath("CntConfig.ini"),
              (root / "home/config/orvanta/CntConfig.ini").string());
    EXPECT_EQ(inst.WritePath("user.cfg"), (root / "home/config/orvanta/user.cfg").string());

    // Nowhere: the program folder, and both places are named for the message.
    const TInstallPaths none = TInstallPaths::Resolve({}, (root / "empty/bin").string());
    EXPECT_EQ(none.DataDir, (root / "empty/bin").string());
    EXPECT_EQ(none.Searched, (std::vector<std::string>{(root / "empty/bin").string(),
                                                       (root / "empty/share/orvanta").string()}));

    // --dir names the folder; only it is looked in.
    const TInstallPaths dir = TInstallPaths::Resolve((root / "portable").string(), "/nowhere");
    EXPECT_TRUE(dir.Portable);
    EXPECT_EQ(dir.Searched, std::vector<std::string>{(root / "portable").string()});
}

TEST_F(InstallPathsTest, AProgramFolderThatCannotBeWrittenIsNotPortable)
{
    if (getuid() == 0)
        GTEST_SKIP() << "root may write any folder";
    Touch(root / "ro/Distribution.dst");
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const TInstallPaths p = TInstallPaths::Resolve({}, (root / "ro").string());
    EXPECT_FALSE(p.Portable);
    EXPECT_EQ(p.DataDir, (root / "ro").string());
    EXPECT_EQ(p.ConfigDir, (root / "home/config/orvanta").string());
}

// The configuration of an installed program: its defaults from the installation, its own
// settings saved to (and then read from) the user's folder, the installation untouched.
TEST_F(InstallPathsTest, TheConfigurationReadsDefaultsAndWritesTheUsersFolder)
{
    const fs::path data = root / "share";
    const fs::path user = root / "home/config/orvanta";
    Touch(data / "user.cfg", "[userConfig]\nSYSResourceFile=English\nLastServer=2\n");
    fs::create_directories(user);
    TClientConfig cfg(data.string());
    cfg.SetWritableDir(user.string());
    cfg.Load(false);
    EXPECT_EQ(cfg.SYSResourceFile, "English");
    EXPECT_EQ(cfg.LastServer, 2);
    cfg.lastuser = "DEMO1";
    ASSERT_TRUE(cfg.Save());
    EXPECT_EQ(cfg.UserCfgWritePath(), (user / "user.cfg").string());
    EXPECT_EQ(TIniFile((data / "user.cfg").string()).ReadString("userConfig", "lastuser", ""), "");
    TClientConfig again(data.string());
    again.SetWritableDir(user.string());
    again.Load(false);
    EXPECT_EQ(again.lastuser, "DEMO1");
    EXPECT_EQ(again.SYSResourceFile, "English");
    EXPECT_EQ(again.UserCfgPath(), (user / "user.cfg").string());
}

} // namespace
