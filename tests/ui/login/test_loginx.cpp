/*
 * Exercises the login dialog against a simulator that SetUp starts for each test: checks made
 * before anything is sent, server errors, a full login and what it writes to the user
 * configuration, the agreement tick, proxy and language settings, dragging and the settings panel,
 * and registration through the dialog or a web link. Then the agreement viewer, the shipped files
 * and the orvanta program itself, run as a process, are checked. LoginTest's Dialog builds a fresh
 * data module on the same installation and simulator each time it is called, so a later dialog in
 * the same test reads what an earlier login saved.
 */
#include "loginfixture.h"

#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "core/inifile.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "ui/kit/uikit.h"
#include "ui/login/tfrmcustregister.h"
#include "ui/login/tfrmloginx.h"
#include "ui/login/tfrmwarningdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QColor TextColour(QWidget *w)
{
    // The colour the dialog changes when it marks a label.
    return w->palette().color(QPalette::WindowText);
}

void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A fatal assertion here only leaves this helper; the calling test goes on with the file
    // missing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// An RTF agreement in code page 936 with a bold heading written as hex escapes and a plain
// sentence; the warning dialog test states the plain text it must yield.
const QByteArray kAgreement = "{\\rtf1\\ansi\\ansicpg936 {\\b \\'c8\\'eb\\'ca\\'d0\\'d0\\'ad"
                              "\\'d2\\'e9}\\par Trading carries risk.\\par}";

class LoginTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp skips the test body, so no test runs without a simulator.
    void SetUp() override { ASSERT_TRUE(sim.Start(e2e::DemoSeed())); }
    std::unique_ptr<TfrmLoginX> Dialog()
    {
        // Replaces the previous data module, so saved settings are read again from the
        // installation.
        dm = MakeDM(inst, &sim);
        auto dlg = std::make_unique<TfrmLoginX>(*dm);
        // Shown so that focus and visibility behave as they do on screen.
        dlg->show();
        return dlg;
    }

    // Members are destroyed in reverse order: the data module goes first, then the installation,
    // then the simulator it points at.
    e2e::SimProcess sim;
    e2e::Installation inst;
    std::unique_ptr<TAppDM> dm;
};

} // namespace

TEST_F(LoginTest, EmptyPasswordMarksTheFieldAndSendsNothing)
{
    auto dlg = Dialog();
    dlg->UserBox()->setEditText("DEMO1");
    // A password made only of blanks counts as empty.
    dlg->PasswordEdit()->setText("   ");
    BoxWatcher boxes;
    dlg->DoLogin();
    EXPECT_EQ(TextColour(dlg->PasswordLabel()), BgrColor(255));
    EXPECT_EQ(dlg->focusWidget(), dlg->PasswordEdit());
    EXPECT_TRUE(boxes.Texts.isEmpty());
    // An empty CustId means no login took place.
    EXPECT_EQ(dm->Customer->CustId, "");
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // Without an agreement file there is nothing to accept.
    EXPECT_TRUE(dlg->ConfirmBox()->isHidden());
    EXPECT_TRUE(dlg->ConfirmLabel()->isHidden());
}

TEST_F(LoginTest, WrongPasswordShowsTheServerTextAndStaysOpen)
{
    auto dlg = Dialog();
    dlg->UserBox()->setEditText("DEMO1");
    dlg->PasswordEdit()->setText("nope");
    BoxWatcher boxes;
    dlg->DoLogin();
    ASSERT_EQ(boxes.Texts.size(), 1);
    // The box carries the server's own error text.
    EXPECT_EQ(boxes.Texts[0], "密码错误,登录失败");
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->LoginButton()->isEnabled());
    EXPECT_EQ(dlg->focusWidget(), dlg->PasswordEdit());
    EXPECT_EQ(dlg->PasswordEdit()->text(), "nope"); // kept for the next attempt
    // The progress bar shown during a login attempt is hidden again after the failure.
    EXPECT_TRUE(dlg->Progress()->isHidden());
    // The password label is white again on the next attempt once a password is typed.
    EXPECT_EQ(TextColour(dlg->PasswordLabel()), QColor(Qt::white));
}

