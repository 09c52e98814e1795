// The file list grid's input over the host's document: selection published after each change, keyboard
// navigation and type-ahead, clicks with Shift and Ctrl, the pending click in a selection, drag or marquee
// by where a cell is pressed, the marquee's scrolling, Tab to the panes and the filter boxes.
#include "FileListInputFixture.h"
#include <algorithm>
#include <climits>

using namespace FileListInput;

namespace {

using Rows = std::vector<int>;

} // namespace

using FileListInputTest = CGridFixture;

TEST_F(FileListInputTest, EachChangeOfTheSelectionIsPublishedToTheHost)
{
    Click(2);
    ASSERT_EQ(1u, host->published.size());
    EXPECT_EQ(std::vector<CString>{NameAt(2)}, PublishedNames(0));

    Click(4, MK_CONTROL);
    ASSERT_EQ(2u, host->published.size());
    EXPECT_EQ((std::vector<CString>{NameAt(2), NameAt(4)}), PublishedNames(1)) << "in row order";

    Key(VK_DOWN);
    ASSERT_EQ(3u, host->published.size());
    EXPECT_EQ(std::vector<CString>{NameAt(5)}, PublishedNames(2));

    // A click that changes nothing publishes nothing.
    Click(5);
    EXPECT_EQ(3u, host->published.size());
    EXPECT_EQ(1, host->GetSelectedCount());
}

// A row selected through the list interface (as the list actions do for a double click) is published by the
// list actions' own publication, and only once.
TEST_F(FileListInputTest, ARowSelectedThroughTheListInterfaceReachesTheListActions)
{
    Click(2);
    ASSERT_EQ(1u, host->published.size());
    grid->SelectItem(5);
    // A key up lets the list actions publish a pending selection.
    grid->SendMessage(WM_KEYUP, VK_SHIFT, 0xC0000001);
    ASSERT_EQ(2u, host->published.size());
    EXPECT_EQ(std::vector<CString>{NameAt(5)}, PublishedNames(1));
    grid->SendMessage(WM_APP_DEFERRED_UPDATE, 0, 0);
    EXPECT_EQ(2u, host->published.size()) << "published once";

    // The same row again changes nothing and publishes nothing.
    grid->SelectItem(5);
    grid->SendMessage(WM_KEYUP, VK_SHIFT, 0xC0000001);
    grid->SendMessage(WM_APP_DEFERRED_UPDATE, 0, 0);
    EXPECT_EQ(2u, host->published.size());
}

