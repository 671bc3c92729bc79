/*
 * Maps one record class onto one SQLite table. The constructor picks the stored fields and the key
 * fields and builds the insert, delete and select texts once. Create makes the table from them.
 * Save and Remove bind a record's fields to those statements by position, and Load reads rows back
 * column by column in the same order. Every statement lists its columns in the field table's wire
 * order, so bind index and column index always line up.
 */
#include "sim/recordtable.h"

namespace orv::sim {

namespace {

bool IsStored(FieldKind k)
{
    // Fields of these two kinds get no column, so Create, Save and Load all pass them over.
    return k != FieldKind::Other && k != FieldKind::WideString;
}

const char *ColumnType(FieldKind k)
{
    if (IsOrdinalKind(k))
        return "INTEGER";
    if (IsFloatKind(k))
        return "REAL";
    return "BLOB"; // GBK bytes, kept as they are
}

} // namespace

RecordTable::RecordTable(SqliteDb &db, std::string table, const FieldTable &fields,
                         std::vector<std::string> keyFields)
    : m_db(db), m_table(std::move(table)), m_fields(fields)
{
    for (const FieldDef &f : m_fields.WireOrder())
        if (IsStored(f.kind))
            m_columns.push_back(&f);
    // A key name the field table does not know is dropped without error; with no keys left the
    // table has no primary key and Remove does nothing.
    for (const std::string &k : keyFields)
        if (const FieldDef *f = m_fields.Find(k))
            m_keys.push_back(f);

    std::string cols, marks;
    for (const FieldDef *f : m_columns) {
        if (!cols.empty()) {
            cols += ',';
            marks += ',';
        }
        cols += Quote(f->name);
        marks += '?';
    }
    m_selectList = cols;
    // For columns A and B with key A this gives INSERT OR REPLACE INTO "t" ("A","B") VALUES (?,?)
    // and DELETE FROM "t" WHERE "A"=?.
    m_insertSql =
        "INSERT OR REPLACE INTO " + Quote(m_table) + " (" + cols + ") VALUES (" + marks + ")";
    m_deleteSql = "DELETE FROM " + Quote(m_table) + " WHERE ";
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_deleteSql += (i ? " AND " : "") + Quote(m_keys[i]->name) + "=?";
}

std::string RecordTable::Quote(const std::string &name)
{
    // Names come from our field tables (ASCII identifiers); quoting keeps SQL keywords such
    // as "Limit" usable as column names.
    return '"' + name + '"';
}

bool RecordTable::Create()
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(m_table) + " (";
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i)
            sql += ',';
        sql += Quote(m_columns[i]->name) + ' ' + ColumnType(m_columns[i]->kind);
    }
    // Without key fields only SQLite's rowid tells rows apart, so every Save adds a row instead of
    // replacing one.
    if (!m_keys.empty()) {
        sql += ", PRIMARY KEY (";
        for (size_t i = 0; i < m_keys.size(); ++i)
            sql += (i ? "," : "") + Quote(m_keys[i]->name);
        sql += ')';
    }
    sql += ')';
    return m_db.ExecScript(sql.c_str());
}

void RecordTable::BindField(SqlStatement &st, int index, const FieldDef &f,
                            const TCollectionItemEx &record) const
{
    if (IsOrdinalKind(f.kind))
        st.Bind(index, f.access->GetInt(record));
    else if (IsFloatKind(f.kind))
        st.Bind(index, f.access->GetFloat(record));
    else
        st.Bind(index, std::string_view(f.access->GetStr(record)));
}

bool RecordTable::Save(const TCollectionItemEx &record)
{
    // Saving is the hot path of every booking; the statement is prepared once.
    if (!m_insert)
        m_insert = std::make_unique<SqlStatement>(m_db, m_insertSql);
    // A statement that failed to prepare stays cached, so later saves keep returning false.
    if (!m_insert->Ok())
        return false;
    int i = 1;
    for (const FieldDef *f : m_columns)
        BindField(*m_insert, i++, *f, record);
    return m_insert->Exec();
}

bool RecordTable::Remove(const TCollectionItemEx &record)
{
    // With no keys m_deleteSql ends in a bare WHERE, so it must not run then.
    if (m_keys.empty())
        return false;
    SqlStatement st(m_db, m_deleteSql);
    if (!st.Ok())
        return false;
    int i = 1;
    for (const FieldDef *f : m_keys)
        BindField(st, i++, *f, record);
    return st.Exec();
}

bool RecordTable::RemoveAll()
{
    SqlStatement st(m_db, "DELETE FROM " + Quote(m_table));
    return st.Exec();
}

static void BindValue(SqlStatement &st, int index, const SqlValue &v)
{
    if (const auto *i = std::get_if<int64_t>(&v))
        st.Bind(index, *i);
    else if (const auto *d = std::get_if<double>(&v))
        st.Bind(index, *d);
    else
        st.Bind(index, std::string_view(std::get<std::string>(v)));
}

bool RecordTable::Load(const std::string &condition, const std::vector<SqlValue> &args,
                       const std::string &orderBy, const Maker &make, const Sink &sink)
{
    std::string sql = "SELECT " + m_selectList + " FROM " + Quote(m_table);
    if (!condition.empty())
        sql += " WHERE " + condition;
    sql += " ORDER BY " + (orderBy.empty() ? std::string("rowid") : orderBy);
    SqlStatement st(m_db, sql);
    if (!st.Ok())
        return false;
    // args bind to the ? marks of condition from index 1 in order; condition and orderBy go into
    // the SQL text unchanged.
    for (size_t i = 0; i < args.size(); ++i)
        BindValue(st, int(i + 1), args[i]);
    while (st.Step()) {
        std::unique_ptr<TCollectionItemEx> r = make();
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const FieldDef &f = *m_columns[c];
            // A NULL column leaves the value that make() gave the fresh record.
            if (st.IsNull(int(c)))
                continue;
            if (IsOrdinalKind(f.kind))
                f.access->SetInt(*r, st.Int(int(c)));
            else if (IsFloatKind(f.kind))
                f.access->SetFloat(*r, st.Double(int(c)));
            else
                f.access->SetStr(*r, st.Text(int(c)));
        }
        sink(std::move(r));
    }
    // Step returns false both after the last row and on an error; Failed tells the two apart.
    return !st.Failed();
}

int64_t RecordTable::MaxOf(const std::string &column)
{
    SqlStatement st(m_db, "SELECT MAX(" + Quote(column) + ") FROM " + Quote(m_table));
    // MAX over no rows is NULL, which becomes 0, as does a statement that fails.
    if (st.Step() && !st.IsNull(0))
        return st.Int(0);
    return 0;
}

int64_t RecordTable::Count()
{
    SqlStatement st(m_db, "SELECT COUNT(*) FROM " + Quote(m_table));
    // A failed count also reads as 0.
    return st.Step() ? st.Int(0) : 0;
}

} // namespace orv::sim
