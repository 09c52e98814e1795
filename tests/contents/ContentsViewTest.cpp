// What the contents view shows of a real search, and how keys, zoom and expansion change it.
#include "ContentsFixture.h"
#include "AppMessages.h"
#include "resultitemwrapper.h"

using namespace ContentsTest;

namespace {

// The line numbers of the groups of an item's file graphic, in their order.
std::vector<int> GroupLines(const boost::shared_ptr<CFileGraphic>& graphic)
{
    std::vector<int> lines;
    for (int i = 0; graphic && i < graphic->GetLineGraphicCount(); ++i)
        if (CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(i))
            lines.push_back(group->GetLine()->GetLineNumber());
    return lines;
}

// Rows of the image (from top) that hold a pixel differing from the background colour.
int InkRows(const TestSupport::Image& image, int top, int bottom, COLORREF background)
{
    int rows = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x)
            if (!TestSupport::ColorNear(image.At(x, y), background, 12)) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST_F(ContentsFixture, TheFactoryMakesAContentViewerWindowOverTheParent)
{
    MakeView();
    wchar_t name[64] = {};
    ::GetClassNameW(m_view->GetSafeHwnd(), name, 64);
    EXPECT_EQ(std::wstring(L"ContentViewer"), name);
    const LONG style = ::GetWindowLongW(m_view->GetSafeHwnd(), GWL_STYLE);
    EXPECT_EQ(0x52000000, style & 0x52000000);
    EXPECT_EQ(m_parent->GetSafeHwnd(), ::GetParent(m_view->GetSafeHwnd()));
    EXPECT_TRUE(m_view->IsActiveDefault()) << "the document's active flag";
    // Without a document: no active flag, and a pass draws nothing and fails nothing.
    CView* bare = PANEKIT::CreateContentViewer(m_parent.get(), nullptr, false);
    auto* bareView = dynamic_cast<CContentsView*>(bare);
    ASSERT_NE(nullptr, bareView);
    EXPECT_FALSE(bareView->IsActiveDefault());
    bareView->UpdateWindow();
    EXPECT_EQ(nullptr, bareView->GetKeywordButton());
    bareView->DestroyWindow();
}

// Each item shows its header and one group per hit line, in the list's order, with the lines around the hits
// while expanded: checked in the composition and by the rows of ink on the screen.
TEST_F(ContentsFixture, EachItemShowsItsHitLinesAndTheirContext)
{
    MakeView(false);
    for (const FileSpec& file : TreeFiles()) {
        boost::shared_ptr<CFileGraphic> graphic = Graphic(Find(file.name));
        ASSERT_TRUE(graphic) << file.name;
        EXPECT_TRUE(graphic->HasHeader());
        EXPECT_EQ(file.hitLines, GroupLines(graphic)) << file.name;
    }
    LOGBRUSH fill = {};
    ::GetObjectW(CBCGPVisualManager::GetInstance()->GetBackgroundBrush(m_view).GetSafeHandle(), sizeof(fill), &fill);
    const TestSupport::Image collapsed = Capture();
    const int collapsedHeight = m_view->GetTotalScrollSize().cy;
    // Four headers and seven hit lines.
    const int collapsedInk = InkRows(collapsed, 0, collapsed.height, fill.lbColor);
    EXPECT_GT(collapsedInk, 0);

    m_contents->SetExpanded(true);
    m_view->SendMessage(WM_APP_EXPAND_ALL, 0, 0);
    Paint();
    const int expandedHeight = m_view->GetTotalScrollSize().cy;
    // Every hit line gains up to two lines either side.
    EXPECT_GT(expandedHeight, collapsedHeight);
    const TestSupport::Image expanded = Capture();
    TestSupport::SavePng(expanded, TestSupport::PngPath(L"contents_expanded.png"));
    EXPECT_GT(InkRows(expanded, 0, expanded.height, fill.lbColor), collapsedInk);
    // The surrounding lines are the file's: alpha's first group holds lines 1 and 3 and 4 around line 2.
    CFileGraphic::LineGraphicPtr first = Graphic(Find(L"alpha.txt"))->GetLineGraphic(0);
    ASSERT_TRUE(first);
    for (int n : {1, 3, 4})
        EXPECT_TRUE(first->FindLine(n)) << n;
    EXPECT_FALSE(first->FindLine(5));
}

// Down walks every line of every item in the list's order (context lines included while expanded), and stays
// on the last line at the end; Up walks back to the first line and stays there.
TEST_F(ContentsFixture, NavigationWalksTheLinesOfAllItemsInOrder)
{
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        MakeView(expanded, 600, 200);
        m_view->SendMessage(expanded ? WM_APP_EXPAND_ALL : WM_APP_COLLAPSE_ALL, 0, 0);
        Paint();
        std::vector<std::pair<std::wstring, int>> expect;
        for (const FileSpec& file : TreeFiles()) {
            std::vector<int> lines;
            for (int n : file.hitLines) {
                if (expanded)
                    for (int m = std::max(1, n - 2); m <= std::min(12, n + 2); ++m)
                        lines.push_back(m);
                else
                    lines.push_back(n);
            }
            // A line shown by two groups is visited twice in a row; the walk is seen as one stop there.
            for (int n : lines)
                if (expect.empty() || expect.back() != std::pair<std::wstring, int>{file.name, n})
                    expect.push_back({file.name, n});
        }
        ClickLine(Find(L"alpha.txt"), 0);
        std::vector<std::pair<std::wstring, int>> seen = {Selected()};
        for (size_t i = 1; i < expect.size() + 2; ++i) {
            Key(VK_DOWN);
            if (Selected() != seen.back())
                seen.push_back(Selected());
        }
        // With the context shown the click lands on the group's own hit line, not its first line.
        const size_t from = expanded ? 1 : 0;
        ASSERT_EQ(expect.size() - from, seen.size());
        EXPECT_TRUE(std::equal(seen.begin(), seen.end(), expect.begin() + from));
        EXPECT_EQ(expect.back(), Selected()) << "stays on the last line";
        // The last line is scrolled into view.
        const CPoint scroll = m_view->GetScrollPosition();
        EXPECT_GT(scroll.y, 0);
        for (size_t i = 0; i < expect.size() + 2; ++i)
            Key(VK_UP);
        EXPECT_EQ(expect.front(), Selected()) << "stays on the first line";
        EXPECT_EQ(0, m_view->GetScrollPosition().y) << "the first header is shown";
        m_view->DestroyWindow();
        m_view = nullptr;
    }
}

