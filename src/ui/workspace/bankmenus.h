#pragma once

// What the two bank menu items of the main window open, decided from the distribution record
// and the customer alone so that every branch is tested without a browser.

#include <string>

namespace orv {

class TCustomerItem;
class TSoftDistribution;

struct TBankStep
{
    enum class How { Nothing, FundWindow, Browser, Shell };
    How how = How::Nothing;
    std::string url;
};

// Every "%s" in `url` replaced by the upper-cased account id (the URL unchanged without one).
std::string CustomerUrl(const std::string &url, const std::string &custId);
// The default browser's form of an address: "http://" in front when it has no "http".
std::string BrowserUrl(const std::string &url);

// "银商转账": only for a live account allowed to move funds; by CustPayType 0 the fund
// transfer window, 1 the browser, otherwise the shell.
TBankStep BankPayStep(const TSoftDistribution &dist, const TCustomerItem &customer);
// "农行托管": the same account check; the server-5 texts carry the custody settings.
TBankStep BankCustodyStep(const TSoftDistribution &dist, const TCustomerItem &customer);

} // namespace orv
