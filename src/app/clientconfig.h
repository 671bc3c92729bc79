#pragma once

#include "core/collectionitem.h"
#include "net/tradinglinks.h"

#include <memory>
#include <string>
#include <vector>

namespace orv {

class TSecretStore;

// Connection settings and remembered login choices. The published properties (the field table)
// are exactly the keys of section "SvrConfig" of "CntConfig.ini", read only in a debug start;
// "user.cfg" is read after it and rewritten by Save.
//
// The proxy password is never written to "user.cfg": Save hands it to the secret store (the
// desktop keyring when one answers, otherwise memory for this session). A clear value found in
// an older "user.cfg" is read once: Load moves it into the secret store and removes it from the
// file at once.
class TClientConfig : public TRecord<TClientConfig, TCollectionItemEx>, public ITradingConfig
{
public:
    static constexpr const char *kClassName = "TClientConfig";

    // `appDir` holds both files; `secrets` keeps the proxy password (a session store when null).
    explicit TClientConfig(std::string appDir = {}, std::shared_ptr<TSecretStore> secrets = {});
    // Where the files are written when that is not `appDir` (an installed program): each is
    // read from there once the user has one, else from `appDir` as a default.
    void SetWritableDir(std::string dir) { m_configDir = std::move(dir); }
    ~TClientConfig() override;

    // Published (section "SvrConfig").
    std::string ORV_Host;
    int32_t Trade_Port = 0;
    int32_t Tick_Port = 0;
    int32_t Tick_Interval = 0;
    std::string TickCenter_Host;
    int32_t TickCenter_Port = 0;
    int32_t ProxyIs = 0;
    std::string ProxyHost;
    int32_t ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPassword;

    // The login list shows a few hundred remembered accounts at most; a longer list in
    // "user.cfg" (a damaged or hostile file) is cut to the most recent ones when read.
    static constexpr size_t kMaxRememberedUsers = 300;

    std::string SYSResourceFile;
    std::vector<std::string> UserList;
    std::string lastuser;
    int32_t LastUserType = 0;
    int32_t LastServer = 0;
    int32_t LastNet = 0;
    bool savepassword = false;
    std::string userpassword;

    static void DeclareFields(FieldTableBuilder<TClientConfig> &f)
    {
        using T = TClientConfig;
        f.Str("ORV_Host", &T::ORV_Host).Int("Trade_Port", &T::Trade_Port);
        f.Int("Tick_Port", &T::Tick_Port).Int("Tick_Interval", &T::Tick_Interval);
        f.Str("TickCenter_Host", &T::TickCenter_Host).Int("TickCenter_Port", &T::TickCenter_Port);
        f.Int("ProxyIs", &T::ProxyIs).Str("ProxyHost", &T::ProxyHost);
        f.Int("ProxyPort", &T::ProxyPort).Str("ProxyUser", &T::ProxyUser);
        f.Str("ProxyPassword", &T::ProxyPassword);
    }

    const std::string &AppDir() const { return m_appDir; }
    // The file read: the writable folder's, else the default in `appDir`.
    std::string CntConfigPath() const;
    std::string UserCfgPath() const;
    // Where Save writes "user.cfg".
    std::string UserCfgWritePath() const;

    // Debug start: section "SvrConfig" of "CntConfig.ini" first; then "user.cfg"; then the
    // defaults for empty values.
    void Load(bool debugSwitch);
    // Rewrites "user.cfg" (owner-only permissions). False when the file cannot be written.
    bool Save();

    // ORV_Host:Trade_Port and the proxy settings.
    TTradingEndpoint TradingEndpoint() const override;

    // The proxy every connection uses: the one of this run when OverrideProxy set it, else
    // the saved settings (ProxyIs ... ProxyPassword).
    TProxySettings Proxy() const;
    TProxySettings SavedProxy() const;
    // A proxy for this run only (the command line's --proxy): Save keeps writing the saved
    // settings. Without a password of its own it takes the saved one only when host, port
    // and user are the saved proxy's, so no password goes to a proxy it was not given for.
    void OverrideProxy(const TProxySettings &proxy);
    bool ProxyOverridden() const { return m_proxyOverridden; }

    // A configuration the program cannot work with, as a text naming the file and value: a
    // "CntConfig.ini" of a debug start that is garbled (a line that is no section, key=value
    // or comment; a number key whose value is no whole number), or a port outside 1..65535
    // wherever it came from. Empty when the settings are usable. A connection with such
    // settings would only fail as a network error.
    std::string ConfigError() const;

    // True when the last Load found (and removed) a clear proxy password in "user.cfg".
    bool ClearPasswordFound() const { return m_clearPasswordFound; }
    // True when a proxy password is set but the secret store keeps it for this run only (no
    // keyring answered): the next start will not know it, which the user must be told.
    bool ProxyPasswordSessionOnly() const { return m_proxyPasswordSessionOnly; }
    // The key under which the proxy password of this installation is kept.
    std::string SecretKey() const;
    TSecretStore &Secrets() const { return *m_secrets; }

private:
    std::string m_appDir;
    std::string m_configDir; // empty: `m_appDir`
    std::shared_ptr<TSecretStore> m_secrets;
    std::string ReadPath(const char *name) const;
    std::string m_loadError; // what Load found wrong in "CntConfig.ini"
    bool m_clearPasswordFound = false;
    bool m_proxyPasswordSessionOnly = false;
    bool m_proxyOverridden = false;
    TProxySettings m_proxyOverride;
    // Notes whether the proxy password just handed to the store outlives this run.
    void NoteProxyPasswordKept(bool written);
};

} // namespace orv
