// Renaming a result in place, each way a user starts it: F2, File > Rename, a slow second click.
#include "MainWndFixture.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

// Renames a search result through the grid's in-place edit box, once for each way of opening it,
// and checks the outcome on disk. Each round writes its files anew, searches so that one row is
// left, opens the box, types the new name and reads the files back. Two canary files, one beside
// the result and one in the current folder, show whether a rename touched anything else.
std::string ReadAll(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives a marker, so a vanished name differs from an empty file.
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[256];
    DWORD read = 0;
    std::string bytes;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// The grid's in-place edit box, when one is open.
HWND EditBoxOf(HWND grid)
{
    for (HWND child = ::GetWindow(grid, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        if (_wcsicmp(name, L"Edit") == 0 && ::IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

enum class Way { F2, FileMenu, SlowSecondClick };

class MainWndRenameTest : public CMainWndFixture {};

} // namespace

TEST_F(MainWndRenameTest, EveryWayOpensTheEditBoxAndRenamesOnlyThatFile)
{
    const struct {
        Way way;
        const wchar_t* name;
    } ways[] = {{Way::F2, L"F2"}, {Way::FileMenu, L"File > Rename"}, {Way::SlowSecondClick, L"slow second click"}};
    TESTTREE::CTempTree tree(L"host-rename");
    wchar_t saved[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ::SetCurrentDirectoryW(tree.Root().c_str());
    // It has the new name already, and the tree's root is now the current folder, so a rename that
    // resolved a bare name there would collide with it.
    tree.Write(L"renamed.txt", "canary in the current folder\n");
    for (const auto& w : ways) {
        SCOPED_TRACE(testing::Message() << CStringA(w.name).GetString());
        tree.Write(L"dir\\report.txt", "the invoice\n");
        tree.Write(L"dir\\canary.txt", "canary beside\n");
        wnd->SetSearchFields(tree.Root() + L"\\dir\\", L"", L"invoice", 0, true);
        ClickCentre(Item(IDOK));
        ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 1 && Enabled(IDOK); }, 20000));
        HWND grid = Grid()->GetSafeHwnd();
        CRect row = Grid()->GetRow(0)->GetRect();
        const POINT name = {row.left + 30, row.CenterPoint().y};
        ClickAt(grid, name);
        ASSERT_EQ(grid, ::GetFocus());
        switch (w.way) {
        case Way::F2:
            Press(VK_F2);
            break;
        case Way::FileMenu:
            // True marks a release: Alt+F opens the File menu, then R alone picks Rename.
            SendKeys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}, {'R', false}, {'R', true}});
            break;
        case Way::SlowSecondClick:
            ClickAt(grid, name);
            break;
        }
        ASSERT_TRUE(PumpUntil([&] { return EditBoxOf(grid) != nullptr; }, 3000)) << "no edit box";
        HWND edit = EditBoxOf(grid);
        EXPECT_EQ(edit, ::GetFocus());
        EXPECT_EQ(L"report.txt", TestSupport::WindowText(edit));
        // Selects the whole name including its extension, whatever the box had selected on
        // opening, so typing replaces it all.
        Press(VK_END);
        PressChord({VK_SHIFT, VK_HOME});
        Type(L"renamed.txt");
        Press(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return EditBoxOf(grid) == nullptr; }, 3000));
        EXPECT_EQ("the invoice\n", ReadAll(tree.Root() + L"\\dir\\renamed.txt"));
        EXPECT_EQ("<missing>", ReadAll(tree.Root() + L"\\dir\\report.txt"));
        EXPECT_EQ("canary beside\n", ReadAll(tree.Root() + L"\\dir\\canary.txt"));
        EXPECT_EQ("canary in the current folder\n", ReadAll(tree.Root() + L"\\renamed.txt"));
        // Frees the new name, or the next round's rename would meet an existing file.
        DeleteFileW((tree.Root() + L"\\dir\\renamed.txt").c_str());
    }
    ::SetCurrentDirectoryW(saved);
}
