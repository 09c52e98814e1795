#include "ShownResultList.h"
#include <algorithm>
#include <numeric>
#include "Linecraft.h"
#include "WorkProgress.h"

namespace HOST {

// ---- item positions ----

void CItemPositions::Clear()
{
    m_slots.clear();
    m_used = 0;
}

size_t CItemPositions::Slot(const void* item) const
{
    // Fibonacci hashing of the address: items lie apart by their size, so the low bits alone would cluster.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(item)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & (m_slots.size() - 1);
}

void CItemPositions::Grow()
{
    std::vector<Entry> old;
    old.swap(m_slots);
    m_slots.assign(std::max<size_t>(1024, old.size() * 2), Entry{nullptr, 0});
    for (const Entry& e : old) {
        if (!e.item)
            continue;
        size_t s = Slot(e.item);
        while (m_slots[s].item)
            s = (s + 1) & (m_slots.size() - 1);
        m_slots[s] = e;
    }
}

bool CItemPositions::Insert(const void* item, uint32_t position)
{
    // At most half full, so that probes stay short.
    if ((m_used + 1) * 2 > m_slots.size())
        Grow();
    size_t s = Slot(item);
    while (m_slots[s].item) {
        if (m_slots[s].item == item)
            return false;
        s = (s + 1) & (m_slots.size() - 1);
    }
    m_slots[s] = Entry{item, position};
    ++m_used;
    return true;
}

int CItemPositions::Find(const void* item) const
{
    if (m_slots.empty() || !item)
        return -1;
    for (size_t s = Slot(item); m_slots[s].item; s = (s + 1) & (m_slots.size() - 1))
        if (m_slots[s].item == item)
            return int(m_slots[s].position);
    return -1;
}

// ---- the matching pass ----

namespace {

// Items between two looks at the cancel flag and the progress.
const size_t kBlock = 8192;

} // namespace

HRESULT CShownResultList::ShowMatching(const RowTest& test, INTERNAL_IFC::IWorkProgress* progress)
{
    Lock lock(m_lock);
    const size_t count = m_found.size();
    std::vector<uint32_t> rows;
    if (!test) {
        rows.resize(count);
        std::iota(rows.begin(), rows.end(), 0u);
    } else {
        rows.reserve(m_rows.size());
        for (size_t block = 0; block < count; block += kBlock) {
            if (progress) {
                if (progress->IsCancelled())
                    return S_FALSE;
                progress->SetProgress(int64_t(block), int64_t(count), nullptr);
            }
            const size_t end = std::min(count, block + kBlock);
            for (size_t position = block; position < end; ++position) {
                const KeptName& name = m_kept[position];
                if (test(m_found[position], m_names.data() + name.start, name.length))
                    rows.push_back(uint32_t(position));
            }
        }
    }
    m_rows.swap(rows);
    RowsChanged();
    return S_OK;
}

void CShownResultList::KeepName(size_t position)
{
    CString name;
    if (m_readName)
        m_readName(m_found[position], &name);
    m_kept.push_back(KeptName{uint32_t(m_names.size()), uint32_t(name.GetLength())});
    m_names.insert(m_names.end(), name.GetString(), name.GetString() + name.GetLength());
}

// ---- found results ----

int CShownResultList::GetFoundCount()
{
    Lock lock(m_lock);
    return int(m_found.size());
}

int CShownResultList::AppendFound(const ItemPtr& item)
{
    if (!item || !m_positions.Insert(item.get(), uint32_t(m_found.size())))
        return -1;
    m_found.push_back(item);
    KeepName(m_found.size() - 1);
    return int(m_found.size()) - 1;
}

void CShownResultList::AddFound(const std::vector<ItemPtr>& items, const RowTest& test)
{
    Lock lock(m_lock);
    // Results come in many small batches: grow by doubling, never to the exact size of each batch.
    if (m_found.size() + items.size() > m_found.capacity()) {
        const size_t capacity = std::max(m_found.size() + items.size(), m_found.capacity() * 2);
        m_found.reserve(capacity);
        m_kept.reserve(capacity);
    }
    const size_t rowsBefore = m_rows.size();
    for (const ItemPtr& item : items) {
        const int position = AppendFound(item);
        if (position < 0)
            continue;
        const KeptName& name = m_kept[size_t(position)];
        if (!test || test(item, m_names.data() + name.start, name.length))
            m_rows.push_back(uint32_t(position));
    }
    // New rows at the end: their positions are new too, so the rows known so far keep their look-ups.
    if (m_rowOfValid) {
        m_rowOf.resize(m_found.size(), -1);
        for (size_t r = rowsBefore; r < m_rows.size(); ++r)
            m_rowOf[m_rows[r]] = int(r);
    }
    if (m_rows.size() != rowsBefore)
        ++m_changeCount;
}

void CShownResultList::ShowInFoundOrder()
{
    Lock lock(m_lock);
    std::sort(m_rows.begin(), m_rows.end());
    RowsChanged();
}

void CShownResultList::RowsChanged()
{
    m_rowOfValid = false;
    ++m_changeCount;
}

int CShownResultList::RowOfLocked(const INTERNAL_IFC::IContainerItem* item)
{
    const int position = m_positions.Find(item);
    if (position < 0)
        return -1;
    if (!m_rowOfValid) {
        m_rowOf.assign(m_found.size(), -1);
        for (size_t r = 0; r < m_rows.size(); ++r)
            m_rowOf[m_rows[r]] = int(r);
        m_rowOfValid = true;
    }
    return m_rowOf[size_t(position)];
}

std::vector<bool> CShownResultList::ShownMatching(const std::function<bool(const ItemPtr&)>& doomed)
{
    std::vector<bool> gone(m_found.size(), false);
    for (uint32_t position : m_rows)
        if (doomed(m_found[position]))
            gone[position] = true;
    return gone;
}

int CShownResultList::RemoveFound(const std::vector<bool>& gone)
{
    const int removed = int(std::count(gone.begin(), gone.end(), true));
    if (!removed)
        return 0;
    // Renumber what stays: positions shift down past each removed result.
    std::vector<uint32_t> renumbered(m_found.size());
    std::vector<ItemPtr> kept;
    std::vector<KeptName> keptNames;
    std::vector<wchar_t> names;
    kept.reserve(m_found.size() - size_t(removed));
    keptNames.reserve(kept.capacity());
    m_positions.Clear();
    for (size_t p = 0; p < m_found.size(); ++p) {
        if (gone[p])
            continue;
        renumbered[p] = uint32_t(kept.size());
        m_positions.Insert(m_found[p].get(), uint32_t(kept.size()));
        kept.push_back(std::move(m_found[p]));
        KeptName name = m_kept[p];
        const wchar_t* chars = m_names.data() + name.start;
        name.start = uint32_t(names.size());
        names.insert(names.end(), chars, chars + name.length);
        keptNames.push_back(name);
    }
    m_found.swap(kept);
    m_kept.swap(keptNames);
    m_names.swap(names);
    std::vector<uint32_t> rows;
    rows.reserve(m_rows.size());
    for (uint32_t position : m_rows)
        if (!gone[position])
            rows.push_back(renumbered[position]);
    m_rows.swap(rows);
    RowsChanged();
    return removed;
}

void CShownResultList::Snapshot(std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    items->clear();
    items->reserve(m_rows.size());
    for (uint32_t position : m_rows)
        items->push_back(m_found[position]);
}

// ---- IResultList over the rows ----

void CShownResultList::Add(const ItemPtr& item)
{
    AddFound({item}, RowTest());
}

bool CShownResultList::Remove(const ItemPtr& item)
{
    Lock lock(m_lock);
    return RemoveAt(RowOfLocked(item.get()));
}

void CShownResultList::Clear()
{
    Lock lock(m_lock);
    m_found.clear();
    m_kept.clear();
    m_names.clear();
    m_positions.Clear();
    m_rows.clear();
    m_rowOf.clear();
    RowsChanged();
}

int CShownResultList::GetCount()
{
    Lock lock(m_lock);
    return int(m_rows.size());
}

HRESULT CShownResultList::GetItemByIndex(int index, ItemPtr* item)
{
    return GetItemAt(index, item) ? S_OK : E_BOUNDS;
}

CShownResultList::ItemPtr CShownResultList::GetItem(int index)
{
    ItemPtr item;
    GetItemAt(index, &item);
    return item;
}

void CShownResultList::Insert(int index, const ItemPtr& item)
{
    Lock lock(m_lock);
    if (!InRange(index)) {
        Add(item);
        return;
    }
    const int position = AppendFound(item);
    if (position < 0)
        return;
    m_rows.insert(m_rows.begin() + index, uint32_t(position));
    RowsChanged();
}

bool CShownResultList::RemoveAt(int index)
{
    Lock lock(m_lock);
    if (!InRange(index))
        return false;
    std::vector<bool> gone(m_found.size(), false);
    gone[m_rows[size_t(index)]] = true;
    return RemoveFound(gone) > 0;
}

void CShownResultList::Reserve(int count)
{
    Lock lock(m_lock);
    if (count > 0) {
        m_found.reserve(size_t(count));
        m_kept.reserve(size_t(count));
        m_rows.reserve(size_t(count));
    }
}

int CShownResultList::Find(int start, bool wrap, const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return -1;
    Lock lock(m_lock);
    const int count = int(m_rows.size());
    start = std::max(0, start);
    for (int row = start; row < count; ++row)
        if (matcher(At(row)))
            return row;
    if (wrap)
        for (int row = 0; row < std::min(start, count); ++row)
            if (matcher(At(row)))
                return row;
    return -1;
}

CShownResultList::ItemPtr CShownResultList::GetPrevious(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = RowOfLocked(item.get());
    return row > 0 ? At(row - 1) : ItemPtr();
}

CShownResultList::ItemPtr CShownResultList::GetNext(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = RowOfLocked(item.get());
    return row >= 0 && InRange(row + 1) ? At(row + 1) : ItemPtr();
}

bool CShownResultList::Contains(const ItemPtr& item)
{
    return IndexOf(item) >= 0;
}

void CShownResultList::AddItems(const std::vector<ItemPtr>& items)
{
    AddFound(items, RowTest());
}

int CShownResultList::RemoveItems(const std::vector<ItemPtr>& items)
{
    Lock lock(m_lock);
    // Found results that the filter hides leave too: the items leave the results.
    std::vector<bool> gone(m_found.size(), false);
    for (const ItemPtr& item : items) {
        const int position = m_positions.Find(item.get());
        if (position >= 0)
            gone[size_t(position)] = true;
    }
    return RemoveFound(gone);
}

void CShownResultList::Sort(const INTERNAL_RESULT_LIST::ItemLess& less)
{
    if (!less)
        return;
    Lock lock(m_lock);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](uint32_t a, uint32_t b) { return less(m_found[a], m_found[b]); });
    RowsChanged();
}

