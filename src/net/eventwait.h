#pragma once

#include <functional>
#include <memory>

namespace orv {

// Runs the calling thread's Qt event loop until `done` returns true or more than `timeoutMs`
// milliseconds have passed; true when `done` was met. `done` is checked first, then after every
// batch of events; a timer wakes the loop at least every 10 ms, so a condition set outside the
// event system (or a socket polled inside `done`) is noticed within that granularity.
//
// This is how synchronous connects and requests wait: the user interface, sockets and timers
// keep running, and their handlers may run re-entrantly inside the wait. Needs a
// QCoreApplication (or QApplication) on the calling thread.
//
// A handler running inside the wait may destroy the object that waits (a chart tab closed while
// its chart connects). An object that waits therefore holds a TLifeToken, and the wait and each
// caller up the stack check a TLifeGuard taken before the wait before touching the object again.
bool WaitPumpingEvents(const std::function<bool()> &done, long long timeoutMs);

class TLifeGuard;

// Lives and dies with its owner (a member); guards taken from it see the owner's end.
class TLifeToken
{
public:
    TLifeToken() : m_life(std::make_shared<char>(0)) {}
    TLifeToken(const TLifeToken &) = delete;
    TLifeToken &operator=(const TLifeToken &) = delete;
    TLifeGuard Guard() const;

private:
    std::shared_ptr<char> m_life;
};

// Tells whether the owner of the token it was taken from still exists.
class TLifeGuard
{
public:
    bool Alive() const { return !m_life.expired(); }
    explicit operator bool() const { return Alive(); }

private:
    friend class TLifeToken;
    explicit TLifeGuard(std::weak_ptr<char> life) : m_life(std::move(life)) {}
    std::weak_ptr<char> m_life;
};

inline TLifeGuard TLifeToken::Guard() const
{
    return TLifeGuard(m_life);
}

} // namespace orv
