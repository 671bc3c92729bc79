/*
 * Keeps the connection settings and the remembered login choices in step with two INI files. In a
 * debug start, Load fills the published fields from section "SvrConfig" of "CntConfig.ini" and
 * checks that file's lines and values. It then reads "user.cfg", moves any clear-text proxy
 * password into the secret store, and fills defaults for empty values. Save rewrites "user.cfg"
 * and hands the proxy password to the store. Each file is read from the writable folder when a
 * copy exists there, and writes always go to that folder when it is set.
 */
#include "app/clientconfig.h"
#include "core/textcodec.h"

#include "app/secretstore.h"
#include "core/debuglog.h"
#include "core/inifile.h"
#include "core/iniserializer.h"
#include "core/toolsutils.h"

#include <filesystem>
#include <fstream>

namespace orv {

namespace {

// True for an optional sign followed by at least one digit: "+12" passes, while "", "-" and "1.5"
// fail.
bool IsWholeNumber(const std::string &text)
{
    // Skips a leading sign; empty text starts at 0 and fails the next check.
    size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Strips '\r' as well as blanks, because getline leaves it on lines of a CRLF file.
std::string Trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// What is wrong with the text of an INI file: the first line that is neither blank, a
// comment, a [section] nor a key=value line. Empty when every line is one of these.
std::string IniSyntaxError(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string t = Trimmed(line);
        // A first line made of just these three bytes counts as blank; when they precede text on
        // that line, the line gets the normal checks.
        if (n == 1 && t.compare(0, 3, "\xEF\xBB\xBF") == 0 && t.size() == 3)
            continue;
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        // "[]" has nothing between the brackets, so it falls through to the key=value test and
        // fails there.
        if (t.front() == '[' && t.back() == ']' && t.size() > 2)
            continue;
        const size_t eq = t.find('=');
        // Any control byte other than tab makes the line an error, even when it holds '='.
        bool printable = true;
        for (unsigned char c : t)
            printable = printable && (c >= 0x20 || c == '\t');
        // The key must not be empty: "=5" is an error.
        if (eq != std::string::npos && eq > 0 && printable)
            continue;
        // Only the first bad line is reported, counted from 1.
        return "line " + std::to_string(n) + " is not a section or key=value line";
    }
    return {};
}

// The newest `max` names of a remembered-account list (the file appends new accounts at its
// end), keeping `last` among them when the list holds it.
void CapUserList(std::vector<std::string> &list, const std::string &last, size_t max)
{
    // A `max` of 0 means no cap.
    if (list.size() <= max || max == 0)
        return;
    // `cut` is the first of the newest `max` names; everything before it is dropped.
    const auto cut = list.end() - long(max);
    bool lastDropped = false;
    // Only the dropped part is searched, comparing ASCII case-insensitively.
    if (!last.empty())
        for (auto it = list.begin(); it != cut && !lastDropped; ++it)
            lastDropped = SameTextAscii(*it, last);
    const size_t dropped = list.size() - max;
    list.erase(list.begin(), cut);
    // Example: 302 names, max 300, `last` at index 0. Two names are dropped, then the oldest kept
    // name makes room and `last` is appended, leaving 300 with `last` at the end.
    if (lastDropped) {
        list.erase(list.begin());
        list.push_back(last);
    }
    WriteLog("user.cfg: " + std::to_string(dropped) + " remembered accounts beyond the newest " +
             std::to_string(max) + " dropped");
}

} // namespace

TClientConfig::TClientConfig(std::string appDir, std::shared_ptr<TSecretStore> secrets)
    : m_appDir(std::move(appDir)), m_secrets(std::move(secrets))
{
    // After construction `m_secrets` is never null; Load, Save and Secrets() dereference it
    // without a check.
    if (!m_secrets)
        m_secrets = std::make_shared<TSessionSecretStore>();
}

TClientConfig::~TClientConfig() = default;

std::string TClientConfig::ReadPath(const char *name) const
{
    std::error_code ec;
    // The writable folder's copy wins only when it exists; a filesystem error counts as missing
    // and falls back to `m_appDir`.
    if (!m_configDir.empty() && std::filesystem::exists(PathJoin({m_configDir, name}), ec))
        return PathJoin({m_configDir, name});
    return PathJoin({m_appDir, name});
}

std::string TClientConfig::CntConfigPath() const
{
    return ReadPath("CntConfig.ini");
}

std::string TClientConfig::UserCfgPath() const
{
    return ReadPath("user.cfg");
}

std::string TClientConfig::UserCfgWritePath() const
{
    // Writes go to the writable folder even when the read came from `m_appDir`, so the first Save
    // creates the copy that later reads prefer.
    return PathJoin({m_configDir.empty() ? m_appDir : m_configDir, "user.cfg"});
}

std::string TClientConfig::SecretKey() const
{
    // Tied to `m_appDir`, so each installation directory keeps its own password.
    return "proxy-password:" + m_appDir;
}

TTradingEndpoint TClientConfig::TradingEndpoint() const
{
    TTradingEndpoint ep;
    ep.Host = ORV_Host;
    ep.Port = Trade_Port;
    ep.Proxy = Proxy();
    return ep;
}

TProxySettings TClientConfig::SavedProxy() const
{
    TProxySettings p;
    p.Type = uint8_t(ProxyIs);
    p.Host = ProxyHost;
    p.Port = ProxyPort;
    p.User = ProxyUser;
    p.Password = ProxyPassword;
    return p;
}

TProxySettings TClientConfig::Proxy() const
{
    return m_proxyOverridden ? m_proxyOverride : SavedProxy();
}

void TClientConfig::OverrideProxy(const TProxySettings &proxy)
{
    m_proxyOverride = proxy;
    m_proxyOverridden = true;
    // An override with its own password, or with no user, is used as given. Otherwise it borrows
    // the saved password only when host (case-insensitive), port and user (case-sensitive) all
    // match.
    if (!proxy.Password.empty() || proxy.User.empty())
        return;
    const TProxySettings saved = SavedProxy();
    if (SameTextAscii(saved.Host, proxy.Host) && saved.Port == proxy.Port &&
        saved.User == proxy.User)
        m_proxyOverride.Password = saved.Password;
}

void TClientConfig::Load(bool debugSwitch)
{
    // Cleared on every Load, so ConfigError reports only the latest file.
    m_loadError.clear();
    if (debugSwitch) {
        TIniSerializer::LoadObject(CntConfigPath(), this, "SvrConfig");
        std::error_code ec;
        if (std::filesystem::exists(CntConfigPath(), ec)) {
            m_loadError = IniSyntaxError(CntConfigPath());
            TIniFile cnt(CntConfigPath());
            // Stops at the first problem; a syntax error found above ends the loop before any
            // value is checked.
            for (const FieldDef &f : Fields().Declared()) {
                if (!m_loadError.empty())
                    break;
                const std::string v = Trimmed(cnt.ReadString("SvrConfig", f.name, ""));
                if (IsOrdinalKind(f.kind) && !v.empty() && !IsWholeNumber(v))
                    m_loadError = f.name + "=" + v + " is not a whole number";
                else if (f.name.size() > 5 && f.name.compare(f.name.size() - 5, 5, "_Port") == 0 &&
                         !v.empty() && v != "0" &&
                         (v.size() > 6 || std::stol(v) < 1 || std::stol(v) > 65535))
                    m_loadError = f.name + "=" + v + " is not a port (1..65535)";
            }
            if (!m_loadError.empty())
                m_loadError = CntConfigPath() + ": " + m_loadError;
        }
    }

    TIniFile ini(UserCfgPath());
    SYSResourceFile = ini.ReadString("userConfig", "SYSResourceFile", "");
    lastuser = ini.ReadString("userConfig", "lastuser", "");
    LastUserType = ini.ReadInteger("userConfig", "LastUserType", 0);
    LastServer = ini.ReadInteger("userConfig", "LastServer", 0);
    LastNet = ini.ReadInteger("userConfig", "LastNet", 0);
    UserList = ini.ReadSection("userlisg");
    // Cuts an oversized list as it is read, keeping `lastuser` when present.
    CapUserList(UserList, lastuser, kMaxRememberedUsers);
    ProxyIs = ini.ReadInteger("NetSetting", "FirewallTypes", 0);
    ProxyHost = ini.ReadString("NetSetting", "FirewallHost", "");
    // 1080 is used only when the key is absent.
    ProxyPort = ini.ReadInteger("NetSetting", "FirewallPort", 1080);
    ProxyUser = ini.ReadString("NetSetting", "FirewallUser", "");
    // The password lives in the secret store; an older file may still hold it in clear text,
    // which is taken this once and dropped from the file by the next Save.
    ProxyPassword = ini.ReadString("NetSetting", "FirewallPassword", "");
    // The key's presence decides the migration: an empty "FirewallPassword=" is still removed, and
    // the store is not consulted, so ProxyPassword stays empty.
    m_clearPasswordFound = ini.ValueExists("NetSetting", "FirewallPassword");
    if (m_clearPasswordFound) {
        // Moved at once: into the secret store, and out of the file.
        if (!ProxyPassword.empty())
            NoteProxyPasswordKept(m_secrets->Write(SecretKey(), ProxyPassword));
        ini.DeleteKey("NetSetting", "FirewallPassword");
        // The rewrite goes to the write path with owner-only permissions, so the default file in
        // `m_appDir` is left untouched.
        ini.SetFileName(UserCfgWritePath());
        if (!ini.UpdateFile(0600))
            WriteLog("The proxy password could not be removed from " + UserCfgWritePath());
    } else {
        std::string secret;
        // The store's value is taken only when it has one.
        if (m_secrets->Read(SecretKey(), secret))
            ProxyPassword = secret;
    }
    // Only the exact text "1" turns this on.
    savepassword = ini.ReadString("userConfig", "savepassword", "") == "1";
    userpassword = ini.ReadString("userConfig", "userpassword", "");

    // Defaults are applied after both files are read, so an empty or zero value from either one is
    // replaced.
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

void TClientConfig::NoteProxyPasswordKept(bool written)
{
    // A store may take the value and still keep it in memory only (no keyring answered).
    m_proxyPasswordSessionOnly = !written || !m_secrets->Persistent();
    if (m_proxyPasswordSessionOnly)
        WriteLog("Proxy password kept for this session only");
}

std::string TClientConfig::ConfigError() const
{
    // Load's finding in "CntConfig.ini" takes precedence over the range check.
    if (!m_loadError.empty())
        return m_loadError;
    const std::pair<const char *, int32_t> ports[] = {
        {"Trade_Port", Trade_Port}, {"Tick_Port", Tick_Port}, {"TickCenter_Port", TickCenter_Port}};
    // Example: Trade_Port 70000 gives "Trade_Port 70000 is not a port (1..65535)". ProxyPort is
    // not checked.
    for (const auto &[name, port] : ports)
        if (port < 1 || port > 65535)
            return std::string(name) + " " + std::to_string(port) + " is not a port (1..65535)";
    return {};
}

bool TClientConfig::Save()
{
    // Starts from the file currently read so keys this method does not write are kept, then
    // redirects the output to the write path.
    TIniFile ini(UserCfgPath());
    ini.SetFileName(UserCfgWritePath());
    ini.WriteString("userConfig", "SYSResourceFile", SYSResourceFile);
    ini.WriteString("userConfig", "lastuser", lastuser);
    ini.WriteInteger("userConfig", "LastUserType", LastUserType);
    ini.WriteInteger("userConfig", "LastServer", LastServer);
    ini.WriteInteger("userConfig", "LastNet", LastNet);
    // False is written as an empty value, matching Load's test for "1".
    ini.WriteString("userConfig", "savepassword", savepassword ? "1" : "");
    ini.WriteString("userConfig", "userpassword", userpassword);

    // Appends `lastuser` when it is not listed (ASCII case-insensitive), so it counts as the
    // newest entry.
    if (!lastuser.empty()) {
        bool known = false;
        for (const std::string &u : UserList)
            known = known || SameTextAscii(u, lastuser);
        if (!known)
            UserList.push_back(lastuser);
    }
    CapUserList(UserList, lastuser, kMaxRememberedUsers);
    // The section is erased first so names removed from UserList do not linger in the file.
    ini.EraseSection("userlisg");
    for (const std::string &u : UserList)
        ini.WriteString("userlisg", u, u);

    ini.WriteInteger("NetSetting", "FirewallTypes", ProxyIs);
    ini.WriteString("NetSetting", "FirewallHost", ProxyHost);
    ini.WriteInteger("NetSetting", "FirewallPort", ProxyPort);
    ini.WriteString("NetSetting", "FirewallUser", ProxyUser);
    // The clear key is always deleted; the password lives only in the secret store, and an empty
    // password removes the stored one.
    ini.DeleteKey("NetSetting", "FirewallPassword");
    // Reset so the flag reflects only the write made by this Save.
    m_proxyPasswordSessionOnly = false;
    if (ProxyPassword.empty())
        m_secrets->Remove(SecretKey());
    else
        NoteProxyPasswordKept(m_secrets->Write(SecretKey(), ProxyPassword));

    // On failure `m_clearPasswordFound` stays set, though the secret store has already been
    // updated.
    if (!ini.UpdateFile(0600))
        return false;
    m_clearPasswordFound = false;
    return true;
}

} // namespace orv
