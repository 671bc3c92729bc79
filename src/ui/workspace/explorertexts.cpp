/*
 * Composes the texts the main window shows from account figures and chart bars: money and price
 * strings, HTML with bold values and non-breaking-space gaps, and a red wrapping for a risky
 * account. Money goes through FormatNumber with 2 and prices through FormatPrice with the caller's
 * digit count. The functions keep no state and can be called in any order.
 */
#include "ui/workspace/explorertexts.h"

#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/customeritem.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {

QString Money(double value)
{
    return QString::fromStdString(FormatNumber(2, value));
}

QString Price(int digits, double value)
{
    return QString::fromStdString(FormatPrice(digits, value));
}

} // namespace

bool RiskRateAlarming(double riskRate, int forceSell)
{
    // A risk rate of exactly 0 counts as no rate and never alarms. Example: forceSell 30 gives a
    // red line for 49.9 but not for 50.
    return riskRate != 0 && riskRate < forceSell + 20;
}

QString DefaultAccountSummaryForm()
{
    return QStringLiteral(
        "账户 <B>%1</B>&nbsp;&nbsp;&nbsp;&nbsp;余额 <B>%2</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "净值 <B>%3</B>&nbsp;&nbsp;&nbsp;&nbsp;浮动盈亏 <B>%4</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "可用预付款 <B>%5</B>&nbsp;&nbsp;&nbsp;&nbsp;已用预付款 <B>%6</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "风险率 <B>%7</B>");
}

QString AccountSummaryHtml(const TCustomerItem &customer, int forceSell, const QString &form)
{
    // A form from the language table that lost one of its seven places would drop a figure:
    // the built-in form is used instead.
    QString kTemplate = form;
    // The loop stops at the first missing place by clearing the form; an empty form skips the
    // check and goes to the built-in one.
    for (int i = 1; i <= 7 && !kTemplate.isEmpty(); ++i)
        if (!kTemplate.contains(QLatin1Char('%') + QString::number(i)))
            kTemplate.clear();
    if (kTemplate.isEmpty())
        kTemplate = DefaultAccountSummaryForm();
    const double risk = customer.RiskRatio();
    // One multi-argument arg() so that a "%" inside a filled value is never taken as a place.
    QString line =
        kTemplate.arg(QStr(customer.CustId), Money(customer.Balance), Money(customer.Equity),
                      Money(customer.MTMpl), Money(customer.usblMrg), Money(customer.usedMrg),
                      Money(risk) + QLatin1Char('%'));
    if (RiskRateAlarming(risk, forceSell))
        line = QStringLiteral("<font color=\"#FF0000\">") + line + QStringLiteral("</font>");
    return line;
}

QString ExplorerTitle(const QString &softName, const QString &kindText, const QString &custId,
                      const QString &firstName)
{
    // Example: "App", "Demo", "A1", "X" gives "App (Demo) A1(X)".
    return QStringLiteral("%1 (%2) %3(%4)").arg(softName, kindText, custId, firstName);
}

QString BarHintHtml(double open, double high, double low, double close, int64_t time, int digits,
                    const QStringList &labels)
{
    static const QString kSep = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    static const QStringList kBuiltIn = {QStringLiteral("开"), QStringLiteral("高"),
                                         QStringLiteral("低"), QStringLiteral("收"),
                                         QStringLiteral("时间")};
    // The reference picks one of the two lists without copying; a list of any other size is
    // ignored so that l[i] always has five entries.
    const QStringList &l = labels.size() == kBuiltIn.size() ? labels : kBuiltIn;
    std::string when;
    FormatDateTextHM("yyyy/mm/dd hh:nn", '.', when, UnixToDateTime(time));
    const QString values[] = {Price(digits, open), Price(digits, high), Price(digits, low),
                              Price(digits, close), QString::fromStdString(when)};
    QString html;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            html += kSep;
        // Only the labels are HTML-escaped; the values are number and date texts made here.
        html += l[i].toHtmlEscaped() + QStringLiteral(":<b>") + values[i] + QStringLiteral("</B>");
    }
    return html;
}

QString SideCaption(const QString &sideText, double price, int digits)
{
    return sideText + QLatin1Char(' ') + Price(digits, price);
}

} // namespace orv
