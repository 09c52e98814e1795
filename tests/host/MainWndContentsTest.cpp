// View > Contents view in the main window: the contents view takes the viewer's place beside the list, shows the
// results selected in the list with their lines and follows the selection; its zoom comes from the View menu.
#include "MainWndFixture.h"
#include "ContentsPane.h"
#include "ContentsView.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

HWND FindContentViewer(HWND root)
{
    HWND found = nullptr;
    ::EnumChildWindows(
        root,
        [](HWND h, LPARAM out) -> BOOL {
            wchar_t name[32] = {};
            ::GetClassNameW(h, name, 32);
            if (std::wstring(name) == L"ContentViewer") {
                *reinterpret_cast<HWND*>(out) = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The names of the items the view holds file graphics for.
std::vector<std::wstring> ShownNames(CContentsView* view)
{
    std::vector<std::wstring> names;
    for (auto& entry : view->ScreenFileGraphics())
        if (auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(entry.first.get()))
            names.push_back(std::wstring(a->GetName().GetString()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(CMainWndFixture, TheContentsViewShowsTheSelectedResultsBesideTheList)
{
    TESTTREE::CTempTree tree(L"host-contents");
    tree.Write(L"one.txt", "first\r\nthe red one\r\nlast\r\n");
    tree.Write(L"two.txt", "red\r\nnothing\r\nred again\r\n");
    wnd->SetSearchFields(tree.Root(), L"", L"red", 0, false);
    wnd->StartSearch();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(2, Grid()->GetRowCount());

    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    HWND viewer = FindContentViewer(hwnd);
    ASSERT_NE(nullptr, viewer);
    auto* view = dynamic_cast<CContentsView*>(CWnd::FromHandlePermanent(viewer));
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(::IsWindowVisible(viewer)) << "shown in the viewer's place";
    RECT list, contents;
    ::GetWindowRect(wnd->FileList()->GetSafeHwnd(), &list);
    ::GetWindowRect(viewer, &contents);
    EXPECT_GE(contents.left, list.right - 1) << "beside the list";
    EXPECT_GT(contents.right - contents.left, 100);

    for (int row : {0, 1}) {
        CRect cell = Grid()->GetRow(row)->GetItem(0)->GetRect();
        ClickAt(Grid()->GetSafeHwnd(), {cell.left + 40, cell.CenterPoint().y});
        std::wstring shownName = std::wstring(Grid()->GetRow(row)->GetItem(0)->GetValue().bstrVal);
        EXPECT_TRUE(PumpUntil([&] { return ShownNames(view) == std::vector<std::wstring>{shownName}; }, 3000))
            << "row " << row;
        boost::shared_ptr<CFileGraphic> graphic = view->ScreenFileGraphics().begin()->second;
        EXPECT_EQ(shownName == L"one.txt" ? 1 : 2, graphic->GetLineGraphicCount()) << shownName;
    }

    const int zoom = config->GetInt(L"Window Settings", L"ContentsFontZoom", 1);
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kZoomInCommand, 0);
    EXPECT_EQ(zoom + 1, config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kZoomOutCommand, 0);
    EXPECT_EQ(zoom, config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));

    // Back to the viewer.
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    PumpFor(100);
    EXPECT_FALSE(::IsWindowVisible(viewer));
}
