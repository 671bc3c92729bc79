/*
 * Decides what the two bank menu items open from the distribution record and the customer. Both
 * first require nonzero itype and bCanFund; otherwise, or when no setting matches, they return the
 * default TBankStep, whose how is Nothing. Browser targets get the account id put in and an http
 * prefix when missing.
 */
#include "ui/workspace/bankmenus.h"

#include "app/softdistribution.h"
#include "model/customeritem.h"

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

bool MayMoveFunds(const TCustomerItem &c)
{
    return c.itype != 0 && c.bCanFund != 0;
}

} // namespace

std::string CustomerUrl(const std::string &url, const std::string &custId)
{
    std::string id = custId;
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    std::string out;
    out.reserve(url.size() + id.size());
    // Only the pair "%s" is replaced; a lone or trailing '%' is copied as is. Example: "pay?id=%s"
    // with id "ab12" gives "pay?id=AB12".
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 1 < url.size() && url[i + 1] == 's') {
            out += id;
            ++i;
        } else {
            out += url[i];
        }
    }
    return out;
}

std::string BrowserUrl(const std::string &url)
{
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    if (lower.find("http") == std::string::npos)
        return "http://" + url;
    return url;
}

TBankStep BankPayStep(const TSoftDistribution &dist, const TCustomerItem &customer)
{
    if (!MayMoveFunds(customer))
        return {};
    switch (dist.CustPayType) {
    case 0:
        return {TBankStep::How::FundWindow, dist.CustPayUrl};
    case 1:
        return {TBankStep::How::Browser, BrowserUrl(CustomerUrl(dist.CustPayUrl, customer.CustId))};
    default:
        return {TBankStep::How::Shell, CustomerUrl(dist.CustPayUrl, customer.CustId)};
    }
}

TBankStep BankCustodyStep(const TSoftDistribution &dist, const TCustomerItem &customer)
{
    if (!MayMoveFunds(customer) || dist.TradeHost5B.empty())
        return {};
    // A TradeHost5 of "2" is tested before TradeHost4B, and the shell gets the page text with no
    // id and no prefix.
    if (dist.TradeHost5 == "2")
        return {TBankStep::How::Shell, dist.TradeHost5B};
    if (dist.TradeHost4B == "0" || dist.TradeHost5 == "0")
        return {TBankStep::How::FundWindow, dist.TradeHost5B};
    if (dist.TradeHost4B == "1" || dist.TradeHost5 == "1")
        return {TBankStep::How::Browser,
                BrowserUrl(CustomerUrl(dist.TradeHost5B, customer.CustId))};
    return {};
}

} // namespace orv
