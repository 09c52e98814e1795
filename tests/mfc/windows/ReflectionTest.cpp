// Messages that a control sends its parent come back to the control first; the _EX forms pass them on.
#include "WindowsTestUtil.h"
#include <afxcmn.h>
#include <algorithm>

namespace {

// IDC_CHILD has to be the same in the created control, the sent messages and the parent's message
// map, or the parent's entries would not match.
enum { IDC_CHILD = 600, IDC_OTHER = 601 };

// Each handler logs its call and gives an answer that differs from the parent's, so a test can
// tell who handled a message and whose result came back.
class CReflectingChild : public CWnd {
public:
    std::vector<std::string> calls;
    BOOL passOn = FALSE;  // what the _EX handlers answer (FALSE: the parent gets the message too)
    // Not owned: the test that creates the brush also deletes it.
    HBRUSH brush = NULL;
    afx_msg void OnClickedReflect() { calls.push_back("Clicked"); }
    // The map ties this to BN_DOUBLECLICKED, in spite of its name.
    afx_msg BOOL OnChangeReflectEx() {
        calls.push_back("ChangeEx");
        // An _EX handler returns TRUE to keep the message and FALSE to let it go on. So passOn =
        // TRUE returns FALSE and the parent's handler runs next.
        return !passOn;
    }
    afx_msg void OnClickNotify(NMHDR*, LRESULT* pResult) {
        calls.push_back("NmClick");
        *pResult = 11;
    }
    // The result is set even when the message is passed on; a parent handler that runs afterwards
    // overwrites 12 with its own 22.
    afx_msg BOOL OnDblClkNotifyEx(NMHDR*, LRESULT* pResult) {
        calls.push_back("NmDblClkEx");
        *pResult = 12;
        return !passOn;
    }
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        // The number is the control type, the message's offset from WM_CTLCOLORMSGBOX:
        // WM_CTLCOLORSTATIC gives 6, so the entry reads "CtlColor6+dc" when a device context came
        // along.
        calls.push_back("CtlColor" + std::to_string(nCtlColor) + (pDC != NULL ? "+dc" : ""));
        // A NULL brush means that the control has no colours to offer, and the message goes on to
        // default handling.
        return brush;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT lpDIS) { calls.push_back("DrawItem" + std::to_string(lpDIS->itemID)); }
    // The height is written into the sender's structure, which is how the test gets to see it.
    afx_msg void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
        calls.push_back("MeasureItem");
        lpMIS->itemHeight = 33;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
    ON_CONTROL_REFLECT_EX(BN_DOUBLECLICKED, OnChangeReflectEx)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClickNotify)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClkNotifyEx)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class CReflectParent : public CWnd {
public:
    std::vector<std::string> calls;
    HBRUSH brush = NULL;
    afx_msg void OnClicked() { calls.push_back("Parent.Clicked"); }
    afx_msg void OnDoubleClicked() { calls.push_back("Parent.DoubleClicked"); }
    afx_msg void OnNmClick(NMHDR*, LRESULT* pResult) {
        calls.push_back("Parent.NmClick");
        *pResult = 21;
    }
    afx_msg void OnNmDblClk(NMHDR*, LRESULT* pResult) {
        calls.push_back("Parent.NmDblClk");
        *pResult = 22;
    }
    // FALSE answers with the parent's brush alone; TRUE leaves the answer to CWnd::OnCtlColor,
    // which reflects to the control.
    BOOL callBase = FALSE;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        calls.push_back("Parent.CtlColor" + std::to_string(nCtlColor));
        // the framework's handler gives the control its colour message first
        if (callBase) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};
// The parent has an entry for each command and notify code that the tests send. An empty log
// therefore shows that the control kept the message, not that the parent had no handler for it.
BEGIN_MESSAGE_MAP(CReflectParent, CWnd)
    ON_BN_CLICKED(IDC_CHILD, OnClicked)
    ON_BN_DOUBLECLICKED(IDC_CHILD, OnDoubleClicked)
    ON_NOTIFY(NM_CLICK, IDC_CHILD, OnNmClick)
    ON_NOTIFY(NM_DBLCLK, IDC_CHILD, OnNmDblClk)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

struct ReflectFixture : ::testing::Test {
    CReflectParent parent;
    CReflectingChild child;
    HWND hChild = NULL;
    void SetUp() override {
        ASSERT_TRUE(WinTest::CreateTop(parent));
        hChild = WinTest::CreateChild(parent.m_hWnd, L"BUTTON", L"Child", BS_PUSHBUTTON | BS_NOTIFY, IDC_CHILD);
        // Reflection needs a CWnd object attached to the control's handle; without subclassing,
        // the messages would have no child object to go to.
        ASSERT_TRUE(child.SubclassWindow(hChild));
    }
    // Destroying the parent window also destroys the button, which detaches child from its handle
    // before the two C++ objects are destructed.
    void TearDown() override { parent.DestroyWindow(); }
    // Builds the message a control would send: id in the low word, code in the high word, and the
    // control's handle in lParam, which marks it as coming from a control. SendMessage returns
    // after the handlers have run, so the logs can be checked at once.
    LRESULT Command(int code) {
        return ::SendMessage(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CHILD, code), (LPARAM)hChild);
    }
    // The return value is what the last handler stored in *pResult. Codes such as NM_CLICK are
    // unsigned values near the top of the range; they pass through int as small negatives
    // (NM_CLICK as -2) and the cast restores them.
    LRESULT Notify(int code) {
        NMHDR hdr = {hChild, IDC_CHILD, (UINT)code};
        return ::SendMessage(parent.m_hWnd, WM_NOTIFY, IDC_CHILD, (LPARAM)&hdr);
    }
};

