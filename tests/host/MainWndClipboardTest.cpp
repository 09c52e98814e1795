// Copying results: Ctrl+C, Ctrl+Insert and File > Copy put the files on the clipboard as the shell does.
#include "MainWndFixture.h"
#include <shlobj.h>
#include "TestTree.h"

using namespace HostWindow;

namespace {

// Returns the paths of the clipboard's CF_HDROP data and sets *effect to its preferred drop
// effect. A clipboard that won't open gives no files and 0, and a format that is absent leaves its
// own result empty or 0, so a caller sees a failed copy as a size mismatch.
std::vector<std::wstring> ClipboardFiles(DWORD* effect)
{
    std::vector<std::wstring> files;
    *effect = 0;
    if (!::OpenClipboard(nullptr))
        return files;
    if (HANDLE drop = ::GetClipboardData(CF_HDROP)) {
        // The index 0xFFFFFFFF makes DragQueryFileW return the number of files instead of a path.
        const UINT count = ::DragQueryFileW(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH * 4] = {};
            ::DragQueryFileW(static_cast<HDROP>(drop), i, path, MAX_PATH * 4);
            files.push_back(path);
        }
    }
    // Registering the same format name again yields the same id, so this finds the data whoever
    // put it there. The handle still belongs to the clipboard: it is unlocked but not freed, and
    // must be read before CloseClipboard.
    if (HANDLE data = ::GetClipboardData(::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT))) {
        if (const DWORD* value = static_cast<const DWORD*>(::GlobalLock(data))) {
            *effect = *value;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return files;
}

// Replaces whatever the clipboard holds with plain text. A failed ASSERT here leaves this helper
// only; the calling test runs on.
void PutTextOnClipboard(const wchar_t* text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The terminator is counted too: "copied before" has 13 characters, so 14 * 2 = 28 bytes.
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    // SetClipboardData needs movable memory and owns it once it succeeds, which is why there is no
    // GlobalFree.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(memory), text, bytes);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

enum class Way { CtrlC, CtrlInsert, FileMenu };

class MainWndClipboardTest : public CMainWndFixture {};

} // namespace

TEST_F(MainWndClipboardTest, CopyPutsTheSelectedFilesOnTheClipboardInTheShellsFormats)
{
    TESTTREE::CTempTree tree(L"host-copy");
    tree.Write(L"one.txt", "invoice one\n");
    tree.Write(L"two.txt", "invoice two\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
    ClickCentre(Item(IDOK));
    // The row count alone could be reached while the search still runs; IDOK enabled again shows
    // that it has ended.
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 2 && Enabled(IDOK); }, 20000));
    HWND grid = Grid()->GetSafeHwnd();
    const struct {
        Way way;
        const wchar_t* name;
    } ways[] = {{Way::CtrlC, L"Ctrl+C"}, {Way::CtrlInsert, L"Ctrl+Insert"}, {Way::FileMenu, L"File > Copy"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(testing::Message() << CStringA(w.name).GetString());
        // Clears the files left by the previous way, so a way that copies nothing is caught by the
        // size check below.
        PutTextOnClipboard(L"copied before");
        CRect first = Grid()->GetRow(0)->GetRect();
        ClickAt(grid, {first.left + 30, first.CenterPoint().y});
        // Both rows: Shift+End from the first.
        PressChord({VK_SHIFT, VK_END});
        switch (w.way) {
        case Way::CtrlC:
            PressChord({VK_CONTROL, 'C'});
            break;
        case Way::CtrlInsert:
            PressChord({VK_CONTROL, VK_INSERT});
            break;
        case Way::FileMenu:
            // Sent as one batch because PressChord pumps after its keys: it would enter the menu's
            // own loop on Alt+F before C was sent.
            SendKeys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}, {'C', false}, {'C', true}});
            PumpFor(300);
            break;
        }
        DWORD effect = 0;
        std::vector<std::wstring> files = ClipboardFiles(&effect);
        // The order of the files on the clipboard doesn't matter here; sorting puts one.txt before
        // two.txt.
        std::sort(files.begin(), files.end());
        ASSERT_EQ(2u, files.size());
        EXPECT_EQ(0, _wcsicmp((tree.Root() + L"\\one.txt").c_str(), files[0].c_str()));
        EXPECT_EQ(0, _wcsicmp((tree.Root() + L"\\two.txt").c_str(), files[1].c_str()));
        // The effect is a mask, so copy with link (1 | 4 = 5) passes, while 0 or move (2) fails.
        EXPECT_TRUE(effect & DROPEFFECT_COPY);
        EXPECT_FALSE(effect & DROPEFFECT_MOVE);
    }
}

// A right click on several selected rows, in one folder or in several, opens the shell's menu for all of them.
TEST_F(MainWndClipboardTest, TheContextMenuOfSeveralRowsIsTheShellsMenuForAllOfThem)
{
    TESTTREE::CTempTree tree(L"host-menu");
    tree.Write(L"a\\one.txt", "invoice one\n");
    tree.Write(L"a\\two.txt", "invoice two\n");
    tree.Write(L"b\\three.txt", "invoice three\n");
    const struct {
        const wchar_t* location;
        int rows;
    } cases[] = {{L"\\a", 2}, {L"", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows);
        wnd->SetSearchFields(tree.Root() + c.location, L"", L"invoice", 0, true);
        ClickCentre(Item(IDOK));
        ASSERT_TRUE(PumpUntil([&] { return Grid()->GetRowCount() == c.rows && Enabled(IDOK); }, 20000));
        HWND grid = Grid()->GetSafeHwnd();
        CRect first = Grid()->GetRow(0)->GetRect();
        // Used for both clicks: the left one starts the selection at this row, the right one then
        // lands on a row already selected.
        const POINT at = {first.left + 30, first.CenterPoint().y};
        ClickAt(grid, at);
        PressChord({VK_SHIFT, VK_END});
        ASSERT_EQ(c.rows, Grid()->GetSelectedCount());
        // Stays -1 when the popup yields no menu, which fails the count check below.
        int items = -1;
        std::vector<std::wstring> texts;
        TestSupport::ModalDriver driver;
        // Set up before the right click, since the popup runs its own message loop; the posted
        // Escape closes it and lets the pumping return.
        driver.Expect(L"#32768", [&](const TestSupport::SeenWindow& seen) {
            HMENU menu = TestSupport::MenuOfPopup(seen.hwnd);
            items = menu ? ::GetMenuItemCount(menu) : -1;
            texts = TestSupport::MenuItemTexts(menu);
            ::PostMessageW(seen.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        POINT screen = at;
        ::ClientToScreen(grid, &screen);
        ::SetCursorPos(screen.x, screen.y);
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        ::SendInput(2, input, sizeof(INPUT));
        ASSERT_TRUE(driver.WaitAllHandled(8000));
        PumpFor(200);
        // More than our own Copy: the shell's verbs (open, cut, copy, delete, properties and the like).
        EXPECT_GT(items, 3);
        // The selection is still all the rows.
        EXPECT_EQ(c.rows, Grid()->GetSelectedCount());
    }
}
