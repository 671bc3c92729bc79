/*
 * A thin wrapper over SQLite's C API. SqliteDb owns the connection and the last error text, and
 * SqlStatement prepares one statement against it, writing its own failures into that same error
 * text. A statement whose preparation failed holds no handle; every method then does nothing or
 * returns false, zero or empty. Callers therefore check Step or Exec rather than the constructor.
 * Begin, Commit and Rollback wrap write transactions on the connection.
 */
#include "sim/sqlitedb.h"

#include <sqlite3.h>

namespace orv::sim {

SqlStatement::SqlStatement(SqliteDb &db, std::string_view sql) : m_db(db)
{
    if (!db.Handle()) {
        db.SetError("database not open");
        return;
    }
    // The explicit length means the SQL view need not be NUL-terminated.
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), int(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        db.SetError(sqlite3_errmsg(db.Handle()));
        m_stmt = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void SqlStatement::Bind(int index, int64_t value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
}

void SqlStatement::Bind(int index, double value)
{
    if (m_stmt)
        sqlite3_bind_double(m_stmt, index, value);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may go out of scope right after Bind.
void SqlStatement::Bind(int index, std::string_view value)
{
    // Texts are GBK byte strings; SQLite stores the bytes unchanged.
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

void SqlStatement::BindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
}

// Returns true for each row and false at the end or on error, with m_failed telling the two apart.
// The statement is not reset here; call Reset before binding again.
bool SqlStatement::Step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_failed = rc != SQLITE_DONE;
    if (m_failed)
        m_db.SetError(sqlite3_errmsg(m_db.Handle()));
    return false;
}

// Runs one step for statements whose rows are not read; a row result also counts as success.
// Afterwards the statement is reset and its bindings cleared, so it can be reused with fresh
// values.
bool SqlStatement::Exec()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    m_failed = rc != SQLITE_DONE && rc != SQLITE_ROW;
    if (m_failed)
        m_db.SetError(sqlite3_errmsg(m_db.Handle()));
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return !m_failed;
}

void SqlStatement::Reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int SqlStatement::ColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool SqlStatement::IsNull(int col) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

int64_t SqlStatement::Int(int col) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, col) : 0;
}

double SqlStatement::Double(int col) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, col) : 0;
}

std::string SqlStatement::Text(int col) const
{
    if (!m_stmt)
        return {};
    // Reading the column as a blob returns its bytes unchanged, including embedded NULs. A NULL or
    // zero-length value gives an empty string.
    const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? std::string(p, size_t(n)) : std::string();
}

SqliteDb::~SqliteDb()
{
    Close();
}

bool SqliteDb::Open(const std::string &path)
{
    Close();
    const std::string name = path.empty() ? ":memory:" : path;
    if (sqlite3_open_v2(name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open may still leave a handle that carries the message, so it is read before
        // Close releases it.
        m_lastError = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    ExecScript("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    return true;
}

void SqliteDb::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteDb::ExecScript(const char *sql)
{
    if (!m_db)
        return false;
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        m_lastError = err ? err : "sqlite error";
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SqliteDb::Begin()
{
    // IMMEDIATE takes the write lock at once, so a competing writer waits on the busy timeout here
    // rather than failing partway through the transaction.
    return ExecScript("BEGIN IMMEDIATE");
}

bool SqliteDb::Commit()
{
    if (ExecScript("COMMIT"))
        return true;
    // A failed commit is rolled back so the connection does not stay inside a transaction.
    // m_lastError keeps the commit's message, because Rollback does not set it.
    Rollback();
    return false;
}

void SqliteDb::Rollback()
{
    // The rollback runs only while a transaction is open (autocommit off), and its own errors are
    // ignored.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace orv::sim
