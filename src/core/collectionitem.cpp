/*
 * Implements generic record behaviour on top of field tables. Copying, size estimation and dataset
 * rows all walk Fields() instead of using per-class code. Copies match fields by name and pick the
 * accessor pair by the source field's kind. Buffer and stream encoding are handed to
 * TSerializerObj.
 */
#include "core/collectionitem.h"
#include "core/textcodec.h"

#include "core/dataset.h"
#include "core/debuglog.h"
#include "core/serializer.h"

#include <stdexcept>

namespace orv {

// The base class declares no fields; TRecord tables start by copying this empty table. The
// function-local static is built once.
const FieldTable &TCollectionItemEx::StaticFieldTable()
{
    static const FieldTable empty;
    return empty;
}

namespace {

// Fields of any other kind are left untouched by both assign methods.
bool IsCopiedKind(FieldKind k)
{
    return IsOrdinalKind(k) || IsFloatKind(k) || k == FieldKind::String;
}

void CopyField(const FieldDef &from, const TCollectionItemEx &src, const FieldDef &to,
               TCollectionItemEx &dst)
{
    // The getter and setter are chosen by the source field's kind only; the target's own kind is
    // not consulted.
    if (IsOrdinalKind(from.kind))
        to.access->SetInt(dst, from.access->GetInt(src));
    else if (IsFloatKind(from.kind))
        to.access->SetFloat(dst, from.access->GetFloat(src));
    else
        to.access->SetStr(dst, from.access->GetStr(src));
}


} // namespace

// The walk goes in declaration order. A missing name throws part-way, and fields copied before it
// stay changed in dest.
void TCollectionItemEx::AssignTo(TCollectionItemEx &dest) const
{
    for (const FieldDef &f : Fields().Declared()) {
        if (!IsCopiedKind(f.kind))
            continue;
        const FieldDef *target = dest.Fields().Find(f.name);
        if (!target)
            throw std::runtime_error("Property " + f.name + " does not exist");
        CopyField(f, *this, *target, dest);
    }
}

void TCollectionItemEx::AssignFromExcept(const TCollectionItemEx *source,
                                         const std::vector<std::string> &except)
{
    if (!source)
        return;
    for (const FieldDef &f : source->Fields().Declared()) {
        if (!IsCopiedKind(f.kind))
            continue;
        bool skip = false;
        for (const std::string &name : except)
            skip = skip || SameTextAscii(name, f.name);
        if (skip)
            continue;
        const FieldDef *target = Fields().Find(f.name);
        if (!target)
            throw std::runtime_error("Property " + f.name + " does not exist");
        CopyField(f, *source, *target, *this);
    }
}

bool TCollectionItemEx::ReadObjectFromBuf(const uint8_t *buf, uint32_t len, uint32_t &consumed)
{
    // A zero length fails here, which lets ReadFromBuf's loop end cleanly.
    if (len == 0)
        return false;
    // Serializer exceptions are logged and turned into false, so a list decode stops at this
    // record instead of unwinding.
    try {
        TSerializerObj s;
        // The serializer takes consumed before len, the reverse of this method's order.
        return s.ReadObjectFromBuf(*this, buf, consumed, len);
    } catch (...) {
        WriteLog("TCollectionItemEx.ReadObjectFromBuf Failed");
        return false;
    }
}

bool TCollectionItemEx::WriteToBuf(uint8_t *buf, int maxlen, int &written) const
{
    TSerializerObj s;
    return s.WriteObjectToBuf(*this, buf, written, maxlen);
}

bool TCollectionItemEx::WriteToStream(TMemoryStream &stream) const
{
    TSerializerObj s;
    return s.WriteObjectToStream(*this, stream);
}

std::vector<uint8_t> TCollectionItemEx::Encode() const
{
    TMemoryStream out;
    WriteToStream(out);
    return std::move(out.Bytes());
}

size_t TCollectionItemEx::EncodedSize() const
{
    size_t n = 0;
    // Fixed-size kinds add their fixed width. A String adds a 4-byte length plus its bytes, so
    // "abc" counts 7. Any other variable kind adds 4 plus 2 bytes per wide character, so a
    // two-character wide string counts 8.
    for (const FieldDef &f : Fields().WireOrder()) {
        int fixed = FixedWireSize(f.kind);
        if (fixed >= 0)
            n += size_t(fixed);
        else if (f.kind == FieldKind::String)
            n += 4 + f.access->GetStr(*this).size();
        else
            n += 4 + 2 * f.access->GetWStr(*this).size();
    }
    return n;
}

bool TCollectionDBItem::WriteToDataSet(TMemDataSet *dataset) const
{
    if (!dataset || !dataset->Active())
        return false;
    if (dataset->State() != TDataSetState::Insert && dataset->State() != TDataSetState::Edit)
        return false;
    if (Fields().Empty())
        return false;
    // Fields without a matching column, or with a read-only one, are skipped. The result is true
    // even if no column matched.
    for (const FieldDef &f : Fields().WireOrder()) {
        int col = dataset->ColumnIndex(f.name);
        if (col < 0 || dataset->Column(col).readOnly)
            continue;
        // Enum fields are written as a boolean, nonzero giving true. SetValue then converts it to
        // the column's type.
        if (f.kind == FieldKind::Enum)
            dataset->SetValue(col, f.access->GetInt(*this) != 0);
        else if (IsOrdinalKind(f.kind))
            dataset->SetValue(col, f.access->GetInt(*this));
        else if (IsFloatKind(f.kind))
            dataset->SetValue(col, f.access->GetFloat(*this));
        else if (f.kind == FieldKind::String)
            dataset->SetValue(col, f.access->GetStr(*this));
    }
    return true;
}

} // namespace orv
