// The standard controls: creation, their wrappers, owner-draw reflection, progress bar and tooltips.
#include <afxcmn.h>
#include <gtest/gtest.h>
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {

class ControlsTest : public ::testing::Test {
protected:
    // Built anew for each test. The controls are locals of the test body, so they go before their
    // parent window does.
    CCtlTestHost m_host;
};

TEST_F(ControlsTest, ButtonsStaticsAndScrollBars) {
    CButton check, push;
    ASSERT_TRUE(check.Create(_T("&Check"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 150, 30), &m_host, 101));
    ASSERT_TRUE(push.Create(_T("&Push"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 40, 150, 60), &m_host, 102));
    EXPECT_EQ(101, check.GetDlgCtrlID());
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    check.Click();
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck()) << "a click toggles an automatic check box";
    // The low four bits hold the button type; the mask removes other style bits.
    EXPECT_EQ((UINT)BS_AUTOCHECKBOX, check.GetButtonStyle() & 0x0F);
    EXPECT_TRUE(check.IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_FALSE(check.IsKindOf(RUNTIME_CLASS(CEdit)));

    CStatic label;
    // SS_ICON makes the static accept an icon; the caption plays no part in the checks.
    ASSERT_TRUE(label.Create(_T("Label"), WS_CHILD | WS_VISIBLE | SS_ICON, CRect(160, 10, 200, 50), &m_host));
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    label.SetIcon(hIcon);
    EXPECT_EQ(hIcon, label.GetIcon());

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(10, 70, 300, 90), &m_host, 103));
    bar.SetScrollRange(0, 200);
    bar.SetScrollPos(150);
    EXPECT_EQ(150, bar.GetScrollPos());
    int lo = -1, hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(200, hi);
    SCROLLINFO si = {};
    si.nPage = 50;
    // Only the page size is taken from the structure, so the range and position set above stay.
    si.fMask = SIF_PAGE;
    bar.SetScrollInfo(&si);
    // The last reachable position leaves a full page in view: 200 - (50 - 1) = 151.
    EXPECT_EQ(151, bar.GetScrollLimit());
}

TEST_F(ControlsTest, EditTextSelectionAndLines) {
    CEdit edit;
    // Without ES_MULTILINE there would be one line and the line calls below would have nothing to
    // tell apart.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL,
                            CRect(10, 10, 300, 120), &m_host, 201));
    edit.SetWindowText(_T("first line\r\nsecond line"));
    EXPECT_EQ(2, edit.GetLineCount());
    TCHAR buf[64];
    EXPECT_EQ(11, edit.GetLine(1, buf, 64));
    EXPECT_STREQ(_T("second line"), buf);
    EXPECT_EQ(3, edit.GetLine(1, buf, 3)) << "a short buffer gets what fits";
    // "first line" has 10 characters and the CR LF adds 2, so the second line starts at 12.
    EXPECT_EQ(12, edit.LineIndex(1));
    // LineLength takes a character index and not a line number; 12 lies in the second line.
    EXPECT_EQ(11, edit.LineLength(12));
    edit.SetSel(0, 5);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(5, end);
    edit.ReplaceSel(_T("FIRST"));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString(_T("FIRST line\r\nsecond line")), text);
    edit.SetLimitText(100);
    EXPECT_EQ(100u, edit.GetLimitText());
    // Setting the window text clears the flag, so it can come only from ReplaceSel.
    EXPECT_TRUE(edit.GetModify()) << "replacing the selection modifies the text";
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
}

TEST_F(ControlsTest, ComboAndListBoxItems) {
    CComboBox combo;
    // There is no CBS_SORT, so items stay in the order given. The height includes the dropped
    // list.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 10, 200, 200), &m_host, 301));
    EXPECT_EQ(0, combo.AddString(_T("alpha")));
    EXPECT_EQ(1, combo.AddString(_T("beta")));
    // Pushes "beta" to index 2, which the item data and the exact search below rely on.
    EXPECT_EQ(1, combo.InsertString(1, _T("between")));
    EXPECT_EQ(3, combo.GetCount());
    CString s;
    combo.GetLBText(1, s);
    EXPECT_EQ(CString(_T("between")), s);
    combo.GetLBText(7, s);
    EXPECT_TRUE(s.IsEmpty()) << "an index past the end gives an empty text";
    combo.SetItemData(2, 77);
    EXPECT_EQ((DWORD_PTR)77, combo.GetItemData(2));
    EXPECT_EQ(2, combo.FindStringExact(-1, _T("beta")));
    // Both "between" and "beta" match; -1 starts the search at the top, so index 1 wins.
    EXPECT_EQ(1, combo.SelectString(-1, _T("be"))) << "the first item that starts with the text";
    EXPECT_EQ(1, combo.GetCurSel());
    combo.SetCurSel(0);
    EXPECT_EQ(0, combo.GetCurSel());
    combo.SetDroppedWidth(321);
    EXPECT_EQ(321, combo.GetDroppedWidth());
    COMBOBOXINFO info = {sizeof(info)};
    EXPECT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_NE(nullptr, info.hwndItem) << "a drop-down combo has an edit";
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());

    CListBox list;
    // Extended selection allows several items at once, which SetSel and GetSelCount need. Without
    // LBS_SORT "three" stays last.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL, CRect(210, 10, 400, 200), &m_host, 302));
    for (LPCTSTR t : {_T("one"), _T("two"), _T("three")}) list.AddString(t);
    EXPECT_EQ(3, list.GetCount());
    list.GetText(2, s);
    EXPECT_EQ(CString(_T("three")), s);
    list.SetSel(0);
    list.SetSel(2);
    EXPECT_EQ(2, list.GetSelCount());
    int items[4] = {};
    EXPECT_EQ(2, list.GetSelItems(4, items));
    // The selected indexes come in ascending order, 0 and then 2.
    EXPECT_EQ(2, items[1]);
    CRect rc;
    ASSERT_NE(LB_ERR, list.GetItemRect(1, rc));
    // Starts as TRUE, so the FALSE below must come from the call.
    BOOL outside = TRUE;
    EXPECT_EQ(1u, list.ItemFromPoint(rc.CenterPoint(), outside));
    EXPECT_FALSE(outside);
}

