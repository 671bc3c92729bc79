#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orv {

class TCollectionItemEx;

// Serialisable field kinds and their encodings (all little-endian):
//   Int8/UInt8 1 byte, Int16/UInt16 2, Int32/UInt32 4, Int64 8, Enum (booleans and
//   enumerations) 4 with the ordinal in the low byte, DateTime/Double 8 (IEEE double),
//   Single 4, Extended 10 (x87), Comp 8 (integer, rounded half to even), Currency 8 (value x
//   10000 rounded the same way), String (4-byte signed length + bytes), WideString (4-byte
//   length in characters + UTF-16LE). Other (characters, sets, references...) is kept in the
//   sorted field list but never encoded. The program's records use Int32, Double, DateTime and
//   String only.
enum class FieldKind : uint8_t {
    Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, Enum,
    DateTime, Double, Single, Extended, Comp, Currency,
    String, WideString, Other
};

bool IsOrdinalKind(FieldKind k);
bool IsFloatKind(FieldKind k);
// Bytes the kind occupies on the wire, or -1 for the variable-length string kinds.
int FixedWireSize(FieldKind k);

// Type-erased access to one member of a record.
class FieldAccessor
{
public:
    virtual ~FieldAccessor() = default;
    virtual int64_t GetInt(const TCollectionItemEx &) const { return 0; }
    virtual void SetInt(TCollectionItemEx &, int64_t) const {}
    virtual double GetFloat(const TCollectionItemEx &) const { return 0; }
    virtual void SetFloat(TCollectionItemEx &, double) const {}
    virtual std::string GetStr(const TCollectionItemEx &) const { return {}; }
    virtual void SetStr(TCollectionItemEx &, std::string) const {}
    virtual std::u16string GetWStr(const TCollectionItemEx &) const { return {}; }
    virtual void SetWStr(TCollectionItemEx &, std::u16string) const {}
};

template <class C, class T>
class MemberAccessor final : public FieldAccessor
{
public:
    explicit MemberAccessor(T C::*m) : m_member(m) {}

    int64_t GetInt(const TCollectionItemEx &o) const override
    {
        if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
            return int64_t(obj(o).*m_member);
        else if constexpr (std::is_floating_point_v<T>)
            return int64_t(obj(o).*m_member);
        return 0;
    }
    void SetInt(TCollectionItemEx &o, int64_t v) const override
    {
        if constexpr (std::is_same_v<T, bool>)
            obj(o).*m_member = (v != 0);
        else if constexpr (std::is_enum_v<T> || std::is_integral_v<T> || std::is_floating_point_v<T>)
            obj(o).*m_member = static_cast<T>(v);
    }
    double GetFloat(const TCollectionItemEx &o) const override
    {
        if constexpr (std::is_floating_point_v<T> || std::is_integral_v<T>)
            return double(obj(o).*m_member);
        return 0;
    }
    void SetFloat(TCollectionItemEx &o, double v) const override
    {
        if constexpr (std::is_floating_point_v<T>)
            obj(o).*m_member = static_cast<T>(v);
    }
    std::string GetStr(const TCollectionItemEx &o) const override
    {
        if constexpr (std::is_same_v<T, std::string>)
            return obj(o).*m_member;
        return {};
    }
    void SetStr(TCollectionItemEx &o, std::string v) const override
    {
        if constexpr (std::is_same_v<T, std::string>)
            obj(o).*m_member = std::move(v);
    }
    std::u16string GetWStr(const TCollectionItemEx &o) const override
    {
        if constexpr (std::is_same_v<T, std::u16string>)
            return obj(o).*m_member;
        return {};
    }
    void SetWStr(TCollectionItemEx &o, std::u16string v) const override
    {
        if constexpr (std::is_same_v<T, std::u16string>)
            obj(o).*m_member = std::move(v);
    }

private:
    static const C &obj(const TCollectionItemEx &o) { return static_cast<const C &>(o); }
    static C &obj(TCollectionItemEx &o) { return static_cast<C &>(o); }
    T C::*m_member;
};

struct FieldDef
{
    std::string name;
    FieldKind kind;
    std::shared_ptr<const FieldAccessor> access;
};

// The serialisable fields of one record class: its parent's fields, then its own, in
// declaration order, and the wire order computed once from them.
class FieldTable
{
public:
    FieldTable() = default;

    void Add(FieldDef def);
    // Sorts into wire order; call once after the last Add.
    void Finalize();

    const std::vector<FieldDef> &Declared() const { return m_declared; }
    // Wire order: by name, compared byte by byte with bit 0x20 cleared (case-insensitive for
    // letters, '_' after 'Z'); a prefix sorts first.
    const std::vector<FieldDef> &WireOrder() const { return m_wire; }
    // Lookup by name ignoring ASCII case, as property lookup does; nullptr when absent.
    const FieldDef *Find(std::string_view name) const;
    bool Empty() const { return m_declared.empty(); }

private:
    std::vector<FieldDef> m_declared;
    std::vector<FieldDef> m_wire;
};

// The comparison behind the wire order; exposed for tests and for the dataset writer.
int CompareFieldNames(std::string_view a, std::string_view b);

// Builder handed to a record class's `DeclareFields`.
template <class C>
class FieldTableBuilder
{
public:
    explicit FieldTableBuilder(FieldTable &t) : m_table(t) {}

    template <class T>
    FieldTableBuilder &Field(const char *name, FieldKind kind, T C::*member)
    {
        m_table.Add({name, kind, std::make_shared<MemberAccessor<C, T>>(member)});
        return *this;
    }
    FieldTableBuilder &Int(const char *name, int32_t C::*m) { return Field(name, FieldKind::Int32, m); }
    FieldTableBuilder &Dbl(const char *name, double C::*m) { return Field(name, FieldKind::Double, m); }
    FieldTableBuilder &Date(const char *name, double C::*m) { return Field(name, FieldKind::DateTime, m); }
    FieldTableBuilder &Str(const char *name, std::string C::*m) { return Field(name, FieldKind::String, m); }

private:
    FieldTable &m_table;
};

} // namespace orv
