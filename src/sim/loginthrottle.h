#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orv::sim {

// Attempts counted per key (an account id, a peer address) with a lock-out that grows, so a
// guesser gains nothing by reconnecting. `free` attempts go through one after the other;
// the last of them and every later one lock the key for a delay that starts at `baseMs` and
// doubles up to `maxMs`. A key forgets its count once it has been quiet for `forgetMs`.
class LoginThrottle
{
public:
    using Clock = std::function<int64_t()>; // milliseconds, never going back

    LoginThrottle(int free, int64_t baseMs, int64_t maxMs, int64_t forgetMs);

    // Milliseconds until the key may try again; 0 when it may try now.
    int64_t WaitMs(const std::string &key);
    // Counts an attempt against the key (and starts its lock once the free ones are used).
    void Count(const std::string &key);
    // Forgets the key's attempts (a successful login of the account).
    void Clear(const std::string &key) { m_entries.erase(key); }

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    size_t Size() const { return m_entries.size(); }

    // Keys kept at most; the quiet ones go first when more would be needed.
    static constexpr size_t kMaxKeys = 100000;

private:
    struct Entry
    {
        int attempts = 0;
        int64_t lockedUntil = 0;
        int64_t last = 0;
    };
    void Prune(int64_t now);

    int m_free;
    int64_t m_baseMs, m_maxMs, m_forgetMs;
    Clock m_clock;
    std::map<std::string, Entry> m_entries;
};

} // namespace orv::sim
