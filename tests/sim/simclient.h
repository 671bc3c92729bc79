#pragma once

// A minimal peer for the simulator's endpoints, on a real socket and the shared frame codec.
// Everything runs on the test's thread; waits pump the event loop, so an in-process simulator
// keeps serving while the test waits.

#include "net/framecodec.h"
#include "net/frameheader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <vector>

namespace orv::sim::test {

inline QCoreApplication &App()
{
    static int argc = 1;
    static char name[] = "sim_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or `ms` passed; returns `done()`. Sleeps only while
// no event is pending, so it adds no latency of its own.
inline bool PumpUntil(const std::function<bool()> &done, int ms = 5000)
{
    App();
    QTimer deadline; // wakes the wait below when nothing else happens
    deadline.setSingleShot(true);
    deadline.start(ms);
    QCoreApplication::processEvents();
    while (!done()) {
        if (!deadline.isActive())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class SimClient
{
public:
    SimClient() { App(); }

    bool Connect(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            const QByteArray b = m_socket.readAll();
            m_codec.Append(reinterpret_cast<const uint8_t *>(b.constData()), size_t(b.size()));
            std::vector<uint8_t> f;
            while (m_codec.Next(f))
                Frames.push_back(f);
        });
        return PumpUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool WaitDisconnected(int ms = 5000)
    {
        return PumpUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                         ms);
    }

    void SendFrame(const std::vector<uint8_t> &frame)
    {
        WriteRaw(TFrameCodec::BuildFrame(frame.data(), frame.size(), true));
    }
    void SendTrading(uint32_t id, int16_t code, const std::vector<uint8_t> &payload)
    {
        SendFrame(EncodeTradingFrame(id, code, payload.data(), payload.size()));
    }
    void WriteRaw(const std::vector<uint8_t> &bytes)
    {
        m_socket.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
        m_socket.flush();
    }

    // Waits for a trading frame with this code (and request id, when given), taking it and
    // every frame before it out of Frames.
    bool WaitTrading(int16_t code, TTradingFrame &out, std::vector<uint8_t> &storage, int ms = 5000,
                     int64_t id = -1)
    {
        bool found = false;
        PumpUntil(
            [&] {
                for (size_t i = 0; i < Frames.size(); ++i) {
                    TTradingFrame t;
                    if (DecodeTradingFrame(Frames[i].data(), Frames[i].size(), t) &&
                        t.Code == code && (id < 0 || t.RequestId == uint32_t(id))) {
                        storage = Frames[i];
                        Frames.erase(Frames.begin(), Frames.begin() + long(i) + 1);
                        DecodeTradingFrame(storage.data(), storage.size(), out);
                        found = true;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    std::vector<std::vector<uint8_t>> Frames;

private:
    QTcpSocket m_socket;
    TFrameCodec m_codec{true};
};

} // namespace orv::sim::test
