// List control colours and header, the edit's browse button and key, prompt, colours and alignment,
// the combo's edit, indents, owner-draw hook and auto-completion, progress bar and static drawing.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

using TestSupport::CaptureWindow;

namespace {

// Rows 1 and 2 get their own text and background colour, and other cells fall through to the base
// class, which makes row 0 the control. The counter shows that the list really asks the hook.
class CRedRowList : public CBCGPListCtrl {
public:
    int m_nTextAsks = 0;
    COLORREF OnGetCellTextColor(int nRow, int nColum) override {
        ++m_nTextAsks;
        return nRow == 1 ? RGB(255, 0, 0) : CBCGPListCtrl::OnGetCellTextColor(nRow, nColum);
    }
    COLORREF OnGetCellBkColor(int nRow, int nColum) override {
        return nRow == 2 ? RGB(160, 210, 255) : CBCGPListCtrl::OnGetCellBkColor(nRow, nColum);
    }
};

// The base OnBrowse isn't called, so a browse has no effect but the count.
class CBrowseEdit : public CBCGPEdit {
public:
    int m_nBrowse = 0;
    void OnBrowse() override { ++m_nBrowse; }
};

// Counts the calls of the item hook and replaces the colour for item 1.
class CHookCombo : public CBCGPComboBox {
public:
    int m_nFills = 0;

protected:
    COLORREF OnFillLbItem(CDC* pDC, int nIndex, CRect rect, BOOL bHi, BOOL bSel) override {
        ++m_nFills;
        // The base class runs for item 1 as well, so its work is done before its colour is
        // replaced.
        COLORREF c = CBCGPComboBox::OnFillLbItem(pDC, nIndex, rect, bHi, bSel);
        return nIndex == 1 ? RGB(128, 128, 128) : c;
    }
};

class ListEditTest : public ::testing::Test {
protected:
    // The default manager is shared by the whole program and other tests switch it to the dark
    // one, so the light one is set before each test here.
    void SetUp() override { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    // Parent of the controls. As a fixture member it outlives them, since they are locals of the
    // test bodies.
    CBcgTestHost m_host;
};

// LVM_GETITEMRECT reads the wanted part from rc.left and then overwrites the whole rectangle,
// hence LVIR_LABEL in the first field. The result is in client coordinates, so it must be shifted
// before it is used on a capture.
RECT RowRect(CListCtrl& list, int row) {
    RECT rc = {LVIR_LABEL, 0, 0, 0};
    list.SendMessage(LVM_GETITEMRECT, row, (LPARAM)&rc);
    return rc;
}

TEST_F(ListEditTest, ListTextColourComesFromOnGetCellTextColor) {
    CRedRowList list;
    // Called before there is a window; the check after Create shows that the setting survives the
    // creation.
    list.EnableOptimizedErase();
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(10, 10, 410, 210), &m_host, 1));
    EXPECT_TRUE(list.IsOptimizedErase());
    ASSERT_NE(nullptr, list.GetHeaderCtrl().GetSafeHwnd()) << "the header is the toolkit's";
    EXPECT_TRUE(list.GetHeaderCtrl().IsKindOf(RUNTIME_CLASS(CBCGPHeaderCtrl)));
    list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 200);
    list.InsertColumn(1, _T("Status"), LVCFMT_LEFT, 150);
    // Wide letters give many text pixels to count, and equal texts leave the colour as the
    // difference between the rows.
    LPCTSTR names[] = {_T("MMMMMMMMMMMM"), _T("MMMMMMMMMMMM"), _T("MMMMMMMMMMMM")};
    for (int i = 0; i < 3; ++i) list.InsertItem(i, names[i]);
    TestSupport::Image img = CaptureWindow(list.GetSafeHwnd());
    TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_list.png"));
    EXPECT_GT(list.m_nTextAsks, 0);
    // Window coordinates of the capture: the client area starts at the border.
    CRect rw, rc;
    list.GetWindowRect(&rw);
    list.GetClientRect(&rc);
    list.ClientToScreen(&rc);
    // After ClientToScreen rc is in screen coordinates like rw, so the differences are the widths
    // of the left and top border. With a window at x = 100 and its client area at 102, a row moves
    // right by 2.
    auto shift = [&](RECT r) {
        ::OffsetRect(&r, rc.left - rw.left, rc.top - rw.top);
        return r;
    };
    EXPECT_GT(CountColor(img, shift(RowRect(list, 1)), RGB(255, 0, 0), 60), 20) << "row 1 in red";
    // The same colour and tolerance as for row 1, so a hook that coloured the whole list would
    // fail here.
    EXPECT_EQ(0, CountColor(img, shift(RowRect(list, 0)), RGB(255, 0, 0), 60)) << "row 0 in the list's colour";
    EXPECT_GT(CountColor(img, shift(RowRect(list, 2)), RGB(160, 210, 255), 10), 50) << "row 2 on its background";

    list.SetSortColumn(1, FALSE);
    // The state is -1 for a descending mark, 1 for an ascending one and 0 for none.
    EXPECT_EQ(-1, list.GetHeaderCtrl().GetColumnState(1));
    HDITEM hdi = {};
    hdi.mask = HDI_FORMAT;
    list.GetHeaderCtrl().GetItem(1, &hdi);
    // The mark must also be in the item's own format flags, not just in the header's state.
    EXPECT_TRUE(hdi.fmt & HDF_SORTDOWN);
    list.SetSortColumn(0, TRUE);
    EXPECT_EQ(0, list.GetHeaderCtrl().GetColumnState(1)) << "one sort mark at a time";
    EXPECT_EQ(1, list.GetHeaderCtrl().GetColumnState(0));
}

