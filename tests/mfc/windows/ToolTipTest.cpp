// EnableToolTips: the window's tools come from OnToolHitTest and their texts from TTN_NEEDTEXT handlers.
#include "WindowsTestUtil.h"

namespace {

// The ids reappear in the tip texts: 700 gives "Tip 700".
enum { IDC_TIPPED = 700, IDC_INNER = 701 };

class CTipWnd : public CWnd {
public:
    std::vector<UINT> asked;
    afx_msg BOOL OnNeedText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
        NMTTDISPINFOW* p = (NMTTDISPINFOW*)pNMHDR;
        UINT_PTR id = pNMHDR->idFrom;
        // With TTF_IDISHWND the idFrom field holds a window handle, not an id, and has to be
        // turned into the control's id first.
        if (p->uFlags & TTF_IDISHWND) id = (UINT_PTR)::GetDlgCtrlID((HWND)id);
        asked.push_back((UINT)id);
        // szText holds 80 characters, including the terminating null.
        swprintf(p->szText, 80, L"Tip %u", (UINT)id);
        *pResult = 0;
        // TRUE ends the routing; FALSE would offer the request to further handlers.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
// The entry is registered under id 0, not under a control's id, so one handler serves the tips of
// all the children.
BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXTW, 0, OnNeedText)
END_MESSAGE_MAP()

HWND FindToolTipOf(HWND hOwner) {
    // The callback has to be a lambda without captures to convert to a function pointer, so the
    // owner goes in and the result comes out through this structure.
    struct Find {
        HWND owner;
        HWND found;
    } f = {hOwner, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
        Find* pf = (Find*)lp;
        wchar_t cls[64] = L"";
        ::GetClassNameW(h, cls, 64);
        // A tooltip is a top-level popup, not a child, so it is recognized by its class and its
        // owner. The first match ends the enumeration; with none, the result stays NULL.
        if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && ::GetWindow(h, GW_OWNER) == pf->owner) {
            pf->found = h;
            return FALSE;
        }
        return TRUE;
    }, (LPARAM)&f);
    return f.found;
}

TEST(ToolTips, MouseOverAChildMakesItATool) {
    CTipWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    HWND hChild = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"Hover me", BS_PUSHBUTTON, IDC_TIPPED, 20, 20, 120, 30);
    wnd.EnableToolTips(TRUE);
    RECT rc;
    ::GetWindowRect(hChild, &rc);
    // The message is built by hand and passed straight to the translation step, so the real mouse
    // does not matter. pt is in screen coordinates and lParam in client ones: the middle of a 120
    // by 30 button is (60, 15) there.
    MSG msg = {};
    msg.hwnd = hChild;
    msg.message = WM_MOUSEMOVE;
    msg.pt.x = (rc.left + rc.right) / 2;
    msg.pt.y = (rc.top + rc.bottom) / 2;
    POINT client = msg.pt;
    ::ScreenToClient(hChild, &client);
    msg.lParam = MAKELPARAM(client.x, client.y);
    // the message loop walks the parents: the window with tooltips relays the mouse
    EXPECT_FALSE(AfxPreTranslateMessage(&msg));
    // Looked up only now, because the framework creates the tooltip when it first relays a mouse
    // message, not in EnableToolTips.
    HWND hTip = FindToolTipOf(wnd.m_hWnd);
    ASSERT_NE(hTip, (HWND)NULL);
    EXPECT_EQ(::SendMessage(hTip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ASSERT_TRUE(::SendMessage(hTip, TTM_ENUMTOOLSW, 0, (LPARAM)&ti));
    EXPECT_EQ(ti.hwnd, wnd.m_hWnd);
    // The tool is registered with the parent as its window and the child's handle as its id, the
    // form that OnNeedText has to decode.
    EXPECT_EQ(ti.uId, (UINT_PTR)hChild);
    EXPECT_NE(ti.uFlags & TTF_IDISHWND, 0u);
    // moving off the child removes the tool
    msg.hwnd = wnd.m_hWnd;
    // 100 pixels past the child's right edge, with the parent now as the target, so the hit test
    // no longer finds the button.
    msg.pt.x = rc.right + 100;
    AfxPreTranslateMessage(&msg);
    EXPECT_EQ(::SendMessage(hTip, TTM_GETTOOLCOUNT, 0, 0), 0);
    wnd.DestroyWindow();
}

TEST(ToolTips, NeedTextReachesTheHandlerWithTheControlsId) {
    CTipWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    HWND hChild = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"b", BS_PUSHBUTTON, IDC_TIPPED);
    NMTTDISPINFOW info = {};
    // Gives the notification a real tooltip window as its sender. It is owned by wnd and is
    // destroyed with it.
    HWND hTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, 0, 0, 0, 0, wnd.m_hWnd, NULL, NULL, NULL);
    info.hdr.hwndFrom = hTip;
    info.hdr.idFrom = (UINT_PTR)hChild;
    info.hdr.code = TTN_NEEDTEXTW;
    // Tells the handler that idFrom is a handle; without the flag it would take the handle itself
    // for the id.
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(wnd.m_hWnd, WM_NOTIFY, 0, (LPARAM)&info);
    EXPECT_EQ(wnd.asked, (std::vector<UINT>{IDC_TIPPED}));
    // The handler writes into the sender's structure, so the text can be read here after
    // SendMessage returns.
    EXPECT_STREQ(info.szText, L"Tip 700");
    wnd.DestroyWindow();
}

TEST(ToolTips, NeedTextGoesUpToAParentThatAnswers) {
    CTipWnd top;
    ASSERT_TRUE(WinTest::CreateTop(top));
    CWnd inner;  // has tooltips but no text handler of its own
    // A plain CWnd has no entry for the text request, so inner cannot answer it itself.
    ASSERT_TRUE(inner.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 200, 200), &top, 1));
    HWND hChild = WinTest::CreateChild(inner.m_hWnd, L"BUTTON", L"b", BS_PUSHBUTTON, IDC_INNER);
    NMTTDISPINFOW info = {};
    HWND hTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, 0, 0, 0, 0, top.m_hWnd, NULL, NULL, NULL);
    info.hdr.hwndFrom = hTip;
    info.hdr.idFrom = (UINT_PTR)hChild;
    info.hdr.code = TTN_NEEDTEXTW;
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(inner.m_hWnd, WM_NOTIFY, 0, (LPARAM)&info);
    // The request was sent to inner, yet top logs it. It still gets 701, because the id is read
    // from the button's handle and does not depend on whose child the button is.
    EXPECT_EQ(top.asked, (std::vector<UINT>{IDC_INNER}));
    EXPECT_STREQ(info.szText, L"Tip 701");
    top.DestroyWindow();
}

}  // namespace
