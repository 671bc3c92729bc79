#include "core/process.h"
#include "core/textcodec.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv {

namespace {

std::vector<pid_t> ProcessIds()
{
    std::vector<pid_t> pids;
    DIR *dir = opendir("/proc");
    if (!dir)
        return pids;
    while (dirent *e = readdir(dir)) {
        const char *n = e->d_name;
        if (*n < '1' || *n > '9')
            continue;
        long v = 0;
        bool digits = true;
        for (const char *p = n; *p && digits; ++p) {
            digits = *p >= '0' && *p <= '9';
            v = v * 10 + (*p - '0');
            if (v > 1L << 30)
                digits = false;
        }
        if (digits)
            pids.push_back(pid_t(v));
    }
    closedir(dir);
    // Every process is looked at: a fixed-size id buffer would miss the target on a busy
    // machine, and then the file it holds could not be replaced.
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's base name: from the /proc link when we may read it, else from argv[0].
std::string ExecutableName(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    char buf[4096];
    ssize_t n = readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string path(buf, size_t(n));
        static const std::string deleted = " (deleted)"; // replaced on disk while running
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return BaseName(path);
    }
    FILE *f = std::fopen((dir + "/cmdline").c_str(), "rb");
    if (!f)
        return {};
    size_t got = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[got] = '\0';
    return BaseName(std::string(buf)); // argv[0] ends at the first NUL
}


// Gone, or a zombie waiting for its parent: either way it runs no more.
bool HasEnded(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return true;
    char line[512];
    size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = '\0';
    // The state follows the last ')' (the command name may itself contain parentheses).
    std::string text(line);
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    char state = text[close + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

bool WaitEnded(pid_t pid, int waitMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        if (HasEnded(pid))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool KillProcessByName(std::string_view exeName, int waitMs)
{
    if (exeName.empty())
        return false;
    const pid_t self = getpid();
    for (pid_t pid : ProcessIds()) {
        if (pid == self || !SameTextAscii(ExecutableName(pid), exeName))
            continue;
        // The process gets the whole wait to end by itself (the terminal closes when its
        // updater takes over); only then is it terminated, which it cannot refuse.
        if (WaitEnded(pid, waitMs))
            return true;
        if (kill(pid, SIGKILL) != 0)
            return errno == ESRCH;
        // SIGKILL cannot be refused; the bound only guards against a process stuck in the
        // kernel.
        return WaitEnded(pid, 1000);
    }
    return false;
}

} // namespace orv
