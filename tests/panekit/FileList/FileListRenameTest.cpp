// Renaming in place in the file list grid: the name without its extension selected, Enter renames through the
// item's container (the name it finally got shown), Escape keeps the old name, Tab moves on to the next row and
// wraps, a refused rename keeps the editor open; and the click on the single selected row that starts renaming.
#include "FileListInputFixture.h"
#include "ListActionsFixture.h"

using namespace FileListInput;

namespace {

void Type(CEdit* editor, const wchar_t* text, UINT endKey)
{
    editor->SetWindowText(text);
    editor->SendMessage(WM_KEYDOWN, endKey, 1);
    editor->SendMessage(WM_CHAR, endKey, 1);
}

} // namespace

// Only the named results, all in one folder, so that every row can be renamed.
class FileListRenameTest : public CGridFixture {
protected:
    void SetUp() override { Build(0); }
};

TEST_F(FileListRenameTest, TheNameWithoutItsExtensionIsSelected)
{
    struct Case {
        int row;
        const wchar_t* name;
        int selectedLength;
    } cases[] = {{6, L"report.txt", 6}, {5, L".profile", 8}, {7, L"zeta", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CT2A(c.name).m_psz);
        ASSERT_EQ(CString(c.name), NameAt(c.row));
        CEdit* editor = grid->EditLabel(c.row);
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(editor, grid->GetEditControl());
        CString text;
        editor->GetWindowText(text);
        EXPECT_EQ(CString(c.name), text);
        int start = -1, end = -1;
        editor->GetSel(start, end);
        EXPECT_EQ(0, start);
        EXPECT_EQ(c.selectedLength, end);
        grid->CancelEditLabel();
        EXPECT_EQ(nullptr, grid->GetEditControl());
    }
}

TEST_F(FileListRenameTest, EnterRenamesAndEscapeKeepsTheName)
{
    CEdit* editor = grid->EditLabel(6);
    ASSERT_NE(nullptr, editor);
    Type(editor, L"summary.txt", VK_RETURN);
    EXPECT_EQ(nullptr, grid->GetEditControl());
    ASSERT_EQ(1u, folder->renames.size());
    EXPECT_EQ(CString(L"summary.txt"), folder->renames[0]);
    EXPECT_EQ(std::vector<int>{6}, SelectedRows());
    EXPECT_EQ(std::wstring(L"summary.txt-final"), std::wstring(grid->GetRow(6)->GetItem(0)->GetLabel()))
        << "the name the item finally got is shown";

    editor = grid->EditLabel(6);
    ASSERT_NE(nullptr, editor);
    Type(editor, L"other.txt", VK_ESCAPE);
    EXPECT_EQ(nullptr, grid->GetEditControl());
    EXPECT_EQ(1u, folder->renames.size()) << "Escape renames nothing";
}

TEST_F(FileListRenameTest, ARefusedRenameKeepsTheEditorWithWhatWasTyped)
{
    folder->renameResult = E_ACCESSDENIED;
    CEdit* editor = grid->EditLabel(0);
    ASSERT_NE(nullptr, editor);
    Type(editor, L"locked.txt", VK_RETURN);
    ASSERT_EQ(editor, grid->GetEditControl());
    CString text;
    editor->GetWindowText(text);
    EXPECT_EQ(CString(L"locked.txt"), text);
    grid->CancelEditLabel();
}

TEST_F(FileListRenameTest, TabRenamesAndMovesToTheNextRowWrappingAround)
{
    const int last = grid->GetItemCount() - 1;
    CEdit* editor = grid->EditLabel(last);
    ASSERT_NE(nullptr, editor);
    Type(editor, L"last.txt", VK_TAB);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return grid->GetEditControl() != nullptr; }, 2000));
    EXPECT_EQ(0, grid->GetSelectionMark()) << "Tab on the last row goes on with row 0";
    EXPECT_EQ(std::vector<int>{0}, SelectedRows());

    {
        CHeldKeys shift({VK_SHIFT});
        Type(grid->GetEditControl(), L"first.txt", VK_TAB);
    }
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return grid->GetEditControl() != nullptr; }, 2000));
    EXPECT_EQ(last, grid->GetSelectionMark()) << "Shift+Tab on row 0 goes back to the last row";
    EXPECT_EQ((std::vector<CString>{L"last.txt", L"first.txt"}), folder->renames);
    Type(grid->GetEditControl(), L"again.txt", VK_ESCAPE);
    EXPECT_EQ(2u, folder->renames.size());
}

TEST_F(FileListRenameTest, AClickOnTheFocusedSingleSelectedRowStartsRenaming)
{
    // The focus has arrived before these clicks, so the second click on the row counts.
    Click(3);
    TestSupport::PumpFor(50);
    Click(3);
    EXPECT_EQ(nullptr, grid->GetEditControl()) << "renaming waits for the timer";
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return grid->GetEditControl() != nullptr; }, 3000));
    CString text;
    grid->GetEditControl()->GetWindowText(text);
    EXPECT_EQ(NameAt(3), text);
    grid->CancelEditLabel();

    // A click on another row before the timer runs cancels it.
    Click(4);
    TestSupport::PumpFor(20);
    Click(4);
    Click(5);
    TestSupport::PumpFor(800);
    EXPECT_EQ(nullptr, grid->GetEditControl());

    // The click that only brings the focus back to the list does not count as the second click.
    frame.SetFocus();
    TestSupport::PumpFor(20);
    grid->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame.GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    Click(5);
    TestSupport::PumpFor(800);
    EXPECT_EQ(nullptr, grid->GetEditControl());
}

TEST_F(FileListRenameTest, ADoubleClickOnTheSelectedRowOpensItAndStartsNoRename)
{
    ListActionsTest::COpenRecorder shell;
    Click(3);
    TestSupport::PumpFor(50);
    // As the system sends a double click: press, release, double click, release. The first press on the
    // selected row arms click-to-rename.
    const CPoint point = CellPoint(3, 0, 30);
    Press(point);
    Release(point);
    grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(point));
    Release(point);
    ASSERT_EQ(1u, ListActionsTest::COpenRecorder::Opened().size());
    EXPECT_NE(-1, ListActionsTest::COpenRecorder::Opened()[0].Find(NameAt(3)));
    TestSupport::PumpFor(800);
    EXPECT_EQ(nullptr, grid->GetEditControl()) << "the opened row is not renamed";
}

TEST_F(FileListRenameTest, TheEditorSitsOnTheNameCell)
{
    CEdit* editor = grid->EditLabel(6);
    ASSERT_NE(nullptr, editor);
    CRect cell;
    grid->GetColumnRect(columns->IndexOfId(COLUMN::CT_NAME), cell);
    CRect row = grid->GetRow(6)->GetRect();
    CRect rect;
    editor->GetWindowRect(&rect);
    grid->ScreenToClient(&rect);
    EXPECT_GE(rect.left, cell.left);
    EXPECT_LE(rect.right, cell.right);
    EXPECT_GE(rect.top, row.top);
    EXPECT_LE(rect.bottom, row.bottom);
    TestSupport::SaveWindowPng(grid->GetSafeHwnd(), TestSupport::PngPath(L"FileListRenameEditor.png"));
    grid->CancelEditLabel();
}
