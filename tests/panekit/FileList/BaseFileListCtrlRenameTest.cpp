// Renaming a result in place: the rename may start only for one modifiable item; at its end the file on disk
// and the row follow a valid new name, while a name that exists, an invalid name, an empty name or an edit
// cancelled with Escape change nothing.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "AppMessages.h"
#include "ListActionsFixture.h"
#include "TempTreeUtil.h"
#include "TestSupport.h"

using namespace ListActionsTest;

namespace {

// Drives the rename handlers of the list actions directly with hand-built notification structures,
// so no user input is needed. Each test starts with two real files in a temporary folder and two
// matching rows, 0 for report.txt and 1 for taken.txt, both backed by the same container. EndEdit
// plays the end of an in-place edit, while other tests call RenameItem, BeginRename or the begin
// handler themselves. Outcomes are then read from the disk, the row's item, the container's record
// of renames and the notification result.
class BaseFileListCtrlRename : public testing::Test {
protected:
    BaseFileListCtrlRename() : tree(L"listrename"), folder(boost::make_shared<CDiskContainer>(tree.Folder(L"files")))
    {
        tree.File(L"files\\report.txt");
        tree.File(L"files\\taken.txt");
        report = fixture.Add(folder, L"report.txt");
        taken = fixture.Add(folder, L"taken.txt");
    }
    static bool Exists(const std::wstring& path) { return TempTree::CTree::Exists(path); }
    std::wstring PathOf(const std::wstring& name) { return tree.root + L"\\files\\" + name; }

    // Ends an in-place edit of row with text in a label buffer of size characters; returns the result.
    LRESULT EndEdit(int row, const wchar_t* text, std::vector<wchar_t>& buffer, int size = 64)
    {
        // Zero-filling the whole buffer and copying at most size - 1 characters keeps the text
        // terminated, since wcsncpy adds no terminator when it cuts.
        buffer.assign(size, L'\0');
        if (text)
            wcsncpy(buffer.data(), text, size - 1);
        NMLVDISPINFOW info = {};
        info.item.iItem = row;
        // A list view reports an abandoned edit with a null text pointer, which a null text
        // argument reproduces here.
        info.item.pszText = text ? buffer.data() : nullptr;
        info.item.cchTextMax = size;
        // Starts as neither TRUE nor 0, so a handler that forgets to set the result fails both
        // kinds of expectation.
        LRESULT result = -1;
        fixture.actions.OnEndLabelEdit(&info, &result);
        return result;
    }

