// The drag list: where a dropped row goes (below the pointer, past the page, on the header, at the edge), what
// travels with a moved row, and a whole drag carried out with the list's own notification and mouse messages.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <string>
#include <vector>
#include "DragListCtrl.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

class CDragListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.reset(new TestSupport::CTestHostWnd(L"Drag list", ::GetSysColorBrush(COLOR_WINDOW)));
        ::SetWindowPos(host->GetSafeHwnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                CRect(10, 10, 310, 210), host.get(), 200));
        list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, L"Column", LVCFMT_LEFT, 250);
    }
    void TearDown() override
    {
        list.DestroyWindow();
        host.reset();
    }

    void Fill(int count)
    {
        list.DeleteAllItems();
        for (int i = 0; i < count; ++i) {
            list.InsertItem(i, (L"Row " + std::to_wstring(i)).c_str());
            list.SetItemData(i, 100 + i);
            list.SetCheck(i, i % 2 == 0);
        }
        TestSupport::PumpFor(50);
    }

    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(static_cast<const wchar_t*>(list.GetItemText(i, 0)));
        return texts;
    }

    CPoint RowPoint(int row, int yOffset)
    {
        CRect rect;
        list.GetItemRect(row, &rect, LVIR_BOUNDS);
        return CPoint(rect.left + 40, rect.top + yOffset);
    }

    std::unique_ptr<TestSupport::CTestHostWnd> host;
    CDragListCtrl list;
};

} // namespace

TEST_F(CDragListFixture, MoveItemCarriesDataCheckAndStateTable)
{
    struct Case {
        int from, to;
        std::vector<int> order; // original row numbers after the move
    };
    const Case cases[] = {
        {0, 5, {1, 2, 3, 4, 0}}, // below the last row: appended
        {3, 1, {0, 3, 1, 2, 4}}, // upwards
        {1, 3, {0, 2, 1, 3, 4}}, // downwards
        {2, 2, {0, 1, 2, 3, 4}}, // on itself
        {2, 3, {0, 1, 2, 3, 4}}, // just below itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Fill(5);
        list.SetItemState(c.from, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(list.MoveItem(CPoint(0, 0), c.from, c.to));
        ASSERT_EQ(5, list.GetItemCount());
        for (int i = 0; i < 5; ++i) {
            const int original = c.order[i];
            EXPECT_EQ(L"Row " + std::to_wstring(original), std::wstring(list.GetItemText(i, 0))) << i;
            EXPECT_EQ(static_cast<DWORD_PTR>(100 + original), list.GetItemData(i)) << i;
            EXPECT_EQ(original % 2 == 0, list.GetCheck(i) != FALSE) << i;
            EXPECT_EQ(original == c.from, (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0) << i;
        }
    }
}

TEST_F(CDragListFixture, DropIndexFollowsThePointer)
{
    Fill(4);
    CRect row1;
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    struct Case {
        const char* name;
        CPoint point;
        bool drop;
        int row;
    };
    CRect client;
    list.GetClientRect(&client);
    const Case cases[] = {
        {"upper part of row 1", CPoint(40, row1.top + 1), true, 1},
        {"lower part of row 1 goes before row 2", CPoint(40, row1.bottom - 2), true, 2},
        {"below every row: the end", CPoint(40, client.bottom - 5), true, 4},
        {"left edge", CPoint(0, client.bottom - 5), false, -1},
        {"outside the list", CPoint(-60, row1.top), false, 0},
    };
    for (const Case& c : cases) {
        int row = 77;
        EXPECT_EQ(c.drop, list.GetDropIndex(c.point, row)) << c.name;
        EXPECT_EQ(c.row, row) << c.name;
    }

    // A drop on the header goes before the top visible row.
    Fill(40);
    list.EnsureVisible(30, FALSE);
    TestSupport::PumpFor(50);
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 0);
    CRect header;
    ::GetWindowRect(list.GetHeaderCtrl().GetSafeHwnd() ? list.GetHeaderCtrl().GetSafeHwnd()
                                                       : ::GetDlgItem(list.GetSafeHwnd(), 0),
                    &header);
    list.ScreenToClient(&header);
    int row = -1;
    EXPECT_TRUE(list.GetDropIndex(CPoint(header.left + 20, header.top + header.Height() / 2), row));
    EXPECT_EQ(top, row);

    // More rows than fit: a point where no row is hit goes just past the last fully visible row. The blank
    // space right of the rows hits nothing in report view only beyond the column; use the area under the rows.
    const int perPage = list.GetCountPerPage();
    CRect last;
    list.GetItemRect(top + perPage - 1, &last, LVIR_BOUNDS);
    row = -1;
    const CPoint belowPage(40, client.bottom - 2);
    if (list.HitTest(CPoint(belowPage.x, belowPage.y + 10)) == -1) {
        EXPECT_TRUE(list.GetDropIndex(belowPage, row));
        EXPECT_EQ(top + perPage, row);
    }
}

TEST_F(CDragListFixture, AWholeDragMovesTheRowWhereItIsReleased)
{
    Fill(5);
    // The list's drag notification as the control sends it to its parent; the list handles it reflected.
    NMLISTVIEW begin = {};
    begin.hdr.hwndFrom = list.GetSafeHwnd();
    begin.hdr.idFrom = 200;
    begin.hdr.code = LVN_BEGINDRAG;
    begin.iItem = 0;
    begin.ptAction = RowPoint(0, 4);
    host->SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&begin));
    ASSERT_TRUE(list.IsDragging());
    EXPECT_EQ(list.GetSafeHwnd(), ::GetCapture());

    const CPoint target = RowPoint(3, 1);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target.x, target.y));
    // The insertion line is drawn at the row's top-left, in the list's blue.
    HDC dc = ::GetDC(list.GetSafeHwnd());
    POINT position = {};
    ListView_GetItemPosition(list.GetSafeHwnd(), 3, &position);
    const COLORREF line = ::GetPixel(dc, position.x + 10, position.y);
    ::ReleaseDC(list.GetSafeHwnd(), dc);
    EXPECT_TRUE(TestSupport::ColorNear(RGB(100, 200, 255), line, 12)) << std::hex << line;

    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(target.x, target.y));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_NE(list.GetSafeHwnd(), ::GetCapture());
    EXPECT_EQ((std::vector<std::wstring>{L"Row 1", L"Row 2", L"Row 0", L"Row 3", L"Row 4"}), Texts());

    // Released at the very left edge where no row is: the drag ends and nothing moves.
    host->SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&begin));
    ASSERT_TRUE(list.IsDragging());
    CRect client;
    list.GetClientRect(&client);
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, client.bottom - 5));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ((std::vector<std::wstring>{L"Row 1", L"Row 2", L"Row 0", L"Row 3", L"Row 4"}), Texts());
}
