#pragma once
// The host's result list: every result of a search in the order found, and the rows shown of them (filtered
// and sorted) kept as positions in that order. Filtering, sorting and clearing the filter move integers, not
// shared pointers; an item's row is found through an index of positions kept as items arrive. Each result's
// name is found once, as it arrives: where the item keeps it for its life (the search's own results), else as
// a copy. A filter on names then reads characters, without visiting the items' faces or making a string of each.
// (A rename gives an item a new name; the list filters and sorts by the one it arrived with.)
#include <windows.h>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include "ResultList.h"

namespace INTERNAL_IFC {
class IWorkProgress;
}

namespace HOST {

// What the rows of a column are ordered by.
struct SortColumn {
    enum Kind {
        // The kept names, letter case ignored and digits by value.
        BY_NAME,
        // The rows' folder texts, compared as names are.
        BY_LOCATION,
        // A number of each item, read on several threads at once (plain getters only).
        BY_NUMBER,
        // A text of each item, read on one thread, compared as names are.
        BY_TEXT,
    };
    Kind kind = BY_NAME;
    std::function<uint64_t(INTERNAL_IFC::IContainerItem* item, INTERNAL_IFC::IContainerItemAttributes* attributes)>
        number;
    std::function<void(const INTERNAL_RESULT_LIST::ItemPtr& item, CString* text)> text;
};

// The rows in a new order, made while the UI goes on, for the rows as they were at a change count.
struct PreparedOrder {
    unsigned changeCount = 0;
    // Positions in the found order, ascending.
    std::vector<uint32_t> rows;
    // Where each run of rows that compare equal begins.
    std::vector<bool> runStarts;
};

// Open-addressed table of positions in the found order, looked up by the item's address: four bytes a slot, the
// item itself read from the found results.
class CItemPositions {
public:
    explicit CItemPositions(const std::vector<INTERNAL_RESULT_LIST::ItemPtr>& items) : m_items(items) {}
    void Clear();
    // Room for count items without growing.
    void Reserve(size_t count);
    // The found result at position joins; false (nothing changed) when its item is there already.
    bool Insert(uint32_t position);
    // -1 when absent.
    int Find(const void* item) const;
    // Brings the slot of an item that will be inserted soon into the cache.
    void Prefetch(const void* item) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Slot(item)]);
    }

private:
    size_t Slot(const void* item) const;
    void Rehash(size_t slots);

    static constexpr uint32_t kEmpty = UINT32_MAX;
    const std::vector<INTERNAL_RESULT_LIST::ItemPtr>& m_items;
    std::vector<uint32_t> m_slots;
    size_t m_used = 0;
};

// Open-addressed table of the folder numbers of containers, looked up by the container's address.
class CContainerIndex {
public:
    void Clear();
    // -1 when absent.
    int Find(const void* container) const;
    void Insert(const void* container, uint32_t folder);

private:
    struct Entry {
        const void* container;
        uint32_t folder;
    };
    size_t Slot(const void* container) const;
    std::vector<Entry> m_slots;
    size_t m_used = 0;
};

class CShownResultList : public INTERNAL_RESULT_LIST::IResultList {
public:
    typedef INTERNAL_RESULT_LIST::ItemPtr ItemPtr;
    // Whether an item is shown, given its name as kept. Called while the list is locked.
    typedef std::function<bool(const ItemPtr& item, const wchar_t* name, size_t length)> RowTest;
    // What the list keeps of a result, read once as it arrives: its name (the name column's text), its folder
    // (the container when the item's location is the container's text, so that the rows of one folder share it,
    // else the location text itself) and its attributes.
    struct RowFacts {
        // The name as characters of the item's own (when nameChars is set), else as a text.
        const wchar_t* nameChars = nullptr;
        size_t nameLength = 0;
        // The item's characters stay readable and unchanged while it lives: they need no copy.
        bool nameLasts = false;
        CString name, folderText;
        // The container: the item's own pointer when it gives one (no copy), else a copy.
        const boost::shared_ptr<INTERNAL_IFC::IContainer>* sharedContainer = nullptr;
        boost::shared_ptr<INTERNAL_IFC::IContainer> container;
        INTERNAL_IFC::IContainerItemAttributes* attributes = nullptr;
        const boost::shared_ptr<INTERNAL_IFC::IContainer>& Container() const
        {
            return sharedContainer ? *sharedContainer : container;
        }
    };
    typedef std::function<void(const ItemPtr& item, RowFacts* facts)> RowReader;

    explicit CShownResultList(const RowReader& readRow) : m_readRow(readRow), m_positions(m_found) {}

    // The rows ordered by the column, ascending, rows that compare equal in their present order, into order;
    // the rows themselves stay. Keys are made on several threads. S_FALSE when the progress is cancelled.
    HRESULT PrepareOrder(const SortColumn& column, INTERNAL_IFC::IWorkProgress* progress, PreparedOrder* order);
    // The rows take the prepared order, or its reverse with equal rows kept in order; false (nothing changed)
    // when the rows changed after it was made.
    bool ApplyOrder(PreparedOrder&& order, bool ascending);
    // Whether the rows are as the last order applied left them.
    bool IsAsOrdered();
    // The rows as ordered last, the other way round (equal rows kept in order); false when they changed since.
    bool ReverseOrdered();

