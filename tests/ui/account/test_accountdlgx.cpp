/*
 * Tests the account-figures dialog, first through the static FieldTexts, whose result is indexed
 * by the Field enum, and then as a live window. The window test fills the offline model's
 * customer, checks that each read-only edit holds its whole text, and drives ticks with Recomputed
 * off and then on, to show that only a recomputed account is redrawn. It ends by checking that
 * rejecting the dialog drops its subscription.
 */
#include "accountfixture.h"

#include "model/customeritem.h"
#include "ui/account/tfrmaccountdlgx.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::OfflineDM;
using acctest::WaitFor;
using F = TfrmAccountDlgX::Field;

TEST(AccountDlgX, FieldTextsFollowTheirRules)
{
    TCustomerItem c;
    c.CustId = "LIVE7";
    c.FirstName = GbkLit("李四");
    c.Comm = 0;           // empty for 0
    c.Prms = -12.345;     // money, 2 decimals
    c.MTMpl = 123456.789; // grouped
    c.Netpl = 0;
    c.OpenTrades = 0; // shown as 0
    c.Balance = 0;    // shown as 0.00
    c.Equity = 1234567.5;
    c.usedMrg = 654321;
    c.usedMrgScale = 188.676;
    c.usblMrg = -98765.43;
    c.usblMrgScale = 0;
    c.MC = 0;
    // Comm and Netpl are empty at zero and OpenTrades is a grouped integer. The other figures are
    // grouped with two decimals, so -12.345 gives -12.35 and 0 gives 0.00.
    const auto t = TfrmAccountDlgX::FieldTexts(c);
    const std::pair<F, const char *> expected[] = {
        {F::CustId, "LIVE7"},
        {F::FirstName, "李四"},
        {F::Comm, ""},
        {F::Prms, "-12.35"},
        {F::MTMpl, "123,456.79"},
        {F::Netpl, ""},
        {F::OpenTrades, "0"},
        {F::Balance, "0.00"},
        {F::Equity, "1,234,567.50"},
        {F::UsedMrg, "654,321.00"},
        {F::UsedMrgScale, "188.68"},
        {F::UsblMrg, "-98,765.43"},
        {F::UsblMrgScale, "0.00"},
        {F::MC, "0.00"},
    };
    for (const auto &[field, text] : expected)
        EXPECT_EQ(t[size_t(field)], QString::fromUtf8(text)) << int(field);
    c.OpenTrades = 1234;
    EXPECT_EQ(TfrmAccountDlgX::FieldTexts(c)[size_t(F::OpenTrades)], QStringLiteral("1,234"));
}

TEST(AccountDlgX, FollowsTicksThatRecomputedTheAccountAndShowsLargeFiguresWhole)
{
    OfflineDM data;
    data.AddProduct("EURUSD", 5, 1.08500, 1.08520);
    TCustomerItem &c = *data.dm->Customer;
    c.Balance = 987654321.98;
    c.Equity = 987123456.12;
    c.usedMrg = 456789.01;
    c.usblMrg = 986666667.11;
    c.usedMrgScale = 216098.55;
    c.MTMpl = -530865.86;
    c.OpenTrades = 12;
    TfrmAccountDlgX d(*data.dm);
    d.show();
    EXPECT_EQ(d.Edit(F::Balance)->text(), QStringLiteral("987,654,321.98"));
    EXPECT_EQ(d.Edit(F::CustId)->text(), QStringLiteral("DEMO1"));
    EXPECT_TRUE(d.Edit(F::Balance)->isReadOnly());
    // Nothing is cut: every field is wide enough for its text.
    for (int i = 0; i < TfrmAccountDlgX::kFieldCount; ++i) {
        QLineEdit *e = d.Edit(F(i));
        // Each text's pixel width must stay below the edit width less 6, so even 987,654,321.98
        // fits.
        EXPECT_LT(QFontMetrics(e->font()).horizontalAdvance(e->text()), e->width() - 6)
            << e->objectName().toStdString();
    }
    acctest::Shot(&d, "figures");

    // Ticks are sent only once the window has subscribed, so none can arrive before it listens.
    ASSERT_TRUE(WaitFor([&] { return d.Subscribed(); }, 3000));
    data.dm->SetQuoteStreamActive(true);
    // With Recomputed false the tick leaves the shown balance alone, though Balance is now 5.
    c.Recomputed = false;
    c.Balance = 5;
    data.Tick("EURUSD", 1.08510, 1.08530);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.Edit(F::Balance)->text(), QStringLiteral("987,654,321.98")); // not recomputed

    c.Recomputed = true;
    data.Tick("EURUSD", 1.08520, 1.08540);
    EXPECT_TRUE(WaitFor([&] { return d.Edit(F::Balance)->text() == QStringLiteral("5.00"); }));

    d.reject();
    EXPECT_FALSE(d.Subscribed()); // a closed window takes no ticks
}

} // namespace
} // namespace orv