// Page down moves the selection by about one client height of lines and scrolls it into view.
TEST_F(ContentsFixture, PageDownMovesAboutOneClientHeight)
{
    MakeView(true, 600, 120);
    ClickLine(Find(L"alpha.txt"), 0);
    const auto before = Selected();
    Key(VK_NEXT);
    const auto after = Selected();
    EXPECT_NE(before, after);
    EXPECT_GT(m_view->GetScrollPosition().y, 0);
    Key(VK_PRIOR);
    EXPECT_EQ(L"alpha.txt", Selected().first);
}

// Zooming in grows the page and the lines; zooming out again gives back the very layout of before.
TEST_F(ContentsFixture, ZoomInAndOutComesBackToTheSameLayout)
{
    MakeView(true);
    const SIZE before = m_view->GetTotalScrollSize();
    std::vector<int> places;
    auto groupTops = [this]() {
        std::vector<int> tops;
        for (const FileSpec& file : TreeFiles())
            for (int i = 0; i < Graphic(Find(file.name))->GetLineGraphicCount(); ++i) {
                CFileGraphic::LineGraphicPtr g = Graphic(Find(file.name))->GetLineGraphic(i);
                POINT p;
                g->GetOwnLineStartPosition(p, g->GetLine());
                tops.push_back(p.y);
            }
        return tops;
    };
    const std::vector<int> topsBefore = groupTops();
    m_view->SendMessage(WM_COMMAND, CContentsView::kZoomInCommand, 0);
    Paint();
    m_view->SendMessage(WM_COMMAND, CContentsView::kZoomInCommand, 0);
    Paint();
    const SIZE zoomed = m_view->GetTotalScrollSize();
    EXPECT_GT(zoomed.cy, before.cy);
    EXPECT_EQ(3, m_config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));
    // Ctrl with the wheel zooms too (out, for a step down).
    m_view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
    Paint();
    m_view->SendMessage(WM_COMMAND, CContentsView::kZoomOutCommand, 0);
    Paint();
    EXPECT_EQ(1, m_config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));
    EXPECT_EQ(before.cx, m_view->GetTotalScrollSize().cx);
    EXPECT_EQ(before.cy, m_view->GetTotalScrollSize().cy);
    EXPECT_EQ(topsBefore, groupTops());
}

// Right shows a group's surrounding lines, Left hides them and keeps the hit line selected; expand-all and
// collapse-all do the same for every item.
TEST_F(ContentsFixture, ExpansionTogglesPerGroupAndForAll)
{
    MakeView(false);
    const int collapsed = m_view->GetTotalScrollSize().cy;
    ClickLine(Find(L"beta.txt"), 1);
    ASSERT_EQ((std::pair<std::wstring, int>{L"beta.txt", 4}), Selected());
    Key(VK_RIGHT);
    const int one = m_view->GetTotalScrollSize().cy;
    EXPECT_GT(one, collapsed);
    Key(VK_DOWN);
    EXPECT_EQ((std::pair<std::wstring, int>{L"beta.txt", 5}), Selected()) << "a context line is selectable";
    Key(VK_LEFT);
    EXPECT_EQ(collapsed, m_view->GetTotalScrollSize().cy);
    EXPECT_EQ((std::pair<std::wstring, int>{L"beta.txt", 4}), Selected()) << "back on the hit line";
    m_contents->SetExpanded(true);
    m_view->SendMessage(WM_APP_EXPAND_ALL, 0, 0);
    Paint();
    const int all = m_view->GetTotalScrollSize().cy;
    EXPECT_GT(all, one);
    m_view->SendMessage(WM_APP_COLLAPSE_ALL, 0, 0);
    Paint();
    EXPECT_EQ(collapsed, m_view->GetTotalScrollSize().cy);
}

