#include "core/process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orv {
namespace {

namespace fs = std::filesystem;

// A copy of the system's sleep program under a name no other process has, so that killing by
// name can only hit the child this fixture starts.
class KillProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *sleepBin = nullptr;
        for (const char *p : {"/bin/sleep", "/usr/bin/sleep"})
            if (access(p, X_OK) == 0)
                sleepBin = p;
        ASSERT_NE(sleepBin, nullptr) << "no sleep program";
        char dirTemplate[] = "/tmp/orv_kill_XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_dir = dirTemplate;
        m_name = "OrvKillMe" + std::to_string(getpid());
        m_exe = m_dir / m_name;
        fs::copy_file(sleepBin, m_exe);
        fs::permissions(m_exe, fs::perms::owner_all);
    }

    void TearDown() override
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Starts the copy for `seconds`; with ignoreTerm the child cannot be ended by SIGTERM.
    void Start(bool ignoreTerm, const char *seconds = "60")
    {
        m_child = fork();
        ASSERT_GE(m_child, 0);
        if (m_child == 0) {
            if (ignoreTerm)
                signal(SIGTERM, SIG_IGN); // an ignored signal stays ignored across exec
            execl(m_exe.c_str(), m_name.c_str(), seconds, static_cast<char *>(nullptr));
            _exit(127);
        }
        // Wait (bounded) until the child runs the copy, so /proc shows its name.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::error_code ec;
        const fs::path link = "/proc/" + std::to_string(m_child) + "/exe";
        while (fs::read_symlink(link, ec) != m_exe) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "child never started";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Reaps the child and returns the signal that ended it (0 when it did not die by one).
    int Reap()
    {
        int status = 0;
        pid_t r = waitpid(m_child, &status, 0);
        m_child = -1;
        if (r <= 0 || !WIFSIGNALED(status))
            return 0;
        return WTERMSIG(status);
    }

    fs::path m_dir;
    fs::path m_exe;
    std::string m_name;
    pid_t m_child = -1;
};

TEST_F(KillProcessTest, TerminatesTheProcessFoundByNameIgnoringCase)
{
    Start(false);
    std::string upper = m_name;
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(KillProcessByName(upper, 100));
    EXPECT_EQ(Reap(), SIGKILL);
}

TEST_F(KillProcessTest, AProcessThatEndsByItselfWithinTheWaitIsNotSignalled)
{
    Start(false, "1");
    EXPECT_TRUE(KillProcessByName(m_name)); // the default wait of 5000 ms
    EXPECT_EQ(Reap(), 0);
}

TEST_F(KillProcessTest, KillsAProcessThatIgnoresTermination)
{
    Start(true);
    EXPECT_TRUE(KillProcessByName(m_name, 200));
    EXPECT_EQ(Reap(), SIGKILL);
}

TEST_F(KillProcessTest, NothingHappensWithoutAMatch)
{
    Start(false);
    EXPECT_FALSE(KillProcessByName(m_name + "x"));
    EXPECT_FALSE(KillProcessByName(""));
    EXPECT_FALSE(KillProcessByName(m_name.substr(1)));
    // The child is untouched: still running, not a zombie.
    EXPECT_EQ(waitpid(m_child, nullptr, WNOHANG), 0);
}

} // namespace
} // namespace orv
