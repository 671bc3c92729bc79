#pragma once

#include "core/fieldtable.h"
#include "core/stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class TMemDataSet;

// Base of every serialisable record. The encoding is derived from the class's field table
// alone; a record never packs itself by hand.
class TCollectionItemEx
{
public:
    TCollectionItemEx() = default;
    TCollectionItemEx(const TCollectionItemEx &) = default;
    TCollectionItemEx &operator=(const TCollectionItemEx &) = default;
    virtual ~TCollectionItemEx() = default;

    static const FieldTable &StaticFieldTable();
    virtual const FieldTable &Fields() const { return StaticFieldTable(); }
    virtual const char *ClassName() const { return "TCollectionItemEx"; }

    // Copies every ordinal, float and string field into the field of the same name of `dest`;
    // throws std::runtime_error("Property <name> does not exist") when `dest` lacks one.
    virtual void AssignTo(TCollectionItemEx &dest) const;
    // The same copy from `source` into this record, skipping the names in `except` (ASCII case
    // ignored). Nothing happens when `source` is null.
    virtual void AssignFromExcept(const TCollectionItemEx *source,
                                  const std::vector<std::string> &except);
    // Decodes one record from buf; false when len is 0 or the data is truncated or impossible.
    virtual bool ReadObjectFromBuf(const uint8_t *buf, uint32_t len, uint32_t &consumed);
    // Encodes into buf; false when the encoding is larger than maxlen.
    virtual bool WriteToBuf(uint8_t *buf, int maxlen, int &written) const;
    virtual bool WriteToStream(TMemoryStream &stream) const;

    // Convenience for callers that want the bytes themselves.
    std::vector<uint8_t> Encode() const;
    size_t EncodedSize() const;
};

// A record that can also be written to a row of an in-memory dataset (report tables).
class TCollectionDBItem : public TCollectionItemEx
{
public:
    const char *ClassName() const override { return "TCollectionDBItem"; }
    // False when the dataset is missing, closed or not in insert/edit state, or the record has
    // no fields. Fields with a matching, writable column are stored; others are skipped.
    virtual bool WriteToDataSet(TMemDataSet *dataset) const;
};

// CRTP helper that gives a record class its field table: the parent's fields followed by the
// ones `Derived::DeclareFields` adds, sorted into wire order once per class.
//
//   class TFoo : public TRecord<TFoo> {
//   public:
//       static constexpr const char *kClassName = "TFoo";
//       int32_t Id = 0;
//       static void DeclareFields(FieldTableBuilder<TFoo> &f) { f.Int("Id", &TFoo::Id); }
//   };
template <class Derived, class Base = TCollectionDBItem>
class TRecord : public Base
{
public:
    static const FieldTable &StaticFieldTable()
    {
        static const FieldTable table = [] {
            FieldTable t = Base::StaticFieldTable();
            FieldTableBuilder<Derived> builder(t);
            Derived::DeclareFields(builder);
            t.Finalize();
            return t;
        }();
        return table;
    }
    const FieldTable &Fields() const override { return StaticFieldTable(); }
    const char *ClassName() const override { return Derived::kClassName; }
};

} // namespace orv
