/*
 * Drives the customer registration dialog on a test installation: the order of its field checks
 * and how a failure is marked, its limits and captions, and a submit against a running simulator
 * and against a port nothing listens on. Each test builds a data module with MakeDM, fills every
 * field through Fill and reads results back through the dialog's accessors. A BoxWatcher is
 * created before Submit so that the message box Submit opens is closed and its text kept for the
 * asserts.
 */
#include "loginfixture.h"

#include "app/clientconfig.h"
#include "app/sysresources.h"
#include "core/toolsutils.h"
#include "net/clienttrading.h"
#include "ui/kit/uikit.h"
#include "ui/login/tfrmcustregister.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// name, area, identity number, e-mail, address, telephone, mobile
const QString kGood[TfrmCustRegister::kFieldCount] = {
    "张三",        "上海",          "11010519491231002X", "zs@example.com",
    "南京路 1 号", "021-5555-1234", "13900001111"};

// Field(i) takes values[i], so the array follows kGood's field order; setText is subject to the
// field's maximum length, which the 19-character id cases rely on.
void Fill(TfrmCustRegister &dlg, const QString (&values)[TfrmCustRegister::kFieldCount])
{
    for (int i = 0; i < TfrmCustRegister::kFieldCount; ++i)
        dlg.Field(i)->setText(values[i]);
}

// A label counts as marked only when its WindowText colour equals BgrColor(255); any other colour
// reads as not marked.
bool IsRed(QLabel *l)
{
    return l->palette().color(QPalette::WindowText) == BgrColor(255);
}

} // namespace

TEST(CustRegister, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    e2e::Installation inst;
    auto dm = MakeDM(inst, nullptr);
    // Every case starts from kGood and changes one field, so expected is either -1 or that field's
    // index.
    const struct
    {
        const char *name;
        int field;     // field to change
        QString value; // its value
        int expected;  // first failing field, -1 none
    } cases[] = {
        {"all good", 0, kGood[0], -1},
        {"blank name", 0, "   ", 0},
        {"empty area", 1, "", 1},
        {"id 17 digits + X", 2, "12345678901234567X", -1},
        {"id lower x", 2, "12345678901234567x", -1},
        {"id with Z", 2, "12345678901234567Z", 2},
        {"id with Y", 2, "1234567890123456Y7", 2},
        {"id 17 chars", 2, "12345678901234567", 2},
        // The field takes 18 characters at most: a 19th typed or pasted is cut off.
        {"id 19 chars cut to 18", 2, "1234567890123456789", -1},
        {"id 19 chars ending in Z", 2, "12345678901234567Z9", 2},
        {"blank e-mail", 3, " ", 3},
        {"empty address", 4, "", 4},
        {"tel 7 digits", 5, "1234567", -1},
        {"tel 6 digits", 5, "123456", 5},
        {"tel with blank", 5, "123 4567", 5},
        {"tel with plus", 5, "+861234567", 5},
        {"mobile 6", 6, "123456", 6},
        {"mobile dashes", 6, "139-0000-1111", -1},
    };
    // One dialog serves all cases; since the loop checks every label each time, it also proves
    // CheckFields clears the mark left by the previous failing case.
    TfrmCustRegister dlg(*dm);
    dlg.show();
    for (const auto &c : cases) {
        QString values[TfrmCustRegister::kFieldCount];
        std::copy(std::begin(kGood), std::end(kGood), values);
        values[c.field] = c.value;
        Fill(dlg, values);
        // CheckFields returns the index of the first failing field, or -1 when all pass.
        EXPECT_EQ(dlg.CheckFields(), c.expected) << c.name;
        for (int i = 0; i < TfrmCustRegister::kFieldCount; ++i)
            EXPECT_EQ(IsRed(dlg.FieldLabel(i)), i == c.expected) << c.name << " label " << i;
        // Focus is asserted only on failure; where it goes after a passing check is left open.
        if (c.expected >= 0) {
            EXPECT_EQ(dlg.focusWidget(), dlg.Field(c.expected)) << c.name;
        }
    }
    // With several bad fields the earliest in checking order wins, not the earliest on screen.
    QString values[TfrmCustRegister::kFieldCount];
    std::copy(std::begin(kGood), std::end(kGood), values);
    // Field 6 gets a one-character mobile number and field 3 an empty e-mail; the expected result
    // is 3.
    values[6] = "x";
    values[3] = "";
    Fill(dlg, values);
    EXPECT_EQ(dlg.CheckFields(), 3);
}

