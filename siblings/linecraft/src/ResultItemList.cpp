/*
 * Keeps shared items in row order behind one lock, with a hash index that maps an item's address
 * to its row. Lookups go through IndexOfLocked, which rebuilds the index when m_indexValid is
 * false, so code that shifts rows must not leave it marked valid. Helpers ending in Locked expect
 * the caller to hold m_lock. Several public methods call others while holding it, so the lock must
 * be recursive. Items are the same only when their addresses are, not when their contents match.
 */
#include "ResultItemList.h"
#include <algorithm>

namespace LINECRAFT {

// In a unique list the lookup comes first; a refused item leaves the rows and the change count as
// they were.
void CResultItemList::AppendLocked(const ItemPtr& item)
{
    if (m_unique && IndexOfLocked(item.get()) >= 0)
        return;
    m_items.push_back(item);
    // Appending keeps the index valid: the new row is only recorded when the item is not already there.
    if (m_indexValid)
        m_index.emplace(item.get(), static_cast<int>(m_items.size()) - 1);
    ++m_changeCount;
}

// Gives the first row of the item, or -1. emplace keeps an existing key, so the rows A, B, A put A
// at 0 and B at 1.
int CResultItemList::IndexOfLocked(const INTERNAL_IFC::IContainerItem* item)
{
    if (!m_indexValid) {
        m_index.clear();
        m_index.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i)
            m_index.emplace(m_items[i].get(), static_cast<int>(i));
        m_indexValid = true;
    }
    auto found = m_index.find(item);
    return found == m_index.end() ? -1 : found->second;
}

// The copied pointers keep the items alive, so a caller can walk them without the lock even if the
// list changes meanwhile.
void CResultItemList::Snapshot(std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    *items = m_items;
}

void CResultItemList::Add(const ItemPtr& item)
{
    Lock lock(m_lock);
    AppendLocked(item);
}

// Removes the first occurrence only; an absent item reaches RemoveAt as -1 and gives false.
bool CResultItemList::Remove(const ItemPtr& item)
{
    Lock lock(m_lock);
    return RemoveAt(IndexOfLocked(item.get()));
}

void CResultItemList::Clear()
{
    Lock lock(m_lock);
    m_items.clear();
    m_index.clear();
    // An empty map describes an empty list exactly, so no rebuild is needed.
    m_indexValid = true;
    ++m_changeCount;
}

int CResultItemList::GetCount()
{
    Lock lock(m_lock);
    return static_cast<int>(m_items.size());
}

HRESULT CResultItemList::GetItemByIndex(int index, ItemPtr* item)
{
    return GetItemAt(index, item) ? S_OK : E_BOUNDS;
}

CResultItemList::ItemPtr CResultItemList::GetItem(int index)
{
    ItemPtr item;
    GetItemAt(index, &item);
    return item;
}

void CResultItemList::Insert(int index, const ItemPtr& item)
{
    Lock lock(m_lock);
    // An index out of range is no error here: the item goes to the end.
    if (!InRange(index)) {
        AppendLocked(item);
        return;
    }
    if (m_unique && IndexOfLocked(item.get()) >= 0)
        return;
    m_items.insert(m_items.begin() + index, item);
    Changed();
}

bool CResultItemList::RemoveAt(int index)
{
    Lock lock(m_lock);
    if (!InRange(index))
        return false;
    m_items.erase(m_items.begin() + index);
    Changed();
    return true;
}

void CResultItemList::Reserve(int count)
{
    Lock lock(m_lock);
    if (count > 0)
        m_items.reserve(static_cast<size_t>(count));
}

// With 5 rows, start 3 and wrap, the rows are tried in the order 3, 4, 0, 1, 2. The matcher runs
// under the lock.
int CResultItemList::Find(int start, bool wrap, const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return -1;
    Lock lock(m_lock);
    const int count = static_cast<int>(m_items.size());
    if (start < 0)
        start = 0;
    for (int row = start; row < count; ++row)
        if (matcher(m_items[row]))
            return row;
    if (wrap)
        for (int row = 0; row < std::min(start, count); ++row)
            if (matcher(m_items[row]))
                return row;
    return -1;
}

CResultItemList::ItemPtr CResultItemList::GetPrevious(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = IndexOfLocked(item.get());
    return row > 0 ? m_items[row - 1] : ItemPtr();
}

CResultItemList::ItemPtr CResultItemList::GetNext(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = IndexOfLocked(item.get());
    return row >= 0 && InRange(row + 1) ? m_items[row + 1] : ItemPtr();
}

bool CResultItemList::Contains(const ItemPtr& item)
{
    return IndexOf(item) >= 0;
}

void CResultItemList::AddItems(const std::vector<ItemPtr>& items)
{
    Lock lock(m_lock);
    m_items.reserve(m_items.size() + items.size());
    for (const ItemPtr& item : items)
        AppendLocked(item);
}

// Removes every row that holds one of the items, unlike Remove. The map serves as a set; its
// values are not read.
int CResultItemList::RemoveItems(const std::vector<ItemPtr>& items)
{
    std::unordered_map<const INTERNAL_IFC::IContainerItem*, int> doomed;
    for (const ItemPtr& item : items)
        doomed.emplace(item.get(), 0);
    return RemoveIf([&doomed](const ItemPtr& item) { return doomed.count(item.get()) != 0; });
}

