// CListCtrl and CHeaderCtrl against real list views: owner data, selection walk, header, geometry, editing.
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <set>
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {

// A report list in owner-data mode that answers LVN_GETDISPINFO through reflection and records the rows asked for.
class COwnerDataList : public CListCtrl {
public:
    // A sorted set, so the first and last elements are the lowest and highest row asked for, which
    // the tests compare with the visible range.
    std::set<int> m_asked;

protected:
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
        NMLVDISPINFO* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
        LVITEM& item = pInfo->item;
        m_asked.insert(item.iItem);
        // The control may ask for other parts of an item, and the text buffer is filled just when
        // text is wanted. The buffer belongs to the control, and lstrcpyn cuts the text to
        // cchTextMax including the null.
        if (item.mask & LVIF_TEXT) {
            CString text;
            text.Format(_T("Cell %d/%d"), item.iItem, item.iSubItem);
            lstrcpyn(item.pszText, text, item.cchTextMax);
        }
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// List views send this notification to their parent; MFC reflects it from there to the control, so
// the handler can live in the list class.
BEGIN_MESSAGE_MAP(COwnerDataList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

class ListCtrlTest : public ::testing::Test {
protected:
    // An ASSERT in a helper leaves the helper and not the test that called it; a caller that has
    // to stop on failure wraps the call in ASSERT_NO_FATAL_FAILURE.
    void CreateReport(CListCtrl& list, DWORD extraStyle) {
        // LVS_SHAREIMAGELISTS stops the control from destroying the image lists assigned to it, so
        // they stay with the CImageList that owns them.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                                    LVS_SHAREIMAGELISTS | extraStyle,
                                CRect(10, 10, 610, 410), &m_host, 1));
        // HeaderColumnsAndOrder and GeometryAndHitTests rely on these widths of 200 and 120.
        ASSERT_EQ(0, list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 200));
        ASSERT_EQ(1, list.InsertColumn(1, _T("Size"), LVCFMT_RIGHT, 120));
    }
    // Row i holds "Row i" and ten times i as its size, so row 2 reads "Row 2" and "20 KB". The
    // list must be empty, because each insert is expected to return its own index.
    void FillRows(CListCtrl& list, int n) {
        for (int i = 0; i < n; ++i) {
            CString s;
            s.Format(_T("Row %d"), i);
            ASSERT_EQ(i, list.InsertItem(i, s));
            s.Format(_T("%d KB"), i * 10);
            ASSERT_TRUE(list.SetItemText(i, 1, s));
        }
    }
    // The position is NULL when nothing is selected, which gives an empty vector; otherwise each
    // call returns one row and moves the position on until it becomes NULL.
    std::vector<int> SelectedRows(const CListCtrl& list) {
        std::vector<int> rows;
        POSITION pos = list.GetFirstSelectedItemPosition();
        while (pos) rows.push_back(list.GetNextSelectedItem(pos));
        return rows;
    }

    // Parent of the lists. Those are locals of the test bodies, so they are destroyed before this
    // window.
    CCtlTestHost m_host;
};

