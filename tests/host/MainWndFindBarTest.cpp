// The viewer's find bar in the host's window as the user narrows it: every control stays whole and within reach,
// and "Hits:" tells how many hit lines the buttons step through.
#include "MainWndFixture.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

const int kShowSecondaryId = 3014;
const int kHitCountId = 3034;

// Adds to the window fixture what the find bar tests need: finding the bar, measuring its controls
// and dragging the splitter with the real mouse.
class MainWndFindBarTest : public CMainWndFixture {
protected:
    // The find bar: the parent of its "Secondary" check box.
    HWND FindBar() const
    {
        // EnumChildWindows visits nested children too, where GetDlgItem on the main window would
        // look at direct ones only. The result stays null if no child has the id, so callers
        // assert on it.
        HWND found = nullptr;
        ::EnumChildWindows(
            hwnd,
            [](HWND child, LPARAM out) {
                if (::GetDlgCtrlID(child) == kShowSecondaryId) {
                    *reinterpret_cast<HWND*>(out) = ::GetParent(child);
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // The bar's shown controls in its client coordinates.
    std::vector<std::pair<int, RECT>> Controls(HWND bar) const
    {
        // Holds the bar's direct children only, each with its id for the failure messages. Hidden
        // ones are left out, as they may share a place with shown ones.
        std::vector<std::pair<int, RECT>> controls;
        for (HWND child = ::GetWindow(bar, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child))
                continue;
            RECT r;
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(HWND_DESKTOP, bar, reinterpret_cast<POINT*>(&r), 2);
            controls.push_back({::GetDlgCtrlID(child), r});
        }
        return controls;
    }
    // Drags the bar between the list and the viewer to x (client coordinates of the window).
    void DragSplitterTo(int x)
    {
        RECT list;
        ::GetWindowRect(wnd->FileList()->GetSafeHwnd(), &list);
        // Three pixels right of the list's edge, halfway down, is where the splitter is gripped.
        POINT from = {list.right + 3, (list.top + list.bottom) / 2};
        ::SetCursorPos(from.x, from.y);
        PumpFor(50);
        INPUT down = {};
        down.type = INPUT_MOUSE;
        down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        ::SendInput(1, &down, sizeof(INPUT));
        PumpFor(50);
        POINT to = {x, 0};
        ::ClientToScreen(hwnd, &to);
        // Moves in five steps with the button held, so the window gets mouse moves between press
        // and release. Multiplying before dividing makes the last step land exactly on the target:
        // from 400 to 900 the stops are 500, 600, 700, 800 and 900.
        for (int step = 1; step <= 5; ++step) {
            ::SetCursorPos(from.x + (to.x - from.x) * step / 5, from.y);
            PumpFor(30);
        }
        INPUT up = down;
        up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &up, sizeof(INPUT));
        PumpFor(200);
    }
};

} // namespace

TEST_F(MainWndFindBarTest, EveryControlStaysWholeAndReachableAtEveryWidthOfThePane)
{
    HWND bar = FindBar();
    ASSERT_NE(nullptr, bar);
    // Sizes are those of the whole window. A splitter at 900 in a window 960 wide leaves the pane
    // under 60 pixels, while 200 gives it most of the width.
    struct {
        SIZE window;
        int splitterAt; // 0: where the layout puts it
    } cases[] = {
        {{960, 640}, 0},   {{640, 480}, 0},   {{500, 330}, 0},   {{460, 320}, 0},
        {{960, 640}, 900}, {{1600, 1000}, 0}, {{960, 640}, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.cx << " x " << c.window.cy << ", splitter " << c.splitterAt);
        ::SetWindowPos(hwnd, nullptr, 0, 0, c.window.cx, c.window.cy, SWP_NOZORDER | SWP_NOMOVE);
        // Lets the layout settle before the splitter is dragged or anything is measured.
        PumpFor(150);
        if (c.splitterAt)
            DragSplitterTo(c.splitterAt);
        RECT client;
        ::GetClientRect(bar, &client);
        ASSERT_GT(client.right, 0);
        const auto controls = Controls(bar);
        for (size_t i = 0; i < controls.size(); ++i) {
            const RECT& a = controls[i].second;
            EXPECT_GE(a.left, 0) << "control " << controls[i].first;
            // A RECT's right and bottom lie just outside it, so a control may end exactly at the
            // client edge.
            EXPECT_LE(a.right, client.right) << "control " << controls[i].first;
            EXPECT_GE(a.top, 0) << "control " << controls[i].first;
            EXPECT_LE(a.bottom, client.bottom) << "control " << controls[i].first;
            // Starting at i + 1 compares each pair once. Controls that merely touch, one ending at
            // 80 and the next starting there, don't intersect.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                RECT overlap;
                EXPECT_FALSE(::IntersectRect(&overlap, &a, &controls[j].second))
                    << "controls " << controls[i].first << " and " << controls[j].first;
            }
        }
        // The text below the bar starts under all of its rows.
        RECT barWindow;
        ::GetWindowRect(bar, &barWindow);
        for (HWND child = ::GetWindow(::GetParent(bar), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            ::GetWindowRect(child, &r);
            // Picks the visible siblings that share some of the bar's width and reach below it.
            // With the bar ending at 60, one spanning 40 to 300 fails, one from 60 to 300 passes,
            // and one ending at 60 isn't checked.
            if (child != bar && ::IsWindowVisible(child) && r.left < barWindow.right && r.right > barWindow.left &&
                r.bottom > barWindow.bottom) {
                EXPECT_GE(r.top, barWindow.bottom);
            }
        }
    }
    // At the narrowest, "Secondary" is clicked as any check box is.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 460, 320, SWP_NOZORDER | SWP_NOMOVE);
    PumpFor(150);
    HWND secondary = ::GetDlgItem(bar, kShowSecondaryId);
    TestSupport::SaveWindowPng(::GetParent(::GetParent(bar)), TestSupport::PngPath(L"HostFindBarNarrow.png"));
    // The test needs only a change of state, so it works whether the box starts checked or not.
    const LRESULT before = ::SendMessageW(secondary, BM_GETCHECK, 0, 0);
    RECT r;
    ::GetClientRect(secondary, &r);
    // A real click goes to whichever window is on top at that point, so a covered or clipped check
    // box would keep its state.
    ClickAt(secondary, {6, r.bottom / 2});
    EXPECT_NE(before, ::SendMessageW(secondary, BM_GETCHECK, 0, 0));
}

TEST_F(MainWndFindBarTest, HitsTellsHowManyHitLinesTheButtonsStepThrough)
{
    TESTTREE::CTempTree tree(L"host-hit-count");
    tree.Write(L"three.txt", "invoice one\nnothing\ninvoice two\ninvoice and invoice\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 1 && Enabled(IDOK); }, 20000));
    HWND bar = FindBar();
    ASSERT_NE(nullptr, bar);
    CRect row = Grid()->GetRow(0)->GetRect();
    // Selecting the row brings the file into the viewer; the count may follow later, so it is
    // waited for.
    ClickAt(Grid()->GetSafeHwnd(), {row.left + 40, row.CenterPoint().y});
    EXPECT_TRUE(PumpUntil([&] { return TestSupport::WindowText(::GetDlgItem(bar, kHitCountId)) == L"3"; }, 5000))
        << CStringA(TestSupport::WindowText(::GetDlgItem(bar, kHitCountId)).c_str()).GetString();
    // The primary hits switched off: none are stepped through.
    ClickCentre(::GetDlgItem(bar, 3023));
    EXPECT_TRUE(PumpUntil([&] { return TestSupport::WindowText(::GetDlgItem(bar, kHitCountId)) == L"0"; }, 5000));
}
