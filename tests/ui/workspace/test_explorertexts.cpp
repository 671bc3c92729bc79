/*
 * Checks the text and decision helpers behind the main window with no server and no window shown:
 * the account summary line and its risk colour, translated line forms and their fallback, the
 * title, bar hint and side captions, the bank payment and custody steps chosen from distribution
 * settings, and the search for desktop tools on PATH. Each test builds its inputs by hand, mostly
 * through Customer(), and compares whole strings or the chosen step.
 */
#include "app/softdistribution.h"
#include "model/customeritem.h"
#include "ui/kit/uikit.h"
#include "ui/workspace/bankmenus.h"
#include "ui/workspace/desktoptools.h"
#include "ui/workspace/explorertexts.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Balance, floating P/L and usable margin are fixed. Only equity and used margin vary, and they
// set the risk rate: equity 89.99 over used 100 shows as 89.99%.
TCustomerItem Customer(double equity, double usedMrg)
{
    TCustomerItem c;
    c.CustId = "DEMO1";
    c.Balance = 1234567.891;
    c.Equity = equity;
    c.MTMpl = -12.5;
    c.usblMrg = 2000;
    c.usedMrg = usedMrg;
    return c;
}

// The line turns red when the risk rate is under the force-sell figure plus 20. With 70, a rate of
// 90.00 is exactly the boundary and stays normal; with 80 the boundary moves to 100.
TEST(ExplorerTexts, RiskColourBoundaryIsForceSellPlusTwenty)
{
    struct Case
    {
        double equity, used;
        int forceSell;
        bool red;
    } cases[] = {
        {89.99, 100, 70, true},                           // 89.99 %: red
        {90.00, 100, 70, false},                          // exactly 70 + 20: normal
        {0.01, 100, 70, true},                            // near nothing left
        {5000, 0, 70, false},                             // no margin in use: risk 0, never red
        {0, 0, 70, false},        {99.99, 100, 80, true}, // the parameter moves the boundary
        {100.00, 100, 80, false},
    };
    // The whole line is wrapped in the red font tag or not at all, so both its start and its end
    // are checked.
    for (const Case &k : cases) {
        const TCustomerItem c = Customer(k.equity, k.used);
        const QString html = AccountSummaryHtml(c, k.forceSell);
        EXPECT_EQ(html.startsWith(QStringLiteral("<font color=\"#FF0000\">")), k.red)
            << k.equity << "/" << k.used << " force " << k.forceSell;
        EXPECT_EQ(html.endsWith(QStringLiteral("</font>")), k.red);
    }
    // A zero rate, as shown when no margin is in use, does not alarm.
    EXPECT_FALSE(RiskRateAlarming(0, 70));
    EXPECT_TRUE(RiskRateAlarming(-5, 70)); // a negative equity is the worst case, not "none"
}

