/*
 * Exercises a list of text lines: lookup by file line number, walking by line object, hit totals,
 * the completeness flag, the name line and the link to an item. Helpers build lines with a chosen
 * number of hits, and the tests add them to a fresh list and read results back mostly through
 * out-parameters. Several lines may share one number, so a lookup by number gives a list, while
 * positions and neighbours go by object identity.
 */
#include <gtest/gtest.h>
#include "FakeItem.h"
#include "Linecraft.h"

namespace {

CTextLineHitPtr MakeHit(int start, int length)
{
    CTextLineHitPtr hit(boost::shared_ptr<CTextLineHit>(new CTextLineHit()));
    hit->m_start = start;
    hit->m_length = length;
    return hit;
}

ITextLineList::LinePtr MakeLine(int number, int hits)
{
    // The hits go in at 0, 2, 4 and so on, each one character long, so they never touch or
    // overlap.
    CTextLineHitList<CTextLineHitPtr> list;
    for (int i = 0; i < hits; ++i)
        list.push_back(MakeHit(i * 2, 1));
    return LINECRAFT::CreateTextLine(number, 0, L"line", 0, 0, &list);
}

} // namespace

TEST(TextLineListTest, LinesByNumberAndHitTotals)
{
    auto list = LINECRAFT::CreateTextLineList();
    auto first = MakeLine(3, 2);
    auto wrappedPart = MakeLine(3, 1);   // a second text line of file line 3
    auto later = MakeLine(10, 4);
    list->Add(first);
    list->Add(wrappedPart);
    list->Add(later);
    list->Add(ITextLineList::LinePtr());  // ignored

    // Three and not four, since the null line was dropped.
    EXPECT_EQ(3, list->GetCount());
    EXPECT_EQ(3, list->GetLineCount());
    // 2 + 1 + 4 hits; the two lines that share number 3 both count.
    EXPECT_EQ(7, list->GetHitCount());
    EXPECT_TRUE(list->HasLine(3));
    EXPECT_TRUE(list->HasLine(10));
    EXPECT_FALSE(list->HasLine(4));

    boost::shared_ptr<ITextLineList> atThree;
    list->GetLinesAt(&atThree, 3);
    ASSERT_TRUE(atThree);
    ASSERT_EQ(2, atThree->GetCount());
    ITextLineList::LinePtr line;
    // Lines with the same number keep the order they were added in, so index 1 is the second one.
    atThree->GetAt(&line, 1);
    EXPECT_EQ(wrappedPart, line);
    boost::shared_ptr<ITextLineList> none;
    list->GetLinesAt(&none, 4);
    // No match gives an empty list and not null, so callers can use the result without a check.
    ASSERT_TRUE(none);
    EXPECT_EQ(0, none->GetCount());

    std::vector<int> numbers;
    list->GetLineNumbers(&numbers);
    // Number 3 appears once although two lines carry it.
    EXPECT_EQ((std::vector<int>{3, 10}), numbers);

    list->Clear();
    EXPECT_EQ(0, list->GetHitCount());
    EXPECT_FALSE(list->HasLine(3));
}

TEST(TextLineListTest, WalkingTheListByLineObject)
{
    auto list = LINECRAFT::CreateTextLineList();
    auto a = MakeLine(1, 0), b = MakeLine(2, 0), c = MakeLine(3, 0);
    // Added as 3, 1, 2, so that sorting has something to change.
    list->Add(c);
    list->Add(a);
    list->Add(b);
    // The same number in another object is not in the list: lines are told apart by identity.
    auto twin = MakeLine(2, 0);
    EXPECT_TRUE(list->Contains(b));
    EXPECT_FALSE(list->Contains(twin));
    EXPECT_EQ(-1, list->IndexOf(twin));

    list->SortByLineNumber();
    EXPECT_EQ(0, list->IndexOf(a));
    EXPECT_EQ(2, list->IndexOf(c));

    ITextLineList::LinePtr line;
    list->GetFirst(&line);
    EXPECT_EQ(a, line);
    list->GetLast(&line);
    EXPECT_EQ(c, line);
    list->GetNext(&line, a);
    EXPECT_EQ(b, line);
    list->GetPrevious(&line, b);
    EXPECT_EQ(a, line);
    list->GetNext(&line, c);
    // Stepping past either end clears the pointer and does not leave the previous line in it.
    EXPECT_FALSE(line);
    list->GetPrevious(&line, a);
    EXPECT_FALSE(line);
    // Set to a real line first, so the null below must come from the call.
    line = a;
    list->GetNext(&line, twin);
    EXPECT_FALSE(line);

    line = a;
    EXPECT_EQ(E_BOUNDS, list->GetAt(&line, 3));
    EXPECT_FALSE(line);
    EXPECT_EQ(E_BOUNDS, list->GetAt(&line, -1));
    // The valid indexes are 0 to 2: both 3 and -1 gave E_BOUNDS above.
    EXPECT_EQ(S_OK, list->GetAt(&line, 2));
    EXPECT_EQ(c, line);

    auto empty = LINECRAFT::CreateTextLineList();
    empty->GetFirst(&line);
    EXPECT_FALSE(line);
    empty->GetLast(&line);
    EXPECT_FALSE(line);
}

TEST(TextLineListTest, CompletenessAndTheNameLine)
{
    auto list = LINECRAFT::CreateTextLineList();
    EXPECT_TRUE(list->IsComplete());
    list->SetComplete(false);
    EXPECT_FALSE(list->IsComplete());

    EXPECT_FALSE(list->HasNameLine());
    auto name = LINECRAFT::CreateTextLine(-99, -1, L"report.txt", -1, 0, nullptr);
    list->SetNameLine(name);
    EXPECT_TRUE(list->HasNameLine());
    ITextLineList::LinePtr line;
    list->GetNameLine(&line);
    EXPECT_EQ(name, line);
    // The name line is not one of the lines.
    EXPECT_EQ(0, list->GetCount());
}

TEST(TextLineListTest, TheItemItBelongsToIsNotKeptAliveByTheList)
{
    auto list = LINECRAFT::CreateTextLineList();
    EXPECT_FALSE(list->GetItem());
    auto item = MakeItem(7);
    // The list gives the item back while someone else holds it; the reset below drops the test's
    // own reference.
    list->SetItem(item);
    EXPECT_EQ(item, list->GetItem());
    list->Add(MakeLine(1, 1));
    EXPECT_EQ(1, list->GetCount()) << "Add keeps working at its new place";
    item.reset();
    EXPECT_FALSE(list->GetItem()) << "the item holds its list, not the other way round";
}
