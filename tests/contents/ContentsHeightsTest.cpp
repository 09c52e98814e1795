// Items the view has not composed yet take an estimated height: exact while no line wraps; with word wrap the
// page corrects itself as items are composed, keeping what the window shows where it was.
#include "ContentsFixture.h"
#include <climits>
#include "AppMessages.h"

namespace ContentsTest {

namespace {
// The drawn top of line number n of the item's first group, in logical coordinates.
int LineTop(const boost::shared_ptr<CFileGraphic>& graphic, int group, int n)
{
    CFileGraphic::LineGraphicPtr g = graphic ? graphic->GetLineGraphic(group) : CFileGraphic::LineGraphicPtr();
    if (!g || !g->FindLine(n))
        return INT_MIN;
    POINT p;
    g->GetOwnLineStartPosition(p, g->FindLine(n));
    return p.y;
}
} // namespace

// Without word wrap the page height known at the first paint, with most items never composed, is the height
// once every item is composed, collapsed and expanded.
TEST_F(ContentsFixture, WithoutWrapTheFirstPaintKnowsThePageHeight)
{
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        MakeView(expanded, 600, 40);
        const int estimated = m_view->GetTotalScrollSize().cy;
        EXPECT_FALSE(Graphic(Find(L"delta.txt"))) << "delta lies far below a 40-pixel window";
        m_view->MoveWindow(0, 0, 600, 3000);
        Paint();
        for (const FileSpec& file : TreeFiles())
            EXPECT_TRUE(Graphic(Find(file.name))) << "composed in a window that shows it";
        EXPECT_EQ(estimated, m_view->GetTotalScrollSize().cy);
        m_view->DestroyWindow();
        m_view = nullptr;
    }
}

// With word wrap in a narrow window the items are taller than estimated. Jumping to where gamma was estimated
// to start composes beta above it: gamma stays at the top of the window; brought into the window, its hit line
// is where a click finds it.
TEST_F(ContentsFixture, WrappedItemsComposedAboveTheWindowKeepItsContentsInPlace)
{
    m_contents->SetWordWrap(true);
    MakeView(true, 120, 80);
    const ItemPtr beta = Find(L"beta.txt"), gamma = Find(L"gamma.txt");
    ASSERT_FALSE(Graphic(beta)) << "only alpha is composed at the top";
    const int estimated = m_view->GetItemTop(gamma);
    ASSERT_GT(estimated, 0);
    m_view->ScrollToPosition(CPoint(0, estimated));
    Paint();
    ASSERT_TRUE(Graphic(beta));
    ASSERT_TRUE(Graphic(gamma));
    const int top = m_view->GetItemTop(gamma);
    EXPECT_GT(top, estimated) << "beta was composed taller than estimated";
    EXPECT_EQ(top, m_view->GetScrollPosition().y) << "gamma stays at the top of the window";
    TestSupport::SavePng(Capture(), TestSupport::PngPath(L"contents_wrapped_jump.png"));
    // Nothing moves on the next pass.
    Paint();
    EXPECT_EQ(top, m_view->GetItemTop(gamma));
    EXPECT_EQ(top, m_view->GetScrollPosition().y);
    // The hit line below gamma's top, brought to the window, is the line a click there selects.
    const int hitTop = LineTop(Graphic(gamma), 0, 3);
    EXPECT_GT(hitTop, top);
    m_view->ScrollToPosition(CPoint(0, hitTop - 10));
    Paint();
    EXPECT_EQ(hitTop, LineTop(Graphic(gamma), 0, 3));
    ClickLine(gamma, 0);
    EXPECT_EQ(std::make_pair(std::wstring(L"gamma.txt"), 3), Selected());
}

// Jumping to the end shows the page's end though the last items are composed taller than estimated; paging down
// over every item from the top gives the page the height it has with every item composed.
TEST_F(ContentsFixture, WrappedPageEndAndItemsScrolledPast)
{
    m_contents->SetWordWrap(true);
    MakeView(true, 150, 200);
    CRect client;
    m_view->GetClientRect(&client);
    m_view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    Paint();
    const ItemPtr delta = Find(L"delta.txt");
    ASSERT_TRUE(Graphic(delta));
    const int y = m_view->GetScrollPosition().y;
    EXPECT_EQ(m_view->GetTotalScrollSize().cy, y + client.Height()) << "the window ends where the page ends";
    // delta's last line (5, two after its hit line 3) is in the window.
    const int last = LineTop(Graphic(delta), 0, 5);
    EXPECT_GE(last, y);
    EXPECT_LT(last, y + client.Height());
    TestSupport::SavePng(Capture(), TestSupport::PngPath(L"contents_wrapped_end.png"));

    m_view->SendMessage(WM_VSCROLL, SB_TOP, 0);
    Paint();
    EXPECT_EQ(0, m_view->GetScrollPosition().y);
    EXPECT_EQ(0, m_view->GetItemTop(Find(L"alpha.txt")));
    int previous = -1;
    for (int page = 0; page < 200 && m_view->GetScrollPosition().y != previous; ++page) {
        previous = m_view->GetScrollPosition().y;
        m_view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        Paint();
    }
    // Every item was composed on the way: the page is their composed heights, one after the other.
    int running = 0;
    for (const FileSpec& file : TreeFiles()) {
        const ItemPtr item = Find(file.name);
        boost::shared_ptr<CFileGraphic> graphic = Graphic(item);
        ASSERT_TRUE(graphic);
        boost::shared_ptr<INTERNAL_IFC::IComposition> tree = graphic->GetStandingTree(true);
        ASSERT_TRUE(tree);
        EXPECT_EQ(running, m_view->GetItemTop(item)) << file.name;
        CMeasurement h;
        running += boost::dynamic_pointer_cast<INTERNAL_IFC::IGlyph>(tree)->GetHeight(h).m_value;
    }
    EXPECT_EQ(running, m_view->GetTotalScrollSize().cy);
}

