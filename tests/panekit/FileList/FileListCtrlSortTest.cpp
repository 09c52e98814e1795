// Sorting the grid over the host's document from its header: the selected rows and the focused row follow their
// items through a sort, the second click that turns the order round, and a sort by another column.
#include <gtest/gtest.h>
#include "FileListGridFixture.h"

#include "Linecraft.h"
#include <algorithm>

using namespace GridFixture;

TEST(FileListCtrlSort, SelectionAndFocusFollowTheirItems)
{
    CListFixture list(SyntheticResults(300));
    CFileListCtrl* grid = list.grid;
    grid->SelectRange(3, 5);
    grid->SetCurSel(CBCGPGridItemID(250, -1), CBCGPGridCtrl::SM_ADD_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid->SetFocusedItem(4);
    grid->PublishSelection();
    std::vector<ItemPtr> chosen;
    for (int row : {3, 4, 5, 250})
        chosen.push_back(list.Rows()->GetItem(row));
    const ItemPtr focused = chosen[1];

    // Each step as the header's click asks for it: size (its first direction), size again (turned round),
    // name, then name again.
    for (COLUMN::ColumnType type : {COLUMN::CT_SIZE, COLUMN::CT_SIZE, COLUMN::CT_NAME, COLUMN::CT_NAME}) {
        SCOPED_TRACE(testing::Message() << "column " << int(type));
        const std::vector<ItemPtr> before = [&] {
            std::vector<ItemPtr> rows;
            list.Rows()->GetItems(&rows);
            return rows;
        }();
        boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
        grid->SortByColumn(&order, type);
        ASSERT_TRUE(order);
        ASSERT_EQ(type, order->GetColumnType());
        std::vector<ItemPtr> after;
        list.Rows()->GetItems(&after);
        EXPECT_NE(before, after) << "the rows moved";

        std::vector<int> expected;
        for (const ItemPtr& item : chosen)
            expected.push_back(list.Rows()->IndexOf(item));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, list.SelectedRows());
        EXPECT_EQ(list.Rows()->IndexOf(focused), grid->GetSelectionMark());
        EXPECT_EQ(4, list.host->GetSelectedCount());
    }
}
