/*
 * Keeps an attempt count, the time of the last attempt and a lock end time for each key, all in
 * milliseconds of the replaceable clock. Count records attempts and sets the lock. WaitMs reports
 * the lock and drops entries that have gone quiet. Prune keeps the map within kMaxKeys.
 */
#include "sim/loginthrottle.h"

#include <chrono>

namespace orv::sim {

namespace {

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

LoginThrottle::LoginThrottle(int free, int64_t baseMs, int64_t maxMs, int64_t forgetMs)
    : m_free(free), m_baseMs(baseMs), m_maxMs(maxMs), m_forgetMs(forgetMs), m_clock(SteadyMs)
{
}

int64_t LoginThrottle::WaitMs(const std::string &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    const int64_t now = m_clock();
    // An entry is forgotten only when it has been quiet for m_forgetMs and its lock has also run
    // out, so a long lock outlives a shorter forget time.
    if (now - it->second.last >= m_forgetMs && now >= it->second.lockedUntil) {
        m_entries.erase(it);
        return 0;
    }
    return it->second.lockedUntil > now ? it->second.lockedUntil - now : 0;
}

void LoginThrottle::Count(const std::string &key)
{
    const int64_t now = m_clock();
    // Pruning runs only when a new key would be added at capacity, and Prune leaves fewer than
    // kMaxKeys, so the insert below never takes the map past kMaxKeys.
    if (m_entries.size() >= kMaxKeys && m_entries.find(key) == m_entries.end())
        Prune(now);
    Entry &e = m_entries[key];
    if (e.attempts > 0 && now - e.last >= m_forgetMs && now >= e.lockedUntil)
        e = Entry{};
    ++e.attempts;
    e.last = now;
    // With free = 3, baseMs = 1000 and maxMs = 8000, attempts 1 and 2 give over <= 0 and no lock.
    // Attempt 3 locks for 1000 ms, 4 for 2000 and 5 for 4000. From attempt 6 on the lock is 8000,
    // because the loop stops doubling once the delay reaches the cap.
    const int over = e.attempts - m_free + 1;
    if (over > 0) {
        int64_t delay = m_baseMs;
        for (int i = 1; i < over && delay < m_maxMs; ++i)
            delay *= 2;
        e.lockedUntil = now + (delay < m_maxMs ? delay : m_maxMs);
    }
}

void LoginThrottle::Prune(int64_t now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->second.last >= m_forgetMs && now >= it->second.lockedUntil)
            it = m_entries.erase(it);
        else
            ++it;
    }
    // Still full of recent keys (a flood of made-up ids): the oldest go.
    while (m_entries.size() >= kMaxKeys) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.last < oldest->second.last)
                oldest = it;
        m_entries.erase(oldest);
    }
}

} // namespace orv::sim
