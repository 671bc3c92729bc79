#include "sim/feedserver.h"

#include "core/debuglog.h"
#include "net/frameheader.h"

#include <QTcpSocket>

namespace orv::sim {

FeedServer::FeedServer(Mode mode, HistoryFn history, SnapshotFn snapshot, QObject *parent)
    : QObject(parent), m_mode(mode), m_history(std::move(history)),
      m_snapshot(std::move(snapshot)),
      m_conns(
          this, [this](Conn &c, const QByteArray &bytes) { OnReadyRead(c, bytes); },
          [this](Conn &c) { OnAccept(c); })
{
}

FeedServer::~FeedServer() = default;

void FeedServer::OnAccept(Conn &c)
{
    // A new quote connection starts with the current price of every product.
    if (m_mode == Mode::Quotes && m_snapshot) {
        const std::vector<TTickRecord> ticks = m_snapshot();
        for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
            Write(c, TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
    }
}

void FeedServer::OnReadyRead(Conn &c, const QByteArray &bytes)
{
    c.Codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint8_t> frame;
    while (!c.Forgotten && c.Codec.Next(frame)) {
        ChartRequest req;
        if (!DecodeChartRequest(frame.data(), frame.size(), req)) {
            if (++c.BadFrames <= 20)
                WriteLogFmt("orvanta-sim: feed frame of %zu bytes ignored", frame.size());
            continue;
        }
        c.Chart = true;
        const std::vector<uint8_t> answer = m_history(req);
        try {
            Write(c, TFrameCodec::BuildFrame(answer.data(), answer.size(), true));
        } catch (const std::exception &e) {
            WriteLog(std::string("orvanta-sim: history not sent: ") + e.what());
        }
    }
}

void FeedServer::Write(Conn &c, const std::vector<uint8_t> &wire)
{
    m_conns.Write(c, wire, kMaxPendingOutput, "feed");
}

std::vector<uint8_t> FeedServer::TickFrame(const std::vector<TTickRecord> &ticks, size_t from,
                                           size_t count) const
{
    std::vector<uint8_t> payload(count * kTickRecordSize);
    for (size_t i = 0; i < count; ++i)
        EncodeTick(ticks[from + i], payload.data() + i * kTickRecordSize);
    const std::vector<uint8_t> frame =
        EncodeQuoteFrame(uint16_t(kTickFeedMsgCode), payload.data(), payload.size());
    return TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
}

void FeedServer::Broadcast(const std::vector<TTickRecord> &ticks)
{
    if (m_mode != Mode::Quotes || ticks.empty() || m_conns.Count() == 0)
        return;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
        frames.push_back(TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
    std::vector<Conn *> targets;
    for (Conn *conn : m_conns.Live())
        if (!conn->Chart)
            targets.push_back(conn);
    for (Conn *c : targets)
        for (const auto &f : frames)
            Write(*c, f);
}

} // namespace orv::sim
