#include "app/appdm.h"

#include "app/clientconfig.h"
#include "app/localeseparators.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "app/updater.h"
#include "core/debuglog.h"
#include "core/inifile.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbills.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/custtradelogs.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "net/tickfeedclient.h"

#include <QElapsedTimer>

#include <filesystem>

namespace orv {

namespace {

TAppDM *g_dataModule = nullptr;

constexpr unsigned kAppRequestTimeout = 25000;
constexpr unsigned kLineTestTimeout = 1000;

std::string Trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

const std::string &TextNoConnection()
{
    static const std::string t = Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时");
    return t;
}

const std::string &TextLoginFailed()
{
    static const std::string t = Utf8ToGbk("帐号或密码错误，登录失败.");
    return t;
}

const std::string &TextUnknown()
{
    static const std::string t = Utf8ToGbk("未知的错误.");
    return t;
}

} // namespace

TAppDM *AppDM()
{
    return g_dataModule;
}

TAppDM::TAppDM(Options options)
    : m_paths(TInstallPaths::Resolve(options.AppDir, orv::AppDir())), m_appDir(m_paths.DataDir),
      m_debugSwitch(options.DebugSwitch)
{
    // An installed program writes its settings in the user's folder (and its debug log in the
    // user's cache folder, which the log itself finds).
    if (!m_paths.MakeWritableDirs())
        WriteLog("Cannot create " + m_paths.ConfigDir);
    // Money and prices are shown with the separators of the user's locale.
    ApplyUserLocaleSeparators();
    // 1. The distribution record.
    Distribution = std::make_unique<TSoftDistribution>();
    const std::string dst = PathJoin({m_appDir, "Distribution.dst"});
    m_distributionLoaded = Distribution->LoadFromFile(dst, m_startError);
    if (!m_distributionLoaded)
        WriteLog(m_startError);
    // 2. A pending copy of the updater (a package manager keeps an installed program current).
    if (m_paths.Portable)
        ReplaceUpdater(m_appDir, options.UpdaterSettleMs);
    // 3. The owned objects and their links.
    Config = std::make_unique<TClientConfig>(m_appDir, options.Secrets);
    if (!m_paths.Portable)
        Config->SetWritableDir(m_paths.ConfigDir);
    Resources = std::make_unique<TSYSResources>();
    Customer = std::make_unique<TCustomerItem>();
    SysParams = std::make_unique<TSYSParams>();
    RootCompany = std::make_unique<TCompanyItem>();
    Company = std::make_unique<TCompanyItem>();
    CompParams = std::make_unique<TCompParams>();
    Products = std::make_unique<TProducts>();
    Products->CompParams = CompParams.get();
    Bills = std::make_unique<TCustBills>(false);
    PendBills = std::make_unique<TCustBills>(true);
    for (TCustBills *list : {Bills.get(), PendBills.get()}) {
        list->Products = Products.get();
        list->SysParams = SysParams.get();
    }
    TradeLogs = std::make_unique<TCustTradeLogs>();
    Historys = std::make_unique<TCustHistorys>();
    Mails = std::make_unique<TMails>();
    std::unique_ptr<ITickFeedClient> feed = std::move(options.FeedClient);
    if (!feed)
        feed = std::make_unique<TTickFeedClient>();
    TickContainer = std::make_unique<TTickContainer>(std::move(feed));
    Trading = std::make_unique<TClientTrading>();
    TickAnnouncer = std::make_unique<TTickAnnouncer>();
    // Dialogs may listen before the workspace registers the model lists.
    TickContainer->AddObserver(&TickAnnouncer->Observer());

    Customer->Bills = Bills.get();
    Customer->PendBills = PendBills.get();
    Trading->Config = Config.get();
    Trading->CompParams = CompParams.get();
    Trading->Products = Products.get();
    Trading->Company = Company.get();
    Trading->Customer = Customer.get();
    Trading->SysParams = SysParams.get();
    Trading->Resources = Resources.get();
    Trading->TickContainer = TickContainer.get();
    Trading->Bills = Bills.get();
    Trading->PendBills = PendBills.get();
    Trading->TradeLogs = TradeLogs.get();
    Trading->Historys = Historys.get();
    Trading->Mails = Mails.get();
    Trading->RequestTimeout = kAppRequestTimeout;
    // 4.
    LoadConfig();
    if (!m_distributionLoaded) {
        // Said on the user's screen in the user's language; the detail stays in the log.
        std::error_code ec;
        const bool exists = std::filesystem::exists(dst, ec);
        std::string text =
            exists ? Resources->Res("", "DistributionDamaged",
                                    Utf8ToGbk("发行文件 \"%s\" 已损坏或无法读取,无法登录。"
                                              "请重新安装程序。"))
                   : Resources->Res("", "DistributionMissing",
                                    Utf8ToGbk("找不到发行文件 \"%s\",无法登录。请重新安装程序。"));
        // Names every place looked in: an installation may keep it beside the program or in
        // ../share/orvanta.
        std::string where;
        for (const std::string &dir : m_paths.Searched)
            where += (where.empty() ? "" : "\", \"") + PathJoin({dir, "Distribution.dst"});
        if (const size_t at = text.find("%s"); at != std::string::npos) {
            text.replace(at, 2, Utf8ToGbk(exists ? dst : where));
            m_startError = text;
        }
    }
    g_dataModule = this;
}

TAppDM::~TAppDM()
{
    if (g_dataModule == this)
        g_dataModule = nullptr;
    if (m_clientDebug && Resources) {
        // Collects every text key looked up during the run, with its default.
        try {
            Resources->SaveToFile();
        } catch (const std::exception &e) {
            WriteLog(std::string("Saving the language table failed: ") + e.what());
        }
    }
    // The quote stream stops before anything it updates goes away.
    TickContainer.reset();
    Distribution.reset();
    Trading.reset();
    Config.reset();
    Customer.reset();
    SysParams.reset();
    RootCompany.reset();
    Company.reset();
    Products.reset();
    CompParams.reset();
    Bills.reset();
    PendBills.reset();
    Resources.reset();
    Mails.reset();
    TradeLogs.reset();
    Historys.reset();
    TickAnnouncer.reset();
}

std::string TAppDM::LanguageFilePath() const
{
    // The configuration holds a language name, or the login dialog's entry text after a login.
    std::string name = Config->SYSResourceFile;
    const std::string ext = ".lng";
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    // The login dialog's three entries name the three files it offers; any other name is a
    // language file of its own ("Japanese" loads "Japanese.lng").
    if (name == Utf8ToGbk("繁體中文"))
        name = "Traditional";
    else if (name == Utf8ToGbk("简体中文") || name.empty())
        name = "Simplified";
    return PathJoin({m_appDir, name + ext});
}

void TAppDM::LoadConfig()
{
    Config->Load(m_debugSwitch);
    if (!m_debugSwitch) {
        // Provisional; Login picks the server and line.
        Config->ORV_Host = Distribution->TradeHost;
        Config->Trade_Port = Distribution->TradePort;
        Config->Tick_Port = Distribution->TickPort;
        Config->TickCenter_Host = Distribution->DataHost;
        Config->TickCenter_Port = Distribution->DataPort;
    }
    Resources->FileName = LanguageFilePath();
    Resources->LoadFromFile();
    const std::string cnt = Config->CntConfigPath();
    std::error_code ec;
    if (std::filesystem::exists(cnt, ec))
        m_clientDebug = IniReadBool(cnt, "Client", "Debug", false);
}

int TAppDM::PickLine(bool AOk, unsigned AMs, bool BOk, unsigned BMs)
{
    if (AOk && BOk)
        return AMs < BMs ? 1 : 2;
    if (AOk)
        return 1;
    if (BOk)
        return 2;
    return 0;
}

bool TAppDM::ChooseLine(const std::string &HostA, const std::string &HostB, int Port, int &Line)
{
    Line = 0;
    if (HostA == HostB) {
        Line = 1;
        return true;
    }
    TIPClientTrading probe;
    probe.Timeout = kLineTestTimeout;
    probe.Compress = true;
    probe.SetProxy(Config->Proxy());
    unsigned msA = 0, msB = 0;
    const bool okA = probe.TestServer(HostA, Port, msA);
    const bool okB = probe.TestServer(HostB, Port, msB);
    Line = PickLine(okA, msA, okB, msB);
    return Line != 0;
}

bool TAppDM::ProbeHost(const std::string &Host, int Port)
{
    TIPClientTrading probe;
    probe.Timeout = kLineTestTimeout;
    probe.Compress = true;
    probe.SetProxy(Config->Proxy());
    unsigned ms = 0;
    return probe.TestServer(Host, Port, ms);
}

void TAppDM::SwitchServer(const std::string &TradeHost, int TradePort, int TickPort, int DataPort,
                          const std::string &DataHost)
{
    Trading->SetConnected(false);
    Config->ORV_Host = TradeHost;
    Config->Trade_Port = TradePort;
    Config->Tick_Port = TickPort;
    Config->TickCenter_Host = DataHost;
    Config->TickCenter_Port = DataPort;
    Trading->SetConnected(true);
}

std::string TAppDM::ProxyCause() const
{
    const TProxySettings proxy = Config->Proxy();
    if (!proxy.Used())
        return {};
    // Through a proxy the cause is most often the proxy itself (refused login, no answer):
    // the message names it, with the socket's own words when the trading link has them.
    const std::string &why = Trading->Transport().ConnectError();
    return " - " + (why.empty() ? "proxy " + proxy.Url() : Utf8ToGbk(why));
}

bool TAppDM::LoginOn(int server, int line, int &code)
{
    const TSoftDistribution::Server s = Distribution->ServerAt(server);
    const std::string &host = line == 1 ? s.host : s.hostB;
    const std::string &dataHost = line == 1 ? Distribution->DataHost : Distribution->DataHost2;
    SwitchServer(host, s.tradePort, s.tickPort, Distribution->DataPort, dataHost);
    return Trading->CustomerLogin(*Customer, code);
}

bool TAppDM::Login(const std::string &CustId, const std::string &Password, int UserType, int &Line,
                   int &ServerNo, std::string &ErrMsg)
{
    Customer->CustId = CustId;
    Customer->password = PasswordDigest(Password);
    Customer->itype = UserType;

    auto fail = [&](int code) {
        m_lastCode = code;
        ErrMsg = Trading->CodeText(code, TextLoginFailed());
        if (code == kResNoConnection)
            ErrMsg += ProxyCause();
        return false;
    };

    int code = 0;
    if (m_debugSwitch) {
        Trading->SetConnected(true);
        if (!Trading->CustomerLogin(*Customer, code))
            return fail(code);
        Customer->bOnline = 1;
        Line = 0;
        ServerNo = 1;
        return true;
    }

    const TSoftDistribution &d = *Distribution;
    // The network line.
    if (Line != 0) {
        if (UserType == 0) {
            if (!ProbeHost(Line == 1 ? d.TradeHost : d.TradeHostB, d.TradePort))
                Line = 0;
        } else if (!d.TradeHost2.empty()) {
            if (!ProbeHost(Line == 1 ? d.TradeHost2 : d.TradeHost2B, d.TradePort2))
                Line = 0;
        }
    } else if (m_cachedLine != 0) {
        Line = m_cachedLine;
    } else {
        bool chosen = false;
        if (UserType == 0)
            chosen = ChooseLine(d.TradeHost, d.TradeHostB, d.TradePort, Line);
        else if (!d.TradeHost2.empty())
            chosen = ChooseLine(d.TradeHost2, d.TradeHost2B, d.TradePort2, Line);
        if (chosen)
            m_cachedLine = Line;
    }
    if (Line == 0) {
        // Up to three passes over the servers in order; a pass stops at the first server that
        // answers, or at the first server that is not configured (then the line stays 0).
        int failedPasses = 0;
        bool stop = false;
        while (Line == 0 && !stop && failedPasses < 3) {
            for (int n = 1; n <= 5; ++n) {
                const TSoftDistribution::Server s = d.ServerAt(n);
                if (n > 1 && s.host.empty()) {
                    stop = true;
                    break;
                }
                if (ChooseLine(s.host, s.hostB, s.tradePort, Line))
                    break;
            }
            if (Line == 0 && !stop)
                ++failedPasses;
        }
        if (failedPasses >= 3) {
            m_lastCode = kResNoConnection;
            ErrMsg = Trading->CodeText(kResNoConnection, TextNoConnection()) + ProxyCause();
            return false;
        }
    }

    // Practice accounts, and live accounts without a second server: server 1, no fail-over.
    if (UserType == 0 || Trimmed(d.TradeHost2).empty()) {
        if (!LoginOn(1, Line, code))
            return fail(code);
        Customer->bOnline = 1;
        ServerNo = 1;
        return true;
    }
    // Live accounts: server 2, then 3, 4, 5 while the account is unknown there or the server
    // does not answer.
    auto moveOn = [&](int c) { return c == 20003 || c == kResNoConnection; };
    int server = 2;
    bool ok = LoginOn(2, Line, code);
    if (!ok && moveOn(code) && !d.TradeHost3.empty()) {
        server = 3;
        ok = LoginOn(3, Line, code);
    }
    if (!ok && moveOn(code) && !d.TradeHost4.empty()) {
        server = 4;
        ok = LoginOn(4, Line, code);
    }
    // Server 5's fields double as short mode values elsewhere; only a real host is used.
    if (!ok && moveOn(code) && d.TradeHost5.size() > 4) {
        server = 5;
        ok = LoginOn(5, Line, code);
    }
    if (!ok)
        return fail(code);
    Customer->bOnline = 1;
    ServerNo = server;
    return true;
}

bool TAppDM::LoadAccountData(std::string &ErrMsg, const StartEvent &OnStart,
                             const StepEvent &OnStep, const DoneEvent &OnDone)
{
    QElapsedTimer clock;
    clock.start();
    if (OnStart)
        OnStart(this, 9);
    if (OnStep)
        OnStep(this, 1);

    // Each request gets three tries; the error text is the one of the last failing try (a
    // request that gives no text of its own reports an unknown error).
    auto attempt = [&](const std::function<bool(std::string &)> &request) {
        for (int i = 0; i < 3; ++i) {
            std::string err;
            if (request(err))
                return true;
            m_lastCode = err.empty() ? kResUnknownError : Trading->LastCode();
            ErrMsg = err.empty() ? Trading->CodeText(kResUnknownError, TextUnknown()) : err;
        }
        return false;
    };
    auto step = [&](int n) {
        if (OnStep)
            OnStep(this, n);
    };

    if (!attempt([&](std::string &e) { return Trading->GetSysParams(*SysParams, e); }))
        return false;
    m_pendBillUseMrg = SysParams->GetInt("PendBillUseMrg", 0);
    step(2);
    if (!attempt([&](std::string &e) { return Trading->GetCompany("root", *RootCompany, e); }))
        return false;
    step(3);
    if (!attempt([&](std::string &e) {
            const std::string id = Customer->CustId;
            return Trading->GetCustomer(id, *Customer, e);
        }))
        return false;
    Customer->PendingUsesMargin = m_pendBillUseMrg == 1;
    step(4);
    if (!attempt([&](std::string &e) {
            const std::string comp = Customer->CompId;
            return Trading->GetCompany(comp, *Company, e);
        }))
        return false;
    step(5);
    if (!attempt([&](std::string &e) { return Trading->GetProducts(*Products, e); }))
        return false;
    step(6);
    if (!attempt(
            [&](std::string &) { return Trading->GetCompParams(Customer->CompId, *CompParams); }))
        return false;
    step(7);
    if (!attempt(
            [&](std::string &) { return Trading->QueryBillsByState(Customer->CustId, 1, *Bills); }))
        return false;
    step(8);
    if (!attempt([&](std::string &) {
            return Trading->QueryBillsByState(Customer->CustId, 2, *PendBills);
        }))
        return false;
    step(9);

    // Products the customer's company may not trade are not shown anywhere.
    {
        TCollectionEx::LockGuard guard(*Products);
        for (int i = Products->Count() - 1; i >= 0; --i)
            if (!CompParams->CanTradeSymbol(Customer->CompId, Products->At(i)->Symbol))
                Products->Delete(i);
    }
    if (OnDone)
        OnDone(this);
    WriteLogFmt("0000000   %d", int(clock.elapsed()));
    ErrMsg.clear();
    return true;
}

void TAppDM::SetQuoteStreamActive(bool Active)
{
    if (!Active) {
        TickContainer->StartFeed(false);
        return;
    }
    TTickFeedSettings s;
    s.Host = Config->ORV_Host;
    s.Port = Config->Tick_Port;
    s.Proxy = Config->Proxy();
    TickContainer->FeedSettings = s;
    TickContainer->StartFeed(true);
}

void TAppDM::RegisterTickObservers()
{
    // The announcer moves behind the lists: a listener sees a tick the model has taken.
    TickContainer->RemoveObserver(&TickAnnouncer->Observer());
    TickContainer->AddObserver(Products.get());
    TickContainer->AddObserver(Bills.get());
    TickContainer->AddObserver(PendBills.get());
    TickContainer->AddObserver(&TickAnnouncer->Observer());
}

bool TAppDM::RefreshAccount()
{
    if (!Customer)
        return false;
    return Trading->RequestAccountRefresh(Customer->CustId);
}

bool TAppDM::ConnectForRegistration(std::string &ErrMsg)
{
    if (!m_debugSwitch) {
        const TSoftDistribution &d = *Distribution;
        int line = 0;
        if (!ChooseLine(d.TradeHost, d.TradeHostB, d.TradePort, line)) {
            m_lastCode = kResNoConnection;
            ErrMsg = Trading->CodeText(kResNoConnection, TextNoConnection()) + ProxyCause();
            return false;
        }
        Trading->SetConnected(false);
        Config->ORV_Host = line == 1 ? d.TradeHost : d.TradeHostB;
        Config->Trade_Port = d.TradePort;
        Config->Tick_Port = d.TickPort;
        Config->TickCenter_Host = line == 1 ? d.DataHost : d.DataHost2;
        Config->TickCenter_Port = d.DataPort;
    }
    Trading->SetConnected(true);
    return true;
}

} // namespace orv
