#pragma once

#include "model/proxysettings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// Where the quote feed connects: the trading host's tick port, optionally through a proxy.
struct TTickFeedSettings
{
    std::string Host;
    int Port = 0;
    TProxySettings Proxy;
};

// The quote connection as the tick container sees it. The network layer implements it on its
// socket client, created with compression and automatic reconnection on; tests use a fake.
// The container owns the client.
class ITickFeedClient
{
public:
    // Receives every frame: message code, payload and payload length.
    using FrameHandler = std::function<void(int code, const uint8_t *data, uint32_t len)>;

    virtual ~ITickFeedClient() = default;

    // Connects (true) or disconnects (false). A failed connect may throw; the container
    // swallows it.
    virtual void SetActive(bool on) = 0;
    virtual bool Connected() const = 0;
    // Copied in by the container right before it connects.
    virtual void ApplySettings(const TTickFeedSettings &settings) = 0;
    // Installed once by the container when it takes the client.
    virtual void SetFrameHandler(FrameHandler handler) = 0;
};

} // namespace orv
