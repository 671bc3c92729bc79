#pragma once

#include "net/framecodec.h"
#include "sim/connectionserver.h"
#include "sim/tradehandler.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <vector>

class QTcpSocket;

namespace orv::sim {

struct Push;

// The trading endpoint: accepts terminals, splits and inflates their frames, hands each to
// the request handler and sends back the replies; routes the dealer's pushes to the
// connections of the accounts they concern.
class TradeServer : public QObject
{
public:
    TradeServer(TradeHandler &handler, QObject *parent = nullptr);
    ~TradeServer() override;

    bool Listen(const QHostAddress &address, quint16 port) { return m_conns.Listen(address, port); }
    quint16 Port() const { return m_conns.Port(); }
    QString ErrorString() const { return m_conns.ErrorString(); }

    // Called after every handled frame, so that the dealer's pushes go out right behind the
    // reply that caused them.
    void SetAfterFrame(std::function<void()> fn) { m_afterFrame = std::move(fn); }

    void Deliver(const std::vector<Push> &pushes);
    // Closes every connection (the terminals reconnect on their own).
    void DropAll() { m_conns.DropAll(); }
    void SetAccepting(bool on) { m_conns.SetAccepting(on); }
    int ConnectionCount() const { return m_conns.Count(); }
    // Connections logged in to the account (tests wait on it after dropping connections).
    int SessionCount(const std::string &custId) const;
    // The next `n` orders (open or close) are booked, and then their connection drops before
    // the result is sent: the link lost between an order and its answer.
    void LoseOrderReplies(int n) { m_loseOrderReplies = n; }

    // Largest frame a terminal may send, and how much unsent data a connection may pile up
    // before it is dropped as not reading.
    static constexpr size_t kMaxRequestFrame = 1u << 20;
    static constexpr qint64 kMaxPendingOutput = 32ll << 20;

private:
    struct Conn
    {
        QTcpSocket *Socket = nullptr;
        TFrameCodec Codec{true, kMaxRequestFrame};
        Session State;
        bool Closing = false;
        bool Forgotten = false;
    };

    void OnReadyRead(Conn &c, const QByteArray &bytes);
    void Send(Conn &c, const std::vector<uint8_t> &frame);
    void Close(Conn &c);

    TradeHandler &m_handler;
    int m_loseOrderReplies = 0;
    std::function<void()> m_afterFrame;
    ConnectionServer<Conn> m_conns;
};

} // namespace orv::sim
