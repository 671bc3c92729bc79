/*
 * Adapts the quote-feed client to the tick container's interface: activity, connection state and
 * host, port and proxy settings pass straight through, and each received frame's code and payload
 * go to the handler set by SetFrameHandler.
 */
#include "net/tickfeedclient.h"

namespace orv {

TTickFeedClient::TTickFeedClient()
{
    m_client.Compress = true;
    m_client.AutoReconnect = true;
    // The sender name and the second signal argument are dropped; a frame that arrives before a
    // handler is set is discarded.
    QObject::connect(&m_client, &TIPClientX::OnClientRevData, &m_client,
                     [this](const std::string &, int, uint16_t code, const uint8_t *data, int len) {
                         if (m_handler)
                             m_handler(int(code), data, uint32_t(len));
                     });
}

void TTickFeedClient::SetActive(bool on)
{
    m_client.SetActive(on);
}

bool TTickFeedClient::Connected() const
{
    return m_client.IsConnected();
}

void TTickFeedClient::ApplySettings(const TTickFeedSettings &settings)
{
    m_client.RemoteHost = settings.Host;
    m_client.RemotePort = settings.Port;
    m_client.SetProxy(settings.Proxy);
}

void TTickFeedClient::SetFrameHandler(FrameHandler handler)
{
    m_handler = std::move(handler);
}

} // namespace orv
