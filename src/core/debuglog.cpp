/*
 * Writes debug lines to one log file per process and limits repeats before writing. All state sits
 * in globals guarded by g_logMutex. WriteLog passes a message to the sink without holding the
 * lock, then, holding the lock, closes the window if it has run out, asks Admit whether the line
 * may be written, rotates a full file and appends the line. CloseWindow writes its summaries
 * through AppendLogLine directly, so they skip both the limits and rotation.
 */
#include "core/debuglog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace orv {

namespace {

// Guards every global below; AppendLogLine takes no lock of its own and relies on its callers here
// to hold it.
std::mutex g_logMutex;
std::string g_logOverride;
LogSink g_sink = nullptr;
void *g_sinkCtx = nullptr;
LogClock g_clock = nullptr;
TLogLimits g_limits;

// Lines seen in the current window, by their shape (digits folded).
struct Seen
{
    std::string text; // the first line of that shape, for the summary
    int count = 0;
};
// Once this many shapes are tracked, a new shape is still written but not remembered, so only
// WindowLines limits it.
constexpr size_t kMaxShapes = 512;
std::unordered_map<std::string, Seen> g_seen;
int64_t g_windowStart = 0;
int g_windowLines = 0;
uint64_t g_dropped = 0; // lines over WindowLines in the current window

// A failing stat counts as absent.
bool IsFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The user's cache folder for the log ($XDG_CACHE_HOME/orvanta, else ~/.cache/orvanta),
// created owner-only; empty when there is no home to put it in.
std::string UserLogFolder()
{
    // An XDG_CACHE_HOME that is not an absolute path is ignored. mkdir failures, including
    // "already exists", are ignored.
    std::string base;
    if (const char *xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.cache";
    else
        return {};
    mkdir(base.c_str(), 0700);
    const std::string dir = base + "/orvanta";
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string DefaultLogName()
{
    char path[4096];
    // readlink does not append a terminator; n is used as the length instead.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "orvanta.log";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    size_t dot = exe.rfind('.');
    // Strips an extension only from the file name itself: a dot in a folder name, as in
    // "/opt/a.b/prog", is kept.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        exe.resize(dot);
    // Beside the program in a portable installation; an installed program (its files in
    // ../share/orvanta) or one whose folder cannot be written logs to the user's cache folder.
    const std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    const bool installed =
        !IsFile(dir + "/Distribution.dst") && IsFile(dir + "/../share/orvanta/Distribution.dst");
    if (installed || access(dir.c_str(), W_OK) != 0) {
        const std::string user = UserLogFolder();
        if (!user.empty())
            return user + exe.substr(slash) + ".log";
    }
    return exe + ".log";
}

std::string LogFileNameLocked()
{
    if (!g_logOverride.empty())
        return g_logOverride;
    // Computed once, on first use; the override is checked on every call and wins while it is not
    // empty.
    static const std::string name = DefaultLogName();
    return name;
}

int64_t NowMs()
{
    if (g_clock)
        return g_clock();
    // The steady clock is used so that changing the wall clock neither ends nor extends a window.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Folds each run of digits into one '#': "period 15 of 20" and "period 5 of 3" both become "period
// # of #".
std::string Shape(std::string_view msg)
{
    std::string out;
    out.reserve(msg.size());
    for (char c : msg) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit || out.empty() || out.back() != '#')
            out.push_back(digit ? '#' : c);
    }
    return out;
}

// Writes the summaries of the window that ended and starts a new one.
void CloseWindow(const std::string &path, int64_t now)
{
    for (const auto &[shape, seen] : g_seen)
        if (seen.count > g_limits.RepeatBurst)
            AppendLogLine(path, seen.text + " [" +
                                    std::to_string(seen.count - g_limits.RepeatBurst) +
                                    " similar lines suppressed]");
    if (g_dropped > 0)
        AppendLogLine(path, "[" + std::to_string(g_dropped) + " log lines dropped: more than " +
                                std::to_string(g_limits.WindowLines) + " in a row]");
    g_seen.clear();
    g_dropped = 0;
    g_windowLines = 0;
    g_windowStart = now;
}

// True when the line may be written now; counts it otherwise.
bool Admit(std::string_view msg)
{
    // Once the window is full, every line is dropped, including lines of new shapes, and is
    // counted only in g_dropped.
    if (g_windowLines >= g_limits.WindowLines) {
        ++g_dropped;
        return false;
    }
    std::string shape = Shape(msg);
    auto it = g_seen.find(shape);
    if (it == g_seen.end()) {
        if (g_seen.size() < kMaxShapes)
            g_seen.emplace(std::move(shape), Seen{std::string(msg), 1});
        ++g_windowLines;
        return true;
    }
    // The count keeps growing past the burst so that CloseWindow can report it; suppressed lines
    // do not use up WindowLines.
    if (++it->second.count > g_limits.RepeatBurst)
        return false;
    ++g_windowLines;
    return true;
}

void RotateIfFull(const std::string &path)
{
    struct stat st;
    // No file yet, or a file below the limit, needs no rotation.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        uint64_t(st.st_size) < g_limits.MaxFileBytes)
        return;
    // rename replaces any existing ".1" file; the next AppendLogLine then creates a new file.
    std::rename(path.c_str(), (path + ".1").c_str());
}

} // namespace

std::string LogFileName()
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    return LogFileNameLocked();
}

void SetLogFileName(const std::string &path)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_logOverride = path;
}

void SetLogSink(LogSink sink, void *ctx)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_sink = sink;
    g_sinkCtx = ctx;
}

void SetLogClock(LogClock clock)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_clock = clock;
    // Resets the window so that counts kept under the old clock's time base do not carry over.
    g_seen.clear();
    g_dropped = 0;
    g_windowLines = 0;
    g_windowStart = NowMs();
}

void SetLogLimits(const TLogLimits &limits)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_limits = limits;
}

TLogLimits LogLimits()
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    return g_limits;
}

void AppendLogLine(const std::string &path, std::string_view msg)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The timestamp uses the local wall clock, independent of the clock that times the windows.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    FILE *f = std::fopen(path.c_str(), "ab");
    if (!f)
        return;
    // %.*s is used because a string_view need not end with a terminator.
    std::fprintf(f, "%s;%.*s\r\n", stamp, int(msg.size()), msg.data());
    std::fclose(f);
}

void WriteLog(std::string_view msg)
{
    LogSink sink;
    void *ctx;
    {
        std::lock_guard<std::mutex> guard(g_logMutex);
        sink = g_sink;
        ctx = g_sinkCtx;
    }
    // The sink is called without the mutex and before any limit, so it sees every message.
    if (sink)
        sink(msg, ctx);
    std::lock_guard<std::mutex> guard(g_logMutex);
    const std::string path = LogFileNameLocked();
    const int64_t now = NowMs();
    // A clock that has gone backwards also closes the window.
    if (now - g_windowStart >= g_limits.RepeatWindowMs || now < g_windowStart)
        CloseWindow(path, now);
    if (!Admit(msg))
        return;
    RotateIfFull(path);
    AppendLogLine(path, msg);
}

void WriteLogFmt(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf consumes ap, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string text;
    // An empty result or a formatting error logs an empty message.
    if (n > 0) {
        text.resize(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, ap2);
        text.resize(size_t(n));
    }
    va_end(ap2);
    WriteLog(text);
}

} // namespace orv
