#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv {

enum class TFieldType { Integer, Boolean, Float, DateTime, String };
enum class TDataSetState { Inactive, Browse, Insert, Edit };

// A cell: empty (null), integer, boolean, float or GBK string.
using TVariant = std::variant<std::monostate, int64_t, bool, double, std::string>;

struct TDataColumn
{
    std::string name;
    TFieldType type;
    bool readOnly = false;
    int size = 0; // string columns: the most bytes a value keeps (0: no limit)
};

// A small in-memory table with named, typed columns and the append/edit/post cycle of a
// dataset. The statement reports fill one per list; grids and report bands read it back.
class TMemDataSet
{
public:
    // Columns are defined while the table is closed. A string column with a size keeps at
    // most that many bytes of a value, cut before a double-byte character it would split.
    void AddColumn(std::string name, TFieldType type, bool readOnly = false, int size = 0);
    void ClearColumns();
    int ColumnCount() const { return int(m_columns.size()); }
    const TDataColumn &Column(int index) const { return m_columns.at(size_t(index)); }
    // Column lookup by name ignoring ASCII case; -1 when absent.
    int ColumnIndex(std::string_view name) const;

    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState State() const { return m_state; }

    // Starts a new row at the end (insert state). No effect while closed.
    void Append();
    // Edits the current row. No effect while closed or without rows.
    void Edit();
    // Stores the row being inserted or edited; the new row becomes current.
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();

    int RecordCount() const { return int(m_rows.size()); }
    int RecNo() const { return m_current; }
    void First() { m_current = m_rows.empty() ? -1 : 0; }
    void Next();
    bool Eof() const { return m_current < 0 || m_current >= RecordCount(); }
    void MoveTo(int row);

    // Values of the current row (of the edit buffer while inserting or editing). Assigning
    // converts to the column's type; assigning outside insert/edit state throws.
    void SetValue(int col, const TVariant &value);
    void SetValue(std::string_view name, const TVariant &value);
    TVariant Value(int col) const;
    TVariant Value(std::string_view name) const;
    int64_t AsInteger(std::string_view name) const;
    double AsFloat(std::string_view name) const;
    bool AsBoolean(std::string_view name) const;
    std::string AsString(std::string_view name) const;

private:
    TVariant Convert(const TDataColumn &c, const TVariant &v) const;
    int RequireColumn(std::string_view name) const;

    std::vector<TDataColumn> m_columns;
    std::vector<std::vector<TVariant>> m_rows;
    std::vector<TVariant> m_buffer;
    TDataSetState m_state = TDataSetState::Inactive;
    int m_current = -1;
};

} // namespace orv
