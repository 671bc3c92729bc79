#pragma once

#include "core/collectionitem.h"
#include "sim/sqlitedb.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orv::sim {

using SqlValue = std::variant<int64_t, double, std::string>;

// Stores records of one class in one table whose columns are the record's fields, named and
// typed after its field table. The SQL text is built from the field names of our own record
// classes only; every value travels as a bound parameter.
class RecordTable
{
public:
    RecordTable(SqliteDb &db, std::string table, const FieldTable &fields,
                std::vector<std::string> keyFields);

    // CREATE TABLE IF NOT EXISTS with the key fields as primary key.
    bool Create();
    // Inserts the record or replaces the row with the same key.
    bool Save(const TCollectionItemEx &record);
    bool Remove(const TCollectionItemEx &record);
    bool RemoveAll();

    // Loads the rows matching `condition` (SQL written by the caller, with ? placeholders for
    // `args`; empty = all rows) in the order of `orderBy` (empty = insertion order) into
    // fresh records made by `make`, each handed to `sink`.
    using Maker = std::function<std::unique_ptr<TCollectionItemEx>()>;
    using Sink = std::function<void(std::unique_ptr<TCollectionItemEx>)>;
    bool Load(const std::string &condition, const std::vector<SqlValue> &args,
              const std::string &orderBy, const Maker &make, const Sink &sink);

    template <class T>
    std::vector<T> LoadAs(const std::string &condition = {}, const std::vector<SqlValue> &args = {},
                          const std::string &orderBy = {})
    {
        std::vector<T> out;
        Load(
            condition, args, orderBy, [] { return std::make_unique<T>(); },
            [&out](std::unique_ptr<TCollectionItemEx> r) {
                out.push_back(std::move(static_cast<T &>(*r)));
            });
        return out;
    }

    // The largest value of an integer column, 0 for an empty table.
    int64_t MaxOf(const std::string &column);
    int64_t Count();

    const std::string &Name() const { return m_table; }

private:
    void BindField(SqlStatement &st, int index, const FieldDef &f,
                   const TCollectionItemEx &record) const;
    static std::string Quote(const std::string &name);

    SqliteDb &m_db;
    std::string m_table;
    const FieldTable &m_fields;
    std::vector<const FieldDef *> m_columns; // stored fields, wire order
    std::vector<const FieldDef *> m_keys;
    std::string m_insertSql;
    std::string m_deleteSql;
    std::string m_selectList;
    std::unique_ptr<SqlStatement> m_insert;
};

} // namespace orv::sim
