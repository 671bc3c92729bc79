#pragma once

#include "core/collectionitem.h"
#include "core/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orv {

struct TTickRecord; // a quote tick; defined with the tick container
class TMemDataSet;

// An ordered list that owns records of one class, with a re-entrant lock, buffer, stream and
// file encoding. Network handlers and the quote feed rebuild lists while other code walks them,
// so every walk of a shared list holds the lock.
class TCollectionEx
{
public:
    using ItemFactory = std::function<std::unique_ptr<TCollectionItemEx>()>;

    explicit TCollectionEx(ItemFactory factory);
    TCollectionEx(const TCollectionEx &) = delete;
    TCollectionEx &operator=(const TCollectionEx &) = delete;
    virtual ~TCollectionEx();

    virtual const char *ClassName() const { return "TCollectionEx"; }

    int Count() const { return int(m_items.size()); }
    TCollectionItemEx *Items(int index) const;
    TCollectionItemEx *Add();
    TCollectionItemEx *Insert(int index);
    // Takes ownership of an item built elsewhere; it must be of the list's item class.
    TCollectionItemEx *Append(std::unique_ptr<TCollectionItemEx> item);
    void Delete(int index);
    void Clear();
    // Replaces every item by those of `source` (a list of the same item class), which is left
    // empty; under this list's lock, so no reader sees a half-filled list.
    void TakeItems(TCollectionEx &source);
    // A fresh item of the list's class, not in the list.
    std::unique_ptr<TCollectionItemEx> NewItem() const { return m_factory(); }
    // Changes with every addition, removal or clearing of items (not with changes inside an
    // item), so that a derived list can keep lookup tables over its items.
    uint64_t Version() const { return m_version; }

    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }
    class LockGuard
    {
    public:
        explicit LockGuard(const TCollectionEx &c) : m_c(c) { m_c.Lock(); }
        ~LockGuard() { m_c.Unlock(); }
        LockGuard(const LockGuard &) = delete;
        LockGuard &operator=(const LockGuard &) = delete;

    private:
        const TCollectionEx &m_c;
    };

    std::string FileName;

    // Appends the records of FileName when it exists; nothing otherwise.
    virtual void LoadFromFile();
    virtual bool LoadFromStream(TMemoryStream &stream);
    virtual bool SaveToFile();
    virtual bool ReadFromBuf(const uint8_t *buf, uint32_t len, bool clear, bool insertFirst);
    virtual bool WriteToBuf(uint8_t *buf, int maxlen, int &len);
    virtual void UpdateTick(const TTickRecord &tick);

protected:
    // Code that changes m_items directly bumps m_version.
    std::vector<std::unique_ptr<TCollectionItemEx>> m_items;
    uint64_t m_version = 0;

private:
    ItemFactory m_factory;
    mutable std::recursive_mutex m_lock;
};

// A list whose records can fill an in-memory report table.
class TCollectionDBEx : public TCollectionEx
{
public:
    using TCollectionEx::TCollectionEx;
    const char *ClassName() const override { return "TCollectionDBEx"; }
    virtual bool SaveToDataSet(TMemDataSet *dataset);
};

// Typed convenience over a list of `Item`.
template <class Item, class Base = TCollectionDBEx>
class TCollectionOf : public Base
{
public:
    TCollectionOf() : Base([] { return std::make_unique<Item>(); }) {}

    Item *At(int index) const { return static_cast<Item *>(this->Items(index)); }
    Item *AddNew() { return static_cast<Item *>(this->Add()); }
    Item *InsertNew(int index) { return static_cast<Item *>(this->Insert(index)); }
    Item *AppendCopy(const Item &item)
    {
        return static_cast<Item *>(this->Append(std::make_unique<Item>(item)));
    }
};

} // namespace orv
