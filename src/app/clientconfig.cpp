#include "app/clientconfig.h"
#include "core/textcodec.h"

#include "app/secretstore.h"
#include "core/debuglog.h"
#include "core/inifile.h"
#include "core/iniserializer.h"
#include "core/toolsutils.h"

namespace orv {

namespace {


} // namespace

TClientConfig::TClientConfig(std::string appDir, std::shared_ptr<TSecretStore> secrets)
    : m_appDir(std::move(appDir)), m_secrets(std::move(secrets))
{
    if (!m_secrets)
        m_secrets = std::make_shared<TSessionSecretStore>();
}

TClientConfig::~TClientConfig() = default;

std::string TClientConfig::CntConfigPath() const
{
    return PathJoin({m_appDir, "CntConfig.ini"});
}

std::string TClientConfig::UserCfgPath() const
{
    return PathJoin({m_appDir, "user.cfg"});
}

std::string TClientConfig::SecretKey() const
{
    return "proxy-password:" + m_appDir;
}

TTradingEndpoint TClientConfig::TradingEndpoint() const
{
    TTradingEndpoint ep;
    ep.Host = ORV_Host;
    ep.Port = Trade_Port;
    ep.ProxyType = uint8_t(ProxyIs);
    ep.ProxyHost = ProxyHost;
    ep.ProxyPort = ProxyPort;
    ep.ProxyUser = ProxyUser;
    ep.ProxyPassword = ProxyPassword;
    return ep;
}

void TClientConfig::Load(bool debugSwitch)
{
    if (debugSwitch)
        TIniSerializer::LoadObject(CntConfigPath(), this, "SvrConfig");

    TIniFile ini(UserCfgPath());
    SYSResourceFile = ini.ReadString("userConfig", "SYSResourceFile", "");
    lastuser = ini.ReadString("userConfig", "lastuser", "");
    LastUserType = ini.ReadInteger("userConfig", "LastUserType", 0);
    LastServer = ini.ReadInteger("userConfig", "LastServer", 0);
    LastNet = ini.ReadInteger("userConfig", "LastNet", 0);
    UserList = ini.ReadSection("userlisg");
    ProxyIs = ini.ReadInteger("NetSetting", "FirewallTypes", 0);
    ProxyHost = ini.ReadString("NetSetting", "FirewallHost", "");
    ProxyPort = ini.ReadInteger("NetSetting", "FirewallPort", 1080);
    ProxyUser = ini.ReadString("NetSetting", "FirewallUser", "");
    // The password lives in the secret store; an older file may still hold it in clear text,
    // which is taken this once and dropped from the file by the next Save.
    ProxyPassword = ini.ReadString("NetSetting", "FirewallPassword", "");
    m_clearPasswordFound = ini.ValueExists("NetSetting", "FirewallPassword");
    if (m_clearPasswordFound) {
        // Moved at once: into the secret store, and out of the file.
        if (!ProxyPassword.empty() && !m_secrets->Write(SecretKey(), ProxyPassword))
            WriteLog("Proxy password kept for this session only");
        ini.DeleteKey("NetSetting", "FirewallPassword");
        if (!ini.UpdateFile(0600))
            WriteLog("The proxy password could not be removed from " + UserCfgPath());
    } else {
        std::string secret;
        if (m_secrets->Read(SecretKey(), secret))
            ProxyPassword = secret;
    }
    savepassword = ini.ReadString("userConfig", "savepassword", "") == "1";
    userpassword = ini.ReadString("userConfig", "userpassword", "");

    if (TickCenter_Host.empty())
        TickCenter_Host = "127.0.0.1";
    if (TickCenter_Port == 0)
        TickCenter_Port = 4792;
    if (Tick_Interval == 0)
        Tick_Interval = 500;
    if (ORV_Host.empty())
        ORV_Host = "127.0.0.1";
    if (Trade_Port == 0)
        Trade_Port = 4791;
    if (Tick_Port == 0)
        Tick_Port = 4792;
    if (SYSResourceFile.empty())
        SYSResourceFile = "Simplified";
}

bool TClientConfig::Save()
{
    TIniFile ini(UserCfgPath());
    ini.WriteString("userConfig", "SYSResourceFile", SYSResourceFile);
    ini.WriteString("userConfig", "lastuser", lastuser);
    ini.WriteInteger("userConfig", "LastUserType", LastUserType);
    ini.WriteInteger("userConfig", "LastServer", LastServer);
    ini.WriteInteger("userConfig", "LastNet", LastNet);
    ini.WriteString("userConfig", "savepassword", savepassword ? "1" : "");
    ini.WriteString("userConfig", "userpassword", userpassword);

    if (!lastuser.empty()) {
        bool known = false;
        for (const std::string &u : UserList)
            known = known || SameTextAscii(u, lastuser);
        if (!known)
            UserList.push_back(lastuser);
    }
    ini.EraseSection("userlisg");
    for (const std::string &u : UserList)
        ini.WriteString("userlisg", u, u);

    ini.WriteInteger("NetSetting", "FirewallTypes", ProxyIs);
    ini.WriteString("NetSetting", "FirewallHost", ProxyHost);
    ini.WriteInteger("NetSetting", "FirewallPort", ProxyPort);
    ini.WriteString("NetSetting", "FirewallUser", ProxyUser);
    ini.DeleteKey("NetSetting", "FirewallPassword");
    if (ProxyPassword.empty())
        m_secrets->Remove(SecretKey());
    else if (!m_secrets->Write(SecretKey(), ProxyPassword))
        WriteLog("Proxy password kept for this session only");

    if (!ini.UpdateFile(0600))
        return false;
    m_clearPasswordFound = false;
    return true;
}

} // namespace orv