TEST_F(FileListInputTest, ArrowsHomeEndAndPagesMoveTheFocusWithTheSelection)
{
    Click(3);
    Key(VK_DOWN);
    EXPECT_EQ(Rows{4}, SelectedRows());
    EXPECT_EQ(4, grid->GetSelectionMark());
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(Rows{2}, SelectedRows());

    Key(VK_DOWN, {VK_SHIFT});
    Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ((Rows{2, 3, 4}), SelectedRows()) << "Shift stretches from the anchor";
    Key(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ((Rows{2, 3, 4}), SelectedRows()) << "Ctrl moves only the focus";
    EXPECT_EQ(5, grid->GetSelectionMark());
    Key(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ((Rows{2, 3, 4, 5}), SelectedRows()) << "Ctrl+Space toggles the focused row";
    Key(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ((Rows{2, 3, 4}), SelectedRows());

    Key(VK_END);
    EXPECT_EQ(Rows{grid->GetItemCount() - 1}, SelectedRows());
    Key(VK_HOME);
    EXPECT_EQ(Rows{0}, SelectedRows());

    // Page Down first goes to the last fully visible row, then a whole page on.
    const int page = grid->GetPageRows();
    ASSERT_GT(page, 2);
    Key(VK_NEXT);
    EXPECT_EQ(page - 1, grid->GetSelectionMark());
    Key(VK_NEXT);
    EXPECT_EQ(2 * page - 1, grid->GetSelectionMark());
    const int first = grid->GetFirstVisibleRow();
    Key(VK_PRIOR);
    EXPECT_EQ(first, grid->GetSelectionMark()) << "Page Up first goes to the first visible row";
    Key(VK_PRIOR);
    EXPECT_EQ(std::max(0, first - page), grid->GetSelectionMark());
}

TEST_F(FileListInputTest, ShiftClickAfterCtrlClickSelectsFromTheLastClickedRow)
{
    Click(1);
    Click(5, MK_CONTROL);
    EXPECT_EQ((Rows{1, 5}), SelectedRows());
    Click(7, MK_SHIFT);
    EXPECT_EQ((Rows{5, 6, 7}), SelectedRows());
    Click(3, MK_SHIFT);
    EXPECT_EQ((Rows{3, 4, 5}), SelectedRows()) << "the anchor stays where Shift began";
}

TEST_F(FileListInputTest, AClickInASelectionWaitsForTheReleaseThenSelectsOnlyThatRow)
{
    Click(2);
    Click(4, MK_SHIFT);
    ASSERT_EQ((Rows{2, 3, 4}), SelectedRows());
    const size_t published = host->published.size();
    const CPoint point = CellPoint(3, 0, 30);
    Press(point);
    EXPECT_EQ((Rows{2, 3, 4}), SelectedRows()) << "nothing changes while the button is down";
    EXPECT_EQ(published, host->published.size());
    Release(point);
    EXPECT_EQ(Rows{3}, SelectedRows());
    EXPECT_EQ(published + 1, host->published.size());

    // Ctrl on the release toggles the row out.
    Click(5, MK_CONTROL);
    Click(5, MK_CONTROL);
    EXPECT_EQ(Rows{3}, SelectedRows());

    // A move past the drag threshold drags the selection instead: the release leaves it whole.
    Click(3);
    Click(6, MK_SHIFT);
    ASSERT_EQ((Rows{3, 4, 5, 6}), SelectedRows());
    const CPoint pressed = CellPoint(4, 0, 30);
    Press(pressed);
    grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(pressed + CSize(0, 12)));
    Release(pressed + CSize(0, 12));
    EXPECT_EQ((Rows{3, 4, 5, 6}), SelectedRows());
}

TEST_F(FileListInputTest, TypeAheadFindsTheShownNames)
{
    Click(7); // "zeta"
    struct Step {
        const wchar_t* typed;
        bool pauseBefore;
        const wchar_t* expected;
    } steps[] = {
        {L"a", true, L"alpha.txt"},  // from the row after the focused one, wrapping
        {L"a", false, L"amber.txt"}, // the same letter again: the next name with it
        {L"b", false, L"about.md"},  // "ab" from the focused row on
        {L"b", true, L"beta.doc"},   // after a pause: a new prefix from the next row, wrapping
        {L"R", true, L"report.txt"}, // case does not matter
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(CT2A(step.typed).m_psz);
        if (step.pauseBefore)
            ::Sleep(600);
        Key(::VkKeyScanW(step.typed[0]) & 0xFF,
            iswupper(step.typed[0]) ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        ASSERT_EQ(1u, SelectedRows().size());
        EXPECT_EQ(std::wstring(step.expected), std::wstring(NameAt(SelectedRows()[0])));
    }
    TestSupport::PumpFor(20);
    EXPECT_EQ(std::vector<CString>{L"report.txt"}, PublishedNames(host->published.size() - 1));
}

TEST_F(FileListInputTest, TabAndShiftTabGoToTheNeighbouringPanes)
{
    Key(VK_TAB);
    Key(VK_TAB, {VK_SHIFT});
    EXPECT_EQ((std::vector<UINT>{WM_APP_FOCUS_NEXT_PANE, WM_APP_FOCUS_PREV_PANE}), frame.paneMessages);
}

namespace {

// The column's drawn text in a row, found in the grid's picture: its leftmost and rightmost dark pixel.
std::pair<int, int> InkSpan(CFileListCtrl* grid, int row, int column)
{
    const TestSupport::Image image = TestSupport::CaptureWindow(grid->GetSafeHwnd());
    CRect window, cell;
    grid->GetWindowRect(&window);
    CPoint origin(0, 0);
    grid->ClientToScreen(&origin);
    origin -= window.TopLeft();
    grid->GetColumnRect(column, cell);
    RECT rowRect = {};
    grid->GetItemRect(row, &rowRect);
    int first = INT_MAX, last = -1;
    for (int y = rowRect.top + 2; y < rowRect.bottom - 2; ++y) {
        for (int x = cell.left + 1; x < cell.right - 1; ++x) {
            const COLORREF c = image.At(x + origin.x, y + origin.y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

TEST_F(FileListInputTest, APressOnTheTextDragsAndAPressBesideItStartsAMarquee)
{
    // The size column is right-aligned: its text ends at the cell's right margin.
    const int sizeColumn = columns->IndexOfId(COLUMN::CT_SIZE);
    ASSERT_GE(sizeColumn, 0);
    ASSERT_EQ(HDF_RIGHT, grid->GetColumnAlign(sizeColumn));
    const int nameColumn = columns->IndexOfId(COLUMN::CT_NAME);
    Click(0);
    const std::pair<int, int> size = InkSpan(grid, 2, sizeColumn);
    const std::pair<int, int> name = InkSpan(grid, 2, nameColumn);
    ASSERT_LT(size.first, size.second);
    ASSERT_LT(name.first, name.second);
    struct Case {
        const char* what;
        int x;
        bool marquee;
    } cases[] = {
        {"on the first digit of a right-aligned text", size.first + 1, false},
        {"left of a right-aligned text", size.first - 4, true},
        {"on the last letter of a name", name.second - 1, false},
        {"right of a name", name.second + 4, true},
    };
    const int y = CellPoint(2, nameColumn, 0).y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(0);
        const CPoint point(c.x, y);
        Press(point);
        EXPECT_EQ(c.marquee, ::GetCapture() == grid->GetSafeHwnd());
        // A move past the threshold then stretches a marquee, or starts a drag of the selection.
        grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(point + CSize(0, 2 * grid->GetRowHeight())));
        EXPECT_EQ(c.marquee ? (Rows{2, 3, 4}) : Rows{2}, SelectedRows());
        Release(point + CSize(0, 2 * grid->GetRowHeight()));
        EXPECT_NE(grid->GetSafeHwnd(), ::GetCapture());
    }
}

TEST_F(FileListInputTest, TheMarqueeBelowTheRowsScrollsDownFasterTheFurtherThePointer)
{
    const CRect list = grid->GetListRect();
    // Row 0 is selected from the start; a press beside a name in row 1 starts the marquee.
    const CPoint start = CellPoint(1, columns->IndexOfId(COLUMN::CT_NAME), -3);
    ASSERT_EQ(0, grid->GetFirstVisibleRow());
    Press(start);
    ASSERT_EQ(grid->GetSafeHwnd(), ::GetCapture());
    grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(CPoint(start.x, list.bottom + 2)));
    const int nearRow = grid->GetFirstVisibleRow();
    EXPECT_GT(nearRow, 0);
    grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(CPoint(start.x, list.bottom + 10 * grid->GetRowHeight())));
    const int farRow = grid->GetFirstVisibleRow();
    EXPECT_GT(farRow - nearRow, nearRow) << "a longer step the further below";
    const std::vector<int> rows = SelectedRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(1, rows.front());
    EXPECT_GE(rows.back(), grid->GetPageRows()) << "the rows passed on the way are selected";
    Release(CPoint(start.x, list.bottom + 10 * grid->GetRowHeight()));
    EXPECT_NE(grid->GetSafeHwnd(), ::GetCapture());
}

TEST_F(FileListInputTest, FilterTextRestartsTheTimerAndThenFilters)
{
    grid->ShowFilterBar(true, true);
    const int nameColumn = columns->IndexOfId(COLUMN::CT_NAME);
    CWnd* box = grid->GetFilterBarCtrl(nameColumn);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(3082 + nameColumn, box->GetDlgCtrlID());
    const int all = grid->GetItemCount();
    box->SetWindowText(L"ab");
    box->SetWindowText(L"abo");
    EXPECT_EQ(all, grid->GetItemCount()) << "nothing filters before the timer";
    EXPECT_EQ(CString(L"abo"), columns->FindById(COLUMN::CT_NAME)->GetFilterText());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return grid->GetItemCount() != all; }, 3000));
    EXPECT_EQ(1, grid->GetItemCount());
    EXPECT_EQ(CString(L"about.md"), NameAt(0));
    EXPECT_EQ(Rows{0}, SelectedRows()) << "the first row is selected after the filter";
}

// The selection and the focus belong to items: a filter and its clearing put them on the rows where their
// items are now; a selection that the filter hides entirely gives way to the first row.
TEST_F(FileListInputTest, TheSelectionAndTheFocusFollowTheirItemsThroughAFilterAndItsClearing)
{
    grid->ShowFilterBar(true, true);
    CWnd* box = grid->GetFilterBarCtrl(columns->IndexOfId(COLUMN::CT_NAME));
    ASSERT_NE(nullptr, box);
    auto filterTo = [&](const wchar_t* text) {
        box->SetWindowText(text);
        grid->SendMessage(WM_TIMER, CFileListCtrl::FilterTimerId, 0);
    };
    INTERNAL_RESULT_LIST::IResultList* rows = host->GetResultList();
    const ItemPtr amber = rows->GetItem(2), report = rows->GetItem(6), zeta = rows->GetItem(7);
    Click(2);
    Click(6, MK_CONTROL);
    ASSERT_EQ((Rows{2, 6}), SelectedRows());
    ASSERT_EQ(6, grid->GetSelectionMark());

    filterTo(L"t.txt");
    ASSERT_EQ(-1, rows->IndexOf(amber));
    const int reportRow = rows->IndexOf(report);
    ASSERT_GE(reportRow, 0);
    EXPECT_LT(reportRow, 6) << "the rows before it that the filter hides move it up";
    EXPECT_EQ(Rows{reportRow}, SelectedRows()) << "the selected item still shown keeps its selection";
    EXPECT_EQ(reportRow, grid->GetSelectionMark()) << "and the focus";

    filterTo(L"");
    EXPECT_EQ((Rows{2, 6}), SelectedRows()) << "the document's selection comes back on the old rows";
    EXPECT_EQ(6, grid->GetSelectionMark());

    host->published.clear();
    filterTo(L"zeta");
    EXPECT_EQ(Rows{0}, SelectedRows()) << "nothing selected is shown: the first row";
    ASSERT_FALSE(host->published.empty());
    EXPECT_EQ(std::vector<CString>{L"zeta"}, PublishedNames(host->published.size() - 1));
    filterTo(L"");
    EXPECT_EQ(Rows{7}, SelectedRows());
    EXPECT_EQ(7, grid->GetSelectionMark());
    EXPECT_EQ(zeta, rows->GetItem(7));
}

TEST_F(FileListInputTest, AMarqueeWithCtrlAddsToTheSelection)
{
    // The selection is published (and read in row order) after the press; the marquee then stretches the
    // range the press added, not the earlier one.
    Click(8);
    const int nameColumn = columns->IndexOfId(COLUMN::CT_NAME);
    const CPoint start = CellPoint(2, nameColumn, -3);
    Press(start, MK_CONTROL);
    ASSERT_EQ(grid->GetSafeHwnd(), ::GetCapture());
    EXPECT_EQ((Rows{2, 8}), SelectedRows());
    grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, Pt(CellPoint(4, nameColumn, -3)));
    EXPECT_EQ((Rows{2, 3, 4, 8}), SelectedRows());
    Release(CellPoint(4, nameColumn, -3), MK_CONTROL);
    EXPECT_EQ((Rows{2, 3, 4, 8}), SelectedRows());
    EXPECT_EQ(4, host->GetSelectedCount());
}