    // Declaration order matters: folder is built from tree, and the items are added to fixture, so
    // tree must be constructed first and is destroyed last.
    TempTree::CTree tree;
    boost::shared_ptr<CDiskContainer> folder;
    CListActions fixture;
    ItemPtr report, taken;
};

TEST_F(BaseFileListCtrlRename, AValidNameRenamesTheFileAndTheRowAndPublishesTheSelection)
{
    fixture.list.Select({0});
    // Only the increase is checked, so publications made by the setup or by the selection do not
    // count.
    int published = fixture.document.publications;
    std::vector<wchar_t> buffer;
    EXPECT_EQ(TRUE, EndEdit(0, L"renamed.txt", buffer));
    EXPECT_FALSE(Exists(PathOf(L"report.txt")));
    EXPECT_TRUE(Exists(PathOf(L"renamed.txt")));
    auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(fixture.Rows().at(0).get());
    EXPECT_EQ(CString(L"renamed.txt"), attributes->GetName());
    EXPECT_EQ(published + 1, fixture.document.publications);
    EXPECT_STREQ(L"renamed.txt", buffer.data());
}

TEST_F(BaseFileListCtrlRename, ANameThatExistsFailsAndLeavesBothFiles)
{
    std::vector<wchar_t> buffer;
    EXPECT_EQ(0, EndEdit(0, L"taken.txt", buffer));
    EXPECT_TRUE(Exists(PathOf(L"report.txt")));
    EXPECT_TRUE(Exists(PathOf(L"taken.txt")));
    EXPECT_EQ(CString(L"report.txt"), static_cast<ResultFixture::CItem*>(report.get())->name);
    CString finalName;
    // The notification result only says 0; the direct call shows that a real error code lies
    // behind it.
    EXPECT_TRUE(FAILED(fixture.actions.RenameItem(0, L"taken.txt", &finalName)));
}

TEST_F(BaseFileListCtrlRename, InvalidNamesAreRefusedWithoutAskingTheContainer)
{
    for (const wchar_t* name : {L"a\\b", L"a/b", L"a*", L"<a", L"a>", L"c:x", L"\"a\"", L"what?", L"a|b"}) {
        CString finalName;
        EXPECT_EQ(E_FAIL, fixture.actions.RenameItem(0, name, &finalName)) << name;
        std::vector<wchar_t> buffer;
        EXPECT_EQ(0, EndEdit(0, name, buffer)) << name;
    }
    EXPECT_TRUE(folder->renames.empty());
    EXPECT_TRUE(Exists(PathOf(L"report.txt")));
}

TEST_F(BaseFileListCtrlRename, AnEmptyNameOrARowWithoutItemDoesNothing)
{
    CString finalName;
    // Nothing to do counts as success, unlike the E_FAIL for an invalid name. Row 7 below lies
    // past the two existing rows.
    EXPECT_EQ(S_OK, fixture.actions.RenameItem(0, L"", &finalName));
    EXPECT_EQ(S_OK, fixture.actions.RenameItem(7, L"other.txt", &finalName));
    EXPECT_TRUE(folder->renames.empty());
    std::vector<wchar_t> buffer;
    EXPECT_EQ(0, EndEdit(0, nullptr, buffer));
    EXPECT_EQ(0, EndEdit(-1, L"other.txt", buffer));
    EXPECT_TRUE(folder->renames.empty());
}

TEST_F(BaseFileListCtrlRename, TheLabelShowsTheNameTheContainerGaveCutToItsBuffer)
{
    folder->adjust = [](const CString& name) { return CString(L"Adjusted ") + name; };
    std::vector<wchar_t> buffer;
    EXPECT_EQ(TRUE, EndEdit(0, L"new.txt", buffer));
    EXPECT_STREQ(L"Adjusted new.txt", buffer.data());
    // Six characters leave room for five and the terminator, so "Adjusted b.txt" becomes "Adjus".
    // The file still gets its full name; only the label is cut.
    EXPECT_EQ(TRUE, EndEdit(1, L"b.txt", buffer, 6));
    EXPECT_STREQ(L"Adjus", buffer.data());
}

TEST_F(BaseFileListCtrlRename, AnEditCancelledWithEscapeRenamesNothing)
{
    // The text passed below is valid and not null, so this flag alone must stop the rename.
    fixture.actions.m_bAcceptLabelEdit = false;
    std::vector<wchar_t> buffer;
    EXPECT_EQ(0, EndEdit(0, L"renamed.txt", buffer));
    EXPECT_TRUE(Exists(PathOf(L"report.txt")));
    EXPECT_TRUE(folder->renames.empty());

    // A new edit accepts again.
    NMLVDISPINFOW info = {};
    info.item.iItem = 0;
    LRESULT result = -1;
    fixture.actions.OnBeginLabelEdit(&info, &result);
    EXPECT_TRUE(fixture.actions.m_bAcceptLabelEdit);
    EXPECT_EQ(TRUE, EndEdit(0, L"renamed.txt", buffer));
    EXPECT_TRUE(Exists(PathOf(L"renamed.txt")));
}

TEST_F(BaseFileListCtrlRename, BeginLabelEditAllowsModifiableItemsAndAsksTheListToPublish)
{
    // The virtual entry becomes row 2, the one that exists but may not be renamed.
    auto entry = fixture.Add(folder, L"entry.txt", INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    MSG message;
    // Empties the queue of notices left by adding rows, so that those found in the loop come from
    // the begin handler.
    while (PeekMessageW(&message, fixture.list.window.GetSafeHwnd(), WM_APP_CURRENT_ITEMS_CHANGED,
                        WM_APP_CURRENT_ITEMS_CHANGED, PM_REMOVE))
        ;
    struct Case {
        int row;
        // For a begin-edit notification TRUE forbids the edit and FALSE allows it.
        LRESULT refused;
    } cases[] = {{0, FALSE}, {2, TRUE}, {-1, TRUE}, {9, TRUE}};
    for (const Case& c : cases) {
        NMLVDISPINFOW info = {};
        info.item.iItem = c.row;
        LRESULT result = -1;
        fixture.actions.OnBeginLabelEdit(&info, &result);
        EXPECT_EQ(c.refused, result) << c.row;
        // The notice is expected for refused rows too, and removing it keeps it from satisfying
        // the next case.
        EXPECT_TRUE(PeekMessageW(&message, fixture.list.window.GetSafeHwnd(), WM_APP_CURRENT_ITEMS_CHANGED,
                                 WM_APP_CURRENT_ITEMS_CHANGED, PM_REMOVE))
            << c.row;
    }
}

TEST_F(BaseFileListCtrlRename, BeginRenameEditsTheOneSelectedModifiableRow)
{
    auto entry = fixture.Add(folder, L"entry.txt", INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    struct Case {
        std::vector<int> rows;
        int edited;
    } cases[] = {{{1}, 1}, {{0, 1}, -1}, {{2}, -1}, {{}, -1}};
    for (const Case& c : cases) {
        // Closes the edit opened by the previous case and resets the recorded row; otherwise row 1
        // from the first case would linger into the refused ones.
        fixture.list.CancelEditLabel();
        fixture.list.editedRow = -1;
        fixture.list.Select(c.rows);
        fixture.actions.BeginRename();
        EXPECT_EQ(c.edited, fixture.list.editedRow) << c.rows.size();
        CEnableRecorder update;
        fixture.actions.OnUpdateRename(&update);
        // The command's enabled state must agree with what BeginRename really does for the same
        // selection.
        EXPECT_EQ(c.edited >= 0, update.enabled) << c.rows.size();
        EXPECT_EQ(c.edited >= 0, fixture.list.GetEditControl() != nullptr);
    }
}

TEST_F(BaseFileListCtrlRename, AnItemWhoseContainerRefusesChangesIsNotRenamed)
{
    // Here the item itself is an ordinary file and the refusal comes from its container, so both
    // ways of starting an edit must ask it.
    folder->canModify = false;
    fixture.list.Select({0});
    fixture.actions.BeginRename();
    EXPECT_EQ(-1, fixture.list.editedRow);
    NMLVDISPINFOW info = {};
    info.item.iItem = 0;
    LRESULT result = -1;
    fixture.actions.OnBeginLabelEdit(&info, &result);
    EXPECT_EQ(TRUE, result);
}

TEST_F(BaseFileListCtrlRename, TheFocusGoesBackToTheWindowThatHadIt)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 300, 100, 320), &fixture.list.window, 2));
    fixture.list.window.SetForegroundWindow();
    other.SetFocus();
    // The document takes the focus while it hears of the rename.
    fixture.document.onPublish = [&]() { fixture.list.window.SetFocus(); };
    HWND had = ::GetFocus();
    // Without the focus really on the other control, the comparison after the rename would prove
    // nothing.
    ASSERT_EQ(other.GetSafeHwnd(), had);
    CString finalName;
    EXPECT_EQ(S_OK, fixture.actions.RenameItem(0, L"moved.txt", &finalName));
    EXPECT_EQ(had, ::GetFocus());
    EXPECT_TRUE(Exists(PathOf(L"moved.txt")));
}

} // namespace