    // Results found so far, shown or not.
    int GetFoundCount();
    // New results join the found ones; those that pass the test (all of them without one) join the rows.
    void AddFound(const std::vector<ItemPtr>& items, const RowTest& test);
    // The rows become the found results that pass the test (all without one), in the order found. S_FALSE
    // with the rows unchanged when the progress is cancelled.
    HRESULT ShowMatching(const RowTest& test, INTERNAL_IFC::IWorkProgress* progress);
    // The rows shown go back to the order found.
    void ShowInFoundOrder();

    // IResultList, over the rows shown. An item that leaves the rows leaves the results; one added joins them.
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
    int GetTotalCount() override { return GetCount(); }
    bool IsEmpty() override { return GetCount() == 0; }
    void Sort(const INTERNAL_RESULT_LIST::ItemLess& less) override;
    void Reverse() override;
    bool IsUnique() override { return true; }
    ItemPtr GetFirst() override;
    ItemPtr GetLast() override;
    bool GetItemAt(int row, ItemPtr* item) override;
    void Assign(const std::vector<ItemPtr>& items) override;
    boost::shared_ptr<IResultList> Clone() override;
    unsigned GetChangeCount() override;
    int IndexOf(const ItemPtr& item) override { return IndexOfItem(item.get()); }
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
    // Recursive: matchers and sorters called under the lock may ask the list again.
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // Under the lock.
    bool InRange(int row) const { return row >= 0 && size_t(row) < m_rows.size(); }
    const ItemPtr& At(int row) const { return m_found[m_rows[size_t(row)]]; }
    // The position of a new item in the found order, or -1 when the list holds it already.
    int AppendFound(const ItemPtr& item);
    int RowOfLocked(const INTERNAL_IFC::IContainerItem* item);
    void RowsChanged();
    // A mark for each found position: those of the rows shown whose items the predicate names.
    std::vector<bool> ShownMatching(const std::function<bool(const ItemPtr&)>& doomed);
    // The marked found results leave the results (and the rows); returns how many.
    int RemoveFound(const std::vector<bool>& gone);
    void Snapshot(std::vector<ItemPtr>* items);
    // Reads what is kept of the found result just appended.
    void KeepFacts(size_t position);
    uint32_t FolderOf(RowFacts& facts);
    // The rows in the order of a rank of each (equal ranks in their present order); the runs of equal ranks.
    void OrderByRank(const std::vector<uint32_t>& rankOfRow, uint32_t ranks, PreparedOrder* order);
    void SetOrdered(std::vector<bool>&& runStarts);

    // A found result's name: the item's own characters, or a copy in m_nameCopies.
    // Ended by a zero (a name holds none): eight bytes a row.
    struct KeptName {
        const wchar_t* chars;
        size_t Length() const { return wcslen(chars); }
    };
    const wchar_t* CopyName(const wchar_t* chars, size_t length);

    // A folder that rows share: its container (kept, so that its address is not taken by another) and its text.
    struct Folder {
        boost::shared_ptr<INTERNAL_IFC::IContainer> container;
        std::wstring text;
    };

    const RowReader m_readRow;
    std::recursive_mutex m_lock;
    std::vector<ItemPtr> m_found;
    std::vector<KeptName> m_kept;
    // Copies of the names that the items do not keep, in blocks that never move.
    std::vector<std::unique_ptr<wchar_t[]>> m_nameCopies;
    wchar_t* m_nameCopyFree = nullptr;
    size_t m_nameCopyLeft = 0;
    // The folder of each found result, an index in m_folders.
    std::vector<uint32_t> m_folderOf;
    // The kind of each found result, an index in m_kinds: a byte a row where a pointer to its attributes took
    // eight (the items of one type hold their attributes at one place).
    struct Kind {
        const std::type_info* type;
        ptrdiff_t attributesAt;
        bool hasAttributes;
    };
    static constexpr uint8_t kAskedKind = 255;
    std::vector<uint8_t> m_kindOf;
    std::vector<Kind> m_kinds;
    uint8_t KindOf(const ItemPtr& item, INTERNAL_IFC::IContainerItemAttributes* attributes);
    INTERNAL_IFC::IContainerItemAttributes* AttributesAt(size_t position) const;
    std::vector<Folder> m_folders;
    CContainerIndex m_folderOfContainer;
    std::unordered_map<std::wstring, uint32_t> m_folderOfText;
    CItemPositions m_positions;
    // The rows shown: positions in m_found.
    std::vector<uint32_t> m_rows;
    // The row of each found position (-1: not shown); rebuilt on the first look-up after the rows changed.
    std::vector<int> m_rowOf;
    bool m_rowOfValid = false;
    unsigned m_changeCount = 0;
    // The rows as the last order left them (at that change count): where each run of equal rows begins.
    std::vector<bool> m_runStarts;
    unsigned m_orderedAt = 0;
    bool m_ordered = false;
};

} // namespace HOST
