// The grid in a real window: virtual rows, columns and their order, sort marks, selection by mouse and
// keyboard, in-place editing, the filter bar, the full-value tip, scale, DPI, themes and its lifetime.
#include "GridTestSupport.h"
#include <oleacc.h>

namespace {

// ---- virtual rows ----------------------------------------------------------------------------------------

class GridVirtualRows : public GridFixture, public ::testing::WithParamInterface<int> {};

// The parameter is the number of rows. The limits on row objects and callback calls depend on the
// page height alone, so a grid that made an object for each row would fail at a million.
TEST_P(GridVirtualRows, OnlyVisibleRowsExistAndTheLastRowIsReachable) {
    const int n = GetParam();
    UseVirtualRows(n);
    // The page counts the rows that fit completely. One more may show in part at the bottom, hence
    // page + 1 in the limits below.
    const int page = m_grid->GetPageRows();
    EXPECT_EQ(n, m_grid->GetRowCount());
    // The first paint asked for the visible cells only.
    EXPECT_LE((int)m_grid->m_mapVirtualRows.size(), page + 1);
    // With 10 full rows and 3 columns, for instance, at most 33 calls. Asking twice for the same
    // cell would break the limit on a full page.
    EXPECT_LE(m_source.calls, (long long)(page + 1) * m_grid->GetColumnCount());
    // The point lies inside the list, but there is no row under it. Everything after this needs a
    // first row, so the empty case ends here.
    if (n == 0) {
        EXPECT_EQ(NULL, m_grid->HitTest(CPoint(50, m_grid->GetListRect().top + 5)));
        EXPECT_EQ(-1, m_grid->GetFirstVisibleRow());
        return;
    }
    ASSERT_TRUE(m_grid->GetRow(0) != NULL);
    EXPECT_EQ(CString(L"R0 C1"), CString(m_grid->GetRow(0)->GetItem(1)->GetValue().bstrVal));
    EXPECT_EQ((DWORD_PTR)1, m_grid->GetRow(0)->GetItem(1)->GetData());

    // To the end with Ctrl+End: the last row is in view and hit-tests as itself.
    Key(VK_END, {VK_CONTROL});
    m_grid->UpdateWindow();
    // In virtual mode a row object exists only around the visible part, so a pointer for the last
    // row already shows that the grid scrolled there.
    CBCGPGridRow* pLast = m_grid->GetRow(n - 1);
    ASSERT_TRUE(pLast != NULL);
    EXPECT_EQ(n - 1, m_grid->GetCurSelItemID().m_nRow);
    CBCGPGridItemID id;
    CBCGPGridRow* pHit = m_grid->HitTest(pLast->GetRect().CenterPoint(), &id);
    // The hit test must return the same object as GetRow and not a second one made for the same
    // row.
    EXPECT_EQ(pLast, pHit);
    EXPECT_EQ(n - 1, id.m_nRow);
    EXPECT_LE(pLast->GetRect().bottom, m_grid->GetListRect().bottom);
    // The source numbers its images by row modulo 3, which shows that the last row was filled with
    // its own data and not with that of a reused one.
    EXPECT_EQ((n - 1) % 3, pLast->GetItem(0)->GetImage());
    EXPECT_LE((int)m_grid->m_mapVirtualRows.size(), page + 1);
    // Runs only when the rows do not fit on one page. After the jump to the end, row 0 has been
    // dropped, which is how the map stays within its limit.
    if (n > page + 1) {
        EXPECT_EQ(NULL, m_grid->GetRow(0));
    }
}

// No rows, a single row that is first and last at once, and a count far beyond any page.
INSTANTIATE_TEST_SUITE_P(Counts, GridVirtualRows, ::testing::Values(0, 1, 1000000));

TEST_F(GridFixture, ThumbTrackingAndScrollingByRowsStayWithinTheRange) {
    UseVirtualRows(1000000);
    const int h = m_grid->GetRowHeight();
    // A thumb position sent without a bar is the position the sender gives, whatever the bar shows.
    m_grid->SetScrollPos(SB_VERT, 700000 * h + 3);
    // The three extra pixels are cut off, since the thumb stops at whole rows. The message carries
    // just 16 bits of position, so the value must stay below 65536, which holds for row heights up
    // to 65.
    m_grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000 * h + 3), 0);
    EXPECT_EQ(1000 * h, m_grid->GetVertScrollOffset());
    EXPECT_EQ(1000, m_grid->GetFirstVisibleRow());
    EXPECT_GE(m_grid->m_nAfterVScroll, 1);
    m_grid->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // The last offset puts the end of the rows at the bottom of the list. It need not be a
    // multiple of the row height. At a row height of 20 the product is 20 million, well within an
    // int.
    int maxOffset = 1000000 * h - m_grid->GetListRect().Height();
    EXPECT_EQ(maxOffset, m_grid->GetVertScrollOffset());
    // One more line down at the end must leave the offset as it is.
    m_grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(maxOffset, m_grid->GetVertScrollOffset());
    m_grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
    m_grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page is a number of whole rows, so the part of a row at the bottom of the list does not
    // count towards the step.
    EXPECT_EQ(m_grid->GetPageRows() * h, m_grid->GetVertScrollOffset());
    // The bar's thumb follows once the scroll's messages are done.
    HWND bar = m_grid->GetScrollBarCtrl(SB_VERT)->m_hWnd;
    // The position is read afresh on each round, because the bar is updated by a later message and
    // not within the scroll itself.
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        SCROLLINFO si = {sizeof(si), SIF_POS};
        ::GetScrollInfo(bar, SB_CTL, &si);
        return si.nPos == m_grid->GetVertScrollOffset();
    }));
}

