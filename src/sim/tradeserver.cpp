/*
 * Connects the request handler to live sockets. ConnectionServer hands OnReadyRead each batch of
 * received bytes, and the connection's codec splits them into frames. Each frame goes through
 * TradeHandler::HandleFrame, its replies are framed and written back, and then the after-frame
 * hook runs. Dealer pushes reach only connections that are logged in and not closing, either
 * matched by account id ignoring letter case or all of them when the push names no account. A
 * connection marked Closing sends and handles nothing more, and its account is cleared so it no
 * longer counts as a session.
 */
#include "sim/tradeserver.h"

#include "core/debuglog.h"
#include "net/frameheader.h"
#include "sim/dealer.h"

#include <QTcpSocket>

namespace orv::sim {

TradeServer::TradeServer(TradeHandler &handler, QObject *parent)
    : QObject(parent), m_handler(handler),
      m_conns(
          this, [this](Conn &c, const QByteArray &bytes) { OnReadyRead(c, bytes); },
          [](Conn &c) { c.State.Peer = c.Socket->peerAddress().toString().toStdString(); },
          [](Conn &c) {
              // On disconnect the connection is marked closing and logged out, so Deliver and
              // SessionCount skip it.
              c.Closing = true;
              c.State.CustId.clear();
          })
{
}

TradeServer::~TradeServer() = default;

void TradeServer::OnReadyRead(Conn &c, const QByteArray &bytes)
{
    if (c.Closing)
        return;
    c.Codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint8_t> frame;
    std::vector<std::vector<uint8_t>> replies;
    // Closing is checked again per frame because the hook can close this connection partway
    // through a batch; any frames still buffered are then dropped.
    while (!c.Closing && c.Codec.Next(frame)) {
        replies.clear();
        m_handler.HandleFrame(c.State, frame.data(), frame.size(), replies);
        TTradingFrame request;
        // This is checked after the order was handled, so the dealer has already booked it. The
        // replies are discarded and the socket is aborted, not flushed.
        if (m_loseOrderReplies > 0 && DecodeTradingFrame(frame.data(), frame.size(), request) &&
            (request.Code == code::Open || request.Code == code::Close)) {
            --m_loseOrderReplies;
            WriteLog("orvanta-sim: order handled, its connection dropped before the answer");
            c.Closing = true;
            c.State.CustId.clear();
            c.Socket->abort();
            m_conns.Forget(c.Socket);
            if (m_afterFrame)
                m_afterFrame(); // the order's pushes reach the account's other connections
            return;
        }
        for (const auto &r : replies)
            Send(c, r);
        if (m_afterFrame)
            m_afterFrame(); // may deliver pushes, and may close connections (forced log-out)
    }
}

void TradeServer::Send(Conn &c, const std::vector<uint8_t> &frame)
{
    if (c.Closing)
        return;
    std::vector<uint8_t> wire;
    try {
        wire = TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
    } catch (const std::exception &e) {
        WriteLog(std::string("orvanta-sim: frame not sent: ") + e.what());
        return;
    }
    m_conns.Write(c, wire, kMaxPendingOutput, "trading");
}

void TradeServer::Close(Conn &c)
{
    if (c.Closing)
        return;
    c.Closing = true;
    c.State.CustId.clear();
    c.Socket->disconnectFromHost(); // sends what is queued first
}

void TradeServer::Deliver(const std::vector<Push> &pushes)
{
    for (const Push &p : pushes) {
        const std::vector<uint8_t> frame =
            EncodeTradingFrame(0, p.Code, p.Payload.data(), p.Payload.size());
        std::vector<Conn *> targets;
        for (Conn *conn : m_conns.Live()) {
            if (conn->Closing || conn->State.CustId.empty())
                continue;
            if (p.CustId.empty() || UpperAscii(p.CustId) == UpperAscii(conn->State.CustId))
                targets.push_back(conn);
        }
        for (Conn *c : targets) {
            Send(*c, frame);
            if (p.Logout)
                Close(*c);
        }
    }
}

int TradeServer::SessionCount(const std::string &custId) const
{
    int n = 0;
    for (const auto &[socket, conn] : m_conns.All())
        if (!conn->Closing && !conn->State.CustId.empty() &&
            UpperAscii(conn->State.CustId) == UpperAscii(custId))
            ++n;
    return n;
}

} // namespace orv::sim
