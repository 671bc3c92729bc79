// orvanta: the terminal. Runs only when started with the switch -DEBUG (servers from
// "CntConfig.ini" or the options below) or -ZODOR (as the updater starts it); otherwise it ends
// at once with exit code 0.
#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/cmdargs.h"
#include "app/newssource.h"
#include "app/startargs.h"
#include "app/startgate.h"
#include "app/sysresources.h"
#include "core/secrets.h"
#include "core/textcodec.h"
#include "main/torvapplication.h"
#include "ui/account/tfrmcustfundinout.h"
#include "ui/kit/uikit.h"
#include "ui/login/tfrmloginx.h"
#include "ui/workspace/tfrmexplorer.h"
#ifdef ORV_HAVE_CHARTS
#include "chart/frame/chartpanelfactory.h"
#endif

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const char kUsage[] =
    "usage: orvanta -DEBUG|-ZODOR [options]\n"
    "\n"
    "  -DEBUG           debug start: servers from CntConfig.ini (or the options below)\n"
    "  -ZODOR           normal start (as the updater starts it): servers from the distribution\n"
    "  (without one of the two switches the program ends at once with exit code 0)\n"
    "\n"
    "Options (the same meaning as for orvanta-cli):\n"
    "  --dir DIR        installation directory (Distribution.dst, CntConfig.ini, user.cfg,\n"
    "                   language files, confirm.rtf, orv.ico); default: the executable's\n"
    "                   directory\n"
    "  --host H --port P --tick-port Q   the trading host, trading port and quote port of a\n"
    "                   debug start (imply -DEBUG)\n"
    "  --chart-host H --chart-port P   the chart history server\n"
    "  --user ID        account id shown in the login dialog\n"
    "  --type practice|live   account kind shown in the login dialog\n"
    "  --line 0|1|2     network line (0 automatic, 1 first address, 2 second address)\n"
    "  --news-url BASE  the market-news provider (http://HOST[:PORT][/PATH]) instead of the\n"
    "                   installation's (CntConfig.ini, [News] BaseUrl)\n"
    "  --proxy http|socks4|socks5://[USER@]HOST:PORT   the proxy of this run, instead of the\n"
    "                   saved one (not saved); its password comes from the variable\n"
    "                   ORVANTA_PROXY_PASSWORD, else from the keyring\n"
    "  --password-stdin read the password from the first line of standard input and press\n"
    "                   \"登录\" (the password is never taken from the command line)\n"
    "  --help           this text\n";

const char *const kKnownOptions[] = {"dir",        "host",       "port",           "tick-port",
                                     "chart-host", "chart-port", "user",           "type",
                                     "line",       "help",       "password-stdin", "debug",
                                     /* market news */ "news-url", "proxy"};

int Fail(const std::string &text)
{
    std::fprintf(stderr, "orvanta: %s\n", text.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace orv;
    // The password passes through this process: no core file may keep it
    // (ORV_ALLOW_CORE_DUMPS=1 keeps core dumps for debugging).
    DisableCoreDumps();
    const std::vector<std::string> raw(argv + 1, argv + argc);
    TCmdArgs args;
    try {
        args = TCmdArgs::Parse(raw, {"debug", "help", "password-stdin"});
    } catch (const TCmdError &e) {
        return Fail(e.text);
    }
    if (args.Has("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The gate looks at the plain parameters only, so that an option's value never counts.
    std::vector<std::string> plain;
    if (!args.command.empty())
        plain.push_back(args.command);
    plain.insert(plain.end(), args.positional.begin(), args.positional.end());
    const StartGate gate = CheckStartGate(plain);
    if (!gate.run)
        return 0;
    for (const std::string &name : args.OptionNames())
        if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), name) ==
            std::end(kKnownOptions))
            return Fail("unknown option --" + name + " (see --help)");

    TfrmCustFundInOut::PrepareProcess();
    TOrvApplication app(argc, argv);
    ApplyAppStyle(app);

    const QString newsBase = QString::fromStdString(args.Str("news-url")).trimmed();
    if (QString error; !CheckNewsBase(newsBase, error))
        return Fail(error.toStdString());

    std::string password;
    const bool autoLogin = args.Has("password-stdin");
    if (autoLogin) {
        bool ok = false;
        password = ReadStdinLine("Password", ok);
        if (!ok)
            return Fail("standard input ended before the password");
    }

    std::unique_ptr<TAppDM> dm;
    TLoginChoice choice;
    try {
        TAppDM::Options options = DMOptionsFromArgs(args);
        options.DebugSwitch = options.DebugSwitch || gate.debug;
        dm = std::make_unique<TAppDM>(std::move(options));
        if (dm->DistributionLoaded()) {
            ApplyServerArgs(*dm, args);
            choice = LoginChoiceFromArgs(args, *dm->Config);
        }
    } catch (const TCmdError &e) {
        return Fail(e.text);
    }
    const QString icon = QDir(QString::fromStdString(dm->AppDir())).filePath("orv.ico");
    if (QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    SetAppTitle(QStringLiteral("Orvanta"));
    if (!dm->DistributionLoaded()) {
        // Every server address comes from that file: nothing to log in to.
        InfoBox(nullptr, QStr(dm->StartError()));
        return 1;
    }
    // Settings that cannot work (a garbled "CntConfig.ini", a port out of range) are said as
    // such, not reported later as a failed connection. A script gets the text on stderr only.
    if (const std::string bad = dm->Config->ConfigError(); !bad.empty()) {
        const std::string text =
            dm->Resources->Res("", "ConfigError", "configuration error: ") + bad;
        std::fprintf(stderr, "orvanta: %s\n", GbkToUtf8(text).c_str());
        if (!autoLogin)
            InfoBox(nullptr, QStr(text));
        return 1;
    }

    std::unique_ptr<TfrmExplorer> mainWindow;
    {
        TfrmLoginX login(*dm);
        if (args.Has("user"))
            login.UserBox()->setEditText(QStr(choice.User));
        if (args.Has("type"))
            login.TypeBox()->setCurrentIndex(choice.UserType);
        if (args.Has("line"))
            login.NetBox()->setCurrentIndex(choice.Line);
        if (autoLogin) {
            // The same path as a person: the password field, then the button.
            login.PasswordEdit()->setText(QString::fromUtf8(password.c_str()));
            WipeString(password); // the field holds it now; the dialog wipes it after use
            QTimer::singleShot(0, &login, [&login] { login.LoginButton()->click(); });
        }
        if (!login.Execute())
            return 0;
        TChartPanelFactory charts;
#ifdef ORV_HAVE_CHARTS
        charts = &orv::CreateChartPanel;
#endif
        mainWindow = std::make_unique<TfrmExplorer>(*dm, charts);
        if (args.Has("news-url"))
            mainWindow->SetNewsBase(newsBase);
    }
    // The window opens maximised; its normal size is the whole screen too, so that it also
    // fills a display without a window manager (the demo's virtual display).
    if (QScreen *screen = mainWindow->screen()) {
        mainWindow->setGeometry(screen->availableGeometry());
        mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMaximized);
    }
    mainWindow->show();
    const int rc = app.exec();
    mainWindow.reset();
    dm.reset();
    return rc;
}