TEST_F(ListCtrlTest, OwnerDataAsksOnlyForRowsItDraws) {
    COwnerDataList list;
    CreateReport(list, LVS_OWNERDATA);
    // The control stores just the row count. The texts are produced on request by OnGetDispInfo,
    // so 100000 rows cost no insertion.
    ASSERT_TRUE(list.SetItemCountEx(100000, LVSICF_NOSCROLL));
    EXPECT_EQ(100000, list.GetItemCount());

    list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Handles messages until a row has been asked for, or gives up after 3 seconds; the assertion
    // after it tells the two apart.
    TestSupport::PumpUntil([&] { return !list.m_asked.empty(); }, 3000);
    ASSERT_FALSE(list.m_asked.empty());
    int perPage = list.GetCountPerPage();
    EXPECT_GT(perPage, 5);
    // The page count covers fully visible rows, and indices start at 0. The extra allowance leaves
    // room for a row that is partly visible at the bottom.
    EXPECT_LE(*list.m_asked.rbegin(), perPage + 1) << "rows below the visible page were asked for";
    TestSupport::SaveWindowPng(m_host.GetSafeHwnd(), TestSupport::PngPath(L"listctrl_ownerdata.png"));

    // Forgets the rows asked for by drawing, so that the next check sees the request made by
    // GetItemText.
    list.m_asked.clear();
    // Row 76543 is far outside the visible page, so its text must come from a callback at the
    // moment of the call.
    EXPECT_EQ(CString(_T("Cell 76543/1")), list.GetItemText(76543, 1));
    EXPECT_EQ(1u, list.m_asked.count(76543));

    ASSERT_TRUE(list.EnsureVisible(50000, FALSE));
    int top = list.GetTopIndex();
    EXPECT_LE(top, 50000);
    // The fully visible rows run from top to top + page count - 1, and row 50000 has to lie among
    // them.
    EXPECT_GT(top + list.GetCountPerPage(), 50000);
    list.m_asked.clear();
    list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    TestSupport::PumpUntil([&] { return list.m_asked.count(50000) != 0; }, 3000);
    EXPECT_EQ(1u, list.m_asked.count(50000));
    EXPECT_GE(*list.m_asked.begin(), top);
    EXPECT_LE(*list.m_asked.rbegin(), top + list.GetCountPerPage() + 1);
}

TEST_F(ListCtrlTest, SelectionWalkInBothModes) {
    CListCtrl plain;
    COwnerDataList owner;
    CreateReport(plain, 0);
    FillRows(plain, 12);
    // The second list is created through the same helper; a failure there ends the test here
    // instead of running the loop on a missing window.
    ASSERT_NO_FATAL_FAILURE(CreateReport(owner, LVS_OWNERDATA));
    owner.SetItemCountEx(5000);
    // The same steps run on a list that stores its items and on an owner-data list, so selection
    // must behave alike in both.
    for (CListCtrl* list : {static_cast<CListCtrl*>(&plain), static_cast<CListCtrl*>(&owner)}) {
        EXPECT_EQ(NULL, list->GetFirstSelectedItemPosition());
        EXPECT_TRUE(SelectedRows(*list).empty());
        for (int row : {2, 5, 11}) ASSERT_TRUE(list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED));
        EXPECT_EQ(3u, list->GetSelectedCount());
        EXPECT_EQ((std::vector<int>{2, 5, 11}), SelectedRows(*list));
        // The search begins after the given row, so starting at 2 finds 5 and not 2 itself.
        EXPECT_EQ(5, list->GetNextItem(2, LVNI_SELECTED));
        // The mask also asks for the focus, which was not set on row 5, so the selection bit comes
        // back alone.
        EXPECT_EQ((UINT)LVIS_SELECTED, list->GetItemState(5, LVIS_SELECTED | LVIS_FOCUSED));
        // Index -1 applies the change to all items at once, here clearing the whole selection.
        ASSERT_TRUE(list->SetItemState(-1, 0, LVIS_SELECTED));
        EXPECT_EQ(0u, list->GetSelectedCount());
        EXPECT_EQ(NULL, list->GetFirstSelectedItemPosition());
    }
}