void CShownResultList::Reverse()
{
    Lock lock(m_lock);
    std::reverse(m_rows.begin(), m_rows.end());
    RowsChanged();
}

CShownResultList::ItemPtr CShownResultList::GetFirst()
{
    return GetItem(0);
}

CShownResultList::ItemPtr CShownResultList::GetLast()
{
    Lock lock(m_lock);
    return m_rows.empty() ? ItemPtr() : At(int(m_rows.size()) - 1);
}

bool CShownResultList::GetItemAt(int row, ItemPtr* item)
{
    Lock lock(m_lock);
    if (!InRange(row)) {
        item->reset();
        return false;
    }
    *item = At(row);
    return true;
}

void CShownResultList::Assign(const std::vector<ItemPtr>& items)
{
    Lock lock(m_lock);
    Clear();
    AddItems(items);
}

boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> CShownResultList::Clone()
{
    std::vector<ItemPtr> items;
    Snapshot(&items);
    boost::shared_ptr<IResultList> copy = LINECRAFT::CreateResultList(true);
    copy->AddItems(items);
    return copy;
}

unsigned CShownResultList::GetChangeCount()
{
    Lock lock(m_lock);
    return m_changeCount;
}

int CShownResultList::IndexOfItem(const INTERNAL_IFC::IContainerItem* item)
{
    Lock lock(m_lock);
    return RowOfLocked(item);
}

