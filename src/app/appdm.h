#pragma once

#include "app/installpaths.h"

#include <functional>
#include <memory>
#include <string>

namespace orv {

class ITickFeedClient;
class TClientConfig;
class TClientTrading;
class TCompanyItem;
class TCompParams;
class TCustBills;
class TCustHistorys;
class TCustomerItem;
class TCustTradeLogs;
class TMails;
class TProducts;
class TSecretStore;
class TSoftDistribution;
class TSYSParams;
class TSYSResources;
class TTickAnnouncer;
class TTickContainer;

// The application data module: owns every long-lived object (distribution record,
// configuration, language table, account and company records, parameter and product lists,
// bill, history and message lists, the quote stream and the trading service) and carries the
// operations that span several of them: log in with server and line choice, load the account,
// start the quote stream. No windows: callers show the texts these operations return.
class TAppDM
{
public:
    struct Options
    {
        std::string AppDir; // the installation directory (--dir); found when empty
        bool DebugSwitch = false;
        // Keeps the proxy password (a session-only store when null).
        std::shared_ptr<TSecretStore> Secrets;
        // The quote connection (the network layer's feed client when null).
        std::unique_ptr<ITickFeedClient> FeedClient;
        // Pause around replacing the updater's executable.
        int UpdaterSettleMs = 500;
    };

    using StartEvent = std::function<void(TAppDM *sender, int steps)>;
    using StepEvent = std::function<void(TAppDM *sender, int step)>;
    using DoneEvent = std::function<void(TAppDM *sender)>;

    // DataModuleCreate: distribution record, updater hand-off, owned objects, LoadConfig.
    explicit TAppDM(Options options);
    // DataModuleDestroy: saves the language table in client-debug mode, frees in order.
    ~TAppDM();
    TAppDM(const TAppDM &) = delete;
    TAppDM &operator=(const TAppDM &) = delete;

    // False when "Distribution.dst" is missing or damaged; StartError then names the file and
    // the program must end without logging in (every server address comes from that file).
    bool DistributionLoaded() const { return m_distributionLoaded; }
    const std::string &StartError() const { return m_startError; }

    void LoadConfig();
    // line: in 0 automatic, 1 first address, 2 second address; out the line used.
    bool Login(const std::string &CustId, const std::string &Password, int UserType, int &Line,
               int &ServerNo, std::string &ErrMsg);
    bool LoadAccountData(std::string &ErrMsg, const StartEvent &OnStart = {},
                         const StepEvent &OnStep = {}, const DoneEvent &OnDone = {});
    void SetQuoteStreamActive(bool Active);
    // The product list, the open positions and the pending orders, then the tick announcer
    // (registered from the start, moved behind them). Calling it again changes nothing.
    void RegisterTickObservers();
    bool RefreshAccount();
    bool ConnectForRegistration(std::string &ErrMsg);
    static double GetDayStartTime() { return 0.25; } // 6:00
    static double GetDayEndTime() { return 0.1875; } // 4:30

    // Line tests (public for the login dialog's settings and for tests).
    bool ChooseLine(const std::string &HostA, const std::string &HostB, int Port, int &Line);
    bool ProbeHost(const std::string &Host, int Port);
    void SwitchServer(const std::string &TradeHost, int TradePort, int TickPort, int DataPort,
                      const std::string &DataHost);
    // The decision of ChooseLine from the two test outcomes: 1 when only A answered or A was
    // faster, 2 when only B answered or on a tie, 0 when neither answered.
    static int PickLine(bool AOk, unsigned AMs, bool BOk, unsigned BMs);

    // The folder of the read-only installation files.
    const std::string &AppDir() const { return m_appDir; }
    // That folder, where the program writes its files and where it looked for them.
    const TInstallPaths &Paths() const { return m_paths; }
    bool DebugSwitch() const { return m_debugSwitch; }
    bool ClientDebug() const { return m_clientDebug; }
    int CachedLine() const { return m_cachedLine; }
    int PendBillUseMrg() const { return m_pendBillUseMrg; }
    // The result code behind the last error text of Login, LoadAccountData or
    // ConnectForRegistration.
    int LastCode() const { return m_lastCode; }
    // The language file the configuration names ("Simplified", "简体中文"... -> <dir>/X.lng).
    std::string LanguageFilePath() const;

    // Owned objects, in creation order.
    std::unique_ptr<TSoftDistribution> Distribution;
    std::unique_ptr<TClientConfig> Config;
    std::unique_ptr<TSYSResources> Resources;
    std::unique_ptr<TCustomerItem> Customer;
    std::unique_ptr<TSYSParams> SysParams;
    std::unique_ptr<TCompanyItem> RootCompany;
    std::unique_ptr<TCompanyItem> Company;
    std::unique_ptr<TCompParams> CompParams;
    std::unique_ptr<TProducts> Products;
    std::unique_ptr<TCustBills> Bills;
    std::unique_ptr<TCustBills> PendBills;
    std::unique_ptr<TCustTradeLogs> TradeLogs;
    std::unique_ptr<TCustHistorys> Historys;
    std::unique_ptr<TMails> Mails;
    std::unique_ptr<TTickContainer> TickContainer;
    std::unique_ptr<TClientTrading> Trading;
    // Every tick the model lists took, as a signal for windows, dialogs and the CLI.
    std::unique_ptr<TTickAnnouncer> TickAnnouncer;

private:
    bool LoginOn(int server, int line, int &code);
    // What a no-connection text adds when a proxy is used: the proxy and why it failed.
    std::string ProxyCause() const;

    TInstallPaths m_paths;
    std::string m_appDir;
    bool m_debugSwitch = false;
    bool m_clientDebug = false;
    int m_cachedLine = 0;
    int m_pendBillUseMrg = 0;
    int m_lastCode = 0;
    bool m_distributionLoaded = false;
    std::string m_startError;
};

// The one data module of the process (null before it is created and after it is freed).
TAppDM *AppDM();

} // namespace orv
