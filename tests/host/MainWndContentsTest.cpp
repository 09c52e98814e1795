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

namespace {

// Pixels of a colour within a rectangle of an image.
int CountColor(const TestSupport::Image& image, const RECT& area, COLORREF color)
{
    int n = 0;
    for (int y = std::max(0, int(area.top)); y < std::min(image.height, int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(image.width, int(area.right)); ++x)
            if (TestSupport::ColorNear(image.At(x, y), color, 4))
                ++n;
    return n;
}

} // namespace

// The result selected while the viewer is shown, then View > Contents view (as the tour does it): the view
// shows its hit line with the lines around it and the hit in its term's colour, in both themes.
TEST_F(CMainWndFixture, TheContentsViewShownAfterTheSelectionShowsContextAndHitColours)
{
    TESTTREE::CTempTree tree(L"host-contents-late");
    tree.Write(L"minutes.txt", "one\r\ntwo\r\nthree\r\nthe invoice was paid\r\nfive\r\nsix\r\nseven\r\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, false);
    wnd->StartSearch();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(1, Grid()->GetRowCount());
    CRect cell = Grid()->GetRow(0)->GetItem(0)->GetRect();
    ClickAt(Grid()->GetSafeHwnd(), {cell.left + 40, cell.CenterPoint().y});
    PumpFor(300);

    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    HWND viewer = FindContentViewer(hwnd);
    ASSERT_NE(nullptr, viewer);
    auto* view = dynamic_cast<CContentsView*>(CWnd::FromHandlePermanent(viewer));
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(PumpUntil([&] { return ShownNames(view) == std::vector<std::wstring>{L"minutes.txt"}; }, 3000));
    view->UpdateWindow();
    boost::shared_ptr<CFileGraphic> graphic = view->ScreenFileGraphics().begin()->second;
    ASSERT_EQ(1, graphic->GetLineGraphicCount());
    CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(0);
    ASSERT_TRUE(group);
    EXPECT_EQ(4, group->GetLine()->GetLineNumber());
    for (int n : {2, 3, 5, 6})
        EXPECT_TRUE(group->FindLine(n)) << "context line " << n;
    EXPECT_TRUE(group->GetSurrounding()->IsExpanded());

    // The first term's colour in the host's palette, behind the hit's letters.
    const COLORREF termColor = RGB(255, 255, 0);
    for (UINT theme : {CMainWnd::kLightThemeCommand, CMainWnd::kDarkThemeCommand}) {
        wnd->SendMessage(WM_COMMAND, theme, 0);
        PumpFor(200);
        POINT start;
        group->GetOwnLineStartPosition(start, group->GetLine());
        const int h = group->GetOwnLineHeight(group->GetLine());
        ASSERT_GT(h, 0);
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect client;
        view->GetClientRect(&client);
        TestSupport::Image image;
        {
            CClientDC dc(view);
            image = TestSupport::CaptureDc(dc.GetSafeHdc(), client);
        }
        const CPoint scroll = view->GetScrollPosition();
        const RECT hitLine = {0, start.y - scroll.y, client.right, start.y - scroll.y + h};
        EXPECT_GT(CountColor(image, hitLine, termColor), 20) << "the hit's colour, theme " << theme;
        const RECT above = {0, 0, client.right, start.y - scroll.y};
        EXPECT_EQ(0, CountColor(image, above, termColor)) << "only the hit is coloured, theme " << theme;
    }
    wnd->SendMessage(WM_COMMAND, CMainWnd::kLightThemeCommand, 0);
}

// Tab from the list reaches the contents view shown beside it and goes on to the search bar; Shift+Tab comes
// back the same way; with the viewer in its place the list is the last stop again.
TEST_F(CMainWndFixture, TabMovesTheFocusThroughTheContentsView)
{
    TESTTREE::CTempTree tree(L"host-contents-tab");
    tree.Write(L"one.txt", "first\r\nthe red one\r\nlast\r\n");
    wnd->SetSearchFields(tree.Root(), L"", L"red", 0, false);
    wnd->StartSearch();
    ASSERT_TRUE(WaitForIdle());
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    HWND viewer = FindContentViewer(hwnd);
    ASSERT_NE(nullptr, viewer);
    CRect cell = Grid()->GetRow(0)->GetItem(0)->GetRect();
    ClickAt(Grid()->GetSafeHwnd(), {cell.left + 40, cell.CenterPoint().y});
    ASSERT_EQ(Grid()->GetSafeHwnd(), ::GetFocus());

    Press(VK_TAB);
    EXPECT_EQ(viewer, ::GetFocus()) << "after the list";
    Press(VK_TAB);
    EXPECT_TRUE(FocusIn(CMainWnd::kLookInId)) << "then the bar's first field";
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_EQ(viewer, ::GetFocus()) << "Shift+Tab from the bar";
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_EQ(Grid()->GetSafeHwnd(), ::GetFocus()) << "Shift+Tab from the contents view";
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    PumpFor(100);
    ClickAt(Grid()->GetSafeHwnd(), {cell.left + 40, cell.CenterPoint().y});
    Press(VK_TAB);
    EXPECT_TRUE(FocusIn(CMainWnd::kLookInId)) << "the hidden view is no stop";
}

// View > Collapse all and Expand all: the shown results' surrounding lines hidden or shown; a result shown later
// opens the same way, and a result keeps the state it had when it is shown again.
TEST_F(CMainWndFixture, ExpandAndCollapseAllFromTheViewMenu)
{
    TESTTREE::CTempTree tree(L"host-contents-expand");
    tree.Write(L"one.txt", "first\r\nthe red one\r\nlast\r\n");
    tree.Write(L"two.txt", "top\r\nred\r\nbottom\r\n");
    wnd->SetSearchFields(tree.Root(), L"", L"red", 0, false);
    wnd->StartSearch();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(2, Grid()->GetRowCount());
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    HWND viewer = FindContentViewer(hwnd);
    auto* view = dynamic_cast<CContentsView*>(CWnd::FromHandlePermanent(viewer));
    ASSERT_NE(nullptr, view);
    auto show = [&](int row) {
        CRect cell = Grid()->GetRow(row)->GetItem(0)->GetRect();
        ClickAt(Grid()->GetSafeHwnd(), {cell.left + 40, cell.CenterPoint().y});
        const std::wstring name = std::wstring(Grid()->GetRow(row)->GetItem(0)->GetValue().bstrVal);
        EXPECT_TRUE(PumpUntil([&] { return ShownNames(view) == std::vector<std::wstring>{name}; }, 3000)) << name;
        view->UpdateWindow();
    };
    auto expanded = [&]() -> int {
        if (view->ScreenFileGraphics().empty())
            return -1;
        CFileGraphic::LineGraphicPtr group = view->ScreenFileGraphics().begin()->second->GetLineGraphic(0);
        return group ? (group->GetSurrounding()->IsExpanded() ? 1 : 0) : -1;
    };
    show(0);
    EXPECT_EQ(1, expanded()) << "results open with their surrounding lines";
    EXPECT_NE(UINT(-1), ::GetMenuState(::GetMenu(hwnd), HOST::CContentsPane::kCollapseAllCommand, MF_BYCOMMAND))
        << "in the View menu";
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kCollapseAllCommand, 0);
    view->UpdateWindow();
    EXPECT_EQ(0, expanded());
    show(1);
    EXPECT_EQ(0, expanded()) << "a result shown after collapse-all opens collapsed";
    wnd->SendMessage(WM_COMMAND, HOST::CContentsPane::kExpandAllCommand, 0);
    view->UpdateWindow();
    EXPECT_EQ(1, expanded());
    show(0);
    EXPECT_EQ(0, expanded()) << "the first result keeps the state it was left in";
}
