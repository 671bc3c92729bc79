#pragma once

#include "app/secretstore.h"

#include <string>

namespace orv {

// Secrets in the desktop keyring (Secret Service, KWallet...) through QtKeychain. When no
// keyring service answers, or no Qt application object exists to run the requests, the secrets
// are kept for the session only and never written anywhere in clear text.
class TKeychainSecretStore : public TSecretStore
{
public:
    explicit TKeychainSecretStore(std::string service = "Orvanta", int timeoutMs = 3000);

    bool Read(const std::string &key, std::string &value) override;
    bool Write(const std::string &key, const std::string &value) override;
    bool Remove(const std::string &key) override;
    // True until a request finds that no keyring service answers.
    bool Persistent() const override { return m_available; }

private:
    enum class Op { Read, Write, Remove };
    // Runs one keyring request and waits for it; false when the keyring failed (`missing` is
    // set when it answered that there is no such entry).
    bool Run(Op op, const std::string &key, std::string &value, bool &missing);

    std::string m_service;
    int m_timeoutMs;
    bool m_available = true;
    TSessionSecretStore m_session;
};

} // namespace orv