TEST_F(GridFixture, DraggingTheThumbScrollsWhileItTracks) {
    UseVirtualRows(1000000);
    // SendInput acts on whatever window is under the pointer, so the host has to be in front.
    m_host->SetForegroundWindow();
    HWND bar = m_grid->GetScrollBarCtrl(SB_VERT)->m_hWnd;
    SCROLLBARINFO sbi = {sizeof(sbi)};
    ASSERT_TRUE(::GetScrollBarInfo(bar, OBJID_CLIENT, &sbi));
    CRect rcBar;
    ::GetWindowRect(bar, rcBar);
    int x = rcBar.left + rcBar.Width() / 2;
    // The thumb's edges are measured from the top of the bar. Adding the bar's screen position
    // gives the middle of the thumb in screen coordinates.
    int y = rcBar.top + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
    auto mouse = [](DWORD flags, int px, int py) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size. On a
        // screen 1920 pixels wide, pixel 1919 becomes 65535.
        in.mi.dx = px * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = py * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
        ::SendInput(1, &in, sizeof(in));
    };
    POINT before = {};
    ::GetCursorPos(&before);
    mouse(0, x, y);
    TestSupport::PumpFor(50);
    // All of the drag is queued first: the bar tracks its thumb in a loop of its own until the button is up.
    mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    mouse(0, x, y + 30);
    mouse(0, x, y + 60);
    mouse(MOUSEEVENTF_LEFTUP, x, y + 60);
    // The result is stored and checked later, so that the pointer is put back even when the drag
    // had no effect.
    bool tracked = TestSupport::PumpUntil([&] { return m_grid->GetVertScrollOffset() > 0; }, 3000);
    TestSupport::PumpFor(100);
    mouse(0, before.x, before.y);
    TestSupport::PumpFor(50);
    ASSERT_TRUE(tracked);
    int offset = m_grid->GetVertScrollOffset();
    // Tracking moves by whole rows too, even though the thumb itself stops at any pixel.
    EXPECT_EQ(0, offset % m_grid->GetRowHeight());
    // About 60 px of a bar that stands for a million rows: far down, well short of the end.
    EXPECT_GT(m_grid->GetFirstVisibleRow(), 1000);
    EXPECT_LT(m_grid->GetFirstVisibleRow(), 900000);
    EXPECT_TRUE(m_grid->GetRow(m_grid->GetFirstVisibleRow()) != NULL);
}

TEST_F(GridFixture, ScrolledPixelsEqualAFullRepaint) {
    UseVirtualRows(1000);
    m_grid->SetFocus();
    // The selected row lies in the part that is moved, so a highlight left behind or shifted
    // wrongly would show up in the comparison.
    m_grid->SetCurSel(CBCGPGridItemID(4, -1), CBCGPGridCtrl::SM_SINGLE_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    // Finishes the pending paint, so that the scrolls start from a complete picture.
    m_grid->UpdateWindow();
    // Line and wheel scrolls move what is on the screen and paint only the strip that comes into view.
    m_grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    m_grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    m_grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
    m_grid->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    // Makes sure that the steps really moved the rows: two lines down, one wheel notch down and
    // one line up. Without this, two equal pictures would prove nothing.
    ASSERT_GT(m_grid->GetFirstVisibleRow(), 1);
    CRect list = m_grid->GetListRect();
    HDC hdc = ::GetDC(m_grid->m_hWnd);
    // The pixels are read from the window's DC as they stand. Having the grid draw itself again
    // for this picture would hide mistakes made by the scrolling.
    TestSupport::Image scrolled = TestSupport::CaptureDc(hdc, list);
    // RDW_UPDATENOW paints before the call returns, so the next capture already shows the full
    // repaint.
    m_grid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    TestSupport::Image repainted = TestSupport::CaptureDc(hdc, list);
    ::ReleaseDC(m_grid->m_hWnd, hdc);
    ASSERT_EQ(repainted.pixels.size(), scrolled.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < scrolled.pixels.size(); ++i) differing += scrolled.pixels[i] != repainted.pixels[i];
    EXPECT_EQ(0, differing);
}

TEST_F(GridFixture, PlainRowsAreKeptAndRemoved) {
    UsePlainRows(50);
    EXPECT_FALSE(m_grid->IsVirtualMode());
    EXPECT_EQ(50, m_grid->GetRowCount());
    // Plain rows keep their objects while out of view, unlike the virtual ones: row 49 exists from
    // the start and only lacks a rectangle.
    ASSERT_TRUE(m_grid->GetRow(49) != NULL);
    EXPECT_EQ(CString(L"file049.txt"), m_grid->GetRow(49)->GetItem(0)->GetLabel());
    EXPECT_EQ(CString(L"2048"), m_grid->GetRow(2)->GetItem(2)->GetLabel());
    // A row out of view has no rectangle until it is scrolled in.
    EXPECT_TRUE(m_grid->GetRow(49)->GetRect().IsRectEmpty());
    m_grid->EnsureVisible(49);
    EXPECT_FALSE(m_grid->GetRow(49)->GetRect().IsRectEmpty());
    EXPECT_TRUE(m_grid->RemoveRow(0));
    // The rows after the removed one move up by one, so index 0 now finds the former row 1.
    EXPECT_EQ(CString(L"file001.txt"), m_grid->GetRow(0)->GetItem(0)->GetLabel());
    m_grid->RemoveAll();
    EXPECT_EQ(0, m_grid->GetRowCount());
    EXPECT_EQ(NULL, m_grid->GetRow(0));
}

// ---- columns ---------------------------------------------------------------------------------------------

TEST_F(GridFixture, HeaderDragReordersColumns) {
    // The fixture's columns take up 0 to 160, 160 to 360 and 360 to 440; the x positions in these
    // tests rest on those widths.
    UsePlainRows(5);
    CRect h = m_grid->GetHeaderRect();
    int y = h.CenterPoint().y;
    // Drag "Name" (0..160) past the middle of "Size" (360..440).
    m_grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, y));
    m_grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, y));
    // The middle of "Size" is at 400. At 420 the pointer is past it, so the dragged column lands
    // behind "Size" and not in front of it.
    m_grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(420, y));
    m_grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(420, y));
    int order[3] = {};
    ASSERT_EQ(3, m_grid->GetColumnOrderArray(order, 3));
    // The array lists column indexes by position on the screen: Folder, Size, Name. The indexes
    // themselves do not change when a column moves.
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(2, order[1]);
    EXPECT_EQ(0, order[2]);
    // One report for the whole drag, not one for each move message.
    EXPECT_EQ(1, m_grid->m_nOrderChanged);
    // No sort came from the drag.
    EXPECT_EQ(-1, m_grid->GetSortColumn());
    EXPECT_EQ(1, m_grid->HitTestColumn(CPoint(10, m_grid->GetListRect().top + 3)));
}

