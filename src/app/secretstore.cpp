/*
 * Keeps secrets in a map in memory, so they are gone when the process ends. Write always succeeds,
 * and Remove also succeeds when the key is absent.
 */
#include "app/secretstore.h"

namespace orv {

bool TSessionSecretStore::Read(const std::string &key, std::string &value)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    value = it->second;
    return true;
}

bool TSessionSecretStore::Write(const std::string &key, const std::string &value)
{
    m_values[key] = value;
    return true;
}

bool TSessionSecretStore::Remove(const std::string &key)
{
    m_values.erase(key);
    return true;
}

} // namespace orv