TEST_F(LoginTest, SuccessLoadsTheAccountInNineStepsAndRemembersTheChoices)
{
    auto dlg = Dialog();
    // Typed in lower case, sent in upper case.
    dlg->UserBox()->setFocus();
    // Typed as keystrokes so that the box's upper-casing of typed input takes effect.
    QTest::keyClicks(dlg->UserBox()->lineEdit(), "demo1");
    EXPECT_EQ(dlg->UserBox()->currentText(), "DEMO1");
    dlg->PasswordEdit()->setText("demo123");
    // Shares the field's buffer: the password's characters are overwritten there after login.
    const QString held = dlg->PasswordEdit()->text();
    BoxWatcher boxes;
    dlg->DoLogin();
    EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join("; ").toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->PasswordEdit()->text().isEmpty());
    // Seven NUL characters, one for each character of demo123, overwritten in place.
    EXPECT_EQ(held, QString(7, QChar(0)));
    EXPECT_EQ(dm->Customer->CustId, "DEMO1");
    EXPECT_GT(dm->Products->Count(), 0);
    // Ten entries: the start value 0 followed by one value for each of the nine steps.
    EXPECT_EQ(dlg->ProgressTrail(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(dlg->Progress()->isHidden());

    const TIniFile cfg(dm->Config->UserCfgPath());
    EXPECT_EQ(cfg.ReadString("userConfig", "lastuser", ""), "DEMO1");
    // LastServer is saved as 1 after this login.
    EXPECT_EQ(cfg.ReadInteger("userConfig", "LastServer", 0), 1);
    EXPECT_EQ(cfg.ReadString("userConfig", "SYSResourceFile", ""), GbkLit("简体中文"));
    // The section name is written as the program spells it.
    EXPECT_EQ(cfg.ReadString("userlisg", "DEMO1", ""), "DEMO1");

    // The next start offers the remembered account; "记住我?" cleared forgets it as the
    // account shown but keeps it in the list.
    auto again = Dialog();
    EXPECT_EQ(again->UserBox()->currentText(), "DEMO1");
    again->RemindBox()->setChecked(false);
    again->PasswordEdit()->setText("demo123");
    again->DoLogin();
    EXPECT_EQ(again->result(), QDialog::Accepted);
    auto third = Dialog();
    // With the box cleared the account is no longer preselected, but it stays as the first list
    // entry.
    EXPECT_EQ(third->UserBox()->currentText(), "");
    EXPECT_EQ(third->UserBox()->findText("DEMO1"), 0);
}

TEST_F(LoginTest, AgreementMustBeTickedWhenTheInstallationHasOne)
{
    // A confirm.rtf in the installation directory is what makes the agreement box appear.
    WriteFile(QDir(inst.Dir()).filePath("confirm.rtf"), kAgreement);
    auto dlg = Dialog();
    EXPECT_FALSE(dlg->ConfirmBox()->isHidden());
    EXPECT_FALSE(dlg->ConfirmBox()->isChecked());
    dlg->UserBox()->setEditText("DEMO1");
    dlg->PasswordEdit()->setText("demo123");
    BoxWatcher boxes;
    dlg->DoLogin();
    // The unticked box marks its label and takes focus; nothing is sent.
    EXPECT_EQ(TextColour(dlg->ConfirmLabel()), BgrColor(255));
    EXPECT_EQ(dlg->focusWidget(), dlg->ConfirmBox());
    Shot(dlg.get(), "agreement-red");
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dm->Customer->CustId, "");

    dlg->ConfirmBox()->setChecked(true);
    dlg->DoLogin();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Once ticked, the label goes from the failure colour to BgrColor(0x800000).
    EXPECT_EQ(TextColour(dlg->ConfirmLabel()), BgrColor(0x800000));
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST_F(LoginTest, AProxyPortThatIsNoNumberStopsBeforeAnythingIsSent)
{
    auto dlg = Dialog();
    dlg->UserBox()->setEditText("DEMO1");
    dlg->PasswordEdit()->setText("demo123");
    // A port that does not parse as a number.
    dlg->ProxyPortEdit()->setText("10x80");
    BoxWatcher boxes;
    dlg->DoLogin();
    ASSERT_EQ(boxes.Texts.size(), 1);
    // The message quotes the rejected value.
    EXPECT_TRUE(boxes.Texts[0].contains("10x80"));
    EXPECT_EQ(dm->Customer->CustId, "");
    // No user configuration file exists, so nothing was saved before the check stopped the login.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dm->Config->UserCfgPath())));
}

TEST_F(LoginTest, LookAndSettingsPanel)
{
    auto dlg = Dialog();
    EXPECT_EQ(dlg->size(), QSize(525, 312));
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
    const QImage img = dlg->grab().toImage();
    // Two sample pixels pin the painted background colours, compared as given.
    EXPECT_EQ(QColor(img.pixel(300, 60)), BgrColor(10409466));
    EXPECT_EQ(QColor(img.pixel(20, 200)), BgrColor(14066800));
    EXPECT_EQ(dlg->windowTitle(), "Orvanta");
    EXPECT_EQ(dlg->TypeBox()->count(), 2);
    EXPECT_EQ(dlg->TypeBox()->itemText(0), "模拟账户");
    EXPECT_EQ(dlg->LanguageBox()->currentText(), "简体中文");
    EXPECT_EQ(dlg->LoginButton()->text(), "登录");
    Shot(dlg.get(), "dialog");

    // Dragging: the top 50 pixels except the close image and one pixel around it.
    const QRect close = dlg->CloseImage()->geometry();
    // The drag area is the band with y below 50, minus the close image and one pixel around it:
    // one pixel left of its corner is excluded, two pixels left is not.
    EXPECT_TRUE(dlg->IsDragArea({10, 10}));
    EXPECT_TRUE(dlg->IsDragArea({300, 49}));
    EXPECT_FALSE(dlg->IsDragArea({300, 50}));
    EXPECT_FALSE(dlg->IsDragArea(close.center()));
    EXPECT_FALSE(dlg->IsDragArea(close.topLeft() - QPoint(1, 0)));
    EXPECT_TRUE(dlg->IsDragArea(close.topLeft() - QPoint(2, 0)));
    const QPoint before = dlg->pos();
    // Pressed at (100, 20), inside the drag area.
    QTest::mousePress(dlg.get(), Qt::LeftButton, {}, {100, 20});
    // Sent by hand so that the move carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 45), dlg->mapToGlobal(QPointF(130, 45)),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(dlg.get(), &move);
    QTest::mouseRelease(dlg.get(), Qt::LeftButton, {}, {130, 45});
    // The window follows the pointer: from (100, 20) to (130, 45) is a move of (30, 25).
    EXPECT_EQ(dlg->pos() - before, QPoint(30, 25));

    // Settings panel.
    EXPECT_TRUE(dlg->OptionPanel()->isHidden());
    QTest::mouseClick(dlg->SettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg->OptionPanel()->isVisible());
    // The panel opens at (0, 63) inside the dialog.
    EXPECT_EQ(dlg->OptionPanel()->pos(), QPoint(0, 63));
    EXPECT_EQ(dlg->NetBox()->itemText(0), "自动选择");
    EXPECT_EQ(dlg->NetBox()->itemText(2), "联通线路");
    EXPECT_EQ(dlg->ServerBox()->itemText(0), "自动选择");
    // One automatic entry plus one for each of the five trade host names that is not empty.
    EXPECT_EQ(dlg->ServerBox()->count(), 1 + int(!dm->Distribution->TradeHostName.empty()) +
                                             int(!dm->Distribution->TradeHostName2.empty()) +
                                             int(!dm->Distribution->TradeHostName3.empty()) +
                                             int(!dm->Distribution->TradeHostName4.empty()) +
                                             int(!dm->Distribution->TradeHostName5.empty()));
    EXPECT_EQ(dlg->ProxyTypeBox()->currentText(), "None");
    // With no saved proxy the panel shows no proxy type and port 1080.
    EXPECT_EQ(dlg->ProxyPortEdit()->text(), "1080");
    Shot(dlg.get(), "settings");
    // The confirm button is found by its object name inside the panel.
    auto *ok = dlg->OptionPanel()->findChild<QPushButton *>("BitBtn2");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "确定");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dlg->OptionPanel()->isHidden());

    // The close image rejects.
    QTest::mouseClick(dlg->CloseImage(), Qt::LeftButton);
    // Clicking the close image rejects the dialog and hides it.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
}

