#pragma once

#include "sim/loginthrottle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

class Dealer;

// What the server knows about one trading connection.
struct Session
{
    std::string CustId; // the logged-in account; empty before a successful login
    bool Ready = false; // the terminal said its workspace is up (6501)
    int BadFrames = 0;  // malformed requests seen (logged up to a limit)
    std::string Peer;   // the peer's address: guessing is counted per address too
};

// Password guessing and account opening are limited per account and per peer address, not
// per connection, so reconnecting gains nothing: the first few failed logins (registrations)
// are free, then every further one locks the account or address for a delay that doubles.
constexpr int kFreeFailedLogins = 5;
constexpr int64_t kLoginDelayMs = 1000;
constexpr int64_t kMaxLoginDelayMs = 15 * 60 * 1000;
constexpr int kFreeRegistrations = 5;
constexpr int64_t kRegistrationDelayMs = 60 * 1000;
constexpr int64_t kMaxRegistrationDelayMs = 24 * 60 * 60 * 1000;
constexpr int64_t kForgetAttemptsMs = 60 * 60 * 1000;

// Answers the requests of one trading connection. It owns no socket: the server hands it
// each inflated frame and sends back what it returns, so tests and the fuzzer drive it
// directly. Changes for other connections are queued in the dealer as pushes.
class TradeHandler
{
public:
    explicit TradeHandler(Dealer &dealer) : m_dealer(dealer) {}

    // The clock of the login and registration limits (milliseconds; tests set their own).
    void SetClock(const LoginThrottle::Clock &clock)
    {
        m_logins.SetClock(clock);
        m_registrations.SetClock(clock);
    }

    // Handles one frame; appends the trading frames (not yet compressed or delimited) to
    // send back on the same connection, in order.
    void HandleFrame(Session &session, const uint8_t *data, size_t size,
                     std::vector<std::vector<uint8_t>> &replies);

private:
    void Dispatch(Session &s, uint32_t id, int16_t code, const uint8_t *p, size_t n,
                  std::vector<std::vector<uint8_t>> &out);
    void Bad(Session &s, int16_t code, const char *why);

    Dealer &m_dealer;
    LoginThrottle m_logins{kFreeFailedLogins, kLoginDelayMs, kMaxLoginDelayMs, kForgetAttemptsMs};
    LoginThrottle m_registrations{kFreeRegistrations, kRegistrationDelayMs, kMaxRegistrationDelayMs,
                                  kForgetAttemptsMs};
};

} // namespace orv::sim
