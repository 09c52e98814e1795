/*
 * Tests the result list through its interface: rows and lookups after each kind of change,
 * uniqueness, searching, ranges, copies and use from several threads. Most tests fill a list with
 * items keyed 0, 1, 2 and so on, keep the same pointers at hand, and compare either the row of an
 * item or the whole order of keys. Lookups are repeated after each change because IndexOf has to
 * give the current row, not one remembered from before.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "FakeItem.h"
#include "Linecraft.h"

using INTERNAL_RESULT_LIST::IResultList;
using INTERNAL_RESULT_LIST::ItemPtr;

namespace {

// Reads the whole order in one call, so a test can compare it with a list of numbers.
std::vector<int> Keys(IResultList& list)
{
    std::vector<ItemPtr> items;
    list.GetItems(&items);
    std::vector<int> keys;
    for (const ItemPtr& item : items)
        keys.push_back(KeyOf(item));
    return keys;
}

// A list of the items with keys 0 .. count-1, and the items themselves.
boost::shared_ptr<IResultList> MakeList(int count, std::vector<ItemPtr>* items, bool unique = false)
{
    auto list = LINECRAFT::CreateResultList(unique);
    for (int i = 0; i < count; ++i) {
        // The caller keeps the pointers, as lookups take the item itself and not its key.
        items->push_back(MakeItem(i));
        list->Add(items->back());
    }
    return list;
}

} // namespace

TEST(ResultListTest, RowsOfItemsFollowEveryKindOfChange)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(6, &items);
    EXPECT_EQ(5, list->IndexOf(items[5]));

    // Item 5 is now in rows 0 and 6, and the lookup gives the lower one. Removing row 0 takes away
    // only that entry, so the lookup has to fall back to the other.
    list->Insert(0, items[5]);          // 5 0 1 2 3 4 5
    EXPECT_EQ(0, list->IndexOf(items[5]));
    EXPECT_EQ(1, list->IndexOf(items[0]));
    list->RemoveAt(0);                  // 0 1 2 3 4 5
    list->Remove(items[2]);             // 0 1 3 4 5
    EXPECT_EQ(2, list->IndexOfItem(items[3].get()));
    list->Reverse();                    // 5 4 3 1 0
    EXPECT_EQ(4, list->IndexOf(items[0]));
    list->Move(4, 1);                   // 5 0 4 3 1
    EXPECT_EQ((std::vector<int>{5, 0, 4, 3, 1}), Keys(*list));
    EXPECT_EQ(1, list->IndexOf(items[0]));
    // The target row counts after the item is taken out: without 5 the list is 0 4 3 1, and
    // putting it in at row 3 gives 0 4 3 5 1.
    list->Move(0, 3);                   // 0 4 3 5 1
    EXPECT_EQ((std::vector<int>{0, 4, 3, 5, 1}), Keys(*list));
    list->Swap(0, 4);                   // 1 4 3 5 0
    EXPECT_EQ(0, list->IndexOf(items[1]));
    list->Sort([](const ItemPtr& a, const ItemPtr& b) { return KeyOf(a) < KeyOf(b); });
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5}), Keys(*list));
    EXPECT_EQ(3, list->IndexOf(items[4]));
    // Keeps rows 0 and 1. Item 4 goes now, while item 2 was removed further up and must not have
    // come back.
    list->Truncate(2);
    EXPECT_EQ(-1, list->IndexOf(items[4]));
    EXPECT_EQ(-1, list->IndexOf(items[2]));
    list->Clear();
    EXPECT_EQ(-1, list->IndexOf(items[0]));
    EXPECT_TRUE(list->IsEmpty());
}

TEST(ResultListTest, UniqueListIgnoresItemsItHolds)
{
    auto item = MakeItem(1);
    for (bool unique : {false, true}) {
        auto list = LINECRAFT::CreateResultList(unique);
        list->Add(item);
        list->Add(MakeItem(2));
        list->Add(item);
        list->Insert(0, item);
        list->AddItems({item, MakeItem(3)});
        EXPECT_EQ(unique, list->IsUnique());
        // The plain list takes 1, 2, 1, the inserted 1, and then 1 and 3, which makes 6. The
        // unique one keeps 1, 2 and 3.
        EXPECT_EQ(unique ? 3 : 6, list->GetCount()) << "unique " << unique;
        // With duplicates the row of an item is its first row.
        EXPECT_EQ(0, list->IndexOf(item));
    }
}

TEST(ResultListTest, FindFromStartWithAndWithoutWrap)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(10, &items);
    auto even = [](const ItemPtr& item) { return KeyOf(item) % 2 == 0; };
    auto seven = [](const ItemPtr& item) { return KeyOf(item) == 7; };
    auto three = [](const ItemPtr& item) { return KeyOf(item) == 3; };
    struct Case { int start; bool wrap; INTERNAL_RESULT_LIST::ItemMatcher matcher; int row; };
    // The start row itself is tested first. From 9, the even search finds nothing without wrapping
    // and row 0 with it. A negative start counts as row 0, one past the end finds something only
    // by wrapping, and an empty matcher matches nothing.
    const Case cases[] = {
        {0, false, even, 0},  {3, false, even, 4},  {9, false, even, -1}, {9, true, even, 0},
        {-5, false, seven, 7}, {8, false, seven, -1}, {8, true, seven, 7}, {4, true, three, 3},
        {20, false, three, -1}, {20, true, three, 3}, {0, true, INTERNAL_RESULT_LIST::ItemMatcher(), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.row, list->Find(c.start, c.wrap, c.matcher)) << "start " << c.start << " wrap " << c.wrap;
    }
}

TEST(ResultListTest, NeighboursAndRowsOutsideTheList)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(3, &items);
    EXPECT_EQ(1, KeyOf(list->GetNext(items[0])));
    EXPECT_EQ(1, KeyOf(list->GetPrevious(items[2])));
    EXPECT_FALSE(list->GetPrevious(items[0]));
    EXPECT_FALSE(list->GetNext(items[2]));
    auto stranger = MakeItem(9);
    EXPECT_FALSE(list->GetNext(stranger));
    EXPECT_FALSE(list->GetPrevious(stranger));
    EXPECT_FALSE(list->Contains(stranger));
    EXPECT_EQ(0, KeyOf(list->GetFirst()));
    EXPECT_EQ(2, KeyOf(list->GetLast()));

    for (int row : {-1, 3, 1000}) {
        // Filled beforehand, so the checks show that a failed call clears the pointer instead of
        // leaving the old item in it.
        ItemPtr item = items[0];
        EXPECT_EQ(E_BOUNDS, list->GetItemByIndex(row, &item));
        EXPECT_FALSE(item);
        item = items[0];
        EXPECT_FALSE(list->GetItemAt(row, &item));
        EXPECT_FALSE(item);
        EXPECT_FALSE(list->GetItem(row));
    }
    ItemPtr item;
    EXPECT_EQ(S_OK, list->GetItemByIndex(2, &item));
    EXPECT_EQ(2, KeyOf(item));

    auto empty = LINECRAFT::CreateResultList(false);
    EXPECT_FALSE(empty->GetFirst());
    EXPECT_FALSE(empty->GetLast());
    EXPECT_EQ(0, empty->GetTotalCount());
    EXPECT_EQ(0, empty->GetItemCount());
}

TEST(ResultListTest, SortKeepsTheOrderOfEqualItems)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(20, &items);
    // Sorted by key % 3: equal classes keep their rising keys.
    list->Sort([](const ItemPtr& a, const ItemPtr& b) { return KeyOf(a) % 3 < KeyOf(b) % 3; });
    std::vector<int> keys = Keys(*list);
    // The order should be 0, 3, 6 up to 18, then 1, 4 and so on. Comparing neighbours is enough:
    // the class never falls, and within a class the key rises.
    for (size_t i = 1; i < keys.size(); ++i) {
        ASSERT_LE(keys[i - 1] % 3, keys[i] % 3);
        if (keys[i - 1] % 3 == keys[i] % 3) {
            EXPECT_LT(keys[i - 1], keys[i]);
        }
    }
}

TEST(ResultListTest, SubsetsRemovalAndRanges)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(8, &items);

    auto subset = LINECRAFT::CreateResultList(false);
    // Key 42 is not in the list and yields no row. The rows follow the order of the subset, not of
    // the list, and replace the 99 already in the vector.
    subset->AddItems({items[6], MakeItem(42), items[1], items[3]});
    std::vector<int> rows{99};
    list->FindIndices(subset.get(), &rows);
    EXPECT_EQ((std::vector<int>{6, 1, 3}), rows);
    list->FindIndices(list.get(), &rows);
    EXPECT_EQ(8u, rows.size());

    EXPECT_EQ(3, list->CountIf([](const ItemPtr& item) { return KeyOf(item) > 4; }));
    // The result counts the entries that were really removed, so the unknown 77 adds nothing to
    // it.
    EXPECT_EQ(2, list->RemoveItems({items[2], items[5], MakeItem(77)}));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 6, 7}), Keys(*list));
    EXPECT_EQ(3, list->RemoveIf([](const ItemPtr& item) { return KeyOf(item) % 2 == 0; }));
    EXPECT_EQ((std::vector<int>{1, 3, 7}), Keys(*list));
    EXPECT_EQ(2, list->IndexOf(items[7]));

    struct Case { int first; int count; std::vector<int> keys; };
    // A first row below 0 is moved to 0 and the count stays as it is, so -3 with a count of 1
    // still gives one item. A count that runs past the end is cut off, and a first row at the end
    // gives nothing.
    const Case cases[] = {{0, 2, {1, 3}}, {1, 10, {3, 7}}, {-3, 1, {1}}, {3, 1, {}}, {0, 0, {}}};
    for (const Case& c : cases) {
        std::vector<ItemPtr> range;
        list->GetRange(c.first, c.count, &range);
        std::vector<int> keys;
        for (const ItemPtr& item : range)
            keys.push_back(KeyOf(item));
        EXPECT_EQ(c.keys, keys) << "first " << c.first << " count " << c.count;
    }
}

TEST(ResultListTest, CloneAndAppendAreIndependentCopies)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(3, &items, true);
    auto copy = list->Clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsUnique());
    // Shows that the two lists share no storage: the original keeps its 3 items, while item 1
    // moves up to row 0 in the copy.
    copy->RemoveAt(0);
    EXPECT_EQ(3, list->GetCount());
    EXPECT_EQ(0, copy->IndexOf(items[1]));

    // Appending the original to the unique copy adds only what the copy lacks.
    copy->Append(list.get());
    EXPECT_EQ((std::vector<int>{1, 2, 0}), Keys(*copy));

    // Only a rise is checked, as the size of the step is not part of the rule.
    const unsigned before = list->GetChangeCount();
    list->Add(MakeItem(5));
    EXPECT_GT(list->GetChangeCount(), before);
    list->Assign({items[2]});
    EXPECT_EQ((std::vector<int>{2}), Keys(*list));
}

TEST(ResultListTest, ForEachWorksOnASnapshotThatTheCallbackMayChange)
{
    std::vector<ItemPtr> items;
    auto list = MakeList(4, &items);
    std::vector<int> seen;
    // The callback adds to the list being walked. It sees only the 4 items from the start, and the
    // 4 it adds bring the count to 8; a walk over the live rows would go on meeting new items.
    list->ForEach([&](const ItemPtr& item) {
        seen.push_back(KeyOf(item));
        list->Add(MakeItem(100 + KeyOf(item)));
    });
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), seen);
    EXPECT_EQ(8, list->GetCount());
}

TEST(ResultListTest, ItemsAddedFromSeveralThreadsWhileTheUiReads)
{
    auto list = LINECRAFT::CreateResultList(false);
    const int perThread = 5000;
    std::vector<std::thread> workers;
    // Sized before the threads start, so it never moves, and each worker fills only its own
    // element without a lock.
    std::vector<std::vector<ItemPtr>> made(4);
    std::atomic<int> finished{0};
    for (int t = 0; t < 4; ++t) {
        // The index is copied because the loop variable changes while the thread runs; the rest is
        // shared by reference.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                made[t].push_back(MakeItem(t * perThread + i));
                list->Add(made[t].back());
            }
            ++finished;
        });
    }
    // The reader sees a growing list whose rows are always consistent, until every worker is done.
    int lastCount = 0;
    // Both conditions are needed: the last worker may finish after the count was taken, and then
    // one more pass has to see all 20000 items.
    while (finished < 4 || lastCount < 4 * perThread) {
        const int count = list->GetCount();
        ASSERT_GE(count, lastCount);
        if (count > 0) {
            // Items are only added at the end, so the row stays valid and keeps its item even if
            // the list grows between the calls.
            ItemPtr last = list->GetItem(count - 1);
            ASSERT_TRUE(last);
            ASSERT_EQ(count - 1, list->IndexOf(last));
        }
        lastCount = count;
        if (count < 4 * perThread)
            std::this_thread::yield();
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const auto& own : made) {
        // Each thread's items stand in the order it added them.
        int previous = -1;
        for (const ItemPtr& item : own) {
            const int row = list->IndexOf(item);
            // Items of different threads may be mixed, so the rows of one thread need only rise,
            // not follow each other directly.
            ASSERT_GT(row, previous);
            previous = row;
        }
    }
}

TEST(ResultListTest, RowLookupsInALargeListStayExactAfterASort)
{
    const int count = 200000;
    std::vector<ItemPtr> items;
    auto list = MakeList(count, &items);
    EXPECT_EQ(count - 1, list->IndexOf(items.back()));
    // Turns the order around, so each item changes its row and the rows looked up before the sort
    // are out of date. Key 0 goes to row 199999 and key 199999 to row 0.
    list->Sort([](const ItemPtr& a, const ItemPtr& b) { return KeyOf(a) > KeyOf(b); });
    for (int key : {0, 1, count / 2, count - 1})
        EXPECT_EQ(count - 1 - key, list->IndexOf(items[key]));
}
