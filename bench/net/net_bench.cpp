// Frame throughput of the quote feed (split + inflate + dispatch of 10-tick frames) and
// request/reply round trips of the trading transport on loopback.
#include "core/debuglog.h"
#include "model/tickrecord.h"
#include "net/eventwait.h"
#include "net/framecodec.h"
#include "net/frameheader.h"
#include "net/ipclienttrading.h"
#include "net/ipclientx.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <memory>

using namespace orv;

namespace {

constexpr int TicksPerFrame = 10;
constexpr int FramesPerBatch = 1000;

// Creates one QCoreApplication for the whole process on the first call; argc and argv are static
// because Qt needs them to stay valid while the application lives, and the log goes to /dev/null
// before the application is created.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "orv_net_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        SetLogFileName("/dev/null");
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}

std::vector<uint8_t> QuoteContent(int frame)
{
    static const char *symbols[] = {"EURUSD", "GBPUSD", "USDJPY", "XAUUSD", "USDCHF",
                                    "AUDUSD", "NZDUSD", "USDCAD", "XAGUSD", "EURJPY"};
    std::vector<TTickRecord> ticks(TicksPerFrame);
    for (int i = 0; i < TicksPerFrame; ++i) {
        ticks[size_t(i)].SetSymbol(symbols[i]);
        // The bid varies with the frame and the tick: frame 0, tick 1 gives (0 + 13) % 97 = 13, so
        // 1.1013.
        ticks[size_t(i)].Bid = 1.1 + 0.0001 * ((frame * 7 + i * 13) % 97);
        ticks[size_t(i)].Ask = ticks[size_t(i)].Bid + 0.0002;
        ticks[size_t(i)].High = 1.2;
        ticks[size_t(i)].Low = 1.0;
        ticks[size_t(i)].Time = 1700000000u + uint32_t(frame);
    }
    std::vector<uint8_t> payload = EncodeTicks(ticks);
    // Code 401 marks quote frames; DispatchQuote and the loopback handler only sum ticks from
    // frames with this code.
    return EncodeQuoteFrame(401, payload.data(), payload.size());
}

std::vector<uint8_t> QuoteWire(int frames)
{
    std::vector<uint8_t> wire;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> content = QuoteContent(f);
        // Appends each frame with the flag true, matching the TFrameCodec(true) that decodes it.
        TFrameCodec::AppendFrame(wire, content.data(), content.size(), true);
    }
    return wire;
}

// What the tick container does with a frame, minus the observers: decode every tick.
double DispatchQuote(const uint8_t *data, size_t size)
{
    TQuoteFrame q;
    // A frame that fails to decode, or has any other code, adds 0 to the sum.
    if (!DecodeQuoteFrame(data, size, q) || q.Code != 401)
        return 0;
    double sum = 0;
    // Only whole records are read; any trailing bytes shorter than a record are ignored.
    for (size_t at = 0; at + kTickRecordSize <= q.PayloadSize; at += kTickRecordSize)
        sum += DecodeTick(q.Payload + at).Bid;
    return sum;
}

// Split + inflate + dispatch of compressed 10-tick quote frames fed in reads of Arg bytes.
void BM_QuoteFrameDecode(benchmark::State &state)
{
    const std::vector<uint8_t> wire = QuoteWire(FramesPerBatch);
    const size_t chunk = size_t(state.range(0));
    double sum = 0;
    // The codec lives across iterations; the wire ends on a frame end, so no partial frame carries
    // into the next iteration.
    TFrameCodec codec(true);
    TFrameCodec::FrameHandler handler = [&](const uint8_t *d, size_t n) {
        sum += DispatchQuote(d, n);
    };
    for (auto _ : state) {
        // Reads of `chunk` bytes split frames at arbitrary points, and the codec must join them;
        // the last read takes only the remaining bytes.
        for (size_t at = 0; at < wire.size(); at += chunk)
            codec.Feed(wire.data() + at, std::min(chunk, wire.size() - at), handler);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * FramesPerBatch);
    state.SetBytesProcessed(state.iterations() * int64_t(wire.size()));
    // Reports the average compressed size of one frame on the wire.
    state.counters["wire_bytes_per_frame"] = double(wire.size()) / FramesPerBatch;
}
BENCHMARK(BM_QuoteFrameDecode)->Arg(1460)->Arg(65536);

