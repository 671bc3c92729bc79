#pragma once

#include <map>
#include <string>

namespace orv {

// Where secrets that must not sit in a settings file in clear text are kept (the proxy
// password). Values are opaque byte strings.
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;
    // False when there is no value for the key (or the store could not be asked).
    virtual bool Read(const std::string &key, std::string &value) = 0;
    // False when the value could not be kept.
    virtual bool Write(const std::string &key, const std::string &value) = 0;
    virtual bool Remove(const std::string &key) = 0;
    // True when values outlive the process.
    virtual bool Persistent() const = 0;
};

// Keeps secrets for the running process only.
class TSessionSecretStore : public TSecretStore
{
public:
    bool Read(const std::string &key, std::string &value) override;
    bool Write(const std::string &key, const std::string &value) override;
    bool Remove(const std::string &key) override;
    bool Persistent() const override { return false; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace orv