void CShownResultList::FindIndices(IResultList* subset, std::vector<int>* indices)
{
    std::vector<ItemPtr> items;
    if (subset)
        subset->GetItems(&items);
    Lock lock(m_lock);
    indices->clear();
    indices->reserve(items.size());
    for (const ItemPtr& item : items) {
        const int row = RowOfLocked(item.get());
        if (row >= 0)
            indices->push_back(row);
    }
}

void CShownResultList::GetItems(std::vector<ItemPtr>* items)
{
    Snapshot(items);
}

int CShownResultList::RemoveIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    return RemoveFound(ShownMatching(matcher));
}

int CShownResultList::CountIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    int n = 0;
    for (uint32_t position : m_rows)
        n += matcher(m_found[position]) ? 1 : 0;
    return n;
}

void CShownResultList::Append(IResultList* other)
{
    if (!other)
        return;
    std::vector<ItemPtr> items;
    other->GetItems(&items);
    AddItems(items);
}

void CShownResultList::Truncate(int count)
{
    Lock lock(m_lock);
    count = std::max(0, count);
    std::vector<bool> gone(m_found.size(), false);
    for (size_t r = size_t(count); r < m_rows.size(); ++r)
        gone[m_rows[r]] = true;
    RemoveFound(gone);
}

void CShownResultList::Swap(int first, int second)
{
    Lock lock(m_lock);
    if (!InRange(first) || !InRange(second) || first == second)
        return;
    std::swap(m_rows[size_t(first)], m_rows[size_t(second)]);
    RowsChanged();
}

void CShownResultList::Move(int from, int to)
{
    Lock lock(m_lock);
    if (!InRange(from) || !InRange(to) || from == to)
        return;
    if (from < to)
        std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to + 1);
    else
        std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
    RowsChanged();
}

void CShownResultList::GetRange(int first, int count, std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    items->clear();
    first = std::max(0, first);
    const int size = int(m_rows.size());
    if (count <= 0 || first >= size)
        return;
    const int last = count > size - first ? size : first + count;
    for (int row = first; row < last; ++row)
        items->push_back(At(row));
}

void CShownResultList::ForEach(const std::function<void(const ItemPtr&)>& fn)
{
    std::vector<ItemPtr> items;
    Snapshot(&items);
    for (const ItemPtr& item : items)
        fn(item);
}

} // namespace HOST