// Receives the URLs the program hands to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // Called by name: the slot must match the "Open" passed to QDesktopServices::setUrlHandler,
    // and Q_OBJECT with the .moc include below makes it callable that way.
    void Open(const QUrl &url) { Urls << url; }
};

TEST_F(LoginTest, RegistrationLinkFollowsTheDistribution)
{
    // Registration type 2 hides the registration link.
    ASSERT_TRUE(inst.SetServers(QJsonObject{{"UserRegType", 2}}));
    auto hidden = Dialog();
    EXPECT_TRUE(hidden->RegisterLink()->isHidden());

    // UserRegType 1: the web page, no dialog.
    ASSERT_TRUE(inst.SetServers(
        QJsonObject{{"UserRegType", 1}, {"UserRegUrl", "http://reg.example.com/open"}}));
    auto dlg = Dialog();
    EXPECT_FALSE(dlg->RegisterLink()->isHidden());
    UrlCatcher catcher;
    // The handler covers only the http scheme and is removed right after the click, so no other
    // test's URLs reach this catcher.
    QDesktopServices::setUrlHandler("http", &catcher, "Open");
    QTest::mouseClick(dlg->RegisterLink(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].toString(), "http://reg.example.com/open");
    // Type 1 opens the page and no registration dialog.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TfrmCustRegister *>(w));
}