TEST_F(FileListInputTest, TheMarqueeIsDrawnOverTheRowsItSpansAndGoesWithTheRelease)
{
    const int nameColumn = columns->IndexOfId(COLUMN::CT_NAME);
    const CPoint start = CellPoint(1, nameColumn, -40);
    const CPoint end = CellPoint(5, nameColumn, -4);
    // The grid draws the marquee again after each paint at the pointer, so the pointer is put there.
    CPoint screen = end;
    grid->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    Press(start);
    grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(end));
    EXPECT_EQ((Rows{1, 2, 3, 4, 5}), SelectedRows());
    TestSupport::Image during = TestSupport::CaptureWindow(grid->GetSafeHwnd());
    TestSupport::SavePng(during, TestSupport::PngPath(L"FileListMarquee.png"));
    Release(end);
    TestSupport::Image after = TestSupport::CaptureWindow(grid->GetSafeHwnd());
    TestSupport::SavePng(after, TestSupport::PngPath(L"FileListMarqueeReleased.png"));

    // Inside the rectangle, right of the names, the rows are tinted blue; after the release they are not.
    CRect window;
    grid->GetWindowRect(&window);
    CPoint inside((start.x + end.x) / 2, (start.y + end.y) / 2);
    grid->ClientToScreen(&inside);
    inside -= window.TopLeft();
    const COLORREF tinted = during.At(inside.x, inside.y);
    const COLORREF plain = after.At(inside.x, inside.y);
    EXPECT_GT(GetBValue(tinted), GetRValue(tinted) + 20) << std::hex << tinted;
    EXPECT_FALSE(TestSupport::ColorNear(tinted, plain, 8)) << std::hex << tinted << " " << plain;
}