// A click on no line clears the selection; the context menu goes to the host with the cursor's client point;
// copy puts the selected line's text, or a blank without one, on the clipboard.
TEST_F(ContentsFixture, ClicksContextMenuAndCopy)
{
    MakeView(false);
    ClickLine(Find(L"gamma.txt"), 0);
    EXPECT_EQ((std::pair<std::wstring, int>{L"gamma.txt", 3}), Selected());
    m_view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    auto clipboard = []() {
        std::wstring text;
        if (::OpenClipboard(nullptr)) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        return text;
    };
    EXPECT_EQ(L"a red line 3", clipboard());

    CRect client;
    m_view->GetClientRect(&client);
    const LPARAM empty = MAKELPARAM(client.right - 30, client.bottom - 5);
    m_view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, empty);
    m_view->SendMessage(WM_LBUTTONUP, 0, empty);
    EXPECT_EQ(L"", Selected().first);
    m_view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_EQ(L" ", clipboard());

    CPoint cursor(120, 50);
    m_view->ClientToScreen(&cursor);
    ::SetCursorPos(cursor.x, cursor.y);
    m_view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_view->GetSafeHwnd()),
                        MAKELPARAM(cursor.x, cursor.y));
    ASSERT_EQ(1u, m_parent->menuPoints.size());
    POINT got;
    ::GetCursorPos(&got);
    m_view->ScreenToClient(&got);
    EXPECT_EQ(got.x, m_parent->menuPoints[0].x);
    EXPECT_EQ(got.y, m_parent->menuPoints[0].y);

    // A double click on a line opens it through the host.
    ClickLine(Find(L"alpha.txt"), 1);
    boost::shared_ptr<CFileGraphic> graphic = Graphic(Find(L"alpha.txt"));
    CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(1);
    POINT start;
    group->GetOwnLineStartPosition(start, group->GetLine());
    const CPoint scroll = m_view->GetScrollPosition();
    m_view->SendMessage(
        WM_LBUTTONDBLCLK, MK_LBUTTON,
        MAKELPARAM(start.x + 40 - scroll.x, start.y + group->GetOwnLineHeight(group->GetLine()) / 2 - scroll.y));
    EXPECT_TRUE(TestSupport::PumpUntil([this]() { return m_parent->openLines > 0; }, 3000));
}

// A single item's scroll position is kept in the item and comes back when it is shown again, also when the
// other item has the same height (the scroll sizes do not change); an empty list scrolls to the origin.
TEST_F(ContentsFixture, ASingleItemsScrollPositionComesBack)
{
    MakeView(true, 600, 40);
    auto showOnly = [this](const ItemPtr& item) {
        std::vector<ItemPtr> items;
        if (item)
            items.push_back(item);
        m_contents->own->Assign(items);
        m_view->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
        Paint();
    };
    const ItemPtr alpha = Find(L"alpha.txt"), gamma = Find(L"gamma.txt"), delta = Find(L"delta.txt");
    showOnly(alpha);
    m_view->ScrollToPosition(CPoint(0, 60));
    Paint();
    ASSERT_EQ(60, m_view->GetScrollPosition().y);
    showOnly(gamma);
    m_view->ScrollToPosition(CPoint(0, 12));
    Paint();
    showOnly(alpha);
    EXPECT_EQ(60, m_view->GetScrollPosition().y);
    showOnly(gamma);
    EXPECT_EQ(12, m_view->GetScrollPosition().y);
    // gamma and delta are of one height: the sizes stay, and the remembered place still applies.
    showOnly(delta);
    const SIZE deltaSize = m_view->GetTotalScrollSize();
    m_view->ScrollToPosition(CPoint(0, 30));
    Paint();
    showOnly(gamma);
    EXPECT_EQ(deltaSize.cy, m_view->GetTotalScrollSize().cy);
    EXPECT_EQ(12, m_view->GetScrollPosition().y);
    // The same list shown again: the view keeps its place.
    m_view->ScrollToPosition(CPoint(0, 5));
    m_view->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
    Paint();
    EXPECT_EQ(5, m_view->GetScrollPosition().y);
    showOnly(ItemPtr());
    EXPECT_EQ(0, m_view->GetScrollPosition().y);
}
