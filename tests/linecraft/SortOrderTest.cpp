/*
 * Checks that a sort order hands back the column type and direction it was created with, and that
 * it counts as sorted unless the type is CT_NONE, whatever the direction.
 */
#include <gtest/gtest.h>
#include "Linecraft.h"

TEST(SortOrderTest, KeepsTypeAndDirection)
{
    struct Case { COLUMN::ColumnType type; bool ascending; bool sorted; };
    const Case cases[] = {
        {COLUMN::CT_NAME, true, true},
        {COLUMN::CT_LOCATION, false, true},
        {COLUMN::CT_SIZE, false, true},
        {COLUMN::CT_HITS, true, true},
        {COLUMN::CT_NONE, true, false},
        {COLUMN::CT_NONE, false, false},
    };
    for (const Case& c : cases) {
        auto order = LINECRAFT::CreateSortOrder(c.type, c.ascending);
        ASSERT_TRUE(order);
        EXPECT_EQ(c.type, order->GetColumnType());
        EXPECT_EQ(c.ascending, order->IsAscending());
        EXPECT_EQ(c.sorted, order->IsSorted()) << "type " << c.type;
    }
}

TEST(SortOrderTest, EachCallMakesItsOwnOrder)
{
    auto first = LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, true);
    auto second = LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, true);
    // Equal arguments still give two separate objects, so the addresses are compared and not the
    // contents.
    EXPECT_NE(first.get(), second.get());
}
