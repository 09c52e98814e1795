#pragma once
#include <mutex>
#include <unordered_map>
#include <vector>
#include "ResultList.h"

namespace LINECRAFT {

// The items in row order under one lock. Row lookups by item go through an index of first rows that is
// kept up to date while items are only appended and rebuilt on the next lookup after any other change, so
// a million-row list answers IndexOf without a scan.
class CResultItemList : public INTERNAL_RESULT_LIST::IResultList
{
public:
    typedef INTERNAL_RESULT_LIST::ItemPtr ItemPtr;

    explicit CResultItemList(bool unique) : m_unique(unique) {}

    void Add(const ItemPtr& item) override;
    bool Remove(const ItemPtr& item) override;
    void Clear() override;
    int GetCount() override;
    HRESULT GetItemByIndex(int index, ItemPtr* item) override;
    ItemPtr GetItem(int index) override;
    void Insert(int index, const ItemPtr& item) override;
    bool RemoveAt(int index) override;
    void Reserve(int count) override;
    int Find(int start, bool wrap, const INTERNAL_RESULT_LIST::ItemMatcher& matcher) override;
    ItemPtr GetPrevious(const ItemPtr& item) override;
    ItemPtr GetNext(const ItemPtr& item) override;
    bool Contains(const ItemPtr& item) override;
    void AddItems(const std::vector<ItemPtr>& items) override;
    int RemoveItems(const std::vector<ItemPtr>& items) override;
    int GetTotalCount() override;
    bool IsEmpty() override;
    void Sort(const INTERNAL_RESULT_LIST::ItemLess& less) override;
    void Reverse() override;
    bool IsUnique() override { return m_unique; }
    ItemPtr GetFirst() override;
    ItemPtr GetLast() override;
    bool GetItemAt(int row, ItemPtr* item) override;
    void Assign(const std::vector<ItemPtr>& items) override;
    boost::shared_ptr<IResultList> Clone() override;
    unsigned GetChangeCount() override;
    int IndexOf(const ItemPtr& item) override;
    int IndexOfItem(const INTERNAL_IFC::IContainerItem* item) override;
    void FindIndices(IResultList* subset, std::vector<int>* indices) override;
    void GetItems(std::vector<ItemPtr>* items) override;
    int RemoveIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher) override;
    int CountIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher) override;
    void Append(IResultList* other) override;
    void Truncate(int count) override;
    void Swap(int first, int second) override;
    void Move(int from, int to) override;
    void GetRange(int first, int count, std::vector<ItemPtr>* items) override;
    void ForEach(const std::function<void(const ItemPtr&)>& fn) override;

private:
    typedef std::lock_guard<std::recursive_mutex> Lock;

    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    // Under the lock.
    int IndexOfLocked(const INTERNAL_IFC::IContainerItem* item);
    void AppendLocked(const ItemPtr& item);
    void Changed() { m_indexValid = false; ++m_changeCount; }
    void Snapshot(std::vector<ItemPtr>* items);

    // Recursive: matchers and sorters called under the lock may ask the list again.
    std::recursive_mutex m_lock;
    std::vector<ItemPtr> m_items;
    std::unordered_map<const INTERNAL_IFC::IContainerItem*, int> m_index;
    bool m_indexValid = true;
    unsigned m_changeCount = 0;
    const bool m_unique;
};

} // namespace LINECRAFT
