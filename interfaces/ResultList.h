#pragma once
// An ordered list of result items: the shown results of a search, a selection, the items of a report.
// Safe from any thread: a search adds to it on its workers while the UI thread reads. Rows are indices.
#include <functional>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"

namespace INTERNAL_RESULT_LIST {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
typedef std::function<bool(const ItemPtr&)> ItemMatcher;
// Strict weak order: true when the first item goes before the second.
typedef std::function<bool(const ItemPtr&, const ItemPtr&)> ItemLess;

class IResultList
{
public:
    virtual ~IResultList() {}
    // Appends; a list made unique ignores an item it already holds.
    virtual void Add(const ItemPtr& item) = 0;
    // False when the item was not in the list.
    virtual bool Remove(const ItemPtr& item) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    // S_OK with the item, E_BOUNDS (empty item) for an index outside the list.
    virtual HRESULT GetItemByIndex(int index, ItemPtr* item) = 0;
    // Empty for an index outside the list.
    virtual ItemPtr GetItem(int index) = 0;
    // Inserts before index; an index outside the list appends.
    virtual void Insert(int index, const ItemPtr& item) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void Reserve(int count) = 0;
    // The first row from start on whose item matches; with wrap the search goes on from row 0 up to start.
    // -1 when none matches.
    virtual int Find(int start, bool wrap, const ItemMatcher& matcher) = 0;
    // The item before or after the given one; empty at the ends and for an item not in the list.
    virtual ItemPtr GetPrevious(const ItemPtr& item) = 0;
    virtual ItemPtr GetNext(const ItemPtr& item) = 0;
    virtual bool Contains(const ItemPtr& item) = 0;
    virtual void AddItems(const std::vector<ItemPtr>& items) = 0;
    // Returns how many were removed.
    virtual int RemoveItems(const std::vector<ItemPtr>& items) = 0;
    // The number of items; positive when the list is not empty.
    virtual int GetTotalCount() = 0;
    virtual bool IsEmpty() = 0;
    // Stable: items that compare equal keep their order.
    virtual void Sort(const ItemLess& less) = 0;
    virtual void Reverse() = 0;
    virtual bool IsUnique() = 0;
    virtual ItemPtr GetFirst() = 0;
    virtual ItemPtr GetLast() = 0;
    // False (and an empty item) for a row outside the list.
    virtual bool GetItemAt(int row, ItemPtr* item) = 0;
    // Replaces the whole list.
    virtual void Assign(const std::vector<ItemPtr>& items) = 0;
    virtual boost::shared_ptr<IResultList> Clone() = 0;
    // Grows with every change of the list.
    virtual unsigned GetChangeCount() = 0;
    // -1 when absent.
    virtual int IndexOf(const ItemPtr& item) = 0;
    virtual int IndexOfItem(const INTERNAL_IFC::IContainerItem* item) = 0;
    // The rows of the subset's items in this list, in the subset's order; items not in this list are skipped.
    virtual void FindIndices(IResultList* subset, std::vector<int>* indices) = 0;
    virtual void GetItems(std::vector<ItemPtr>* items) = 0;
    virtual int RemoveIf(const ItemMatcher& matcher) = 0;
    virtual int CountIf(const ItemMatcher& matcher) = 0;
    virtual void Append(IResultList* other) = 0;
    // Keeps the first count items.
    virtual void Truncate(int count) = 0;
    virtual void Swap(int first, int second) = 0;
    // Moves the item at from so that it stands at to.
    virtual void Move(int from, int to) = 0;
    // Up to count items from row first on.
    virtual void GetRange(int first, int count, std::vector<ItemPtr>* items) = 0;
    // Calls fn for each item in row order, on a snapshot: fn may change the list.
    virtual void ForEach(const std::function<void(const ItemPtr&)>& fn) = 0;

    // The viewer's name for GetCount.
    int GetItemCount() { return GetCount(); }
};

} // namespace INTERNAL_RESULT_LIST