TEST_F(ReflectFixture, ReflectedCommandStaysWithTheControl) {
    Command(BN_CLICKED);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"Clicked"}));
    EXPECT_TRUE(parent.calls.empty());
}

TEST_F(ReflectFixture, ReflectedCommandExPassesOnWhenItSaysSo) {
    child.passOn = FALSE;
    Command(BN_DOUBLECLICKED);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"ChangeEx"}));
    EXPECT_TRUE(parent.calls.empty());
    // Cleared so that the second comparison covers the second message only.
    child.calls.clear();
    child.passOn = TRUE;
    Command(BN_DOUBLECLICKED);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"ChangeEx"}));
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"Parent.DoubleClicked"}));
}

TEST_F(ReflectFixture, ReflectedNotifyAndItsExForm) {
    // 11 is the control's result; 21 would mean that the parent had answered.
    EXPECT_EQ(Notify(NM_CLICK), 11);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"NmClick"}));
    EXPECT_TRUE(parent.calls.empty());
    child.calls.clear();
    child.passOn = FALSE;
    EXPECT_EQ(Notify(NM_DBLCLK), 12);
    EXPECT_TRUE(parent.calls.empty());
    child.passOn = TRUE;
    EXPECT_EQ(Notify(NM_DBLCLK), 22);  // the parent's handler has the last word on the result
    // The log was not cleared between the two double clicks, so the control shows up twice and the
    // parent once, for the second.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"NmDblClkEx", "NmDblClkEx"}));
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"Parent.NmDblClk"}));
}

TEST_F(ReflectFixture, ControlColoursReachTheControlThroughTheParentsBaseHandler) {
    HBRUSH childBrush = ::CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH parentBrush = ::CreateSolidBrush(RGB(4, 5, 6));
    child.brush = childBrush;
    parent.brush = parentBrush;
    HDC hdc = ::GetDC(hChild);
    // a parent handler that does not call the base decides alone
    EXPECT_EQ((HBRUSH)::SendMessage(parent.m_hWnd, WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)hChild), parentBrush);
    EXPECT_TRUE(child.calls.empty());
    // 3 is CTLCOLOR_BTN.
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"Parent.CtlColor3"}));
    // calling the base reflects
    parent.callBase = TRUE;
    // The control is a button, but the parent's handler looks only at callBase, so a static's
    // colour message reflects just as well and arrives as type 6.
    EXPECT_EQ((HBRUSH)::SendMessage(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hChild), childBrush);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"CtlColor6+dc"}));
    ::ReleaseDC(hChild, hdc);
    ::DeleteObject(childBrush);
    ::DeleteObject(parentBrush);
}

TEST(Reflection, ControlColoursWithoutAParentHandler) {
    CWnd parent;
    ASSERT_TRUE(WinTest::CreateTop(parent));
    HWND hChild = WinTest::CreateChild(parent.m_hWnd, L"STATIC", L"s", 0, IDC_CHILD);
    CReflectingChild child;
    ASSERT_TRUE(child.SubclassWindow(hChild));
    HBRUSH childBrush = ::CreateSolidBrush(RGB(7, 8, 9));
    child.brush = childBrush;
    HDC hdc = ::GetDC(hChild);
    EXPECT_EQ((HBRUSH)::SendMessage(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hChild), childBrush);
    // no brush from the control: the default procedure's colours
    child.brush = NULL;
    HBRUSH hDefault = (HBRUSH)::SendMessage(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hChild);
    // The control was asked again but gave NULL, so the brush has to come from the default window
    // procedure.
    EXPECT_NE(hDefault, (HBRUSH)NULL);
    EXPECT_NE(hDefault, childBrush);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"CtlColor6+dc", "CtlColor6+dc"}));
    ::ReleaseDC(hChild, hdc);
    parent.DestroyWindow();
    ::DeleteObject(childBrush);
}

TEST_F(ReflectFixture, DrawAndMeasureItemGoToTheControlThroughTheDefaultHandlers) {
    // the parent has no ON_WM_DRAWITEM: the framework's own entry reflects
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = IDC_CHILD;
    dis.itemID = 7;
    // The control to draw is found through this handle.
    dis.hwndItem = hChild;
    EXPECT_EQ(::SendMessage(parent.m_hWnd, WM_DRAWITEM, IDC_CHILD, (LPARAM)&dis), TRUE);
    MEASUREITEMSTRUCT mis = {};
    // MEASUREITEMSTRUCT has no window handle, so the control is found by CtlID. The type must not
    // be ODT_MENU, which the framework treats as a menu item instead of looking for a child.
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = IDC_CHILD;
    ::SendMessage(parent.m_hWnd, WM_MEASUREITEM, IDC_CHILD, (LPARAM)&mis);
    EXPECT_EQ(child.calls, (std::vector<std::string>{"DrawItem7", "MeasureItem"}));
    EXPECT_EQ(mis.itemHeight, 33u);
}

TEST_F(ReflectFixture, RealClickOfTheControlIsReflected) {
    ::SendMessage(hChild, BM_CLICK, 0, 0);
    // An exact comparison works because callBase is FALSE: colour messages from repainting stop at
    // the parent and add nothing here.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"Clicked"}));
    // Only this entry is counted, since painting the button may put colour entries into the
    // parent's log.
    EXPECT_EQ(std::count(parent.calls.begin(), parent.calls.end(), "Parent.Clicked"), 0);
}

}  // namespace