TEST_F(ListCtrlTest, ItemsTextsDataAndChecks) {
    CListCtrl list;
    CreateReport(list, 0);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_DOUBLEBUFFER);
    EXPECT_EQ((DWORD)(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_DOUBLEBUFFER),
              list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_DOUBLEBUFFER));
    FillRows(list, 4);
    EXPECT_EQ(4, list.GetItemCount());
    EXPECT_EQ(CString(_T("Row 2")), list.GetItemText(2, 0));
    EXPECT_EQ(CString(_T("20 KB")), list.GetItemText(2, 1));

    // A text longer than any first guess comes back whole.
    CString longText(_T('x'), 3000);
    // The text is now 3003 characters long, and the different ending would reveal a result cut
    // short.
    longText += _T("end");
    ASSERT_TRUE(list.SetItemText(1, 0, longText));
    EXPECT_EQ(longText, list.GetItemText(1, 0));
    TCHAR small[6];
    // Six characters hold "Row 2" and its null exactly; the returned length of 5 leaves the null
    // out.
    EXPECT_EQ(5, list.GetItemText(2, 0, small, 6));
    EXPECT_STREQ(_T("Row 2"), small);

    ASSERT_TRUE(list.SetItemData(3, (DWORD_PTR)0xC0FFEE));
    EXPECT_EQ((DWORD_PTR)0xC0FFEE, list.GetItemData(3));
    ASSERT_TRUE(list.SetCheck(1, TRUE));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(0));
    ASSERT_TRUE(list.SetCheck(1, FALSE));
    EXPECT_FALSE(list.GetCheck(1));

    LVFINDINFO find = {};
    find.flags = LVFI_STRING;
    find.psz = _T("Row 3");
    EXPECT_EQ(3, list.FindItem(&find));
    // Searches by item data instead of text, so it finds the row through the value stored with
    // SetItemData above.
    find.flags = LVFI_PARAM;
    find.lParam = 0xC0FFEE;
    EXPECT_EQ(3, list.FindItem(&find));

    ASSERT_TRUE(list.DeleteItem(0));
    // Deleting row 0 moves the others up by one, so the former row 3 is now at index 2.
    EXPECT_EQ(CString(_T("Row 3")), list.GetItemText(2, 0));
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ListCtrlTest, HeaderColumnsAndOrder) {
    CListCtrl list;
    CreateReport(list, 0);
    ASSERT_EQ(2, list.InsertColumn(2, _T("Date"), LVCFMT_LEFT, 90, 2));
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    ASSERT_NE(nullptr, pHeader);
    EXPECT_EQ((HWND)list.SendMessage(LVM_GETHEADER), pHeader->GetSafeHwnd());
    EXPECT_EQ(3, pHeader->GetItemCount());
    EXPECT_EQ(120, list.GetColumnWidth(1));
    CRect rc0, rc1;
    ASSERT_TRUE(pHeader->GetItemRect(0, rc0));
    ASSERT_TRUE(pHeader->GetItemRect(1, rc1));
    EXPECT_EQ(200, rc0.Width());
    // The header items adjoin: column 1 starts where column 0 ends.
    EXPECT_EQ(rc0.right, rc1.left);

    HDITEM hdi = {};
    TCHAR text[64] = {};
    hdi.mask = HDI_TEXT;
    // The header copies the text into the caller's buffer, so both the pointer and its size must
    // be set before GetItem.
    hdi.pszText = text;
    hdi.cchTextMax = 64;
    ASSERT_TRUE(pHeader->GetItem(1, &hdi));
    EXPECT_STREQ(_T("Size"), text);

    // Entry i names the column shown at place i, so column 1 comes first on screen. The column
    // indices themselves do not change.
    int order[3] = {1, 0, 2};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    int back[3] = {};
    ASSERT_TRUE(list.GetColumnOrderArray(back));
    EXPECT_EQ(1, back[0]);
    EXPECT_EQ(0, back[1]);
    EXPECT_EQ(2, back[2]);
    int headerOrder[3] = {};
    ASSERT_TRUE(pHeader->GetOrderArray(headerOrder));
    EXPECT_EQ(1, headerOrder[0]);
    // Maps a place on screen to a column index: with the order 1, 0, 2 the leftmost place gives 1.
    EXPECT_EQ(1, pHeader->OrderToIndex(0));
    ASSERT_TRUE(list.SetColumnWidth(2, 150));
    EXPECT_EQ(150, list.GetColumnWidth(2));
    ASSERT_TRUE(list.DeleteColumn(2));
    EXPECT_EQ(2, pHeader->GetItemCount());
}

