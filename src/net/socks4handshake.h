#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The client side of a SOCKS version 4 CONNECT: one request, one 8-byte reply. The proxy
// connection is made by the caller; this class only builds the request and reads the reply,
// so that it stays free of sockets.
class TSocks4Handshake
{
public:
    enum class State { Waiting, Granted, Rejected };

    // Request: version 4, command 1 (connect), port and IPv4 address in network order, the
    // user id and a NUL. `ipv4` is in host order (127.0.0.1 = 0x7f000001).
    static std::vector<uint8_t> BuildRequest(uint32_t ipv4, uint16_t port,
                                             const std::string &userId);

    // Consumes reply bytes. Once the 8 reply bytes are in, the state is final; bytes that came
    // after the reply belong to the tunnelled connection and are left in `rest`.
    State Feed(const uint8_t *data, size_t size, std::vector<uint8_t> &rest);
    State GetState() const { return m_state; }
    // The reply's status byte: 90 granted; 91 rejected or failed; 92 and 93 identd problems.
    uint8_t ReplyCode() const { return m_reply.size() >= 2 ? m_reply[1] : 0; }

private:
    std::vector<uint8_t> m_reply;
    State m_state = State::Waiting;
};

} // namespace orv