TEST_F(GridFixture, ColumnOrderArrayIsCheckedAndApplied) {
    UsePlainRows(3);
    // Size comes first and covers 0 to 80, then Name from 80 to 240. So x = 10 hits column 2 and x
    // = 90 hits column 0.
    int order[3] = {2, 0, 1};
    EXPECT_TRUE(m_grid->SetColumnOrderArray(3, order));
    int top = m_grid->GetListRect().top + 3;
    EXPECT_EQ(2, m_grid->HitTestColumn(CPoint(10, top)));
    EXPECT_EQ(0, m_grid->HitTestColumn(CPoint(90, top)));
    // An order must name each column exactly once: a repeated index and an array of the wrong
    // length are both refused.
    int dup[3] = {0, 0, 1};
    EXPECT_FALSE(m_grid->SetColumnOrderArray(3, dup));
    int shortArr[2] = {0, 1};
    EXPECT_FALSE(m_grid->SetColumnOrderArray(2, shortArr));
    int now[3] = {};
    m_grid->GetColumnOrderArray(now, 3);
    // The refused calls have left the earlier order as it was.
    EXPECT_EQ(2, now[0]);
    // Deleting a column keeps the order of the others.
    EXPECT_TRUE(m_grid->DeleteColumn(0));
    int after[2] = {};
    ASSERT_EQ(2, m_grid->GetColumnOrderArray(after, 2));
    // The order 2, 0, 1 without column 0 is 2, 1. The columns behind the deleted one move down by
    // one index, which gives 1, 0.
    EXPECT_EQ(1, after[0]);  // former column 2
    EXPECT_EQ(0, after[1]);  // former column 1
}

TEST_F(GridFixture, DividerDragAndDoubleClickSetWidths) {
    UsePlainRows(5);
    int y = m_grid->GetHeaderRect().CenterPoint().y;
    // 160 is the right edge of column 0. The press on the divider starts a resize and not a column
    // drag, and 40 pixels further on give a width of 200.
    m_grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, y));
    m_grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, y));
    m_grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, y));
    EXPECT_EQ(200, m_grid->GetColumnWidth(0));
    // The move alone is not reported as a separate change; the whole drag adds a single entry,
    // naming column 0.
    ASSERT_EQ(1u, m_grid->m_widthChanged.size());
    EXPECT_EQ(0, m_grid->m_widthChanged[0]);
    // A double click on the divider fits the column to its text.
    m_grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, y));
    int fitted = m_grid->GetColumnWidth(0);
    // The file names are much shorter than 200 pixels. Only bounds are checked, because the exact
    // width depends on the font.
    EXPECT_LT(fitted, 200);
    EXPECT_GT(fitted, 40);
}

TEST_F(GridFixture, AutomaticWidthColumnTakesTheRestOfTheRow) {
    UsePlainRows(3);
    // Index -1 appends the column, which makes it number 3. Its own width of 0 does not matter
    // once the automatic width is on.
    m_grid->InsertColumn(-1, _T(""), 0);
    m_grid->SetColumnAutoWidth(3, TRUE);
    CRect rc;
    ASSERT_TRUE(m_grid->GetColumnRect(3, rc));
    // The other three columns take 160 + 200 + 80 = 440 pixels. The automatic one fills what is
    // left of the list and is not counted in the total width.
    EXPECT_EQ(440, rc.left);
    EXPECT_EQ(m_grid->GetListRect().right, rc.right);
    EXPECT_EQ(440, m_grid->GetTotalColumnsWidth());
}

// ---- sort marks ------------------------------------------------------------------------------------------

TEST_F(GridFixture, HeaderClicksAndMultipleSortMarks) {
    UsePlainRows(3);
    int y = m_grid->GetHeaderRect().CenterPoint().y;
    // The held keys are released when the helper object dies at the end of the lambda, so both the
    // press and the release see them.
    auto clickHeader = [&](int x, const std::vector<int>& keys) {
        CHeldKeys held(keys);
        m_grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        m_grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    clickHeader(250, {});
    // 1 means ascending and -1 descending, 0 no mark. A second click on the same header turns the
    // direction round.
    EXPECT_EQ(1, m_grid->GetColumnSortState(1));
    clickHeader(250, {});
    EXPECT_EQ(-1, m_grid->GetColumnSortState(1));
    // Without multiple sort Shift does not add.
    clickHeader(400, {VK_SHIFT});
    // With single sort, the click on column 2 takes the mark away from column 1 in spite of the
    // Shift key.
    EXPECT_EQ(0, m_grid->GetColumnSortState(1));
    EXPECT_EQ(1, m_grid->GetColumnSortState(2));
    m_grid->EnableMultipleSort(TRUE);
    clickHeader(50, {VK_SHIFT});
    EXPECT_EQ(2, m_grid->GetSortColumnCount());
    EXPECT_EQ(1, m_grid->GetColumnSortState(0));
    // The column marked first stays the main one; the Shift click on column 0 adds a second key
    // behind it.
    EXPECT_EQ(2, m_grid->GetSortColumn());
    m_grid->SetSortColumn(1, FALSE, TRUE);
    EXPECT_EQ(3, m_grid->GetSortColumnCount());
    // Taking out the main column clears its own mark and leaves the others for the call below to
    // remove.
    m_grid->RemoveSortColumn(2);
    EXPECT_EQ(0, m_grid->GetColumnSortState(2));
    m_grid->RemoveAllSortColumns();
    EXPECT_EQ(0, m_grid->GetSortColumnCount());
    // Without the sort option a click only clicks.
    m_grid->EnableHeader(TRUE, BCGP_GRID_HEADER_MOVE_ITEMS);
    // The header still accepts column moves, but the option for sorting is no longer among its
    // flags.
    clickHeader(250, {});
    EXPECT_EQ(0, m_grid->GetSortColumnCount());
}

TEST_F(GridFixture, SortMarksAreDrawnOnBothColumns) {
    UsePlainRows(3);
    m_grid->EnableMultipleSort(TRUE);
    m_grid->SetSortColumn(0, TRUE);
    m_grid->SetSortColumn(2, FALSE, TRUE);
    TestSupport::Image img = TestSupport::CaptureWindow(m_grid->m_hWnd);
    CRect h = m_grid->GetHeaderRect();
    // A spot in the first header clear of its text and its mark, taken as the plain header colour
    // for the comparison.
    COLORREF face = img.At(100, h.CenterPoint().y - 6);
    // Counts the pixels that differ clearly from the plain header. Two rows at the top and bottom
    // are left out, so that the header's border lines do not count.
    auto marked = [&](int left, int right) {
        int n = 0;
        for (int y = h.top + 2; y < h.bottom - 2; ++y)
            for (int x = left; x < right; ++x) n += !TestSupport::ColorNear(img.At(x, y), face, 30);
        return n;
    };
    // The right end of each sorted header has the mark (and its rank); the unsorted one has none.
    EXPECT_GT(marked(130, 158), 8);
    EXPECT_GT(marked(410, 438), 8);
    EXPECT_EQ(0, marked(330, 358));
}

// ---- selection -------------------------------------------------------------------------------------------

TEST_F(GridFixture, MouseSelectionWithShiftAndCtrl) {
    UsePlainRows(12);
    m_grid->SetWholeRowSel(TRUE);
    using Rows = std::vector<std::pair<int, int>>;
    // The steps build on each other: each click starts from the selection the previous one left,
    // so neither their order nor a single step can be changed alone.
    struct Step {
        int row;
        UINT flags;
        Rows expected;
    } steps[] = {
        {2, 0, {{2, 2}}},
        {5, MK_SHIFT, {{2, 5}}},
        {7, MK_CONTROL, {{2, 5}, {7, 7}}},
        {3, MK_CONTROL, {{2, 2}, {4, 5}, {7, 7}}},  // Ctrl on a selected row takes it out
        {9, MK_SHIFT, {{2, 2}, {4, 5}, {3, 9}}},    // Shift stretches from the last Ctrl click
        {1, 0, {{1, 1}}},
    };
    for (const Step& s : steps) {
        Click(CellPoint(s.row, 1), s.flags);
        Rows got;
        for (int i = 0; i < m_grid->GetSelectionCount(); ++i) {
            CBCGPGridRange r;
            m_grid->GetSelection(i, r);
            // A range stretched upwards may have its ends the other way round. Normalising a copy
            // puts the top first for the comparison.
            r.Normalize();
            // The ranges are compared in the order the grid keeps them and unmerged. The Shift
            // click on row 9 replaces the last range, 7 to 7, with 3 to 9, which overlaps 4 to 5
            // and still stays separate.
            got.push_back({r.m_nTopRow, r.m_nBottomRow});
        }
        EXPECT_EQ(s.expected, got) << "after a click on row " << s.row;
        // Even the Ctrl click that takes row 3 out of the selection moves the focus there, and the
        // next Shift click starts from it.
        EXPECT_EQ(s.row, m_grid->GetCurSelItemID().m_nRow);
    }
    // A click below the last row clears the selection.
    m_grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, m_grid->GetListRect().bottom - 2));
    // The point hits no row only because twelve rows do not fill the list.
    m_grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, m_grid->GetListRect().bottom - 2));
    EXPECT_EQ(0, m_grid->GetSelectionCount());
}