TEST_F(FileListInputTest, ListOperationsAnswerAsAListView)
{
    Click(2);
    Click(4, MK_SHIFT);
    Click(9, MK_CONTROL);
    EXPECT_EQ(4, grid->GetSelectedCount());
    EXPECT_EQ(2, grid->GetFirstSelected());
    struct Next {
        int start;
        int expected;
    } next[] = {{-1, 2}, {2, 3}, {4, 9}, {5, 9}, {9, -1}, {100, -1}};
    for (const Next& n : next)
        EXPECT_EQ(n.expected, grid->GetNextItem(n.start)) << n.start;

    std::vector<INTERNAL_IFC::IContainerItem*> items;
    EXPECT_EQ(4, grid->GetSelectedItems(items));
    EXPECT_EQ(CString(L"amber.txt"), Name(items.at(0)));
    EXPECT_EQ(NameAt(9), Name(items.at(3)));

    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(host->GetResultList()->GetItem(6).get());
    EXPECT_EQ(6, grid->FindItem(&find));

    LVHITTESTINFO hit = {};
    hit.pt = CellPoint(3, 0, 10);
    EXPECT_EQ(3, grid->HitTest(&hit));
    RECT rect;
    EXPECT_FALSE(grid->GetItemRect(grid->GetItemCount() - 1, &rect)) << "a row out of view has no rectangle";

    grid->ClearSelection();
    EXPECT_EQ(0, grid->GetSelectedCount());
    EXPECT_EQ(-1, grid->GetFirstSelected());
    items.assign(1, nullptr);
    EXPECT_EQ(1, grid->GetSelectedItems(items)) << "left as it was when nothing is selected";

    const size_t published = host->published.size();
    grid->SelectAll();
    EXPECT_EQ(grid->GetItemCount(), grid->GetSelectedCount());
    ASSERT_EQ(published + 1, host->published.size());
    EXPECT_EQ(static_cast<size_t>(grid->GetItemCount()), host->published.back().size());
}

TEST_F(FileListInputTest, AZoomTellsTheParent)
{
    ASSERT_TRUE(grid->SetScale(1.5));
    TestSupport::PumpUntil([&] { return !frame.paneMessages.empty(); }, 1000);
    EXPECT_EQ(std::vector<UINT>{WM_APP_LIST_SCALE_CHANGED}, frame.paneMessages);
}