TEST_F(ListEditTest, ListSortsByColumnText) {
    CBCGPListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 300, 200), &m_host, 2));
    list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 100);
    LPCTSTR names[] = {_T("pear"), _T("apple"), _T("fig")};
    // InsertItem returns the index the row was given, which is passed straight on, so the rows
    // carry 100, 101 and 102.
    for (int i = 0; i < 3; ++i) list.SetItemData(list.InsertItem(i, names[i]), 100 + i);
    list.Sort(0, TRUE);
    // Ascending order is apple, fig, pear, so checking the first and the last row is enough;
    // descending puts pear first.
    EXPECT_EQ(CString(_T("apple")), list.GetItemText(0, 0));
    EXPECT_EQ(CString(_T("pear")), list.GetItemText(2, 0));
    list.Sort(0, FALSE);
    EXPECT_EQ(CString(_T("pear")), list.GetItemText(0, 0));
}

TEST_F(ListEditTest, BrowseButtonAndBrowseKeyCallOnBrowse) {
    CBrowseEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              CRect(10, 10, 260, 34), &m_host, 1089));
    edit.EnableBrowseButton(TRUE, _T("..."));
    EXPECT_TRUE(edit.IsBrowseButtonEnabled());
    // The rectangle is relative to the window's corner, not to the client area, which is why
    // rw.left and rw.top are added to it below.
    CRect rb = edit.GetBrowseButtonRect();
    ASSERT_FALSE(rb.IsRectEmpty());
    CRect rw;
    edit.GetWindowRect(&rw);
    CRect rc;
    edit.GetClientRect(&rc);
    // The + 1 makes this "at most": with a window of 250 and a button of 20, the client area may
    // be up to 230 wide.
    EXPECT_LT(rc.Width(), rw.Width() - rb.Width() + 1) << "the button takes room from the client area";

    // A click on the button: press in the non-client area, release over it.
    CPoint ptScreen(rw.left + rb.CenterPoint().x, rw.top + rb.CenterPoint().y);
    // The button lies outside the client area and answers the hit test as HTBORDER, so a press on
    // it is a non-client message with screen coordinates.
    EXPECT_EQ(HTBORDER, (int)edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)));
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(ptScreen.x, ptScreen.y));
    CPoint ptClient = ptScreen;
    // The release is a client message, so its point must be in client coordinates, although it
    // lies outside the client area.
    edit.ScreenToClient(&ptClient);
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    EXPECT_EQ(1, edit.m_nBrowse);

    // Pressed on the button but released elsewhere: no browse.
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(ptScreen.x, ptScreen.y));
    // Client point (2, 2) is in the text field, away from the button.
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(1, edit.m_nBrowse);

    // Alt+Down, the browse key, through the edit's pre-translation.
    MSG msg = {edit.GetSafeHwnd(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001};
    // Called directly, because a message that is sent doesn't pass through pre-translation. TRUE
    // means that the key was used up.
    EXPECT_TRUE(edit.PreTranslateMessage(&msg));
    EXPECT_EQ(2, edit.m_nBrowse);
    edit.m_nBrowseKey = 0;
    EXPECT_FALSE(edit.PreTranslateMessage(&msg)) << "with the key switched off the message passes";
    EXPECT_EQ(2, edit.m_nBrowse);

    TestSupport::Image img = CaptureWindow(edit.GetSafeHwnd());
    TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_edit_browse.png"));
}