TEST_F(GridFixture, SelectionModesOfSetCurSel) {
    UsePlainRows(20);
    typedef CBCGPGridCtrl G;
    // Without SM_ROW a single cell is selected, and that is not enough for the row to count as
    // selected when TRUE is passed.
    m_grid->SetCurSel(CBCGPGridItemID(4, 1), G::SM_SINGLE_SEL_GROUP);
    EXPECT_TRUE(m_grid->IsItemSelected(CBCGPGridItemID(4, 1)));
    EXPECT_FALSE(m_grid->IsItemSelected(CBCGPGridItemID(4, 0)));
    EXPECT_FALSE(m_grid->IsRowSelected(4, TRUE));
    // The range grows from cell 4,1 to cell 6,2, so it covers columns 1 and 2 of rows 4 to 6.
    // Column 0 stays outside.
    m_grid->SetCurSel(CBCGPGridItemID(6, 2), G::SM_CONTINUE_SEL_GROUP);
    EXPECT_TRUE(m_grid->IsItemSelected(CBCGPGridItemID(5, 2)));
    EXPECT_FALSE(m_grid->IsItemSelected(CBCGPGridItemID(5, 0)));
    m_grid->SetCurSel(CBCGPGridItemID(10, 0), G::SM_ADD_SEL_GROUP | G::SM_ROW);
    EXPECT_TRUE(m_grid->IsRowSelected(10, TRUE));
    // The block of cells and the added row 10 are two separate ranges.
    EXPECT_EQ(2, m_grid->GetSelectionCount());
    // Focus only: the selection stays.
    m_grid->SetCurSel(CBCGPGridItemID(15, -1), G::SM_NONE);
    EXPECT_EQ(15, m_grid->GetCurSelItemID().m_nRow);
    // Column -1 stands for a whole row, so the focus can be on a row without being on one of its
    // cells.
    EXPECT_TRUE(m_grid->GetCurSelItemID().IsRow());
    EXPECT_EQ(2, m_grid->GetSelectionCount());
    // Invert of a row inside a range splits it.
    m_grid->SetCurSel(CBCGPGridItemID(11, -1), G::SM_ADD_SEL_GROUP | G::SM_ROW);
    // This makes the range 11 to 12. Inverting row 11 afterwards must take out that row alone and
    // leave row 12.
    m_grid->SetCurSel(CBCGPGridItemID(12, -1), G::SM_CONTINUE_SEL_GROUP | G::SM_ROW);
    m_grid->SetCurSel(CBCGPGridItemID(11, -1), G::SM_INVERT_SEL | G::SM_ROW);
    EXPECT_FALSE(m_grid->IsRowSelected(11, FALSE));
    EXPECT_TRUE(m_grid->IsRowSelected(12, TRUE));
    // Ranges that overlap or touch are merged by the normalisation.
    m_grid->SetCurSel(CBCGPGridItemID(1, -1), G::SM_SINGLE_SEL_GROUP | G::SM_ROW);
    m_grid->SetCurSel(CBCGPGridItemID(3, -1), G::SM_CONTINUE_SEL_GROUP | G::SM_ROW);
    m_grid->SetCurSel(CBCGPGridItemID(4, -1), G::SM_ADD_SEL_GROUP | G::SM_ROW);
    m_grid->SetCurSel(CBCGPGridItemID(2, -1), G::SM_ADD_SEL_GROUP | G::SM_ROW);
    // Rows 1 to 3 are selected, row 4 touches them and row 2 lies within them. Together they give
    // one range, 1 to 4.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 4}}), SelectedRows());
    // Nothing: no range and no focused cell.
    m_grid->SetCurSel(CBCGPGridItemID(), G::SM_SINGLE_SEL_GROUP);
    EXPECT_EQ(0, m_grid->GetSelectionCount());
    EXPECT_TRUE(m_grid->GetCurSelItemID().IsNull());
    // Single selection keeps one range.
    m_grid->SetSingleSel(TRUE);
    m_grid->SetCurSel(CBCGPGridItemID(1, 0), G::SM_SINGLE_SEL_GROUP);
    // Adding would normally make a second range; with single selection one remains.
    m_grid->SetCurSel(CBCGPGridItemID(5, 0), G::SM_ADD_SEL_GROUP);
    EXPECT_EQ(1, m_grid->GetSelectionCount());
}

