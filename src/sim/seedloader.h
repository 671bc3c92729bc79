#pragma once

#include <string>

namespace orv::sim {

class Dealer;
class SimStore;

// Fills an empty database from a readable JSON seed file: parameters, companies, products
// (with their first prices), company parameters, accounts and the registration settings.
// Texts in the file are UTF-8 and stored as GBK. Account passwords may be given in clear
// ("password", turned into the digest at once) or as "password_digest"; only digests are
// stored. An account's "Balance" is booked as an opening deposit so that its statements add
// up.
//
//   {
//     "parameters": {"Account_ForceSell": "70", ...},
//     "register": {"enabled": true, "company": "DEMO", "balance": 10000, ...},
//     "companies": [{"CompId": "root", "CName": "..."}, ...],
//     "products": [{"Symbol": "EURUSD", "Digit": 5, "Bid": 1.085, ...}, ...],
//     "compparams": [{"CompId": "DEMO", "Symbol": "EURUSD", "CanTrade": 1}, ...],
//     "accounts": [{"CustId": "DEMO1", "password": "demo", "Balance": 10000, ...}, ...]
//   }
class SeedLoader
{
public:
    SeedLoader(SimStore &store, Dealer &dealer) : m_store(store), m_dealer(dealer) {}

    // Loads the file into the store and then the dealer. False with Error() on a file that
    // cannot be read or parsed, an unknown field, or a value of the wrong kind.
    bool LoadFile(const std::string &path);
    bool LoadJson(const std::string &json);

    const std::string &Error() const { return m_error; }

private:
    SimStore &m_store;
    Dealer &m_dealer;
    std::string m_error;
};

} // namespace orv::sim