TEST_F(LoginTest, LanguageSwitchReloadsTheTableAndRetranslatesOpenWindows)
{
    {
        TSYSResources english;
        // Entries are keyed by form and widget object name; the empty form name is used for a
        // shared string.
        english.SetRes("frmLoginX", "BitBtn4", true, "Log in");
        english.SetRes("frmLoginX", "Label5", true, "Password");
        english.SetRes("", "PRACTICE", true, "Practice account");
        english.SetRes("frmOther", "lblHello", true, "Hello");
        // Saved as English.lng next to the installation so the language box can offer it.
        english.FileName = QDir(inst.Dir()).filePath("English.lng").toStdString();
        ASSERT_TRUE(english.SaveToFile());
    }
    auto dlg = Dialog();
    QDialog other;
    // Its object names match the frmOther entry, so the switch must retranslate other open windows
    // by object name as well.
    other.setObjectName("frmOther");
    auto *hello = new QLabel(QStringLiteral("你好"), &other);
    hello->setObjectName("lblHello");
    other.show();
    // Set before the switch; the switch must keep index 1 while it renames the items.
    dlg->TypeBox()->setCurrentIndex(1);
    QSignalSpy spy(dlg.get(), &TfrmLoginX::LanguageChanged);

    dlg->LanguageBox()->setCurrentIndex(0); // English
    EXPECT_EQ(spy.count(), 1);
    // The data module's resource file becomes the one the box lists at index 0.
    EXPECT_EQ(dm->Resources->FileName, dlg->LanguageFile(0));
    EXPECT_EQ(dlg->LoginButton()->text(), "Log in");
    EXPECT_EQ(dlg->PasswordLabel()->text(), "Password");
    EXPECT_EQ(dlg->TypeBox()->itemText(0), "Practice account");
    EXPECT_EQ(dlg->TypeBox()->currentIndex(), 1);
    EXPECT_EQ(hello->text(), "Hello");
    Shot(dlg.get(), "english");

    // Back to Simplified Chinese: the built-in captions return, not the English ones.
    dlg->LanguageBox()->setCurrentIndex(1);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(dlg->LoginButton()->text(), "登录");
    EXPECT_EQ(dlg->PasswordLabel()->text(), "用户密码");
    EXPECT_EQ(dlg->TypeBox()->itemText(0), "模拟账户");
    // The table is reloaded from Simplified.lng.
    EXPECT_TRUE(dm->Resources->FileName.find("Simplified.lng") != std::string::npos);
}

TEST_F(LoginTest, TheSettingsPanelStartsWithTheSavedProxy)
{
    {
        // A separate data module saves the proxy settings before the dialog's own module reads
        // them.
        auto probe = MakeDM(inst, nullptr);
        // ProxyIs 3 shows in the panel as SOCKS5.
        probe->Config->ProxyIs = 3;
        probe->Config->ProxyHost = "proxy.local";
        probe->Config->ProxyPort = 1081;
        ASSERT_TRUE(probe->Config->Save());
    }
    auto dlg = Dialog();
    EXPECT_EQ(dlg->ProxyTypeBox()->currentText(), "SOCKS5");
    EXPECT_EQ(dlg->ProxyHostEdit()->text(), "proxy.local");
    EXPECT_EQ(dlg->ProxyPortEdit()->text(), "1081");
}