// A loopback server that writes a prepared stream to its newest client.
struct QuoteServer
{
    QuoteServer()
    {
        // Port 0 lets the system choose a free port, which the benchmarks read back through
        // serverPort.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            peer.reset(server.nextPendingConnection());
            // nextPendingConnection returns a socket parented to the server; clearing the parent
            // leaves the unique_ptr as its only owner, so it is not deleted twice.
            peer->setParent(nullptr);
        });
    }
    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
};

// The same frames through a real socket into the quote-feed client's frame event.
void BM_QuoteFramesLoopback(benchmark::State &state)
{
    EnsureApp();
    QuoteServer server;
    TIPClientX client;
    client.Compress = true;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = server.server.serverPort();
    int64_t frames = 0;
    double sum = 0;
    // Counts every frame but sums bids only from quote frames, code 401.
    QObject::connect(&client, &TIPClientX::OnClientRevData,
                     [&](const std::string &, int, uint16_t code, const uint8_t *data, int len) {
                         ++frames;
                         if (code == 401)
                             for (int at = 0; at + int(kTickRecordSize) <= len;
                                  at += int(kTickRecordSize))
                                 sum += DecodeTick(data + at).Bid;
                     });
    client.SetActive(true);
    // Waits up to 5000 ms for the server to accept the client.
    WaitPumpingEvents([&] { return server.peer != nullptr; }, 5000);
    if (!client.IsConnected() || !server.peer) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const std::vector<uint8_t> wire = QuoteWire(FramesPerBatch);
    for (auto _ : state) {
        // The target is taken before the write, so each iteration waits for exactly one more batch
        // of 1000 frames, for at most 10 s.
        int64_t target = frames + FramesPerBatch;
        server.peer->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
        if (!WaitPumpingEvents([&] { return frames >= target; }, 10000)) {
            state.SkipWithError("frames lost");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * FramesPerBatch);
    client.SetActive(false);
}
BENCHMARK(BM_QuoteFramesLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// A trading server that answers every request at once with the same id, code and payload.
struct EchoServer
{
    EchoServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        // Each accepted socket stays owned by `peers`, for the same reason as in QuoteServer.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket *peer = server.nextPendingConnection();
            peers.emplace_back(peer);
            peer->setParent(nullptr);
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                QByteArray bytes = peer->readAll();
                // Partial frames stay in the codec until a later read completes them.
                codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()),
                             size_t(bytes.size()));
                std::vector<uint8_t> frame, out;
                // Each complete frame is sent back compressed and unchanged, and all replies from
                // one read go out in a single write.
                while (codec.Next(frame))
                    TFrameCodec::AppendFrame(out, frame.data(), frame.size(), true);
                peer->write(reinterpret_cast<const char *>(out.data()), qint64(out.size()));
            });
        });
    }
    QTcpServer server;
    TFrameCodec codec{true};
    std::vector<std::unique_ptr<QTcpSocket>> peers;
};

// SendData round trips with a payload of Arg bytes (both ways compressed).
void BM_TradingRoundTrip(benchmark::State &state)
{
    EnsureApp();
    EchoServer server;
    TIPClientTrading client;
    client.Compress = true;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = server.server.serverPort();
    std::vector<uint8_t> payload(size_t(state.range(0)));
    // Fills the payload with values 0 to 16; byte 1 is 31 % 17 = 14.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 31 % 17);
    for (auto _ : state) {
        int32_t len = 0;
        const uint8_t *data = nullptr;
        int16_t code = 0;
        // A round trip counts only if SendData succeeds and the reply is as long as the request,
        // as the echo returns the same payload.
        if (!client.SendData(6021, payload.data(), len, data, code, int32_t(payload.size())) ||
            size_t(len) != payload.size()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    client.SetActive(false);
}
// Runs with payloads of 64 and 8187 bytes and measures wall time, since the work waits on the
// socket.
BENCHMARK(BM_TradingRoundTrip)->Arg(64)->Arg(8187)->UseRealTime();

} // namespace
