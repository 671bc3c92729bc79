#pragma once

#include "net/ipclientbase.h"

#include <array>

namespace orv {

// The trading connection's transport: request/reply on top of the delimited, compressed
// frames. Each request takes one of 100 slots and carries a nonzero 32-bit request id that the
// server echoes; SendData waits for the reply while the event loop runs, so nested requests
// (from handlers running inside the wait) take other slots. Frames that answer no pending
// request (pushes, and replies that come after their request gave up) go to OnTradingData.
class TIPClientTrading : public TIPClientBase
{
    Q_OBJECT
public:
    static constexpr int PoolSize = 100;

    struct TMsgSlot
    {
        uint32_t RequestId = 0; // id of the request the slot is waiting for
        bool InUse = false;
        bool Received = false;
        std::vector<uint8_t> Reply; // the whole reply frame, header included
    };

    TIPClientTrading();

    // Sends one request and waits up to Timeout ms for its reply. True when the reply came:
    // RevCode is its code, RevData points to its payload inside the slot (valid until that slot
    // takes another reply; decode it at once) and RevLen is the payload length. False (no
    // connection, pool full, send failure, timeout): RevCode and RevLen are 0.
    bool SendData(int16_t Code, const void *Data, int32_t &RevLen, const uint8_t *&RevData,
                  int16_t &RevCode, int32_t DataLen);
    // Sends one frame with request id 0; no reply is awaited. True when the socket took it.
    bool Post(int16_t Code, const void *Data, int32_t DataLen);
    // Connects to Host:Port with a 1 s connect bound and times one request with code -1 and a
    // 1024-byte payload; success when the reply code is -1. ElapsedMs is written whenever the
    // request was sent. The previous RemoteHost/RemotePort are restored; the link is left down.
    bool TestServer(const std::string &Host, int Port, unsigned &ElapsedMs);

    // A free slot, searched round-robin after the one taken last; -1 (logged) when all are busy.
    int GetFreeSlot();
    // The in-use slot waiting for request id `id`, or -1.
    int FindSlot(uint32_t id) const;
    const TMsgSlot &Slot(int index) const { return MsgPool[size_t(index)]; }
    int SlotsInUse() const;

    unsigned Timeout = 5000;

signals:
    // A frame that answers no pending request: its code and payload.
    void OnTradingData(int16_t code, int len, const uint8_t *data);

protected:
    void DoClientRevData(const uint8_t *data, int len) override;

private:
    uint32_t NextRequestId(int slot);

    std::array<TMsgSlot, PoolSize> MsgPool;
    int m_lastSlot = 0;
    uint32_t m_sequence = 0;
};

} // namespace orv
