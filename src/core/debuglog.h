#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace orv {

// The debug log: one text file beside the executable, named after it with ".log".
// Every line is "<local date-time>;<message>\r\n"; the file is opened, appended and closed per
// line so that a crash loses nothing. Failures to write are swallowed.
std::string LogFileName();
void WriteLog(std::string_view msg);
void WriteLogFmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void AppendLogLine(const std::string &path, std::string_view msg);

// Tests and tools redirect the log (an empty path restores the default). A sink, when set,
// receives every message as well; tests use it to check the exact log lines.
void SetLogFileName(const std::string &path);
using LogSink = void (*)(std::string_view msg, void *ctx);
void SetLogSink(LogSink sink, void *ctx);

} // namespace orv
