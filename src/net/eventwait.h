#pragma once

#include <functional>

namespace orv {

// Runs the calling thread's Qt event loop until `done` returns true or more than `timeoutMs`
// milliseconds have passed; true when `done` was met. `done` is checked first, then after every
// batch of events; a timer wakes the loop at least every 10 ms, so a condition set outside the
// event system (or a socket polled inside `done`) is noticed within that granularity.
//
// This is how synchronous connects and requests wait: the user interface, sockets and timers
// keep running, and their handlers may run re-entrantly inside the wait. Needs a
// QCoreApplication (or QApplication) on the calling thread.
bool WaitPumpingEvents(const std::function<bool()> &done, long long timeoutMs);

} // namespace orv