TEST_F(GridFixture, KeyboardNavigation) {
    UsePlainRows(100);
    m_grid->SetWholeRowSel(TRUE);
    m_grid->SetFocus();
    const int page = m_grid->GetPageRows();
    // Gives the keys a known start: the focus, the selection and the anchor for Shift are all on
    // row 0.
    Click(CellPoint(0, 0));
    struct Step {
        UINT vk;
        std::vector<int> held;
        int row;
        std::vector<std::pair<int, int>> sel;
    };
    // Each key starts where the one before stopped. With a page of 10 rows, Shift+PageDown from
    // row 2 gives 1 to 12, Ctrl+Down moves to 13 and PageDown then to 23. Shift keeps the fixed
    // end of the range while the focus moves. The page steps need 3 + 2 * page to stay below 99.
    std::vector<Step> steps = {
        {VK_DOWN, {}, 1, {{1, 1}}},
        {VK_DOWN, {VK_SHIFT}, 2, {{1, 2}}},
        {VK_NEXT, {VK_SHIFT}, 2 + page, {{1, 2 + page}}},
        {VK_DOWN, {VK_CONTROL}, 3 + page, {{1, 2 + page}}},  // Ctrl moves the focus only
        {VK_NEXT, {}, 3 + 2 * page, {{3 + 2 * page, 3 + 2 * page}}},
        {VK_PRIOR, {}, 3 + page, {{3 + page, 3 + page}}},
        {VK_END, {}, 99, {{99, 99}}},
        {VK_UP, {}, 98, {{98, 98}}},
        {VK_HOME, {VK_SHIFT}, 0, {{0, 98}}},
        {VK_UP, {}, 0, {{0, 0}}},
        {VK_END, {VK_CONTROL, VK_SHIFT}, 99, {{0, 99}}},
    };
    for (const Step& s : steps) {
        Key(s.vk, s.held);
        EXPECT_EQ(s.row, m_grid->GetCurSelItemID().m_nRow) << "key " << s.vk;
        EXPECT_EQ(s.sel, SelectedRows()) << "key " << s.vk;
        // The focused row is always fully in view.
        CBCGPGridRow* pRow = m_grid->GetRow(s.row);
        ASSERT_TRUE(pRow != NULL);
        EXPECT_GE(pRow->GetRect().top, m_grid->GetListRect().top);
        EXPECT_LE(pRow->GetRect().bottom, m_grid->GetListRect().bottom);
    }
    // Ctrl+Space toggles the focused row.
    Key(VK_SPACE, {VK_CONTROL});
    // Row 99 is the focused end of the range 0 to 99, so the toggle takes it out, and Ctrl+A then
    // has something to restore.
    EXPECT_FALSE(m_grid->IsRowSelected(99, FALSE));
    Key('A', {VK_CONTROL});
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 99}}), SelectedRows());
}

TEST_F(GridFixture, CellModeArrowsMoveBetweenColumns) {
    UsePlainRows(5);
    // Whole-row selection is not switched on here, so the arrows and Shift work on single cells.
    Click(CellPoint(1, 0));
    Key(VK_RIGHT);
    EXPECT_EQ(CBCGPGridItemID(1, 1), m_grid->GetCurSelItemID());
    Key(VK_END);
    // In cell mode End goes to the last column of the same row, not to the last row as in the test
    // above.
    EXPECT_EQ(CBCGPGridItemID(1, 2), m_grid->GetCurSelItemID());
    // Extends the selection from column 2 back to column 1. Both cells are selected, and column 0
    // is not reached.
    Key(VK_LEFT, {VK_SHIFT});
    EXPECT_TRUE(m_grid->IsItemSelected(CBCGPGridItemID(1, 1)));
    EXPECT_TRUE(m_grid->IsItemSelected(CBCGPGridItemID(1, 2)));
    EXPECT_FALSE(m_grid->IsItemSelected(CBCGPGridItemID(1, 0)));
    Key(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(CBCGPGridItemID(0, 0), m_grid->GetCurSelItemID());
}

// ---- in-place editing ------------------------------------------------------------------------------------

struct EndCase {
    const char* name;
    UINT ch;  // character typed in the editor, 0 for none
    bool shift;
    int how;  // 0: the character, 1: a click on another row, 2: focus to another window
    DWORD reason;
    bool taken;
};

class GridEditEnd : public GridFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GridEditEnd, EndsWithItsReason) {
    const EndCase& c = GetParam();
    UsePlainRows(10);
    // By default Tab leaves the editor open, so the Tab cases need this switch. It has no bearing
    // on the other cases.
    m_grid->m_bTabEnds = TRUE;
    m_grid->SetFocus();
    Click(CellPoint(2, 0));
    ASSERT_TRUE(m_grid->EditItem(m_grid->GetRow(2)));
    CWnd* pEdit = m_grid->GetRow(2)->GetInPlaceWnd();
    ASSERT_TRUE(pEdit != NULL);
    // The raw handle is kept because the window object belongs to the edit that is about to end.
    // IsWindow can still be asked about the handle afterwards.
    HWND hEdit = pEdit->m_hWnd;
    EXPECT_EQ(hEdit, ::GetFocus());
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(CString(L"file002.txt"), text);
    ::SetWindowTextW(hEdit, L"renamed.txt");
    if (c.how == 0) {
        // Shift has to be down at the moment the character arrives. The pointer holds the keys
        // until the end of this block, and in the cases without Shift it stays empty.
        std::unique_ptr<CHeldKeys> keys(c.shift ? new CHeldKeys({VK_SHIFT}) : NULL);
        ::SendMessageW(hEdit, WM_CHAR, c.ch, 1);
    } else if (c.how == 1) {
        Click(CellPoint(5, 1));
    } else {
        // Focus moves to a window outside the grid, which must end the edit just as a click
        // elsewhere does, only with its own reason.
        m_host->SetFocus();
    }
    EXPECT_FALSE(::IsWindow(hEdit));
    EXPECT_FALSE(m_grid->GetRow(2)->IsInPlaceEditing());
    EXPECT_EQ(c.reason, m_grid->GetEndEditReason());
    EXPECT_EQ(CString(c.taken ? L"renamed.txt" : L"file002.txt"), m_grid->GetRow(2)->GetItem(0)->GetLabel());
    // The validation is asked once when the text is to be taken and not at all on Escape, since
    // there is nothing to check then.
    EXPECT_EQ(c.taken ? 1u : 0u, m_grid->m_validatedReasons.size());
}

