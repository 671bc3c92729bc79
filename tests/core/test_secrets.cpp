#include "core/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;

namespace {

// Runs DisableCoreDumps in a child process with the given switch value (nullptr: unset) and
// returns what the child found afterwards: bit 0 set when the core limit is 0 (soft and
// hard), bit 1 set when the process is still dumpable; 255 when the child failed.
int CoreStateAfter(const char *allow)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (allow)
            setenv(kAllowCoreDumpsVar, allow, 1);
        else
            unsetenv(kAllowCoreDumpsVar);
        rlimit some{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &some);
        DisableCoreDumps();
        rlimit now{};
        getrlimit(RLIMIT_CORE, &now);
        const int zero = now.rlim_cur == 0 && now.rlim_max == 0 ? 1 : 0;
        const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 ? 2 : 0;
        _exit(zero | dumpable);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

TEST(CoreDumps, AreOffUnlessTheSwitchAllowsThem)
{
    // A sanitizer build keeps the process dumpable for its leak checker.
    const int off = 1 | (Sanitized() ? 2 : 0);
    const struct
    {
        const char *allow;
        int expected;
    } cases[] = {{nullptr, off}, {"0", off}, {"yes", off}, {"1", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(CoreStateAfter(c.allow), c.expected) << (c.allow ? c.allow : "(unset)");
}
