/*
 * Implements request/reply over the trading link. SendData claims a pool slot, stamps the frame
 * with an id built from the slot and a running sequence, writes it, and waits on the socket until
 * DoClientRevData stores a matching reply in that slot. Incoming frames reach a slot only through
 * FindSlot, so an id of 0 or a stale id goes to OnTradingData instead. Post writes id 0 and never
 * touches the pool. TestServer swaps the remote address, sends one probe through SendData, and
 * restores the address and socket timeout unless the transport was destroyed meanwhile.
 */
#include "net/ipclienttrading.h"

#include "core/debuglog.h"
#include "net/frameheader.h"

#include <QElapsedTimer>

namespace orv {

namespace {

// A request id is the slot number + 1 in its low 7 bits and a running sequence number above:
// never 0, it names its slot, and it differs from one request to the next, so a reply that
// comes after its request gave up cannot be taken for the answer to a later request that
// reuses the slot.
constexpr uint32_t SlotBits = 7;
constexpr uint32_t SlotMask = (1u << SlotBits) - 1;
static_assert(TIPClientTrading::PoolSize <= int(SlotMask));

constexpr int16_t TestServerCode = -1;
constexpr size_t TestServerPayload = 1024;

} // namespace

TIPClientTrading::TIPClientTrading() = default;

uint32_t TIPClientTrading::NextRequestId(int slot)
{
    // The sequence wraps within the 25 bits left above the slot bits. Sequence 3 for slot 4 gives
    // (3 << 7) | 5 = 389, and the id stays nonzero even when the sequence wraps to 0.
    m_sequence = (m_sequence + 1) & (~0u >> SlotBits);
    return (m_sequence << SlotBits) | uint32_t(slot + 1);
}

int TIPClientTrading::GetFreeSlot()
{
    // Round-robin scan: it starts just past m_lastSlot, runs to the end of the pool, then
    // continues from the front.
    for (int i = m_lastSlot + 1; i < PoolSize; ++i) {
        if (!MsgPool[size_t(i)].InUse) {
            m_lastSlot = i;
            return i;
        }
    }
    for (int i = 0; i < m_lastSlot; ++i) {
        if (!MsgPool[size_t(i)].InUse) {
            m_lastSlot = i;
            return i;
        }
    }
    WriteLog("!!! Error TIPClientTrading Message pool to small");
    return -1;
}

int TIPClientTrading::FindSlot(uint32_t id) const
{
    // The low 7 bits minus 1 give the slot: 389 & 127 = 5 gives index 4. For id 0 the subtraction
    // wraps to 0xFFFFFFFF, which the bound check also rejects.
    uint32_t index = (id & SlotMask) - 1;
    if (id == 0 || index >= uint32_t(PoolSize))
        return -1;
    const TMsgSlot &slot = MsgPool[index];
    // The full id must match, so a late reply to an earlier request on the same slot (older
    // sequence) is not taken for the current one.
    return slot.InUse && slot.RequestId == id ? int(index) : -1;
}

int TIPClientTrading::SlotsInUse() const
{
    int n = 0;
    for (const TMsgSlot &s : MsgPool)
        n += s.InUse ? 1 : 0;
    return n;
}

bool TIPClientTrading::SendData(int16_t Code, const void *Data, int32_t &RevLen,
                                const uint8_t *&RevData, int16_t &RevCode, int32_t DataLen)
{
    // The outputs are cleared first, so every false return leaves them at 0 and null.
    RevLen = 0;
    RevCode = 0;
    RevData = nullptr;
    if (DataLen < 0)
        return false;
    // The guard reports whether this object still exists after calls that may run the event loop,
    // such as connecting or waiting.
    const TLifeGuard alive = Life();
    if (!IsConnected()) {
        SetActive(true);
        if (!alive || !IsConnected())
            return false;
    }
    int index = GetFreeSlot();
    if (index < 0)
        return false;
    TMsgSlot &slot = MsgPool[size_t(index)];
    // The slot is marked busy before the write, so nested requests started from handlers during
    // the wait take other slots.
    slot.InUse = true;
    slot.Received = false;
    slot.RequestId = NextRequestId(index);

    bool sent = false;
    // Encoding or framing exceptions count as a failed send; the slot is released below.
    try {
        std::vector<uint8_t> frame =
            EncodeTradingFrame(slot.RequestId, Code, Data, size_t(DataLen));
        sent = WriteRaw(TFrameCodec::BuildFrame(frame.data(), frame.size(), Compress));
    } catch (...) {
        sent = false;
    }
    if (!sent) {
        WriteLog("Client.SetDataToSend Error");
        slot.InUse = false;
        return false;
    }

    // WaitWithSocket keeps processing socket data, so DoClientRevData sets slot.Received from
    // inside the wait. The reference stays valid because MsgPool is a fixed array.
    bool received = WaitWithSocket([&] { return slot.Received; }, Timeout);
    if (!alive)
        return false; // the transport was destroyed inside the wait
    if (!received)
        WriteLog("TIPClientTrading.SendData TimeOut Code=" + std::to_string(uint16_t(Code)));
    // The slot is freed but its Reply buffer is kept, so RevData points into it until the slot's
    // next reply arrives.
    slot.InUse = false;
    if (!received) {
        WriteLogFmt("TIPClientTrading.SendData no rev %d", int(uint16_t(Code)));
        return false;
    }
    TTradingFrame reply;
    // The decode result is ignored because only frames that DecodeTradingFrame accepted are ever
    // stored.
    DecodeTradingFrame(slot.Reply.data(), slot.Reply.size(), reply); // stored frames are >= 6
    RevCode = reply.Code;
    RevData = reply.Payload;
    RevLen = int32_t(reply.PayloadSize);
    return true;
}

bool TIPClientTrading::Post(int16_t Code, const void *Data, int32_t DataLen)
{
    if (DataLen < 0)
        return false;
    if (!IsConnected()) {
        const TLifeGuard alive = Life();
        SetActive(true);
        if (!alive || !IsConnected())
            return false;
    }
    try {
        std::vector<uint8_t> frame = EncodeTradingFrame(0, Code, Data, size_t(DataLen));
        return WriteRaw(TFrameCodec::BuildFrame(frame.data(), frame.size(), Compress));
    } catch (...) {
        return false;
    }
}

void TIPClientTrading::DoClientRevData(const uint8_t *data, int len)
{
    TTradingFrame frame;
    if (len < 0 || !DecodeTradingFrame(data, size_t(len), frame))
        return;
    // Id 0 (posted frames and pushes) skips the pool lookup and goes straight to the signal.
    int index = frame.RequestId != 0 ? FindSlot(frame.RequestId) : -1;
    if (index >= 0) {
        TMsgSlot &slot = MsgPool[size_t(index)];
        slot.Reply.assign(data, data + len);
        slot.Received = true;
    } else {
        emit OnTradingData(frame.Code, int(frame.PayloadSize), frame.Payload);
    }
    // The base handler runs for every decoded frame, including those matched to a slot.
    TIPClientBase::DoClientRevData(data, len);
}

bool TIPClientTrading::TestServer(const std::string &Host, int Port, unsigned &ElapsedMs)
{
    if (Host.empty() || Port == 0)
        return false;
    // The old settings are saved for restoring after the probe. SetActive(false) drops any current
    // link so that the next SetActive(true) connects to Host:Port.
    const std::string savedHost = RemoteHost;
    const int savedPort = RemotePort;
    const int savedTimeout = SocketTimeout();
    SetActive(false);
    SetSocketTimeout(1000);
    RemoteHost = Host;
    RemotePort = Port;
    const TLifeGuard alive = Life();
    SetActive(true);
    if (!alive)
        return false;

    bool ok = false;
    if (IsConnected()) {
        QElapsedTimer clock;
        clock.start();
        std::vector<uint8_t> probe(TestServerPayload, 0);
        int32_t revLen = 0;
        const uint8_t *revData = nullptr;
        int16_t revCode = 0;
        ok = SendData(TestServerCode, probe.data(), revLen, revData, revCode,
                      int32_t(probe.size())) &&
             revCode == TestServerCode;
        // The time covers the whole SendData call, including a wait of up to Timeout ms when no
        // reply comes.
        ElapsedMs = unsigned(clock.elapsed());
        if (!alive)
            return false;
    }
    SetActive(false);
    SetSocketTimeout(savedTimeout);
    RemoteHost = savedHost;
    RemotePort = savedPort;
    return ok;
}

} // namespace orv