INSTANTIATE_TEST_SUITE_P(Reasons, GridEditEnd,
                         ::testing::Values(EndCase{"Enter", VK_RETURN, false, 0, EndEdit_Return, true},
                                           EndCase{"Escape", VK_ESCAPE, false, 0, EndEdit_Cancel, false},
                                           EndCase{"Tab", VK_TAB, false, 0, EndEdit_Tab, true},
                                           EndCase{"ShiftTab", VK_TAB, true, 0, EndEdit_Tab | EndEdit_Shift, true},
                                           EndCase{"ClickAway", 0, false, 1, EndEdit_MouseClick, true},
                                           EndCase{"FocusAway", 0, false, 2, EndEdit_KillFocus, true}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(GridFixture, RefusedEditStaysOpenAndTabDoesNotEndByDefault) {
    UsePlainRows(5);
    m_grid->SetFocus();
    Click(CellPoint(1, 0));
    ASSERT_TRUE(m_grid->EditItem(m_grid->GetRow(1)));
    HWND hEdit = m_grid->GetRow(1)->GetInPlaceWnd()->m_hWnd;
    ::SendMessageW(hEdit, WM_CHAR, VK_TAB, 1);
    // m_bTabEnds is not set here, so the Tab character must leave the editor open.
    EXPECT_TRUE(::IsWindow(hEdit));
    m_grid->m_bRefuseEdit = TRUE;
    ::SetWindowTextW(hEdit, L"bad:name");
    ::SendMessageW(hEdit, WM_CHAR, VK_RETURN, 1);
    // A refused value keeps the editor open with the typed text in it, while the cell still shows
    // the old name.
    EXPECT_TRUE(::IsWindow(hEdit));
    EXPECT_TRUE(m_grid->GetRow(1)->IsInPlaceEditing());
    EXPECT_EQ(CString(L"file001.txt"), m_grid->GetRow(1)->GetItem(0)->GetLabel());
    // The same editor is used again: with the refusal gone, a second Enter takes the text that was
    // typed before.
    m_grid->m_bRefuseEdit = FALSE;
    ::SendMessageW(hEdit, WM_CHAR, VK_RETURN, 1);
    EXPECT_EQ(CString(L"bad:name"), m_grid->GetRow(1)->GetItem(0)->GetLabel());
    // A read-only grid edits nothing.
    m_grid->SetReadOnly(TRUE);
    EXPECT_FALSE(m_grid->EditItem(m_grid->GetRow(1)));
}

// ---- filter bar ------------------------------------------------------------------------------------------

TEST_F(GridFixture, FilterBarShowsOneBoxPerColumnAndReportsTyping) {
    UsePlainRows(10);
    // Kept to check that the list moves down for the bar and returns to exactly this place when
    // the bar is switched off.
    int listTop = m_grid->GetListRect().top;
    m_grid->EnableFilterBar(TRUE, _T("Filter"));
    ASSERT_TRUE(m_grid->IsFilterBarEnabled());
    CRect bar = m_grid->GetFilterBarRect();
    EXPECT_EQ(m_grid->GetHeaderRect().bottom, bar.top);
    EXPECT_EQ(bar.bottom, m_grid->GetListRect().top);
    EXPECT_GT(m_grid->GetListRect().top, listTop);
    for (int c = 0; c < 3; ++c) {
        CWnd* pBox = m_grid->GetFilterBarCtrl(c);
        ASSERT_TRUE(pBox != NULL);
        EXPECT_TRUE(pBox->IsKindOf(RUNTIME_CLASS(CBCGPGridFilterEdit)));
        EXPECT_TRUE(pBox->IsWindowVisible());
        CRect rb, col;
        pBox->GetWindowRect(rb);
        // GetWindowRect gives screen coordinates, whereas the column and bar rectangles are in the
        // grid's client area.
        m_grid->ScreenToClient(rb);
        m_grid->GetColumnRect(c, col);
        EXPECT_GE(rb.left, col.left);
        EXPECT_LE(rb.right, col.right);
        EXPECT_GE(rb.top, bar.top);
        EXPECT_LE(rb.bottom, bar.bottom);
        EXPECT_EQ(CString(L"Filter"), static_cast<CBCGPEdit*>(pBox)->GetPrompt());
    }
    m_grid->GetFilterBarCtrl(1)->SetWindowText(_T("Proj"));
    // A single change of text may be reported more than once, so only the latest entry is
    // compared.
    ASSERT_FALSE(m_grid->m_filterChanges.empty());
    EXPECT_EQ(1, m_grid->m_filterChanges.back().first);
    EXPECT_EQ(CString(L"Proj"), m_grid->m_filterChanges.back().second);
    EXPECT_EQ(CString(L"Proj"), m_grid->GetFilterText(1));
    // Down arrow in a box goes to the rows.
    m_grid->GetFilterBarCtrl(0)->SetFocus();
    // The key is sent to the box itself. The box has to pass the focus on to the grid, since a
    // one-line edit has no use for the arrow.
    m_grid->GetFilterBarCtrl(0)->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(m_grid->m_hWnd, ::GetFocus());
    m_grid->EnableFilterBar(FALSE);
    // Switching the bar off removes its boxes, so pointers to them must not be kept across this
    // call.
    EXPECT_EQ(NULL, m_grid->GetFilterBarCtrl(0));
    EXPECT_EQ(listTop, m_grid->GetListRect().top);
    // The text stays with the column for the next time the bar shows.
    m_grid->EnableFilterBar(TRUE, _T("Filter"));
    CString text;
    m_grid->GetFilterBarCtrl(1)->GetWindowText(text);
    // The box is a new one. It can show the old text only because the column kept it.
    EXPECT_EQ(CString(L"Proj"), text);
}

// ---- the full-value tip ----------------------------------------------------------------------------------

TEST_F(GridFixture, TruncatedValueShowsItsFullTextAsTip) {
    UsePlainRows(3);
    const CString longText = _T("C:\\Projects\\Vantrel\\a folder with a long name\\and another one below it");
    m_grid->GetRow(1)->GetItem(1)->SetValue(_variant_t((LPCWSTR)longText), FALSE);
    // A cell finds out whether its text is cut off while it is drawn, so the grid must paint the
    // long value before the flag and the tip text can be checked.
    m_grid->Invalidate();
    m_grid->UpdateWindow();
    CPoint longCell = CellPoint(1, 1), shortCell = CellPoint(0, 0);
    EXPECT_TRUE(m_grid->GetRow(1)->GetItem(1)->IsValueTruncated());
    EXPECT_FALSE(m_grid->GetRow(0)->GetItem(0)->IsValueTruncated());
    EXPECT_EQ(longText, m_grid->GetValueTipText(longCell));
    EXPECT_EQ(CString(), m_grid->GetValueTipText(shortCell));

    // The pointer really stands where the moves say, so that the grid's leave tracking agrees.
    auto pointAt = [&](CPoint pt) {
        CPoint screen = pt;
        m_grid->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        TestSupport::PumpFor(30);
        // Moving the real pointer may not give the grid its message at a known time, so the move
        // is also sent directly, in client coordinates.
        m_grid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    };
    pointAt(longCell);
    HWND hTip = m_grid->ValueTipWnd();
    ASSERT_TRUE(hTip != NULL);
    // The tip appears after a delay, hence the wait of up to three seconds.
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return ::IsWindowVisible(hTip) != FALSE; }, 3000));
    wchar_t buf[256] = {};
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_grid->m_hWnd;
    // The tool is identified by the window and this number together. The buffer holds 256
    // characters and the message is told 255, so the text stays terminated.
    ti.uId = 1;
    ti.lpszText = buf;
    ::SendMessageW(hTip, TTM_GETTEXTW, 255, (LPARAM)&ti);
    EXPECT_EQ(longText, CString(buf));
    // The short cell is not cut off, so moving there must hide the tip again.
    pointAt(shortCell);
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 3000));
}

