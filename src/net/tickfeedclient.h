#pragma once

#include "model/tickfeedclient.h"
#include "net/ipclientx.h"

namespace orv {

// The quote connection of the tick container: a quote-feed client with compression and
// automatic reconnection on, handing every frame's code and payload to the container.
class TTickFeedClient : public ITickFeedClient
{
public:
    TTickFeedClient();

    void SetActive(bool on) override;
    bool Connected() const override;
    // Host, port and proxy settings.
    void ApplySettings(const TTickFeedSettings &settings) override;
    void SetFrameHandler(FrameHandler handler) override;

    TIPClientX &Client() { return m_client; }

private:
    TIPClientX m_client;
    FrameHandler m_handler;
};

} // namespace orv
