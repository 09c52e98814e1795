// The list actions over the host's own document and the results of a real search: a file opens where it is
// and an archive entry through its extracted copy; the entry cannot be deleted, cut or renamed, the file goes.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "FileListGridFixture.h"
#include "HostDocument.h"
#include "ListActionsFixture.h"
#include "SearchSession.h"
#include "TestSupport.h"
#include "TestTree.h"

using namespace ListActionsTest;
using TestSupport::ModalDriver;

namespace {

class BaseFileListCtrlHost : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        tree.reset(new TESTTREE::CTempTree(L"listhost"));
        file = tree->Write(L"notes.txt", "a needle here\n");
        archive = tree->Write(L"pack.zip", TESTTREE::MakeZip({{"inner/entry.txt", "needle in the archive\n"}}));
        host = boost::make_shared<HOST::CHostDocument>(config);
        SearchForNeedles();
        ASSERT_EQ(2, host->GetResultList()->GetCount());
        list.reset(new CFakeList(host.get(), host.get()));
        actions.reset(new CBaseFileListCtrl(list.get()));
        list->actions = actions.get();
    }
    // The host's document filled by a real search of the tree for "needle".
    void SearchForNeedles()
    {
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = tree->Root();
        options.text = L"needle";
        std::wstring error;
        ASSERT_TRUE(session.Start(options, config, error)) << error;
        session.Wait();
    }
    void TearDown() override
    {
        actions.reset();
        list.reset();
        host.reset();
        tree.reset();
    }
    // The row of the result whose name is name.
    int RowOf(const wchar_t* name)
    {
        INTERNAL_RESULT_LIST::IResultList* rows = host->GetResultList();
        for (int row = 0; row < rows->GetCount(); ++row) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(rows->GetItem(row).get());
            if (attributes && attributes->GetName() == name)
                return row;
        }
        return -1;
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    std::unique_ptr<TESTTREE::CTempTree> tree;
    std::wstring file, archive;
    boost::shared_ptr<HOST::CHostDocument> host;
    std::unique_ptr<CFakeList> list;
    std::unique_ptr<CBaseFileListCtrl> actions;
};

TEST_F(BaseFileListCtrlHost, AFileOpensWhereItIsAndAnEntryThroughItsExtractedCopy)
{
    COpenRecorder shell;
    const int fileRow = RowOf(L"notes.txt"), entryRow = RowOf(L"entry.txt");
    ASSERT_GE(fileRow, 0);
    ASSERT_GE(entryRow, 0);
    list->Select({fileRow, entryRow});
    EXPECT_EQ(S_OK, actions->OpenSelectedItems());
    const std::vector<CString>& opened = COpenRecorder::Opened();
    ASSERT_EQ(2u, opened.size());
    const CString& entryCopy = opened[fileRow < entryRow ? 1 : 0];
    EXPECT_EQ(CString(file.c_str()), opened[fileRow < entryRow ? 0 : 1]);
    EXPECT_EQ(L"entry.txt", entryCopy.Mid(entryCopy.ReverseFind(L'\\') + 1));
    EXPECT_NE(0, entryCopy.CompareNoCase(CString(archive.c_str())));
}

TEST_F(BaseFileListCtrlHost, TheEntryStaysAndTheFileGoesWhenTheOthersAreDeleted)
{
    const int entryRow = RowOf(L"entry.txt");
    list->Select({0, 1});
    CEnableRecorder cut;
    actions->OnUpdateCut(&cut);
    EXPECT_FALSE(cut.enabled) << "an archive entry cannot be cut";
    CEnableRecorder rename;
    list->Select({entryRow});
    actions->OnUpdateRename(&rename);
    EXPECT_FALSE(rename.enabled);

    list->Select({0, 1});
    ModalDriver driver(3000);
    driver.Expect(L"", ModalDriver::Press(IDYES));
    for (int i = 0; i < 3; ++i)
        driver.Expect(L"", ModalDriver::Press(IDYES));
    actions->DeleteItems(true);
    ASSERT_FALSE(driver.Seen().empty());
    EXPECT_NE(std::wstring::npos, driver.Seen()[0].AllText().find(L"Some of the selected items cannot be deleted."));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(archive.c_str()));
    ASSERT_EQ(1, host->GetResultList()->GetCount()) << "only the deleted file leaves the results";
    EXPECT_EQ(0, RowOf(L"entry.txt"));
}

