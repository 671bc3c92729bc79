#include "core/dataset.h"
#include "core/textcodec.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace orv {

namespace {

// The first `size` bytes of a GBK text (all of it for size 0), never ending on the lead byte
// of a double-byte character.
std::string CutToSize(std::string text, int size)
{
    // Size 0 keeps the whole text. Take size 2 and the bytes 'a', 0xB0, 0xA1: 'a' takes end to 1,
    // and the two-byte character would reach 3, which is over 2, so only "a" is kept. A lead byte
    // in the last position counts as one byte.
    if (size <= 0 || text.size() <= size_t(size))
        return text;
    size_t end = 0;
    while (end < size_t(size)) {
        const unsigned char c = static_cast<unsigned char>(text[end]);
        const size_t width = (c >= 0x81 && c <= 0xFE && end + 1 < text.size()) ? 2 : 1;
        if (end + width > size_t(size))
            break;
        end += width;
    }
    text.resize(end);
    return text;
}

// A string that does not parse gives 0, as does an empty variant.
double ToDouble(const TVariant &v)
{
    if (auto p = std::get_if<int64_t>(&v))
        return double(*p);
    if (auto p = std::get_if<bool>(&v))
        return *p ? 1 : 0;
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<std::string>(&v))
        return std::strtod(p->c_str(), nullptr);
    return 0;
}

// Booleans print as True or False, and doubles use up to 15 significant digits, so 0.1 gives
// "0.1".
std::string ToText(const TVariant &v)
{
    if (auto p = std::get_if<int64_t>(&v))
        return std::to_string(*p);
    if (auto p = std::get_if<bool>(&v))
        return *p ? "True" : "False";
    if (auto p = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", *p);
        return buf;
    }
    if (auto p = std::get_if<std::string>(&v))
        return *p;
    return {};
}

} // namespace

void TMemDataSet::AddColumn(std::string name, TFieldType type, bool readOnly, int size)
{
    if (Active())
        throw std::logic_error("Cannot perform this operation on an open dataset");
    // A size of zero or less is stored as 0, which CutToSize treats as no limit.
    m_columns.push_back({std::move(name), type, readOnly, size > 0 ? size : 0});
}

void TMemDataSet::ClearColumns()
{
    if (Active())
        throw std::logic_error("Cannot perform this operation on an open dataset");
    // Rows are dropped with the columns because their cells would no longer line up.
    m_columns.clear();
    m_rows.clear();
}

int TMemDataSet::ColumnIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (SameTextAscii(m_columns[i].name, name))
            return int(i);
    return -1;
}

void TMemDataSet::Open()
{
    if (Active())
        return;
    // Open enters Browse state before positioning the cursor with First.
    m_state = TDataSetState::Browse;
    First();
}

void TMemDataSet::Close()
{
    m_state = TDataSetState::Inactive;
    m_buffer.clear();
}

void TMemDataSet::Append()
{
    if (!Active())
        return;
    // A pending insert or edit is posted rather than lost.
    if (m_state != TDataSetState::Browse)
        Post();
    // Every cell starts empty, and columns never set stay empty when the row is posted.
    m_buffer.assign(m_columns.size(), TVariant{});
    m_state = TDataSetState::Insert;
}

void TMemDataSet::Edit()
{
    // Edit needs Browse state and a current row; otherwise it does nothing.
    if (m_state != TDataSetState::Browse || Eof())
        return;
    m_buffer = m_rows[size_t(m_current)];
    m_state = TDataSetState::Edit;
}

void TMemDataSet::Post()
{
    if (m_state == TDataSetState::Insert) {
        m_rows.push_back(std::move(m_buffer));
        // The posted new row becomes the current row.
        m_current = RecordCount() - 1;
    } else if (m_state == TDataSetState::Edit) {
        m_rows[size_t(m_current)] = std::move(m_buffer);
    } else {
        return;
    }
    m_buffer.clear();
    m_state = TDataSetState::Browse;
}

void TMemDataSet::Cancel()
{
    if (m_state == TDataSetState::Insert || m_state == TDataSetState::Edit) {
        m_buffer.clear();
        m_state = TDataSetState::Browse;
    }
}

void TMemDataSet::Delete()
{
    if (m_state != TDataSetState::Browse || Eof())
        return;
    m_rows.erase(m_rows.begin() + m_current);
    // With three rows and the cursor at 2, deleting leaves two rows and the cursor at 1. Deleting
    // the only row leaves it at -1.
    if (m_current >= RecordCount())
        m_current = RecordCount() - 1;
}

void TMemDataSet::EmptyDataSet()
{
    Cancel();
    m_rows.clear();
    m_current = -1;
}

void TMemDataSet::Next()
{
    // The cursor can reach RecordCount(), one past the last row, but goes no further.
    if (m_current < RecordCount())
        ++m_current;
}

void TMemDataSet::MoveTo(int row)
{
    if (row < 0 || row >= RecordCount())
        throw std::out_of_range("Record index out of range");
    m_current = row;
}

TVariant TMemDataSet::Convert(const TDataColumn &c, const TVariant &v) const
{
    // An empty value stays empty whatever the column type.
    if (std::holds_alternative<std::monostate>(v))
        return v;
    switch (c.type) {
    case TFieldType::Integer:
        // The cast truncates toward zero, so the string "2.9" is stored as 2.
        return int64_t(ToDouble(v));
    case TFieldType::Boolean:
        return ToDouble(v) != 0;
    case TFieldType::Float:
    // DateTime columns store a plain double.
    case TFieldType::DateTime:
        return ToDouble(v);
    case TFieldType::String:
        return CutToSize(ToText(v), c.size);
    }
    return v;
}

int TMemDataSet::RequireColumn(std::string_view name) const
{
    int col = ColumnIndex(name);
    if (col < 0)
        throw std::out_of_range("Field '" + std::string(name) + "' not found");
    return col;
}

void TMemDataSet::SetValue(int col, const TVariant &value)
{
    if (m_state != TDataSetState::Insert && m_state != TDataSetState::Edit)
        throw std::logic_error("Dataset not in edit or insert mode");
    // at() throws std::out_of_range for a column index outside the table.
    m_buffer.at(size_t(col)) = Convert(m_columns.at(size_t(col)), value);
}

void TMemDataSet::SetValue(std::string_view name, const TVariant &value)
{
    SetValue(RequireColumn(name), value);
}

TVariant TMemDataSet::Value(int col) const
{
    // While inserting or editing, reads see the values set so far, before Post.
    if (m_state == TDataSetState::Insert || m_state == TDataSetState::Edit)
        return m_buffer.at(size_t(col));
    // With no current row the result is empty, so the As accessors give 0, false or an empty
    // string.
    if (Eof())
        return {};
    return m_rows[size_t(m_current)].at(size_t(col));
}

TVariant TMemDataSet::Value(std::string_view name) const
{
    return Value(RequireColumn(name));
}

int64_t TMemDataSet::AsInteger(std::string_view name) const
{
    return int64_t(ToDouble(Value(name)));
}

double TMemDataSet::AsFloat(std::string_view name) const
{
    return ToDouble(Value(name));
}

bool TMemDataSet::AsBoolean(std::string_view name) const
{
    return ToDouble(Value(name)) != 0;
}

std::string TMemDataSet::AsString(std::string_view name) const
{
    return ToText(Value(name));
}

} // namespace orv