TEST_F(ListCtrlTest, GeometryAndHitTests) {
    CListCtrl list;
    CreateReport(list, 0);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    FillRows(list, 40);
    CRect bounds, label, sub;
    ASSERT_TRUE(list.GetItemRect(3, bounds, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(3, label, LVIR_LABEL));
    EXPECT_GT(bounds.Height(), 0);
    EXPECT_EQ(bounds.top, label.top);
    ASSERT_TRUE(list.GetSubItemRect(3, 1, LVIR_LABEL, sub));
    // Column 1 begins after the 200 pixels of column 0; the limit of 195 leaves a few pixels for
    // differences in how the control reports the edge.
    EXPECT_GE(sub.left, 195);
    EXPECT_EQ(bounds.top, sub.top);

    UINT flags = 0;
    EXPECT_EQ(3, list.HitTest(bounds.CenterPoint(), &flags));
    EXPECT_TRUE(flags & LVHT_ONITEM);
    LVHITTESTINFO hti = {};
    // The centre of the cell lies in column 1, so the hit test must return both the row and the
    // subitem.
    hti.pt = sub.CenterPoint();
    EXPECT_EQ(3, list.SubItemHitTest(&hti));
    EXPECT_EQ(3, hti.iItem);
    EXPECT_EQ(1, hti.iSubItem);

    CPoint pos;
    ASSERT_TRUE(list.GetItemPosition(3, &pos));
    EXPECT_EQ(bounds.top, pos.y);
    ASSERT_TRUE(list.EnsureVisible(39, FALSE));
    // Forty rows do not fit into the 400 pixel high list, so showing the last one has to scroll
    // the first out of view.
    EXPECT_GT(list.GetTopIndex(), 0);
    EXPECT_LE(list.GetTopIndex(), 39);
}

TEST_F(ListCtrlTest, ImageListsAndDragImage) {
    CListCtrl list;
    CreateReport(list, 0);
    FillRows(list, 3);
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 0, 4));
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    ASSERT_EQ(0, images.Add(hIcon));
    // The return value is the list assigned before, and a new control has none.
    EXPECT_EQ(nullptr, list.SetImageList(&images, LVSIL_SMALL));
    CImageList* pCurrent = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(nullptr, pCurrent);
    EXPECT_EQ(&images, pCurrent) << "the permanent wrapper is found again";
    // Clearing the image list returns the previous one, and it also leaves the control without a
    // reference to images when that object is destroyed.
    EXPECT_EQ(images.m_hImageList, list.SetImageList(NULL, LVSIL_SMALL)->GetSafeHandle());

    CPoint origin;
    CImageList* pDrag = list.CreateDragImage(1, &origin);
    ASSERT_NE(nullptr, pDrag);
    EXPECT_EQ(1, pDrag->GetImageCount());
    // CreateDragImage returns a new CImageList that belongs to the caller, unlike the one from
    // GetImageList above.
    delete pDrag;
}

TEST_F(ListCtrlTest, LabelEditorIsReachedAndCancelled) {
    CListCtrl list;
    CreateReport(list, LVS_EDITLABELS);
    FillRows(list, 3);
    m_host.SetForegroundWindow();
    // Editing a label requires the list to have the focus; without it EditLabel would not open an
    // editor.
    list.SetFocus();
    EXPECT_EQ(nullptr, list.GetEditControl());
    CEdit* pEdit = list.EditLabel(1);
    ASSERT_NE(nullptr, pEdit);
    CEdit* pAgain = list.GetEditControl();
    ASSERT_NE(nullptr, pAgain);
    // Handles are compared rather than pointers, since the wrapper objects themselves are not what
    // the test is about.
    EXPECT_EQ(pEdit->GetSafeHwnd(), pAgain->GetSafeHwnd());
    CString text;
    pAgain->GetWindowText(text);
    EXPECT_EQ(CString(_T("Row 1")), text);
    list.CancelEditLabel();
    // Waits up to 2 seconds for the editor to go, handling messages meanwhile, so the check does
    // not depend on it vanishing within the cancel call.
    TestSupport::PumpUntil([&] { return list.GetEditControl() == nullptr; }, 2000);
    EXPECT_EQ(nullptr, list.GetEditControl());
    EXPECT_EQ(CString(_T("Row 1")), list.GetItemText(1, 0));
}

} // namespace
