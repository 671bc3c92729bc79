#include "core/debuglog.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace orv {

namespace {

std::mutex g_logMutex;
std::string g_logOverride;
LogSink g_sink = nullptr;
void *g_sinkCtx = nullptr;

std::string DefaultLogName()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "orvanta.log";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    size_t dot = exe.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        exe.resize(dot);
    return exe + ".log";
}

} // namespace

std::string LogFileName()
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    if (!g_logOverride.empty())
        return g_logOverride;
    static const std::string name = DefaultLogName();
    return name;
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

void AppendLogLine(const std::string &path, std::string_view msg)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    FILE *f = std::fopen(path.c_str(), "ab");
    if (!f)
        return;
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
    if (sink)
        sink(msg, ctx);
    AppendLogLine(LogFileName(), msg);
}

void WriteLogFmt(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string text;
    if (n > 0) {
        text.resize(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, ap2);
        text.resize(size_t(n));
    }
    va_end(ap2);
    WriteLog(text);
}

} // namespace orv
