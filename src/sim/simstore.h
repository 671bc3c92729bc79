#pragma once

#include "sim/recordtable.h"
#include "sim/sqlitedb.h"

#include <memory>
#include <string>

namespace orv::sim {

// The simulator's database: one table per record class, plus a small key/value table for
// counters and settings. Companies, accounts, products, parameters, bills (positions,
// pending orders and the ones that left both lists), history, fund movements and mails all
// survive a restart.
class SimStore
{
public:
    SimStore();
    ~SimStore();

    // Opens (and creates) the database; ":memory:" for a private in-memory one.
    bool Open(const std::string &path);
    const std::string &LastError() const { return m_db.LastError(); }

    // True when nothing has been seeded yet.
    bool IsEmpty();

    SqliteDb &Db() { return m_db; }
    RecordTable &Companies() { return *m_companies; }
    RecordTable &Customers() { return *m_customers; }
    RecordTable &Products() { return *m_products; }
    RecordTable &CompParams() { return *m_compParams; }
    RecordTable &SysParams() { return *m_sysParams; }
    RecordTable &Bills() { return *m_bills; }
    RecordTable &History() { return *m_history; }
    RecordTable &Funds() { return *m_funds; }
    RecordTable &Mails() { return *m_mails; }

    std::string GetMeta(const std::string &key, const std::string &def = {});
    bool SetMeta(const std::string &key, const std::string &value);
    int64_t GetMetaInt(const std::string &key, int64_t def);

private:
    SqliteDb m_db;
    std::unique_ptr<RecordTable> m_companies, m_customers, m_products, m_compParams, m_sysParams,
        m_bills, m_history, m_funds, m_mails;
};

} // namespace orv::sim