TEST_F(ListEditTest, SearchModePromptColourThemeAndAlignment) {
    CBCGPEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              CRect(10, 50, 260, 80), &m_host, 3082));
    edit.EnableSearchMode(TRUE, _T("Filter"), RGB(0, 160, 0), FALSE, FALSE);
    edit.SetVerticalAlignment(6);
    EXPECT_TRUE(edit.IsSearchMode());
    EXPECT_EQ(CString(_T("Filter")), edit.GetPrompt());
    EXPECT_EQ(6, edit.GetVerticalAlignment());
    CRect rc;
    edit.GetClientRect(&rc);
    // The control is 30 high and the usual sunken edge takes 2 at the top and at the bottom, which
    // leaves 26; anything less means that the client area was reduced for the alignment.
    EXPECT_LT(rc.Height(), 26) << "the single line is centred: the client area shrinks to the text";

    CRect rw, rcs;
    edit.GetWindowRect(&rw);
    // rcs is the client area in the capture's coordinates: first to the screen, then relative to
    // the window's corner.
    rcs = rc;
    edit.ClientToScreen(&rcs);
    rcs.OffsetRect(-rw.left, -rw.top);
    COLORREF prompt = RGB(0, 160, 0);
    TestSupport::Image img = CaptureWindow(edit.GetSafeHwnd());
    EXPECT_GT(CountColor(img, rcs, prompt, 40), 5) << "the prompt shows while the field is empty";
    edit.SetWindowText(_T("abc"));
    img = CaptureWindow(edit.GetSafeHwnd());
    EXPECT_EQ(0, CountColor(img, rcs, prompt, 30)) << "and goes away with text";

    CBCGPEditColors colors = edit.GetColorTheme();
    // -1 stands for no colour of its own. The theme is read into a local, changed there and handed
    // back, so nothing changes before SetColorTheme.
    EXPECT_EQ((COLORREF)-1, colors.m_clrBackground);
    colors.m_clrBackground = RGB(160, 210, 255);
    colors.m_clrText = RGB(0, 0, 0);
    edit.SetColorTheme(colors);
    EXPECT_EQ(RGB(160, 210, 255), edit.GetColorTheme().m_clrBackground);
    img = CaptureWindow(edit.GetSafeHwnd());
    // Three pixels from the right edge, far from the short text at the left, so the background is
    // read and not a letter.
    EXPECT_TRUE(TestSupport::ColorNear(RGB(160, 210, 255), img.At(rcs.right - 3, rcs.CenterPoint().y), 4));
}

TEST_F(ListEditTest, ComboEditIndentHookPromptAndAutoComplete) {
    CHookCombo list;
    // CBS_HASSTRINGS keeps the texts in the combo although it is owner-drawn, so AddString works
    // with plain strings.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                            CRect(10, 100, 260, 300), &m_host, 1015));
    list.AddString(_T("Plain text"));
    list.AddString(_T("Grey entry"));
    // The indent is in scaled pixels, so the expected value goes through the same scaling as the
    // one set.
    list.SetItemIndent(1, globalData.ScaleByDPI(50));
    EXPECT_EQ(globalData.ScaleByDPI(50), list.GetItemIndent(1));
    EXPECT_EQ(0, list.GetItemIndent(0));
    list.SetCurSel(0);
    list.SetPrompt(_T("Choose"));
    // The image is dropped: the capture is there to have the combo painted before the calls are
    // counted.
    CaptureWindow(list.GetSafeHwnd());
    EXPECT_GT(list.m_nFills, 0) << "the owner-draw hook paints the items";

    CBCGPComboBox combo;
    combo.EnableAutoComplete(TRUE);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 140, 260, 300), &m_host, 1089));
    CBCGPEdit* pEdit = combo.GetEditCtrl();
    ASSERT_NE(nullptr, pEdit);
    ASSERT_NE(nullptr, pEdit->GetSafeHwnd()) << "the combo's edit is subclassed with the toolkit edit";
    EXPECT_EQ(combo.GetSafeHwnd(), ::GetParent(pEdit->GetSafeHwnd()));
    combo.SetPrompt(_T("Search for"));
    EXPECT_EQ(CString(_T("Search for")), pEdit->GetPrompt());
    combo.AddString(_T("needle"));
    combo.AddString(_T("nebula"));
    pEdit->SetFocus();
    // The keys go one by one, as each completion selects its added tail and the next key replaces
    // it. "n" and "ne" fit both entries; "nee" leaves just needle.
    pEdit->SendMessage(WM_CHAR, 'n', 1);
    pEdit->SendMessage(WM_CHAR, 'e', 1);
    pEdit->SendMessage(WM_CHAR, 'e', 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(CString(_T("needle")), text) << "typing completes with the first item";
    DWORD sel = combo.GetEditSel();
    // The low word is the start and the high word the end of the selection: the three typed
    // letters stay unselected and "dle", from 3 to 6, is selected.
    EXPECT_EQ(3, (int)LOWORD(sel));
    EXPECT_EQ(6, (int)HIWORD(sel));
}

TEST_F(ListEditTest, ProgressBarAndStaticUseTheTheme) {
    CBCGPProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &m_host, 3036));
    bar.SetRange(0, 100);
    bar.SetPos(50);
    TestSupport::Image img = CaptureWindow(bar.GetSafeHwnd());
    // At 50 of 100 the fill of the 200 wide bar ends near x = 100, so 50 and 150 lie well inside
    // the two halves.
    EXPECT_TRUE(TestSupport::ColorNear(RGB(6, 176, 37), img.At(50, 10), 10)) << "the filled half";
    EXPECT_FALSE(TestSupport::ColorNear(RGB(6, 176, 37), img.At(150, 10), 10)) << "the empty half";

    CBCGPStatic label;
    // Set before Create, so the first painting already uses it.
    label.m_clrText = RGB(200, 0, 0);
    ASSERT_TRUE(label.Create(_T("WWWWWW"), WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 60), &m_host, 3037));
    img = CaptureWindow(label.GetSafeHwnd());
    CRect rc;
    label.GetClientRect(&rc);
    EXPECT_GT(CountColor(img, rc, RGB(200, 0, 0), 60), 10) << "the static's own text colour";
}

} // namespace
