#include "net/tickfeedclient.h"

namespace orv {

TTickFeedClient::TTickFeedClient()
{
    m_client.Compress = true;
    m_client.AutoReconnect = true;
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
    m_client.FirewallType = uint8_t(settings.ProxyType);
    m_client.FirewallHost = settings.ProxyHost;
    m_client.FirewallPort = settings.ProxyPort;
    m_client.FirewallUser = settings.ProxyUser;
    m_client.FirewallPassword = settings.ProxyPassword;
}

void TTickFeedClient::SetFrameHandler(FrameHandler handler)
{
    m_handler = std::move(handler);
}

} // namespace orv