TEST(CustRegister, FieldLimitsAndCaptions)
{
    e2e::Installation inst;
    auto dm = MakeDM(inst, nullptr);
    TfrmCustRegister dlg(*dm);
    // Maximum lengths in kGood's field order: name 15, area 20, id 18, e-mail 30, address 100,
    // telephone 20, mobile 20.
    const int limits[] = {15, 20, 18, 30, 100, 20, 20};
    for (int i = 0; i < TfrmCustRegister::kFieldCount; ++i)
        EXPECT_EQ(dlg.Field(i)->maxLength(), limits[i]) << i;
    EXPECT_EQ(dlg.windowTitle(), "Customer Register");
    EXPECT_EQ(dlg.size(), QSize(527, 300));
    // Both fields are read-only: only a successful submit writes into them.
    EXPECT_TRUE(dlg.IdField()->isReadOnly());
    EXPECT_TRUE(dlg.PasswordField()->isReadOnly());
    EXPECT_EQ(dlg.Field(2)->toolTip(), "18位身份证号码");
    EXPECT_EQ(dlg.FieldLabel(6)->text(), "手机：");
    dlg.show();
    Shot(&dlg, "register");
}

TEST(CustRegister, SubmitOpensAPracticeAccountOnTheServer)
{
    e2e::SimProcess sim;
    // The simulator is started with the demo seed before the data module is pointed at it.
    ASSERT_TRUE(sim.Start(e2e::DemoSeed()));
    e2e::Installation inst;
    auto dm = MakeDM(inst, &sim);
    TfrmCustRegister dlg(*dm);
    dlg.show();
    Fill(dlg, kGood);
    BoxWatcher boxes;
    dlg.Submit();
    ASSERT_EQ(boxes.Texts.size(), 1);
    const QString id = dlg.IdField()->text();
    ASSERT_FALSE(id.isEmpty());
    // The new account's password equals its id, and the success box quotes the id twice.
    EXPECT_EQ(dlg.PasswordField()->text(), id);
    EXPECT_EQ(boxes.Texts[0], QString("注册账户成功, 登录名: %1  密码: %1").arg(id));
    // After success the submit button stays disabled and the dialog ends accepted.
    EXPECT_FALSE(dlg.SubmitButton()->isEnabled());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(QStr(dlg.RegisteredId()), id);

    // The new account logs in with its id as password.
    std::string err;
    int line = 0, server = 0;
    // Login takes GBK-encoded text; a successful login with the id as password proves the server
    // stored the account as the box reported.
    EXPECT_TRUE(dm->Login(Gbk(id), Gbk(id), 0, line, server, err)) << err;
}

TEST(CustRegister, NoServerShowsTheConnectionErrorAndKeepsTheDialog)
{
    e2e::Installation inst;
    auto dm = MakeDM(inst, nullptr);
    // Port 1 makes the connection fail without needing a simulator.
    dm->Config->Trade_Port = 1; // nothing listens there
    // Bounds how long Submit waits before it reports the failure, keeping the test short.
    dm->Trading->RequestTimeout = 1000;
    TfrmCustRegister dlg(*dm);
    dlg.show();
    Fill(dlg, kGood);
    BoxWatcher boxes;
    dlg.Submit();
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "注册账户失败,请稍后再试.");
    // On failure the id stays empty, the button stays enabled for another try, and the dialog is
    // not accepted.
    EXPECT_TRUE(dlg.IdField()->text().isEmpty());
    EXPECT_TRUE(dlg.SubmitButton()->isEnabled());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}
