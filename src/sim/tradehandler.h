#pragma once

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
    int FailedLogins = 0;
    int Registrations = 0;
};

// A connection that keeps guessing passwords or opening accounts is refused beyond these.
constexpr int kMaxFailedLogins = 20;
constexpr int kMaxRegistrations = 5;

// Answers the requests of one trading connection. It owns no socket: the server hands it
// each inflated frame and sends back what it returns, so tests and the fuzzer drive it
// directly. Changes for other connections are queued in the dealer as pushes.
class TradeHandler
{
public:
    explicit TradeHandler(Dealer &dealer) : m_dealer(dealer) {}

    // Handles one frame; appends the trading frames (not yet compressed or delimited) to
    // send back on the same connection, in order.
    void HandleFrame(Session &session, const uint8_t *data, size_t size,
                     std::vector<std::vector<uint8_t>> &replies);

private:
    void Dispatch(Session &s, uint32_t id, int16_t code, const uint8_t *p, size_t n,
                  std::vector<std::vector<uint8_t>> &out);
    void Bad(Session &s, int16_t code, const char *why);

    Dealer &m_dealer;
};

} // namespace orv::sim
