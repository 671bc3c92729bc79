/*
 * Implements the field-kind helpers, the sort into wire order and name lookup for FieldTable. Add
 * only collects definitions; Finalize copies them and sorts the copy by CompareFieldNames, and
 * Find searches the declared list.
 */
#include "core/fieldtable.h"

#include "core/textcodec.h"

#include <algorithm>

namespace orv {

bool IsOrdinalKind(FieldKind k)
{
    // Relies on the enum order: every kind up to Enum is an integer kind.
    return k <= FieldKind::Enum;
}

bool IsFloatKind(FieldKind k)
{
    // Includes Comp and Currency, which sit between DateTime and Currency in the enum.
    return k >= FieldKind::DateTime && k <= FieldKind::Currency;
}

int FixedWireSize(FieldKind k)
{
    switch (k) {
    case FieldKind::Int8:
    case FieldKind::UInt8:
        return 1;
    case FieldKind::Int16:
    case FieldKind::UInt16:
        return 2;
    case FieldKind::Int32:
    case FieldKind::UInt32:
    case FieldKind::Enum:
    case FieldKind::Single:
        return 4;
    case FieldKind::Int64:
    case FieldKind::DateTime:
    case FieldKind::Double:
    case FieldKind::Comp:
    case FieldKind::Currency:
        return 8;
    case FieldKind::Extended:
        return 10;
    case FieldKind::String:
    case FieldKind::WideString:
        return -1;
    case FieldKind::Other:
        return 0;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

int CompareFieldNames(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Clearing bit 0x20 maps lowercase letters onto uppercase; '_' (0x5F) is unchanged and so
        // sorts after 'Z' (0x5A).
        unsigned ca = static_cast<unsigned char>(a[i]) & 0xDFu;
        unsigned cb = static_cast<unsigned char>(b[i]) & 0xDFu;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void FieldTable::Add(FieldDef def)
{
    m_declared.push_back(std::move(def));
}

void FieldTable::Finalize()
{
    m_wire = m_declared;
    std::stable_sort(m_wire.begin(), m_wire.end(), [](const FieldDef &x, const FieldDef &y) {
        // The stable sort keeps declaration order for names that compare equal.
        return CompareFieldNames(x.name, y.name) < 0;
    });
}

const FieldDef *FieldTable::Find(std::string_view name) const
{
    // Searches in declaration order, so a duplicated name resolves to the first one added.
    for (const FieldDef &f : m_declared)
        if (SameTextAscii(f.name, name))
            return &f;
    return nullptr;
}

} // namespace orv
