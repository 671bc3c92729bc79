#pragma once

// The texts the main window composes from the account and the charts: the account summary
// line, the window title and the bar hint. Kept apart from the window so that their rules
// (the risk colour, the number forms) are tested without one.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orv {

class TCustomerItem;

// The risk rate turns the summary line red when it is not 0 and below forceSell + 20.
bool RiskRateAlarming(double riskRate, int forceSell);

// The account summary line (HTML for lblCustInfo): account id, balance, equity, floating
// profit, usable and used margin as money texts and the risk rate followed by "%"; wrapped
// in a red font when RiskRateAlarming. `form` (from the language table) places the seven
// values as %1..%7; one missing any of them, or none, gives the built-in form.
QString AccountSummaryHtml(const TCustomerItem &customer, int forceSell, const QString &form = {});
QString DefaultAccountSummaryForm();

// "%s (%s) %s(%s)": application name, account kind text, account id, first name.
QString ExplorerTitle(const QString &softName, const QString &kindText, const QString &custId,
                      const QString &firstName);

// The bar under the chart cursor: four prices with `digits` decimals and the bar time
// ("yyyy.mm.dd hh:nn"; seconds since 1970 in the server's clock). `labels` names open, high,
// low, close and time in the current language (the built-in names unless it holds five).
QString BarHintHtml(double open, double high, double low, double close, int64_t time, int digits,
                    const QStringList &labels = {});

// The caption of the Sell/Buy button: the side text, one blank and the price.
QString SideCaption(const QString &sideText, double price, int digits);

} // namespace orv
