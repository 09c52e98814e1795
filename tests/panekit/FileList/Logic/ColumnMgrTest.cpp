// The column manager: the active list kept up to date from the provider, lookups, display order and the
// settings broadcast.
#include <gtest/gtest.h>
#include <functional>
#include "ColumnFixture.h"

using namespace ColumnTest;
using ColumnVector = INTERNAL_IFC::ICustomListColumnMgr::ColumnVector;

namespace {
// Reduces the columns to their type ids in list order, so a whole active list can be compared with
// one expected vector.
std::vector<COLUMN::ColumnType> Types(const ColumnVector& columns)
{
    std::vector<COLUMN::ColumnType> types;
    for (const auto& column : columns)
        types.push_back(column->GetType());
    return types;
}
} // namespace

TEST(ColumnMgr, RefreshAppendsRemovesAndReplacesInPlace)
{
    // The positions differ from the order of the vector: In Folder has position 1 but stands last.
    // The first refresh must keep the provider's order, Name, Size, In Folder, and leave out Hits,
    // which is inactive.
    std::vector<ColumnPtr> all = {MakeColumn(COLUMN::CT_NAME, L"Name", 0), MakeColumn(COLUMN::CT_SIZE, L"Size", 2),
                                  MakeColumn(COLUMN::CT_HITS, L"Hits", 3, false),
                                  MakeColumn(COLUMN::CT_LOCATION, L"In Folder", 1)};
    CCustomListColumnMgr manager(ProviderOver(all));
    manager.Refresh(nullptr, nullptr);
    ColumnVector active;
    EXPECT_EQ(3, manager.GetActiveColumns(&active));
    EXPECT_EQ((std::vector<COLUMN::ColumnType>{COLUMN::CT_NAME, COLUMN::CT_SIZE, COLUMN::CT_LOCATION}), Types(active));

    // Hits becomes active, Size inactive, and the provider hands a new Name object.
    all[2]->active = true;
    all[1]->active = false;
    // Holding the old object keeps it alive after the slot is overwritten, so the pointer check
    // below compares two live columns.
    ColumnPtr oldName = all[0];
    all[0] = MakeColumn(COLUMN::CT_NAME, L"Name", 0);
    ColumnVector added, removed;
    manager.Refresh(&added, &removed);
    manager.GetActiveColumns(&active);
    // Hits is appended at the end, although the provider lists it before In Folder. In Folder
    // moves up into the place Size left.
    EXPECT_EQ((std::vector<COLUMN::ColumnType>{COLUMN::CT_NAME, COLUMN::CT_LOCATION, COLUMN::CT_HITS}), Types(active));
    EXPECT_EQ((std::vector<COLUMN::ColumnType>{COLUMN::CT_HITS}), Types(added));
    EXPECT_EQ((std::vector<COLUMN::ColumnType>{COLUMN::CT_SIZE}), Types(removed));
    // The replaced column sits in its old place, in neither vector.
    EXPECT_EQ(all[0].get(), manager.GetAt(0));
    EXPECT_NE(oldName.get(), manager.GetAt(0));

    // A refresh with nothing changed reports nothing.
    added.clear();
    // Emptied first, so the checks below depend only on this refresh, whether or not Refresh
    // clears its output vectors.
    removed.clear();
    manager.Refresh(&added, &removed);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
}

TEST(ColumnMgr, LookupsAndPositionOrder)
{
    std::vector<ColumnPtr> all = {MakeColumn(COLUMN::CT_NAME, L"Name", 2), MakeColumn(COLUMN::CT_SIZE, L"Size", 0),
                                  MakeColumn(COLUMN::CT_MODIFIED, L"Modified", 1),
                                  MakeColumn(COLUMN::CT_TYPE, L"Type", 5, false)};
    CCustomListColumnMgr manager(ProviderOver(all));
    manager.Refresh(nullptr, nullptr);

    struct Case {
        COLUMN::ColumnType type;
        int index;
    };
    // Type is known to the provider but inactive, and Filler is not provided at all. Both must
    // give -1 and a null column.
    for (const Case& c : {Case{COLUMN::CT_NAME, 0}, Case{COLUMN::CT_SIZE, 1}, Case{COLUMN::CT_MODIFIED, 2},
                          Case{COLUMN::CT_TYPE, -1}, Case{COLUMN::CT_FILLER, -1}}) {
        EXPECT_EQ(c.index, manager.IndexOfId(c.type)) << c.type;
        EXPECT_EQ(c.index < 0 ? nullptr : manager.GetAt(c.index), manager.FindById(c.type)) << c.type;
    }
    EXPECT_EQ(nullptr, manager.GetAt(-1));
    // Three columns are active, so 3 is the first index past the end.
    EXPECT_EQ(nullptr, manager.GetAt(3));

    // Five stale entries show that the call replaces the vector's contents and size instead of
    // appending.
    std::vector<int> ids = {7, 7, 7, 7, 7};
    manager.GetColumnIdsInPositionOrder(ids);
    // The active positions are Name 2, Size 0 and Modified 1. Sorted by position, the active
    // indexes are therefore 1, 2, 0.
    EXPECT_EQ((std::vector<int>{1, 2, 0}), ids);

    // Equal positions: both columns stay active and both appear once.
    all[2]->position = 0;
    // No refresh comes between: the new position is read from the column object that the test and
    // the manager share.
    manager.GetColumnIdsInPositionOrder(ids);
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(0, ids.back());
    // Size and Modified now tie at position 0, so indexes 1 and 2 may come in either order. Their
    // sum is 3 both ways.
    EXPECT_EQ(3, ids[0] + ids[1]);

    // Asking for a copy into the manager's own list changes nothing.
    ColumnVector all2;
    // The count includes the inactive Type column.
    EXPECT_EQ(4, manager.GetAllColumns(&all2));
}

TEST(ColumnMgr, BroadcastAndResetReachEveryAvailableColumn)
{
    std::vector<ColumnPtr> all = {MakeColumn(COLUMN::CT_NAME, L"Name", 0),
                                  MakeColumn(COLUMN::CT_HITS, L"Hits", 1, false)};
    CCustomListColumnMgr manager(ProviderOver(all));
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    manager.BroadcastValue(config);
    manager.ResetColumns();
    for (const auto& column : all) {
        // The inactive Hits column must be reached too, exactly once, even though the manager was
        // never refreshed.
        EXPECT_EQ(1u, column->savedTo.size()) << CT2A(column->name).m_psz;
        EXPECT_EQ(-1, column->autoWidth) << CT2A(column->name).m_psz;
    }
}

TEST(ColumnMgr, WithoutAProviderEveryProviderCallThrows)
{
    CCustomListColumnMgr manager;
    ColumnVector columns;
    EXPECT_THROW(manager.GetAllColumns(&columns), std::bad_function_call);
    EXPECT_THROW(manager.Refresh(nullptr, nullptr), std::bad_function_call);
    EXPECT_THROW(manager.BroadcastValue(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>()), std::bad_function_call);
    EXPECT_THROW(manager.ResetColumns(), std::bad_function_call);
    // These two read only the active list, which is still empty, so they answer without a
    // provider.
    EXPECT_EQ(0, manager.GetActiveColumns(&columns));
    EXPECT_EQ(-1, manager.IndexOfId(COLUMN::CT_NAME));
}
