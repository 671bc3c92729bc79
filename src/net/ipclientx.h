#pragma once

#include "net/ipclientbase.h"

namespace orv {

// The quote-feed connection: every frame starts with a 16-bit message code and three bytes
// the client does not interpret; the rest is the payload.
class TIPClientX : public TIPClientBase
{
    Q_OBJECT
signals:
    // One quote frame: its message code and the payload after the 5-byte header.
    void OnClientRevData(const std::string &host, int port, uint16_t code, const uint8_t *data,
                         int len);

protected:
    // Frames shorter than the 5-byte header are dropped. A handler exception is logged and the
    // next frame is processed normally. OnRevData is not raised.
    void DoClientRevData(const uint8_t *data, int len) override;
};

} // namespace orv
