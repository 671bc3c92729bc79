#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The debug log: one text file beside the executable, named after it with ".log" - unless the
// program is installed (its files in <folder>/../share/orvanta) or its folder cannot be
// written: then in the user's cache folder, $XDG_CACHE_HOME/orvanta or ~/.cache/orvanta.
// Every line is "<local date-time>;<message>\r\n"; the file is opened, appended and closed per
// line so that a crash loses nothing. Failures to write are swallowed.
//
// A fault that repeats (a server flooding replies, a broken file read again and again) must
// not fill the disk: WriteLog writes the same line (digits aside, so "period 5" and "period
// 15" count as one) at most RepeatBurst times per RepeatWindowMs and then counts it, writing
// "<line> [N similar lines suppressed]" with the first line after the window; at most WindowLines
// lines of any kind are written per window. A file that reaches MaxFileBytes is renamed to
// "<name>.1" (replacing the older one) and a new file begun, so the log never takes more than twice
// that.
std::string LogFileName();
void WriteLog(std::string_view msg);
void WriteLogFmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void AppendLogLine(const std::string &path, std::string_view msg);

struct TLogLimits
{
    uint64_t MaxFileBytes = 8u << 20;
    int RepeatBurst = 5;
    int WindowLines = 2000;
    int64_t RepeatWindowMs = 60000;
};
void SetLogLimits(const TLogLimits &limits);
TLogLimits LogLimits();

// Tests and tools redirect the log (an empty path restores the default). A sink, when set,
// receives every message as well, before any limit; tests use it to check the exact log
// lines. A clock (milliseconds, monotonic) replaces the steady clock for the limits.
void SetLogFileName(const std::string &path);
using LogSink = void (*)(std::string_view msg, void *ctx);
void SetLogSink(LogSink sink, void *ctx);
using LogClock = int64_t (*)();
void SetLogClock(LogClock clock);

} // namespace orv