// A scrolled window shows the part of the page it is scrolled to: the same pixels as that part of a window tall
// enough for the whole page (the keyword button's corner left out).
TEST_F(ContentsFixture, AScrolledWindowDrawsThePartOfThePageItShows)
{
    MakeView(true, 600, 1500);
    const TestSupport::Image whole = Capture();
    ASSERT_GT(m_view->GetTotalScrollSize().cy, 500);
    m_view->MoveWindow(0, 0, 600, 200);
    m_view->ScrollToPosition(CPoint(0, 300));
    Paint();
    ASSERT_EQ(300, m_view->GetScrollPosition().y);
    const TestSupport::Image part = Capture();
    TestSupport::SavePng(part, TestSupport::PngPath(L"contents_scrolled.png"));
    int differing = 0, ink = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            differing += !TestSupport::ColorNear(part.At(x, y), whole.At(x, y + 300), 12);
            ink += !TestSupport::ColorNear(part.At(x, y), part.At(599 - 40, 199), 12);
        }
    EXPECT_GT(ink, 500) << "the scrolled window shows lines";
    EXPECT_EQ(0, differing);
}

// Scrolling by lines and pages repaints only what comes into the window: what it then shows, the keyword
// button in the corner too, is what a whole repaint draws there.
TEST_F(ContentsFixture, ScrollingShowsWhatAWholeRepaintDraws)
{
    MakeView(true, 400, 200);
    ASSERT_TRUE(m_view->GetKeywordButton());
    CRect client;
    m_view->GetClientRect(&client);
    for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEDOWN, SB_PAGEUP}) {
        SCOPED_TRACE(code);
        const int before = m_view->GetScrollPosition().y;
        m_view->SendMessage(WM_VSCROLL, code, 0);
        m_view->UpdateWindow();
        EXPECT_NE(before, m_view->GetScrollPosition().y);
        TestSupport::Image scrolled;
        {
            CClientDC dc(m_view);
            scrolled = TestSupport::CaptureDc(dc.GetSafeHdc(), client);
        }
        const TestSupport::Image whole = Capture();
        int differing = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                differing += !TestSupport::ColorNear(scrolled.At(x, y), whole.At(x, y), 12);
        EXPECT_EQ(0, differing);
    }
}

// Moving down line by line in a window that shows a few lines reaches items no pass had composed: every hit
// line of every item in order, each selected line inside the window.
TEST_F(ContentsFixture, NavigationComposesItemsBelowTheWindow)
{
    MakeView(false, 600, 60);
    EXPECT_FALSE(Graphic(Find(L"delta.txt")));
    ClickLine(Find(L"alpha.txt"), 0);
    std::vector<std::pair<std::wstring, int>> order = {Selected()};
    CRect client;
    m_view->GetClientRect(&client);
    for (int step = 0; step < 6; ++step) {
        Key(VK_DOWN);
        order.push_back(Selected());
        ItemPtr item;
        m_view->GetSelectedItem(&item);
        boost::shared_ptr<CFileGraphic> graphic = Graphic(item);
        ASSERT_TRUE(graphic);
        CFileGraphic::LineGraphicPtr group = graphic->GetSelectedLineGraphic();
        ASSERT_TRUE(group);
        POINT p;
        group->GetOwnLineStartPosition(p, group->GetSelectedLine());
        const int y = m_view->GetScrollPosition().y;
        EXPECT_GE(p.y, y) << "step " << step;
        EXPECT_LE(p.y + group->GetOwnLineHeight(group->GetSelectedLine()), y + client.Height()) << "step " << step;
    }
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"alpha.txt", 2}, {L"alpha.txt", 6}, {L"alpha.txt", 10}, {L"beta.txt", 1},
        {L"beta.txt", 4},  {L"gamma.txt", 3}, {L"delta.txt", 3}};
    EXPECT_EQ(expected, order);
}

} // namespace ContentsTest
