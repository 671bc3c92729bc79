#include "net/socks4handshake.h"

#include <algorithm>

namespace orv {

namespace {
constexpr size_t ReplySize = 8;
constexpr uint8_t Granted = 90;
} // namespace

std::vector<uint8_t> TSocks4Handshake::BuildRequest(uint32_t ipv4, uint16_t port,
                                                    const std::string &userId)
{
    std::vector<uint8_t> out = {4, 1, uint8_t(port >> 8), uint8_t(port),
                                uint8_t(ipv4 >> 24), uint8_t(ipv4 >> 16), uint8_t(ipv4 >> 8),
                                uint8_t(ipv4)};
    // The user id ends at its first NUL; anything after it could not be sent anyway.
    std::string id = userId.substr(0, userId.find('\0'));
    out.insert(out.end(), id.begin(), id.end());
    out.push_back(0);
    return out;
}

TSocks4Handshake::State TSocks4Handshake::Feed(const uint8_t *data, size_t size,
                                               std::vector<uint8_t> &rest)
{
    rest.clear();
    if (m_state != State::Waiting) {
        rest.assign(data, data + size);
        return m_state;
    }
    size_t take = std::min(size, ReplySize - m_reply.size());
    m_reply.insert(m_reply.end(), data, data + take);
    if (m_reply.size() < ReplySize)
        return m_state;
    // A reply starts with version byte 0; some servers answer 4. Anything else is no SOCKS4.
    bool versionOk = m_reply[0] == 0 || m_reply[0] == 4;
    m_state = versionOk && m_reply[1] == Granted ? State::Granted : State::Rejected;
    if (m_state == State::Granted)
        rest.assign(data + take, data + size);
    return m_state;
}

} // namespace orv
