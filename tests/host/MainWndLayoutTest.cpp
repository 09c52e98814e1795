// The main window's layout at every size from the smallest it allows to a large screen, and back.
#include "MainWndFixture.h"

using namespace HostWindow;

namespace {

// Resizes the real main window through a list of sizes and measures its child windows after each.
// The smallest size is the one the window itself reports, and child rectangles are brought into
// client coordinates before they are compared. The bar's controls must fit sideways without
// overlapping, and the panes must start below the lowest of them.
class MainWndLayoutTest : public CMainWndFixture {
protected:
    // GetWindowRect gives screen coordinates; mapping the rectangle as two points puts both
    // corners into hwnd's client area.
    RECT ClientRectOf(int id) const
    {
        RECT r = {};
        ::GetWindowRect(Item(id), &r);
        ::MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

} // namespace

TEST_F(MainWndLayoutTest, TheBarAndThePanesFitAtEverySizeAndAfterGrowingAgain)
{
    MINMAXINFO limits{};
    ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GE(limits.ptMinTrackSize.x, 400);
    EXPECT_GE(limits.ptMinTrackSize.y, 300);
    // These are outer sizes. 500 x 330 comes once while growing and again straight after 1600 x
    // 1000, so a layout that fails to shrink back shows up.
    const SIZE sizes[] = {{limits.ptMinTrackSize.x, limits.ptMinTrackSize.y},
                          {500, 330},
                          {640, 480},
                          {960, 640},
                          {1600, 1000},
                          {500, 330},
                          {1280, 800}};
    const int bar[] = {CMainWnd::kLookInLabelId,
                       CMainWnd::kLookInId,
                       CMainWnd::kNamesLabelId,
                       CMainWnd::kNamesId,
                       CMainWnd::kTextLabelId,
                       CMainWnd::kTextId,
                       CMainWnd::kTypeId,
                       CMainWnd::kMatchCaseId,
                       IDOK,
                       IDCANCEL};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        ::SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        PumpFor(100);
        RECT client;
        ::GetClientRect(hwnd, &client);
        int barBottom = 0;
        for (size_t i = 0; i < sizeof(bar) / sizeof(bar[0]); ++i) {
            RECT a = ClientRectOf(bar[i]);
            EXPECT_GE(a.left, 0) << "control " << bar[i];
            EXPECT_LE(a.right, client.right) << "control " << bar[i];
            EXPECT_GE(a.right - a.left, 40) << "control " << bar[i];
            barBottom = std::max(barBottom, int(a.bottom));
            // Starting at i + 1 checks each pair once; controls that only touch along an edge do
            // not count as overlapping.
            for (size_t j = i + 1; j < sizeof(bar) / sizeof(bar[0]); ++j) {
                RECT b = ClientRectOf(bar[j]), overlap;
                EXPECT_FALSE(::IntersectRect(&overlap, &a, &b)) << "controls " << bar[i] << " and " << bar[j];
            }
        }
        // The panes start below the bar; the viewer keeps a useful width.
        RECT panes = ClientRectOf(CMainWnd::kResultsId);
        EXPECT_GE(panes.top, barBottom);
        RECT list;
        ::GetWindowRect(wnd->FileList()->GetSafeHwnd(), &list);
        // What the list leaves of the client width, borders included: of 1000 pixels, a list of
        // 750 is the widest that passes.
        const int viewerWidth = (client.right - client.left) - (list.right - list.left);
        EXPECT_GE(viewerWidth, (client.right - client.left) / 4);
        EXPECT_GE(list.right - list.left, 120);
    }
}
