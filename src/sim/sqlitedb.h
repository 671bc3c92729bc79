#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orv::sim {

class SqliteDb;

// One prepared statement. Values are always bound, never pasted into the SQL text.
class SqlStatement
{
public:
    SqlStatement(SqliteDb &db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    // True when the last Step or Exec ended with an error rather than with the last row.
    bool Failed() const { return m_failed; }

    // Parameters are numbered from 1.
    void Bind(int index, int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view value); // bound as a blob-safe text of bytes
    void BindNull(int index);

    // True while a row is available; false when done or on error (see SqliteDb::LastError).
    bool Step();
    // Runs a statement that returns no rows; false on error.
    bool Exec();
    void Reset();

    int ColumnCount() const;
    bool IsNull(int col) const;
    int64_t Int(int col) const;
    double Double(int col) const;
    std::string Text(int col) const;

private:
    SqliteDb &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};

// A SQLite connection ("" or ":memory:" opens a private in-memory database).
class SqliteDb
{
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    bool Open(const std::string &path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // For schema statements written in this program only; never for outside input.
    bool ExecScript(const char *sql);

    bool Begin();
    bool Commit();
    void Rollback();

    const std::string &LastError() const { return m_lastError; }
    void SetError(std::string text) { m_lastError = std::move(text); }
    sqlite3 *Handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    std::string m_lastError;
};

// Rolls back unless committed.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqliteDb &db) : m_db(db) { m_open = m_db.Begin(); }
    ~SqlTransaction()
    {
        if (m_open)
            m_db.Rollback();
    }
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool Started() const { return m_open; }
    bool Commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_db.Commit();
    }

private:
    SqliteDb &m_db;
    bool m_open = false;
};

} // namespace orv::sim