TEST_F(LoginTest, AConfiguredLanguageThatMatchesNoEntrySelectsSimplifiedChinese)
{
    {
        auto probe = MakeDM(inst, nullptr);
        // A language name that matches no entry in the box.
        probe->Config->SYSResourceFile = "Klingon";
        ASSERT_TRUE(probe->Config->Save());
    }
    auto dlg = Dialog();
    EXPECT_EQ(dlg->LanguageBox()->currentText(), "简体中文");
    // The fallback also loads the file of entry 1, not only its caption.
    EXPECT_EQ(dm->Resources->FileName, dlg->LanguageFile(1));
}

TEST(WarningDlg, ShowsTheAgreementOrSaysWhyItCannot)
{
    e2e::Installation inst;
    {
        TfrmWarningDlg dlg(nullptr, inst.Dir());
        // Without confirm.rtf the box holds only this caption text.
        EXPECT_EQ(dlg.TextBox()->toPlainText(), "入市协议");
        EXPECT_EQ(dlg.windowTitle(), "文本内容");
        EXPECT_EQ(dlg.size(), QSize(627, 472));
    }
    WriteFile(QDir(inst.Dir()).filePath("confirm.rtf"), kAgreement);
    {
        TfrmWarningDlg dlg(nullptr, inst.Dir());
        EXPECT_TRUE(dlg.Loaded()) << dlg.LoadError().toStdString();
        // The \par ending each paragraph becomes a line break, hence the trailing newline.
        EXPECT_EQ(dlg.TextBox()->toPlainText(), "入市协议\nTrading carries risk.\n");
        EXPECT_TRUE(dlg.TextBox()->isReadOnly());
        dlg.show();
        Shot(&dlg, "warning");
    }
    // A hex escape that is not hex makes the reader refuse the file.
    WriteFile(QDir(inst.Dir()).filePath("confirm.rtf"), "{\\rtf1 \\'zz broken");
    {
        TfrmWarningDlg dlg(nullptr, inst.Dir());
        EXPECT_FALSE(dlg.Loaded());
        // The box shows the dialog's own message followed by the reader's error text.
        EXPECT_TRUE(dlg.TextBox()->toPlainText().contains("协议文件无法读取"));
        EXPECT_TRUE(dlg.TextBox()->toPlainText().contains("two hex digits"));
    }
}

TEST_F(LoginTest, ASuccessfulRegistrationLeavesTheNewAccountReadyToLogIn)
{
    auto dlg = Dialog();
    // After registration the type box must have switched back to index 0.
    dlg->TypeBox()->setCurrentIndex(1);
    bool filled = false;
    // The registration dialog runs modally: fill and submit it from the event loop.
    QTimer::singleShot(0, dlg.get(), [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *reg = qobject_cast<TfrmCustRegister *>(w)) {
                const char *values[] = {"李四",           "北京",        "110105194912310021",
                                        "ls@example.com", "长安街 2 号", "010-5555123",
                                        "13800001111"};
                for (int i = 0; i < TfrmCustRegister::kFieldCount; ++i)
                    reg->Field(i)->setText(QString::fromUtf8(values[i]));
                filled = true;
                reg->Submit();
            }
    });
    BoxWatcher boxes;
    // Returns only after the registration dialog closes.
    dlg->OpenRegistration();
    // Proves the timer found the dialog and submitted it.
    ASSERT_TRUE(filled);
    ASSERT_EQ(boxes.Texts.size(), 1);
    const QString id = dlg->UserBox()->currentText();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(boxes.Texts[0].contains(id));
    EXPECT_EQ(dlg->TypeBox()->currentIndex(), 0);
    // The new id is placed in the user box and in the password field, ready for the login below.
    EXPECT_EQ(dlg->PasswordEdit()->text(), id);
    dlg->DoLogin();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(QStr(dm->Customer->CustId), id);
}

