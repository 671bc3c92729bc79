#pragma once

#include "model/proxysettings.h"

#include <cstdint>
#include <string>

namespace orv {

// Where the trading connection goes: host and port of the trading endpoint and the proxy.
struct TTradingEndpoint
{
    std::string Host;
    int Port = 0;
    TProxySettings Proxy;
};

// The configuration as the trading service reads it (the application's configuration
// implements it).
class ITradingConfig
{
public:
    virtual ~ITradingConfig() = default;
    virtual TTradingEndpoint TradingEndpoint() const = 0;
};

// The language table as the trading service uses it: the text of a result code, or `def` (a
// missing code is learned with `def`).
class IResultTexts
{
public:
    virtual ~IResultTexts() = default;
    virtual void GetResByCode(const std::string &section, int code, std::string &text,
                              const std::string &def) = 0;
};

} // namespace orv