// An owner-drawn button that paints itself through WM_DRAWITEM reflection.
class COwnerButton : public CButton {
public:
    // Windows sends WM_DRAWITEM to the parent, which passes it back to the button. ExtTextOut with
    // ETO_OPAQUE and no text fills the rectangle with the background colour, so no brush is
    // needed.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override {
        ++m_draws;
        ::SetBkColor(lpDrawItemStruct->hDC, RGB(200, 30, 40));
        ::ExtTextOut(lpDrawItemStruct->hDC, 0, 0, ETO_OPAQUE, &lpDrawItemStruct->rcItem, NULL, 0, NULL);
    }
    int m_draws = 0;
};

TEST_F(ControlsTest, OwnerDrawnButtonDrawsThroughReflection) {
    COwnerButton button;
    // Without BS_OWNERDRAW the button would paint itself and DrawItem would not be called.
    ASSERT_TRUE(button.Create(_T("Owner"), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 120, 60), &m_host, 401));
    button.RedrawWindow();
    // Pumps messages until a draw has happened, for at most 3000 ms.
    TestSupport::PumpUntil([&] { return button.m_draws > 0; }, 3000);
    EXPECT_GT(button.m_draws, 0);
    HDC hdc = ::GetDC(button.GetSafeHwnd());
    // The button is 100 by 40, so this takes in all of it and (50, 20) is its centre.
    TestSupport::Image image = TestSupport::CaptureDc(hdc, CRect(0, 0, 100, 40));
    ::ReleaseDC(button.GetSafeHwnd(), hdc);
    ASSERT_FALSE(image.Empty());
    EXPECT_TRUE(TestSupport::ColorNear(RGB(200, 30, 40), image.At(50, 20)));
}

TEST_F(ControlsTest, ProgressBar) {
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 300, 30), &m_host, 501));
    progress.SetRange32(0, 1000);
    int lo = -1, hi = -1;
    progress.GetRange(lo, hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(1000, hi);
    progress.SetPos(250);
    EXPECT_EQ(250, progress.GetPos());
    progress.SetStep(50);
    EXPECT_EQ(250, progress.StepIt()) << "StepIt returns the previous position";
    EXPECT_EQ(300, progress.GetPos());
    // Like StepIt it returns the old position: 300 - 100 leaves 200.
    EXPECT_EQ(300, progress.OffsetPos(-100));
    EXPECT_EQ(200, progress.GetPos());
    progress.SetRange(0, 10);
    progress.GetRange(lo, hi);
    EXPECT_EQ(10, hi);

    CProgressCtrl marquee;
    // SetMarquee has an effect only on a bar with the PBS_MARQUEE style.
    ASSERT_TRUE(marquee.Create(WS_CHILD | WS_VISIBLE | PBS_MARQUEE, CRect(10, 40, 300, 60), &m_host, 502));
    EXPECT_TRUE(marquee.SetMarquee(TRUE, 30));
}

TEST_F(ControlsTest, ToolTipTools) {
    CButton button;
    ASSERT_TRUE(button.Create(_T("Tip"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 40), &m_host, 601));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&m_host));
    EXPECT_TRUE(tips.GetExStyle() & WS_EX_TOPMOST);
    ASSERT_TRUE(tips.AddTool(&button, _T("Button tip")));
    CRect area(200, 10, 300, 50);
    // The first tool is known by its window, this one by the host and id 7, so later calls must
    // give both.
    ASSERT_TRUE(tips.AddTool(&m_host, _T("Area tip"), area, 7));
    EXPECT_EQ(2, tips.GetToolCount());
    CString text;
    tips.GetText(text, &button);
    EXPECT_EQ(CString(_T("Button tip")), text);
    tips.UpdateTipText(_T("New tip"), &button);
    tips.GetText(text, &button);
    EXPECT_EQ(CString(_T("New tip")), text);
    TOOLINFO ti = {};
    // The point lies inside the area, which runs from 200 to 300 across and 10 to 50 down.
    EXPECT_TRUE(tips.HitTest(&m_host, CPoint(250, 30), &ti));
    EXPECT_EQ((UINT_PTR)7, ti.uId);
    // CToolInfo brings its own text buffer, whereas a plain TOOLINFO has just a pointer to one.
    CToolInfo info;
    ASSERT_TRUE(tips.GetToolInfo(info, &m_host, 7));
    EXPECT_STREQ(_T("Area tip"), info.szText);
    tips.SetMaxTipWidth(300);
    EXPECT_EQ(300, tips.GetMaxTipWidth());
    tips.DelTool(&button);
    // The area tool remains, since deleting by window removes the button's tool alone.
    EXPECT_EQ(1, tips.GetToolCount());
}

} // namespace