// After a shell menu the host keeps every result whose file is still there: a file that the menu's command
// deleted leaves, a file beside it and an archive entry stay.
TEST_F(BaseFileListCtrlHost, AfterAShellMenuOnlyTheItemsWhoseFilesAreGoneLeave)
{
    tree->Write(L"kept.txt", "another needle\n");
    SearchForNeedles();
    ASSERT_EQ(3, host->GetResultList()->GetCount());

    CFakeMenuScope menu;
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) { ::DeleteFileW(file.c_str()); };
    list->Select({0, 1, 2});
    actions->ShowContextMenu(CPoint(100, 100));
    ASSERT_EQ(1u, menu->shownAt.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_EQ(2, host->GetResultList()->GetCount());
    EXPECT_EQ(-1, RowOf(L"notes.txt"));
    EXPECT_GE(RowOf(L"kept.txt"), 0);
    EXPECT_GE(RowOf(L"entry.txt"), 0);
}

// After a shell menu whose command removed a selected file, the grid shows the rows that are left and the host
// holds the grid's selection of them: the removed row is gone from both, the other selected row stays selected.
TEST_F(BaseFileListCtrlHost, AfterAShellMenuTheGridsRowsAndTheHostsSelectionAgree)
{
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"})
        tree->Write(name, "one more needle\n");
    SearchForNeedles();
    std::vector<ItemPtr> found;
    for (int row = 0; row < host->GetResultList()->GetCount(); ++row)
        found.push_back(host->GetResultList()->GetItem(row));
    GridFixture::CListFixture grid(found);
    ASSERT_TRUE(grid.created);
    const int count = grid.grid->GetRowCount();
    ASSERT_EQ(6, count);
    auto rowOf = [&](const wchar_t* name) {
        INTERNAL_RESULT_LIST::IResultList* rows = grid.host->GetResultList();
        for (int row = 0; row < rows->GetCount(); ++row) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(rows->GetItem(row).get());
            if (attributes && attributes->GetName() == name)
                return row;
        }
        return -1;
    };
    const int b = rowOf(L"b.txt"), c = rowOf(L"c.txt");
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    grid.grid->SelectItem(b);
    grid.grid->SetCurSel(CBCGPGridItemID(c, -1), CBCGPGridCtrl::SM_ADD_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid.grid->SetFocusedItem(b);
    grid.grid->PublishSelection();
    ASSERT_EQ(2, grid.host->GetSelectedCount());

    CFakeMenuScope menu;
    const std::wstring gone = tree->Root() + L"\\b.txt";
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) { ::DeleteFileW(gone.c_str()); };
    grid.grid->SendMessage(WM_CONTEXTMENU, (WPARAM)grid.grid->GetSafeHwnd(), MAKELPARAM(-1, -1));
    ASSERT_EQ(1u, menu->shownAt.size());
    ASSERT_EQ(count - 1, grid.host->GetResultList()->GetCount());
    EXPECT_EQ(count - 1, grid.grid->GetRowCount());
    std::vector<INTERNAL_IFC::IContainerItem*> shown;
    grid.grid->GetSelectedItems(shown);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(grid.host->GetResultList()->GetItem(rowOf(L"c.txt")).get(), shown[0]);
    ASSERT_EQ(1, grid.host->GetSelectedCount());
    EXPECT_EQ(shown[0], grid.host->GetSelectedResultList()->GetItem(0).get());
    EXPECT_EQ(1, grid.grid->GetSelectedCount());
}

} // namespace
