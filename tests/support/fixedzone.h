#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace orv::testing {

// Sets TZ to a fixed zone for the life of the object and restores the caller's zone after.
class FixedZone
{
public:
    explicit FixedZone(const char *tz)
    {
        const char *old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~FixedZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    FixedZone(const FixedZone &) = delete;
    FixedZone &operator=(const FixedZone &) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace orv::testing
