// Arrays, lists and maps: the templates and the named collections.
#include <afx.h>
#include <afxtempl.h>
#include <gtest/gtest.h>
#include <set>

namespace {
// Derives from CObject so that its pointers fit CObList; the default argument also makes it
// default constructible.
struct CItem : public CObject {
    explicit CItem(int n = 0) : m_n(n) {}
    int m_n;
};
}  // namespace

TEST(Collections, ArrayOfStringsGrowsInsertsAndRemoves) {
    // The second parameter is only the type that arguments are passed as. Elements are stored as
    // CString, so each Add copies the text and the loop's local string may go away.
    CArray<CString, LPCTSTR> arr;
    for (int i = 0; i < 1000; ++i) {
        CString s;
        s.Format(L"item %d", i);
        EXPECT_EQ(i, arr.Add(s));
    }
    EXPECT_EQ(1000, arr.GetSize());
    EXPECT_STREQ(L"item 999", arr[999].GetString());
    // Two copies go in at index 1, so the old element 1 moves to index 3.
    arr.InsertAt(1, L"inserted", 2);
    EXPECT_EQ(1002, arr.GetCount());
    EXPECT_STREQ(L"item 0", arr[0].GetString());
    EXPECT_STREQ(L"inserted", arr[2].GetString());
    EXPECT_STREQ(L"item 1", arr[3].GetString());
    // Removes item 0 and both inserted copies, which leaves 1002 - 3 = 999 elements, with item 999
    // last at index 998.
    arr.RemoveAt(0, 3);
    EXPECT_STREQ(L"item 1", arr[0].GetString());
    EXPECT_EQ(999, arr.GetSize());
    // Writing beyond the end enlarges the array to index + 1. The gap from 999 to 1004 is filled
    // with default, empty strings.
    arr.SetAtGrow(1005, L"far");
    EXPECT_EQ(1006, arr.GetSize());
    EXPECT_TRUE(arr[1000].IsEmpty());
    EXPECT_STREQ(L"far", arr[1005].GetString());
    // Adding an element of the array itself while it grows.
    CArray<CString, const CString&> self;
    self.Add(L"first");
    // With a reference as the argument type, self[0] points into the array's own buffer. When Add
    // has to move to a larger buffer, the argument must still be readable at the time it is
    // copied.
    for (int i = 0; i < 100; ++i) self.Add(self[0]);
    EXPECT_STREQ(L"first", self[100].GetString());
    CArray<CString, const CString&> copy;
    copy.Copy(self);
    // Append returns the index of the first element it added, which is the old size of 101, not
    // the new size.
    EXPECT_EQ(101, copy.Append(self));
    EXPECT_EQ(202, copy.GetSize());
    arr.RemoveAll();
    EXPECT_TRUE(arr.IsEmpty());
    EXPECT_THROW(arr.GetAt(0), CException*);
    try { arr.GetAt(0); } catch (CException* e) { e->Delete(); }
}

TEST(Collections, ListKeepsOrderAndPositions) {
    CList<int, int> list;
    list.AddTail(2);
    list.AddTail(3);
    list.AddHead(1);
    // A POSITION refers to a node, not an index, so it stays usable while neighbours are inserted
    // on either side of it.
    POSITION pos3 = list.Find(3);
    ASSERT_NE(nullptr, pos3);
    list.InsertBefore(pos3, 25);
    list.InsertAfter(pos3, 4);
    std::vector<int> forward, backward;
    // GetNext returns the current element and moves p on. p becomes NULL after the last element,
    // which ends the loop.
    for (POSITION p = list.GetHeadPosition(); p;) forward.push_back(list.GetNext(p));
    for (POSITION p = list.GetTailPosition(); p;) backward.push_back(list.GetPrev(p));
    EXPECT_EQ((std::vector<int>{1, 2, 25, 3, 4}), forward);
    EXPECT_EQ((std::vector<int>{4, 3, 25, 2, 1}), backward);
    EXPECT_EQ(25, list.GetAt(list.FindIndex(2)));
    // The indices run from 0 to 4 here, so 5 is just past the end and gives NULL.
    EXPECT_EQ(nullptr, list.FindIndex(5));
    list.RemoveAt(list.Find(25));
    EXPECT_EQ(1, list.RemoveHead());
    EXPECT_EQ(4, list.RemoveTail());
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(nullptr, list.Find(99));
    EXPECT_EQ(2, list.GetHead());
    EXPECT_EQ(3, list.GetTail());

    CStringList names;
    names.AddTail(L"b");
    names.AddHead(L"a");
    EXPECT_NE(nullptr, names.Find(L"b"));
    EXPECT_EQ(nullptr, names.Find(L"B"));
}