int CResultItemList::GetTotalCount()
{
    return GetCount();
}

bool CResultItemList::IsEmpty()
{
    return GetCount() == 0;
}

void CResultItemList::Sort(const INTERNAL_RESULT_LIST::ItemLess& less)
{
    if (!less)
        return;
    Lock lock(m_lock);
    // Stable, so items that compare equal keep the order of an earlier sort.
    std::stable_sort(m_items.begin(), m_items.end(), less);
    Changed();
}

void CResultItemList::Reverse()
{
    Lock lock(m_lock);
    std::reverse(m_items.begin(), m_items.end());
    Changed();
}

CResultItemList::ItemPtr CResultItemList::GetFirst()
{
    return GetItem(0);
}

CResultItemList::ItemPtr CResultItemList::GetLast()
{
    Lock lock(m_lock);
    return m_items.empty() ? ItemPtr() : m_items.back();
}

bool CResultItemList::GetItemAt(int row, ItemPtr* item)
{
    Lock lock(m_lock);
    if (!InRange(row)) {
        item->reset();
        return false;
    }
    *item = m_items[row];
    return true;
}

void CResultItemList::Assign(const std::vector<ItemPtr>& items)
{
    // Held across both calls, so other threads do not see the list empty in between.
    Lock lock(m_lock);
    Clear();
    AddItems(items);
}

boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> CResultItemList::Clone()
{
    auto copy = boost::shared_ptr<CResultItemList>(new CResultItemList(m_unique));
    Snapshot(&copy->m_items);
    // The rows were filled in without AppendLocked, so the copy's index knows nothing of them yet.
    copy->m_indexValid = false;
    return copy;
}

unsigned CResultItemList::GetChangeCount()
{
    Lock lock(m_lock);
    return m_changeCount;
}

int CResultItemList::IndexOf(const ItemPtr& item)
{
    return IndexOfItem(item.get());
}

int CResultItemList::IndexOfItem(const INTERNAL_IFC::IContainerItem* item)
{
    Lock lock(m_lock);
    return IndexOfLocked(item);
}

// The subset is read before this list is locked, so this method does not hold both locks at once.
// Rows come in the subset's order, and absent items are left out.
void CResultItemList::FindIndices(IResultList* subset, std::vector<int>* indices)
{
    std::vector<ItemPtr> items;
    if (subset)
        subset->GetItems(&items);
    Lock lock(m_lock);
    indices->clear();
    indices->reserve(items.size());
    for (const ItemPtr& item : items) {
        const int row = IndexOfLocked(item.get());
        if (row >= 0)
            indices->push_back(row);
    }
}

void CResultItemList::GetItems(std::vector<ItemPtr>* items)
{
    Snapshot(items);
}

int CResultItemList::RemoveIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    auto kept = std::stable_partition(m_items.begin(), m_items.end(),
                                      [&matcher](const ItemPtr& item) { return !matcher(item); });
    const int removed = static_cast<int>(m_items.end() - kept);
    if (removed > 0) {
        m_items.erase(kept, m_items.end());
        Changed();
    }
    return removed;
}

int CResultItemList::CountIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), matcher));
}

void CResultItemList::Append(IResultList* other)
{
    if (!other)
        return;
    // The items are copied out first, so a list can be appended to itself.
    std::vector<ItemPtr> items;
    other->GetItems(&items);
    AddItems(items);
}

void CResultItemList::Truncate(int count)
{
    Lock lock(m_lock);
    if (count < 0)
        count = 0;
    if (count < static_cast<int>(m_items.size())) {
        m_items.resize(static_cast<size_t>(count));
        Changed();
    }
}

void CResultItemList::Swap(int first, int second)
{
    Lock lock(m_lock);
    if (!InRange(first) || !InRange(second) || first == second)
        return;
    std::swap(m_items[first], m_items[second]);
    Changed();
}

// The item ends at row to, and the rows between shift by one. With A, B, C, D, moving 0 to 2 gives
// B, C, A, D; moving 2 to 0 gives C, A, B, D.
void CResultItemList::Move(int from, int to)
{
    Lock lock(m_lock);
    if (!InRange(from) || !InRange(to) || from == to)
        return;
    if (from < to)
        std::rotate(m_items.begin() + from, m_items.begin() + from + 1, m_items.begin() + to + 1);
    else
        std::rotate(m_items.begin() + to, m_items.begin() + from, m_items.begin() + from + 1);
    Changed();
}

void CResultItemList::GetRange(int first, int count, std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    items->clear();
    if (first < 0)
        first = 0;
    const int size = static_cast<int>(m_items.size());
    if (count <= 0 || first >= size)
        return;
    // Comparing with size - first avoids overflow in first + count. With 10 rows, first 8 and
    // count 5, last is 10.
    const int last = count > size - first ? size : first + count;
    items->assign(m_items.begin() + first, m_items.begin() + last);
}

// fn runs on a snapshot without the lock, so it may change the list; the walk does not see those
// changes.
void CResultItemList::ForEach(const std::function<void(const ItemPtr&)>& fn)
{
    std::vector<ItemPtr> items;
    Snapshot(&items);
    for (const ItemPtr& item : items)
        fn(item);
}

} // namespace LINECRAFT
