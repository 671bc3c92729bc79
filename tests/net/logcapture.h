/*
 * Routes debug-log lines into a vector for as long as one instance lives: the constructor installs
 * Sink with the instance as context, and the destructor clears the sink. Tests read Lines, or
 * check Has for an exact line and HasPrefix for a line's start.
 */
#pragma once

#include "core/debuglog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orv::test {

// Collects every debug-log line written while it lives.
class LogCapture
{
public:
    LogCapture() { SetLogSink(&LogCapture::Sink, this); }
    ~LogCapture() { SetLogSink(nullptr, nullptr); }
    // Copying is deleted because the installed sink holds this object's address.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<std::string> &Lines() const { return m_lines; }
    bool Has(const std::string &line) const
    {
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    bool HasPrefix(const std::string &prefix) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
    }
    void Clear() { m_lines.clear(); }

private:
    static void Sink(std::string_view msg, void *ctx)
    {
        static_cast<LogCapture *>(ctx)->m_lines.emplace_back(msg);
    }
    std::vector<std::string> m_lines;
};

} // namespace orv::test
