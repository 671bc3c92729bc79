/*
 * Implements the owning record list. Each method that changes the items takes the list's
 * re-entrant lock, changes m_items and bumps m_version, so lookup tables kept by derived lists can
 * tell that they are stale. New items always come from the factory given at construction, so Add,
 * Insert and ReadFromBuf all build records of one class. Buffer decoding repeatedly creates an
 * item and lets it decode itself from the remaining bytes, and buffer encoding joins each item's
 * own encoding. File and stream loading go through TSerializerCollection, and TCollectionDBEx
 * copies each record into a dataset row.
 */
#include "core/collection.h"

#include "core/dataset.h"
#include "core/debuglog.h"
#include "core/serializer.h"

#include <stdexcept>
#include <sys/stat.h>

namespace orv {

TCollectionEx::TCollectionEx(ItemFactory factory) : m_factory(std::move(factory)) {}

TCollectionEx::~TCollectionEx() = default;

TCollectionItemEx *TCollectionEx::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[size_t(index)].get();
}

void TCollectionEx::TakeItems(TCollectionEx &source)
{
    // A list moving into itself would be emptied by the clear below, so that case returns early.
    if (&source == this)
        return;
    LockGuard guard(*this);
    LockGuard sourceGuard(source);
    m_items = std::move(source.m_items);
    // A moved-from vector is valid but its content is unspecified; the clear makes the source
    // reliably empty.
    source.m_items.clear();
    // Both lists changed, so both versions move on.
    ++m_version;
    ++source.m_version;
}

TCollectionItemEx *TCollectionEx::Add()
{
    LockGuard guard(*this);
    m_items.push_back(m_factory());
    ++m_version;
    return m_items.back().get();
}

TCollectionItemEx *TCollectionEx::Insert(int index)
{
    LockGuard guard(*this);
    // An index equal to Count() is allowed and inserts at the end.
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    auto it = m_items.insert(m_items.begin() + index, m_factory());
    ++m_version;
    return it->get();
}

TCollectionItemEx *TCollectionEx::Append(std::unique_ptr<TCollectionItemEx> item)
{
    LockGuard guard(*this);
    m_items.push_back(std::move(item));
    ++m_version;
    return m_items.back().get();
}

void TCollectionEx::Delete(int index)
{
    LockGuard guard(*this);
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    m_items.erase(m_items.begin() + index);
    ++m_version;
}

void TCollectionEx::Clear()
{
    LockGuard guard(*this);
    m_items.clear();
    ++m_version;
}

void TCollectionEx::LoadFromFile()
{
    struct stat st;
    if (FileName.empty() || stat(FileName.c_str(), &st) != 0)
        return;
    TSerializerCollection s;
    s.LoadFromFile(*this, FileName);
}

bool TCollectionEx::LoadFromStream(TMemoryStream &stream)
{
    TSerializerCollection s;
    return s.LoadFromStream(*this, stream);
}

bool TCollectionEx::SaveToFile()
{
    TSerializerCollection s;
    return s.SaveToFile(*this, FileName);
}

// With insertFirst each record goes to the front, so a buffer holding A, B, C ends up as C, B, A
// ahead of any kept items. A failed decode leaves that freshly built item in the list.
bool TCollectionEx::ReadFromBuf(const uint8_t *buf, uint32_t len, bool clear, bool insertFirst)
{
    LockGuard guard(*this);
    if (clear) {
        m_items.clear();
        ++m_version;
    }
    bool result = true;
    uint32_t consumed = 0;
    while (consumed < len) {
        // Add and Insert lock again; the recursive mutex allows this while the outer guard is
        // held.
        TCollectionItemEx *item = insertFirst ? Insert(0) : Add();
        uint32_t n = 0;
        if (!item->ReadObjectFromBuf(buf + consumed, len - consumed, n)) {
            result = false;
            break;
        }
        if (n == 0) {
            // A record class without encoded fields would never advance; stop rather than
            // fill memory with empty items.
            result = false;
            break;
        }
        consumed += n;
    }
    return result;
}

// On failure, len still reports the bytes of the items that fit. For example, with items of 10 and
// 20 bytes and maxlen 25, len is 10 and the result is false.
bool TCollectionEx::WriteToBuf(uint8_t *buf, int maxlen, int &len)
{
    LockGuard guard(*this);
    bool result = true;
    int sum = 0;
    for (const auto &item : m_items) {
        int n = 0;
        if (!item->WriteToBuf(buf + sum, maxlen - sum, n)) {
            result = false;
            WriteLogFmt("%s  %s  Not enough buf  Count: %d  maxlen: %d)", ClassName(), "WriteToBuf",
                        Count(), maxlen);
            break;
        }
        sum += n;
    }
    len = sum;
    return result;
}

void TCollectionEx::UpdateTick(const TTickRecord &) {}

// An empty list returns true even for a null dataset. Rows posted before a failing record stay in
// the dataset.
bool TCollectionDBEx::SaveToDataSet(TMemDataSet *dataset)
{
    LockGuard guard(*this);
    for (const auto &item : m_items) {
        auto *rec = dynamic_cast<const TCollectionDBItem *>(item.get());
        if (!dataset || !rec)
            return false;
        dataset->Append();
        if (!rec->WriteToDataSet(dataset)) {
            // Cancel drops the half-filled row, so only complete records are posted.
            dataset->Cancel();
            return false;
        }
        dataset->Post();
    }
    return true;
}

} // namespace orv