TEST(Collections, MapLooksUpRemovesAndIterates) {
    CMap<int, int, CString, LPCTSTR> map;
    for (int i = 0; i < 10000; ++i) {
        CString s;
        s.Format(L"v%d", i);
        // The keys are the multiples of 7 from 0 to 69993, so 3 is certain to be absent.
        map.SetAt(i * 7, s);
    }
    EXPECT_EQ(10000, map.GetCount());
    CString v;
    EXPECT_TRUE(map.Lookup(7 * 1234, v));
    EXPECT_STREQ(L"v1234", v.GetString());
    EXPECT_FALSE(map.Lookup(3, v));
    // Key 7 already exists, so the index operator replaces its value and adds no entry. The count
    // later falls by one only, for key 14.
    map[7] = L"changed";
    EXPECT_TRUE(map.Lookup(7, v));
    EXPECT_STREQ(L"changed", v.GetString());
    EXPECT_TRUE(map.RemoveKey(14));
    EXPECT_FALSE(map.RemoveKey(14));
    EXPECT_EQ(9999, map.GetCount());
    std::set<int> keys;
    POSITION pos = map.GetStartPosition();
    // The order of iteration is not defined. Collecting the keys in a set checks that each is
    // visited once, because a repeated key would leave the set short of 9999.
    while (pos) {
        int k;
        CString value;
        map.GetNextAssoc(pos, k, value);
        keys.insert(k);
    }
    EXPECT_EQ(9999u, keys.size());
    EXPECT_EQ(0u, keys.count(14));
    int pairs = 0;
    for (const auto* p = map.PGetFirstAssoc(); p; p = map.PGetNextAssoc(p)) ++pairs;
    EXPECT_EQ(9999, pairs);
    map.RemoveAll();
    EXPECT_EQ(nullptr, map.GetStartPosition());
}

TEST(Collections, StringKeyedMapsCompareText) {
    CMapStringToPtr map;
    int a = 1, b = 2;
    map.SetAt(L"alpha", &a);
    CString key(L"beta");
    map[key] = &b;
    void* p = NULL;
    // The key is joined at run time and has its own buffer, so the lookup succeeds only if the
    // text is compared and not the pointer.
    EXPECT_TRUE(map.Lookup(CString(L"alp") + L"ha", p));
    EXPECT_EQ(&a, p);
    EXPECT_FALSE(map.Lookup(L"ALPHA", p));
    EXPECT_TRUE(map.Lookup(L"beta", p));
    EXPECT_EQ(&b, p);
    CMapStringToString strings;
    strings[L"k"] = L"v";
    CString out;
    EXPECT_TRUE(strings.Lookup(L"k", out));
    EXPECT_STREQ(L"v", out.GetString());
    CMap<CString, const CString&, int, int> byRef;
    // The temporary is passed by reference but stored as a CString, so the entry outlives it.
    byRef[CString(L"x")] = 5;
    int n = 0;
    EXPECT_TRUE(byRef.Lookup(CString(L"x"), n));
    EXPECT_EQ(5, n);
}

TEST(Collections, TypedPointerWrappers) {
    // The wrapper only adds casts around CObList. It does not own the items, which is why stack
    // objects can be listed.
    CTypedPtrList<CObList, CItem*> items;
    CItem one(1), two(2);
    items.AddTail(&one);
    items.AddTail(&two);
    int sum = 0;
    for (POSITION p = items.GetHeadPosition(); p;) sum += items.GetNext(p)->m_n;
    EXPECT_EQ(3, sum);
    CTypedPtrArray<CPtrArray, CItem*> arr;
    arr.Add(&two);
    EXPECT_EQ(2, arr[0]->m_n);
    CTypedPtrMap<CMapStringToPtr, CString, CItem*> map;
    map.SetAt(L"one", &one);
    CItem* found = NULL;
    EXPECT_TRUE(map.Lookup(L"one", found));
    EXPECT_EQ(&one, found);
    POSITION pos = map.GetStartPosition();
    CString k;
    CItem* v = NULL;
    map.GetNextAssoc(pos, k, v);
    EXPECT_STREQ(L"one", k.GetString());
    EXPECT_EQ(&one, v);
    CStringArray sa;
    sa.Add(L"x");
    sa.Add(CString(L"y"));
    EXPECT_EQ(2, sa.GetSize());
    EXPECT_TRUE(sa.IsKindOf(RUNTIME_CLASS(CStringArray)));
    CDWordArray dw;
    // Elements added by SetSize start at zero.
    dw.SetSize(3);
    EXPECT_EQ(0u, dw[2]);
}
