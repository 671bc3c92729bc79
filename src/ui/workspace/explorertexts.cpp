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
    return riskRate != 0 && riskRate < forceSell + 20;
}

QString AccountSummaryHtml(const TCustomerItem &customer, int forceSell)
{
    // Not taken from the language table: the line is the same in every language.
    static const QString kTemplate = QStringLiteral(
        "账户 <B>%1</B>&nbsp;&nbsp;&nbsp;&nbsp;余额 <B>%2</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "净值 <B>%3</B>&nbsp;&nbsp;&nbsp;&nbsp;浮动盈亏 <B>%4</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "可用预付款 <B>%5</B>&nbsp;&nbsp;&nbsp;&nbsp;已用预付款 <B>%6</B>&nbsp;&nbsp;&nbsp;&nbsp;"
        "风险率 <B>%7</B>");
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
    return QStringLiteral("%1 (%2) %3(%4)").arg(softName, kindText, custId, firstName);
}

QString BarHintHtml(double open, double high, double low, double close, int64_t time, int digits)
{
    static const QString kSep = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    std::string when;
    FormatDateTextHM("yyyy/mm/dd hh:nn", '.', when, UnixToDateTime(time));
    const QString form = QStringLiteral("开:<b>%1</B>") + kSep + QStringLiteral("高:<b>%2</B>") +
                         kSep + QStringLiteral("低:<b>%3</B>") + kSep +
                         QStringLiteral("收:<b>%4</B>") + kSep + QStringLiteral("时间:<b>%5</B>");
    return form.arg(Price(digits, open), Price(digits, high), Price(digits, low),
                    Price(digits, close), QString::fromStdString(when));
}

QString SideCaption(const QString &sideText, double price, int digits)
{
    return sideText + QLatin1Char(' ') + Price(digits, price);
}

} // namespace orv