// ---- scale, DPI and theme --------------------------------------------------------------------------------

TEST_F(GridFixture, ScaleStaysWithinItsRange) {
    UseVirtualRows(1000);
    int h = m_grid->GetRowHeight();
    m_grid->SetScalingRange(0.5, 2.0);
    // 3.0 is brought down to the upper limit of 2.0. The call still returns TRUE, because the
    // scale changed from 1.0.
    EXPECT_TRUE(m_grid->SetScale(3.0));
    EXPECT_DOUBLE_EQ(2.0, m_grid->GetScale());
    // The row height follows the font, which need not grow by exactly the factor. So only more
    // than one and a half times is asked for, while the column width doubles exactly, from 160 to
    // 320.
    EXPECT_GT(m_grid->GetRowHeight(), h * 3 / 2);
    EXPECT_EQ(320, m_grid->GetColumnWidth(0));
    // The scale is 2.0 already, so nothing changes and the call returns FALSE.
    EXPECT_FALSE(m_grid->SetScale(2.0));
    EXPECT_TRUE(m_grid->SetScale(0.1));
    EXPECT_DOUBLE_EQ(0.5, m_grid->GetScale());
    // One report for the change to 2.0 and one for 0.5. The call that changed nothing sent none.
    EXPECT_EQ(2, m_grid->m_nScaleChanged);
    // A user's width at a scale is kept as the width at scale 1.
    EXPECT_TRUE(m_grid->SetHeaderItemWidth(1, 50));
    m_grid->SetScale(1.0);
    EXPECT_EQ(100, m_grid->GetColumnWidth(1));
    // Ctrl with the wheel zooms.
    m_grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(10, 10));
    // One wheel notch adds a tenth. The comparison allows for rounding in the floating-point sum.
    EXPECT_NEAR(1.1, m_grid->GetScale(), 1e-9);
}

class GridDpi : public ::testing::TestWithParam<int> {};

TEST_P(GridDpi, MarginsAndRowsFollowTheScreenDpi) {
    const int dpi = GetParam();
    wchar_t text[16];
    swprintf(text, 16, L"%d", dpi);
    ::SetEnvironmentVariableW(L"PANEKIT_DPI", text);
    // The variable is set while the host and the grid are created, and passing NULL below removes
    // it again so that it does not reach other tests.
    CBcgTestHost host;
    CTestGrid grid;
    // The font is given in points, so that it grows with the DPI as the system's font does.
    LOGFONTW lf = {};
    // Nine points are 12 pixels at 96 DPI and 18 at 144. The minus sign asks for the height of the
    // characters and not of the whole line.
    lf.lfHeight = -::MulDiv(9, dpi, 72);
    wcscpy(lf.lfFaceName, L"Tahoma");
    CFont font;
    font.CreateFontIndirect(&lf);
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1));
    grid.SendMessage(WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
    ::SetEnvironmentVariableW(L"PANEKIT_DPI", NULL);
    grid.InsertColumn(0, _T("Name"), 100);
    VirtualSource source;
    grid.EnableVirtualMode(&VirtualSource::Callback, (LPARAM)&source);
    grid.SetVirtualRows(10);
    TEXTMETRICW tm = {};
    {
        CClientDC dc(&grid);
        CFont* old = dc.SelectObject(&font);
        ::GetTextMetricsW(dc.GetSafeHdc(), &tm);
        // The earlier font goes back into the DC before the DC is released, so that the test's
        // font is no longer in use there.
        dc.SelectObject(old);
    }
    const int margin = ::MulDiv(4, dpi, 96);
    // MulDiv rounds to the nearest whole number, so 3 pixels become 5 at 144 DPI, not 4. The row
    // is then 10 pixels higher than the font, against 6 at 96 DPI.
    EXPECT_EQ(tm.tmHeight + 2 * ::MulDiv(3, dpi, 96), grid.GetRowHeight());
    EXPECT_EQ(grid.GetRowHeight() + margin, grid.GetHeaderHeight());
    // The first cell's text starts one scaled text margin in.
    TestSupport::Image img = TestSupport::CaptureWindow(grid.m_hWnd);
    CRect row = grid.GetRow(0)->GetRect();
    int left = -1;
    // Looks for the leftmost dark pixel in the first row. If there is none, left stays -1 and
    // fails the lower limit.
    for (int x = 0; x < 100 && left < 0; ++x)
        for (int y = row.top; y < row.bottom && left < 0; ++y)
            if (TestSupport::ColorNear(img.At(x, y), RGB(0, 0, 0), 110)) left = x;
    EXPECT_GE(left, margin);
    // Two pixels are allowed for the blank space that a letter may have on its left side.
    EXPECT_LE(left, margin + 2);
    // The font and the source are declared after the grid and die before it, so the window that
    // uses them is closed while both still exist.
    grid.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Dpis, GridDpi, ::testing::Values(96, 144));