TEST_F(LoginTest, OrvantaLogsInWithThePasswordFromStandardInput)
{
    const QString exe = e2e::BinDir() + "/orvanta";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    // e2e::At adds the arguments that point the program at the simulator and the demo1 account.
    p.start(exe, QStringList{"-DEBUG", "--dir", inst.Dir()} + e2e::At(sim, "demo1") +
                     QStringList{"--password-stdin"});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The password arrives on standard input; closing the channel ends the input.
    p.write("demo123\n");
    p.closeWriteChannel();
    // The dialog pressed "登录" itself: the login succeeded and the choices were saved (the
    // account id upper-cased as the dialog does), and the program keeps running.
    const QString cfg = QDir(inst.Dir()).filePath("user.cfg");
    std::string lastuser;
    // Polls at most 300 times; waitForFinished(100) waits up to 100 ms per round and returns at
    // once if the program exits, so the wait is bounded near 30 seconds.
    for (int i = 0; i < 300 && lastuser.empty(); ++i) {
        if (QFile::exists(cfg))
            lastuser = TIniFile(cfg.toStdString()).ReadString("userConfig", "lastuser", "");
        if (lastuser.empty())
            p.waitForFinished(100);
    }
    EXPECT_EQ(lastuser, "DEMO1");
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    // The simulator reports a session open for DEMO1.
    EXPECT_TRUE(sim.Control("sessions DEMO1").contains("1"));
    // The running terminal writes no core file.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(p.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(limits.readAll());
    // Soft and hard core file limits must both be 0.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Max core file size\\s+0\\s+0")).match(text).hasMatch())
        << text.toStdString();
    p.kill();
    p.waitForFinished(5000);
}

TEST(OrvantaProgram, StartsOnlyWithItsSwitch)
{
    const QString exe = e2e::BinDir() + "/orvanta";
    ASSERT_TRUE(QFile::exists(exe)) << exe.toStdString();
    e2e::Installation inst;
    // No switch, a longer word, or the word only as an option's value: end at once, exit 0,
    // nothing written into the installation.
    const QStringList cases[] = {{},
                                 {"-DEBUGX"},
                                 {"DEBUG"},
                                 {"--dir", "/DEBUG"},
                                 {"--user", "-ZODOR"},
                                 {"--dir", inst.Dir()}};
    for (const QStringList &args : cases) {
        QProcess p;
        p.start(exe, args);
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAll().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(QDir(inst.Dir()).filePath("user.cfg")));

    QProcess help;
    help.start(exe, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *opt : {"-DEBUG", "-ZODOR", "--dir", "--host", "--port", "--tick-port",
                            "--user", "--type", "--line", "--password-stdin"})
        EXPECT_TRUE(text.contains(opt)) << opt;

    QProcess bad;
    // A password on the command line is refused; it is only read from standard input.
    bad.start(exe, {"-DEBUG", "--password", "secret"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_NE(bad.exitCode(), 0);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown option --password"));
}

TEST(OrvantaProgram, AGarbledConfigurationIsSaidAsSuchBeforeAnyLogin)
{
    const QString exe = e2e::BinDir() + "/orvanta";
    e2e::Installation inst;
    // CRLF lines and one line that is no key=value setting.
    WriteFile(QDir(inst.Dir()).filePath("CntConfig.ini"),
              "[Client]\r\nDebug=1\r\nthis line is no setting\r\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(exe, {"-DEBUG", "--dir", inst.Dir(), "--user", "DEMO1", "--password-stdin"});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write("demo123\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(20000));
    // The program exits with 1 and names a configuration error on standard error.
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("configuration error"));
}

#include "test_loginx.moc"

// The installation's own agreement and icon, as the build lays them out: the agreement reads
// whole in Chinese, the icon decodes at the login dialog's size.
TEST(ShippedFiles, TheAgreementAndTheIconLoad)
{
    const QString bin = e2e::BinDir();
    // Reads confirm.rtf from the build's binary directory.
    TfrmWarningDlg dlg(nullptr, bin);
    ASSERT_TRUE(dlg.Loaded()) << dlg.LoadError().toStdString();
    const QString text = dlg.TextBox()->toPlainText();
    EXPECT_TRUE(text.startsWith("Orvanta 演示版入市协议")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("强制平仓"));
    // A '?' would show a character that could not be converted.
    EXPECT_FALSE(text.contains('?')) << "a character fell back to its placeholder";
    dlg.show();
    Shot(&dlg, "shipped-agreement");

    const QPixmap icon(QDir(bin).filePath("orv.ico"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_GE(icon.width(), 64);
    // The tile's corner is transparent, its middle is not.
    const QImage img = icon.toImage();
    // The corner pixel has alpha 0, the centre pixel alpha 255.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255);
}
