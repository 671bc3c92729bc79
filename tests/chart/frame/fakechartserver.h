#pragma once

// A chart data server on a free loopback port for the frame tests: answers every request with
// the bars it holds for the requested period, and counts the requests.

#include "chart/data/chartdata.h"
#include "net/framecodec.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <vector>

namespace orv::testing {

class FakeChartServer : public QObject
{
public:
    FakeChartServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto codec = std::make_shared<TFrameCodec>(true);
                connect(s, &QTcpSocket::readyRead, this, [this, s, codec] {
                    const QByteArray in = s->readAll();
                    codec->Feed(reinterpret_cast<const uint8_t *>(in.constData()),
                                size_t(in.size()),
                                [&](const uint8_t *data, size_t size) { Answer(s, data, size); });
                });
            }
        });
    }

    int Port() const { return m_server.serverPort(); }
    int Requests() const { return m_requests; }
    int LastPeriod() const { return m_lastPeriod; }
    std::map<int, std::vector<TChartData>> BarsByPeriod;
    // Counts requests but answers none (a server that hangs).
    bool Silent = false;

private:
    void Answer(QTcpSocket *s, const uint8_t *data, size_t size)
    {
        if (size < kChartRequestFrameSize)
            return;
        ++m_requests;
        const TChartRequest req = TChartRequest::FromBytes(data + 4);
        m_lastPeriod = req.Period();
        if (Silent)
            return;
        const std::vector<uint8_t> payload = EncodeChartResponse(req, BarsByPeriod[m_lastPeriod]);
        const std::vector<uint8_t> frame =
            TFrameCodec::BuildFrame(payload.data(), payload.size(), true);
        s->write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
    }

    QTcpServer m_server;
    int m_requests = 0;
    int m_lastPeriod = 0;
};

} // namespace orv::testing
