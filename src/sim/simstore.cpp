/*
 * Keeps the simulator's records in one SQLite file. Open connects, builds one RecordTable per
 * record class with its key fields, creates any missing tables, and adds a name-value meta table
 * and indexes. The tables are used only after a successful Open, and the destructor releases them
 * before the connection. The meta helpers read and write single settings as text.
 */
#include "sim/simstore.h"

#include "model/companyitem.h"
#include "model/compparamitem.h"
#include "model/custbillitem.h"
#include "model/custfunditem.h"
#include "model/custhistoryitem.h"
#include "model/customeritem.h"
#include "model/mailitem.h"
#include "model/productitem.h"
#include "model/sysparamitem.h"

namespace orv::sim {

SimStore::SimStore() = default;

// Each RecordTable may own a cached insert statement; resetting them by hand finalizes those
// before m_db goes, whatever the member order.
SimStore::~SimStore()
{
    // Statements go before the connection.
    m_companies.reset();
    m_customers.reset();
    m_products.reset();
    m_compParams.reset();
    m_sysParams.reset();
    m_bills.reset();
    m_history.reset();
    m_funds.reset();
    m_mails.reset();
}

bool SimStore::Open(const std::string &path)
{
    if (!m_db.Open(path))
        return false;
    m_companies = std::make_unique<RecordTable>(m_db, "companies", TCompanyItem::StaticFieldTable(),
                                                std::vector<std::string>{"CompId"});
    m_customers = std::make_unique<RecordTable>(
        m_db, "customers", TCustomerItem::StaticFieldTable(), std::vector<std::string>{"CustId"});
    m_products = std::make_unique<RecordTable>(m_db, "products", TProductItem::StaticFieldTable(),
                                               std::vector<std::string>{"Symbol"});
    // compparams is keyed by the pair CompId and Symbol, so there is one row per company and
    // product.
    m_compParams =
        std::make_unique<RecordTable>(m_db, "compparams", TCompParamItem::StaticFieldTable(),
                                      std::vector<std::string>{"CompId", "Symbol"});
    m_sysParams = std::make_unique<RecordTable>(
        m_db, "sysparams", TSYSParamItem::StaticFieldTable(), std::vector<std::string>{"ParamId"});
    m_bills = std::make_unique<RecordTable>(m_db, "bills", TCustBillItem::StaticFieldTable(),
                                            std::vector<std::string>{"BillId"});
    m_history = std::make_unique<RecordTable>(m_db, "history", TCustHistoryItem::StaticFieldTable(),
                                              std::vector<std::string>{"FID"});
    m_funds = std::make_unique<RecordTable>(m_db, "funds", TCustFundItem::StaticFieldTable(),
                                            std::vector<std::string>{"FID"});
    m_mails = std::make_unique<RecordTable>(m_db, "mails", TMailItem::StaticFieldTable(),
                                            std::vector<std::string>{"FId"});
    // Open stops at the first table that cannot be created and returns false, keeping the tables
    // already built.
    for (RecordTable *t :
         {m_companies.get(), m_customers.get(), m_products.get(), m_compParams.get(),
          m_sysParams.get(), m_bills.get(), m_history.get(), m_funds.get(), m_mails.get()})
        if (!t->Create())
            return false;
    // The indexes serve lookups of one customer's bills by State, and of history and funds by
    // customer sorted by CLOSEDT and DTLOG.
    return m_db.ExecScript("CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value BLOB);"
                           "CREATE INDEX IF NOT EXISTS bills_cust ON bills(CustId, State);"
                           "CREATE INDEX IF NOT EXISTS history_cust ON history(CUSTID, CLOSEDT);"
                           "CREATE INDEX IF NOT EXISTS funds_cust ON funds(CUSTID, DTLOG);");
}

bool SimStore::IsEmpty()
{
    // Only companies, customers and products are counted; a table whose count fails also reads as
    // empty.
    return m_companies->Count() == 0 && m_customers->Count() == 0 && m_products->Count() == 0;
}

std::string SimStore::GetMeta(const std::string &key, const std::string &def)
{
    SqlStatement st(m_db, "SELECT value FROM meta WHERE name=?");
    st.Bind(1, std::string_view(key));
    // A missing name gives def; a stored empty value comes back empty.
    return st.Step() ? st.Text(0) : def;
}

bool SimStore::SetMeta(const std::string &key, const std::string &value)
{
    SqlStatement st(m_db, "INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)");
    st.Bind(1, std::string_view(key));
    st.Bind(2, std::string_view(value));
    return st.Exec();
}

int64_t SimStore::GetMetaInt(const std::string &key, int64_t def)
{
    const std::string v = GetMeta(key);
    // stoll takes leading digits, so "12abc" gives 12; empty text, text not starting with a
    // number, or a value out of range gives def.
    if (v.empty())
        return def;
    try {
        return std::stoll(v);
    } catch (...) {
        return def;
    }
}

} // namespace orv::sim
