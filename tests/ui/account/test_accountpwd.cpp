/*
 * Tests the change-password dialog, first through the local rules of CheckEntries and then against
 * the simulator. LogsIn opens a second model on the same installation and simulator ports, so
 * whether a password works is proved by a real login. Type clears and types into the three edits.
 * ModalWatch closes each message box and keeps its text, which is how the tests see what the
 * dialog announces.
 */
#include "accountfixture.h"

#include "core/toolsutils.h"
#include "model/customeritem.h"
#include "net/clienttrading.h"
#include "ui/account/tfrmaccountpwd.h"
#include "ui/dialogs/basedlgex.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::ModalWatch;
using acctest::SimDM;
using acctest::WaitFor;
using Check = TfrmAccountPwd::Check;

TEST(AccountPwd, LocalRules)
{
    const std::string stored = PasswordDigest("Secret7");
    // The upper-case copy checks that the stored hex is compared without regard to case. The cast
    // keeps toupper away from negative char values.
    std::string upperStored = stored;
    for (char &c : upperStored)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The old entry is trimmed and matched without regard to case. The new entries are trimmed but
    // must match each other exactly, and an empty one is refused. A wrong old entry is reported
    // before the new entries are looked at.
    struct Case
    {
        const char *what;
        std::string stored;
        const char *oldText, *newText, *confirm;
        Check expected;
    } cases[] = {
        {"plain", stored, "Secret7", "abc", "abc", Check::Ok},
        {"old in other case and with blanks", stored, "  sEcReT7 ", "abc", "abc", Check::Ok},
        {"stored digest in upper-case hex", upperStored, "secret7", "abc", "abc", Check::Ok},
        {"new entries trimmed before comparing", stored, "secret7", " abc", "abc  ", Check::Ok},
        {"wrong old", stored, "secret8", "abc", "abc", Check::OldWrong},
        {"empty old", stored, "", "abc", "abc", Check::OldWrong},
        {"old checked first", stored, "nope", "", "", Check::OldWrong},
        {"empty new", stored, "secret7", "   ", "   ", Check::NewRefused},
        {"new differs in case only", stored, "secret7", "abc", "ABC", Check::NewRefused},
        {"new differs", stored, "secret7", "abc", "abd", Check::NewRefused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmAccountPwd::CheckEntries(c.stored, QString::fromUtf8(c.oldText),
                                               QString::fromUtf8(c.newText),
                                               QString::fromUtf8(c.confirm)),
                  c.expected)
            << c.what;
}

class AccountPwdSim : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(data.Start()) << data.error; }

    // Whether DEMO1 logs in with `password` on a second connection.
    bool LogsIn(const char *password)
    {
        TAppDM::Options o;
        o.AppDir = data.inst->Dir().toStdString();
        o.DebugSwitch = true;
        TAppDM other(std::move(o));
        other.Config->ORV_Host = "127.0.0.1";
        other.Config->Trade_Port = data.sim.TradePort;
        other.Config->Tick_Port = data.sim.QuotePort;
        int line = 0, server = 0;
        std::string error;
        return other.Login("DEMO1", password, 0, line, server, error);
    }

    void Type(TfrmAccountPwd &d, const char *oldText, const char *newText, const char *confirm)
    {
        for (auto [edit, text] : {std::pair{d.OldEdit(), oldText},
                                  {d.NewEdit(), newText},
                                  {d.ConfirmEdit(), confirm}}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
    }

    SimDM data;
};

TEST_F(AccountPwdSim, RefusedEntriesTurnTheirLabelsRedAndNothingIsSent)
{
    TfrmAccountPwd d(*data.dm);
    d.show();
    EXPECT_EQ(d.OldEdit()->echoMode(), QLineEdit::Password);
    ModalWatch watch;

    // A wrong old password marks only the old label and puts the focus back in the old edit.
    Type(d, "wrong", "new1", "new1");
    QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
    EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(d.OldLabel()));
    EXPECT_FALSE(TfrmBaseDlgEx::IsMarked(d.NewLabel()));
    EXPECT_EQ(d.focusWidget(), d.OldEdit());

    // The old entry is right once trimmed and case is ignored, but new and confirm differ in case,
    // so both of their labels are marked.
    Type(d, " DEMO123 ", "new1", "NEW1");
    QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
    EXPECT_FALSE(TfrmBaseDlgEx::IsMarked(d.OldLabel())); // reset before each check
    EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(d.NewLabel()));
    EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(d.ConfirmLabel()));
    acctest::Shot(&d, "password");

    // The watch polls every 20 ms, so 50 ms is enough for it to see any box. None is expected, and
    // the unchanged password still logs in.
    QTest::qWait(50);
    EXPECT_TRUE(watch.boxes.isEmpty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(LogsIn("demo123"));
}

TEST_F(AccountPwdSim, AcceptedChangeIsAnnouncedAndTheNewPasswordLogsIn)
{
    TfrmAccountPwd d(*data.dm);
    d.show();
    ModalWatch watch;
    // The new entry is trimmed to fresh9, and the test expects a login with FRESH9 to pass.
    Type(d, "demo123", " fresh9 ", "fresh9");
    QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !watch.boxes.isEmpty(); }));
    EXPECT_EQ(watch.boxes.front(), QStringLiteral("修改密码成功。"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(LogsIn("FRESH9"));
    EXPECT_FALSE(LogsIn("demo123"));

    // The session now checks against the new password: a second change needs it.
    TfrmAccountPwd again(*data.dm);
    again.show();
    Type(again, "fresh9", "third", "third");
    QTest::mouseClick(again.SubmitButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return watch.boxes.size() == 2; }));
    EXPECT_FALSE(TfrmBaseDlgEx::IsMarked(again.OldLabel()));
    EXPECT_TRUE(LogsIn("third"));
}

TEST_F(AccountPwdSim, ServerRefusalShowsItsTextAndTheDialogStaysOpen)
{
    TfrmAccountPwd d(*data.dm);
    d.show();
    ModalWatch watch;
    // The server changes only the logged-in account's password.
    data.dm->Customer->CustId = "DEMO2";
    Type(d, "demo123", "other", "other");
    QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !watch.boxes.isEmpty(); }));
    EXPECT_EQ(watch.boxes.front(), QStringLiteral("修改密码失败"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The id is restored before LogsIn, and the old password still working shows that nothing
    // changed.
    data.dm->Customer->CustId = "DEMO1";
    EXPECT_TRUE(LogsIn("demo123"));
}

} // namespace
} // namespace orv