TEST_F(GridFixture, ColoursFollowTheVisualManager) {
    UsePlainRows(3);
    m_grid->SetVisualManagerColorTheme(TRUE);
    struct Theme {
        CRuntimeClass* rtc;
    } themes[] = {{RUNTIME_CLASS(CBCGPVisualManager)}, {RUNTIME_CLASS(CBCGPVisualManagerDark)}};
    for (const Theme& t : themes) {
        // The theme changes while the grid is on the screen, so the grid has to take up the new
        // colours without being created again.
        CBCGPVisualManager::SetDefaultManager(t.rtc);
        COLORREF back = CBCGPVisualManager::GetInstance()->GetWindowColor();
        TestSupport::Image img = TestSupport::CaptureWindow(m_grid->m_hWnd);
        CRect list = m_grid->GetListRect();
        // The spot lies near the bottom of the list, well below the three rows, where only the
        // background is drawn.
        EXPECT_TRUE(TestSupport::ColorNear(back, img.At(100, list.bottom - 5), 4)) << t.rtc->m_lpszClassName;
        EXPECT_EQ(back, m_grid->GetBkColor());
    }
    // Custom colours win over the theme's; -1 gives the theme's back.
    m_grid->SetCustomColors(RGB(250, 240, 200), (COLORREF)-1);
    EXPECT_EQ(RGB(250, 240, 200), m_grid->GetBkColor());
    // Another change of the visual manager must not overwrite the custom background.
    m_grid->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
    EXPECT_EQ(RGB(250, 240, 200), m_grid->GetBkColor());
    m_grid->SetCustomColors((COLORREF)-1, (COLORREF)-1);
    // After -1 the colour has to come from the manager that is current now, not from the one that
    // was active when the custom colour was set.
    EXPECT_EQ(CBCGPVisualManager::GetInstance()->GetWindowColor(), m_grid->GetBkColor());
}

// ---- accessibility and lifetime --------------------------------------------------------------------------

class CNamedGrid : public CBCGPGridCtrl {
public:
    // Only the name of the grid itself, child 0, is answered here. Other children and a missing
    // output pointer go on to the base class.
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override {
        if (varChild.vt == VT_I4 && varChild.lVal == 0 && pszName) {
            *pszName = ::SysAllocString(L"Results");
            return S_OK;
        }
        return CBCGPGridCtrl::get_accName(varChild, pszName);
    }
};

TEST(GridAccessibility, ObjectAnswersThroughTheWindowsVirtuals) {
    CBcgTestHost host;
    CNamedGrid grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1));
    IAccessible* pAcc = NULL;
    // The function is looked up at run time, so this type has to match its real signature and
    // calling convention.
    typedef HRESULT(WINAPI * FromWindow)(HWND, DWORD, REFIID, void**);
    auto fromWindow = (FromWindow)::GetProcAddress(::LoadLibraryW(L"oleacc.dll"), "AccessibleObjectFromWindow");
    ASSERT_TRUE(fromWindow != NULL);
    // The object is requested from outside, as a screen reader would do it. The name below can
    // come only from the override, which shows that the call reaches the grid's virtual method.
    ASSERT_EQ(S_OK, fromWindow(grid.m_hWnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&pAcc));
    ASSERT_TRUE(pAcc != NULL);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = NULL;
    EXPECT_EQ(S_OK, pAcc->get_accName(self, &name));
    EXPECT_EQ(CString(L"Results"), CString(name));
    ::SysFreeString(name);
    // What the grid does not answer is the standard window's.
    VARIANT role;
    ::VariantInit(&role);
    // CNamedGrid does not override the role, so an answer here shows that the rest of the
    // interface still works.
    EXPECT_EQ(S_OK, pAcc->get_accRole(self, &role));
    EXPECT_EQ(VT_I4, role.vt);
    // The reference is given back before the window is destroyed.
    pAcc->Release();
    grid.DestroyWindow();
}

// Counted outside the class, because the object no longer exists when the test looks.
int g_deletedGrids = 0;
class CSelfDeletingGrid : public CBCGPGridCtrl {
public:
    ~CSelfDeletingGrid() override { ++g_deletedGrids; }
    void PostNcDestroy() override {
        // The base does its cleaning up first. After the delete nothing may touch the object, so
        // that has to be the last statement.
        CBCGPGridCtrl::PostNcDestroy();
        delete this;
    }
};

TEST(GridLifetime, DerivedGridDeletesItselfAfterTheToolkitsCleanUp) {
    CBcgTestHost host;
    // The object must come from the heap, since it deletes itself. The test never deletes it.
    CSelfDeletingGrid* pGrid = new CSelfDeletingGrid;
    ASSERT_TRUE(pGrid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1));
    pGrid->InsertColumn(0, _T("Name"), 100);
    pGrid->AddRow(pGrid->CreateRow(1));
    // The row and the filter boxes give the cleaning up something to release, so the deletion is
    // tried on a grid that is in use.
    pGrid->EnableFilterBar(TRUE, _T("Filter"));
    g_deletedGrids = 0;
    // Destroying the host destroys its child windows, and the last message to the grid's window
    // leads to PostNcDestroy. From here on pGrid points to a deleted object.
    host.DestroyWindow();
    // Exactly one: zero would mean that the grid was left behind, and two that it was deleted
    // twice.
    EXPECT_EQ(1, g_deletedGrids);
}

}  // namespace
