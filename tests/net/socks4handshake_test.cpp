/*
 * Exercises the SOCKS4 handshake codec without sockets: BuildRequest makes the connect request,
 * and Feed consumes the proxy's eight-byte reply however it is split, reporting Waiting, Granted
 * or Rejected and returning bytes that follow the reply.
 */
#include "net/socks4handshake.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Socks4Handshake, RequestCarriesPortAddressAndUserId)
{
    // Port 4791 is 0x12 * 256 + 0xb7, written high byte first after version 4 and command 1; the
    // user id ends in a zero byte even when empty.
    EXPECT_EQ(TSocks4Handshake::BuildRequest(0x7f000001, 4791, "trader"),
              (Bytes{4, 1, 0x12, 0xb7, 127, 0, 0, 1, 't', 'r', 'a', 'd', 'e', 'r', 0}));
    EXPECT_EQ(TSocks4Handshake::BuildRequest(0xc0a80001, 80, ""),
              (Bytes{4, 1, 0, 80, 192, 168, 0, 1, 0}));
}

TEST(Socks4Handshake, ReplyInPiecesAndTunnelledBytesAfterIt)
{
    TSocks4Handshake h;
    Bytes rest;
    Bytes reply = {0, 90, 0x12, 0xb7, 127, 0, 0, 1, 'd', 'a', 't', 'a'};
    EXPECT_EQ(h.Feed(reply.data(), 3, rest), TSocks4Handshake::State::Waiting);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(h.Feed(reply.data() + 3, reply.size() - 3, rest),
              TSocks4Handshake::State::Granted);
    EXPECT_EQ(rest, (Bytes{'d', 'a', 't', 'a'}));
    EXPECT_EQ(h.ReplyCode(), 90);

    // A first byte other than zero is rejected even with code 90, as are codes 91 and 92.
    for (const Bytes &bad : {Bytes{0, 91, 0, 0, 0, 0, 0, 0}, Bytes{0, 92, 0, 0, 0, 0, 0, 0},
                             Bytes{5, 90, 0, 0, 0, 0, 0, 0}, Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '1'}}) {
        TSocks4Handshake r;
        EXPECT_EQ(r.Feed(bad.data(), bad.size(), rest), TSocks4Handshake::State::Rejected);
        EXPECT_TRUE(rest.empty());
    }
}

} // namespace
} // namespace orv