TEST(ExplorerTexts, SummaryLineFillsSevenPlacesAsMoneyTexts)
{
    const QString html = AccountSummaryHtml(Customer(89.99, 100), 70);
    // Figures are money texts with thousands separators and two decimals: a balance of 1234567.891
    // becomes 1,234,567.89.
    EXPECT_TRUE(html.contains(QStringLiteral("账户 <B>DEMO1</B>&nbsp;&nbsp;&nbsp;&nbsp;余额 <B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<B>1,234,567.89</B>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("净值 <B>89.99</B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("浮动盈亏 <B>-12.50</B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("可用预付款 <B>2,000.00</B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("已用预付款 <B>100.00</B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("风险率 <B>89.99%</B>")));
    // An account id carrying "%1" is shown as it is, not taken for a place.
    TCustomerItem odd = Customer(1, 0);
    // The expected text keeps the id's %1 as written, so no later figure may land in it.
    odd.CustId = "A%1B";
    EXPECT_TRUE(AccountSummaryHtml(odd, 70).contains(QStringLiteral("<B>A%1B</B>")));
}

// The language table's form of the line and of the bar hint's names: used when whole, the
// built-in form when a place is missing (a figure would silently vanish).
TEST(ExplorerTexts, TranslatedFormsAndTheirFallback)
{
    const TCustomerItem c = Customer(89.99, 100);
    const QString english =
        QStringLiteral("Account <B>%1</B> Balance <B>%2</B> Equity <B>%3</B> "
                       "P/L <B>%4</B> Free <B>%5</B> Used <B>%6</B> Risk <B>%7</B>");
    // A language form is used when all seven places %1 to %7 are in it.
    const QString html = AccountSummaryHtml(c, 70, english);
    EXPECT_TRUE(html.contains(QStringLiteral("Equity <B>89.99</B>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Used <B>100.00</B>")));
    QString lacking = english;
    // Without %6 the form is dropped, and the output equals the built-in line exactly.
    lacking.remove(QStringLiteral(" Used <B>%6</B>"));
    EXPECT_EQ(AccountSummaryHtml(c, 70, lacking), AccountSummaryHtml(c, 70));

    const QStringList names = {"Open", "High", "Low", "Close", "Time"};
    // With 4 digits, 1.1 shows as 1.1000, and the time as year.month.day hour:minute.
    const QString hint = BarHintHtml(1.1, 1.2, 1.05, 1.15, 1709647620, 4, names);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Open:<b>1.1000</B>"))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("Time:<b>2024.03.05 14:07</B>")));
    // Four names for five values: the built-in names.
    EXPECT_EQ(BarHintHtml(1.1, 1.2, 1.05, 1.15, 1709647620, 4, names.mid(1)),
              BarHintHtml(1.1, 1.2, 1.05, 1.15, 1709647620, 4));
}

TEST(ExplorerTexts, TitleBarHintAndSideCaption)
{
    // The title is the name, the account kind in brackets, then the id with the first name in
    // brackets.
    EXPECT_EQ(ExplorerTitle("Orv", "模拟账户", "DEMO1", "张三"),
              QStringLiteral("Orv (模拟账户) DEMO1(张三)"));
    // 2024-03-05 14:07:00 UTC.
    const QString hint = BarHintHtml(1.1, 1.2, 1.05, 1.15, 1709647620, 4);
    EXPECT_TRUE(hint.startsWith(
        QStringLiteral("开:<b>1.1000</B>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;高:<b>1.2000</B>")));
    EXPECT_TRUE(hint.contains(QStringLiteral("收:<b>1.1500</B>")));
    EXPECT_TRUE(hint.endsWith(QStringLiteral("时间:<b>2024.03.05 14:07</B>")))
        << hint.toStdString();
    // The price is padded to the given digits: 1.085 with 5 digits gives 1.08500.
    EXPECT_EQ(SideCaption("卖出", 1.085, 5), QStringLiteral("卖出 1.08500"));
    EXPECT_EQ(SideCaption("买入", 2030.5, 2), QStringLiteral("买入 2030.50"));
}

TEST(BankMenus, UrlFormsAndAccountChecks)
{
    // Each %s becomes the upper-cased id, while other % sequences such as %20 are left alone.
    EXPECT_EQ(CustomerUrl("https://pay.example/%s/x?c=%s", "live1"),
              "https://pay.example/LIVE1/x?c=LIVE1");
    EXPECT_EQ(CustomerUrl("https://pay.example/a%20b", "x"), "https://pay.example/a%20b");
    EXPECT_EQ(BrowserUrl("pay.example/x"), "http://pay.example/x");
    EXPECT_EQ(BrowserUrl("HTTPS://pay.example"), "HTTPS://pay.example");

    TSoftDistribution d;
    d.CustPayUrl = "pay.example/%s";
    TCustomerItem live;
    live.CustId = "live1";
    live.itype = 1;
    live.bCanFund = 1;
    TCustomerItem practice = live;
    practice.itype = 0;
    TCustomerItem noFund = live;
    noFund.bCanFund = 0;
    using H = TBankStep::How;
    // A practice account (itype 0) or one without bCanFund gets no payment step.
    EXPECT_EQ(BankPayStep(d, practice).how, H::Nothing);
    EXPECT_EQ(BankPayStep(d, noFund).how, H::Nothing);
    d.CustPayType = 0;
    EXPECT_EQ(BankPayStep(d, live).how, H::FundWindow);
    EXPECT_EQ(BankPayStep(d, live).url, "pay.example/%s");
    d.CustPayType = 1;
    EXPECT_EQ(BankPayStep(d, live).how, H::Browser);
    EXPECT_EQ(BankPayStep(d, live).url, "http://pay.example/LIVE1");
    d.CustPayType = 7;
    EXPECT_EQ(BankPayStep(d, live).how, H::Shell);
    EXPECT_EQ(BankPayStep(d, live).url, "pay.example/LIVE1");

    struct Case
    {
        const char *host5, *host4b;
        H how;
    } custody[] = {
        {"2", "1", H::Shell},  {"0", "", H::FundWindow}, {"", "0", H::FundWindow},
        {"1", "", H::Browser}, {"", "1", H::Browser},    {"3", "3", H::Nothing},
    };
    d.TradeHost5B = "bank.example/%s";
    for (const Case &k : custody) {
        d.TradeHost5 = k.host5;
        d.TradeHost4B = k.host4b;
        EXPECT_EQ(BankCustodyStep(d, live).how, k.how) << k.host5 << "/" << k.host4b;
        EXPECT_EQ(BankCustodyStep(d, practice).how, H::Nothing);
    }
    d.TradeHost5 = "1";
    EXPECT_EQ(BankCustodyStep(d, live).url, "http://bank.example/LIVE1");
    d.TradeHost5B.clear();
    // With no custody address the step is Nothing, even when TradeHost5 asks for the browser.
    EXPECT_EQ(BankCustodyStep(d, live).how, H::Nothing);
}

TEST(DesktopTools, FindsOnlyWhatIsOnPath)
{
    const QByteArray saved = qgetenv("PATH");
    // PATH is pointed at a folder that does not exist, so no tool can be found; the real PATH is
    // put back at the end, since failed EXPECTs do not stop the test early.
    qputenv("PATH", "/nonexistent-orv-path");
    QString tried;
    EXPECT_TRUE(FindDesktopTool(TDesktopTool::Calculator).isEmpty());
    EXPECT_FALSE(StartDesktopTool(TDesktopTool::TextEditor, tried));
    EXPECT_TRUE(tried.contains(QStringLiteral("gedit"))); // the message names what was looked for
    qputenv("PATH", saved);
}

} // namespace
} // namespace orv
