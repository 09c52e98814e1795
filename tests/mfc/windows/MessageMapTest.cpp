// Message map entries reach their handlers with the message's parts decoded; maps inherit and override.
#include "WindowsTestUtil.h"
#include <algorithm>
#include <sstream>

namespace {

// Windows assigns the number at run time, so it cannot be a constant like WM_APP + 1. The map
// entry refers to this variable, which is why it is a global.
static UINT g_registeredMsg = ::RegisterWindowMessageW(L"MfcWindowsTests.Registered");

// Records every handler call as "Name(args)".
class CRecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // Widening every argument to long long lets one list mix signed and unsigned values and keeps
    // negative ones readable. Rec("Size", {0, 320, 200}) stores "Size(0,320,200)", and without
    // arguments just the name and "()". Pointers are not printed, as their values change from run
    // to run; handlers pass a comparison instead, which appears as 0 or 1.
    void Rec(const char* name, std::initializer_list<long long> args = {}) {
        std::ostringstream s;
        s << name << "(";
        bool first = true;
        for (long long a : args) {
            if (!first) s << ",";
            s << a;
            first = false;
        }
        s << ")";
        calls.push_back(s.str());
    }
    // An empty string stands for no call yet, since back() on an empty vector is undefined.
    std::string Last() const { return calls.empty() ? std::string() : calls.back(); }

    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        Rec("Create", {cs->cx, cs->cy});
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) { Rec("Size", {nType, cx, cy}); }
    afx_msg void OnMove(int x, int y) { Rec("Move", {x, y}); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt) { Rec("MouseMove", {nFlags, pt.x, pt.y}); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) { Rec("LButtonDown", {nFlags, pt.x, pt.y}); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint pt) { Rec("RButtonUp", {nFlags, pt.x, pt.y}); }
    // zDelta is signed: a turn towards the user must arrive as -120 and not as 65416.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
        Rec("MouseWheel", {nFlags, zDelta, pt.x, pt.y});
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Rec("KeyDown", {nChar, nRepCnt, nFlags}); }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Rec("Char", {nChar, nRepCnt, nFlags}); }
    // Compares handles and not object addresses, so it holds for any wrapper of this window.
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt) {
        Rec("ContextMenu", {pWnd != NULL && pWnd->m_hWnd == m_hWnd, pt.x, pt.y});
    }
    afx_msg void OnSetFocus(CWnd* pOld) { Rec("SetFocus", {pOld == NULL}); }
    // TRUE tells Windows that the background is done, so the default erase is skipped.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
        Rec("EraseBkgnd", {pDC != NULL});
        return TRUE;
    }
    afx_msg UINT OnGetDlgCode() {
        Rec("GetDlgCode");
        return DLGC_WANTALLKEYS;
    }
    // MA_NOACTIVATE differs from what the default procedure would give for a click in the client
    // area, so the table can tell that the handler's own result came back.
    afx_msg int OnMouseActivate(CWnd*, UINT nHitTest, UINT message) {
        Rec("MouseActivate", {nHitTest, message});
        return MA_NOACTIVATE;
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
        Rec("SetCursor", {pWnd != NULL, nHitTest, message});
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint pt) {
        Rec("NcHitTest", {pt.x, pt.y});
        return HTCAPTION;
    }
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
        // The null test comes first because WM_SETTINGCHANGE may carry no section name.
        Rec("SettingChange", {uFlags, lpszSection != NULL && wcscmp(lpszSection, L"intl") == 0});
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* p) {
        Rec("GetMinMaxInfo", {p != NULL});
        // The structure belongs to the sender, so writing through the pointer is how the answer
        // gets back; the test reads 123 from its own copy.
        if (p) p->ptMinTrackSize.x = 123;
    }
    afx_msg void OnClose() { Rec("Close"); }  // does not pass on: the window stays
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        Rec("Timer", {(long long)nIDEvent});
        // Stops the timer at its first tick, so one SetTimer gives one recorded call.
        KillTimer(nIDEvent);
    }
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
        Rec("MenuChar", {nChar, nFlags, pMenu != NULL});
        // The low word is the item position and the high word the action: execute item 2.
        return MAKELRESULT(2, MNC_EXECUTE);
    }
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
        Rec("InitMenuPopup", {pMenu != NULL, nIndex, bSysMenu});
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Rec("ShowWindow", {bShow, nStatus}); }
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized) {
        Rec("Activate", {nState, pOther == NULL, bMinimized});
    }
    // The bar is NULL when the message comes from the window's own scroll bar, that is, when
    // lParam is 0.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) { Rec("HScroll", {nSBCode, nPos, pBar == NULL}); }
    afx_msg void OnDestroy() {
        Rec("Destroy");
        CWnd::OnDestroy();
    }
    afx_msg LRESULT OnAppMessage(WPARAM w, LPARAM l) {
        Rec("App", {(long long)w, (long long)l});
        // 77 here and 88 in OnRegistered are values that default handling would not return, so
        // they also show which of the two handlers answered.
        return 77;
    }
    afx_msg LRESULT OnRegistered(WPARAM w, LPARAM l) {
        Rec("Registered", {(long long)w, (long long)l});
        return 88;
    }

    DECLARE_MESSAGE_MAP()
};

// The ON_WM_ entries take no handler name: each is tied to a member of a fixed name and signature,
// such as OnSize(UINT, int, int), so renaming one of those breaks its entry. ON_MESSAGE and
// ON_REGISTERED_MESSAGE name their handler.
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_SETTINGCHANGE()
    ON_WM_GETMINMAXINFO()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_MENUCHAR()
    ON_WM_INITMENUPOPUP()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATE()
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APP + 1, OnAppMessage)
    ON_REGISTERED_MESSAGE(g_registeredMsg, OnRegistered)
END_MESSAGE_MAP()

struct WmCase {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // The exact text Last() must give, so it checks the decoding of the arguments as well as the
    // choice of handler.
    const char* expected;
    // What SendMessage must return; 0 for handlers that return nothing.
    LRESULT result;
};

TEST(MessageMap, EachWindowMessageEntryReachesItsHandlerWithDecodedArguments) {
    CRecordingWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    // Searched for in the whole list, because creation sends further messages after WM_CREATE and
    // the last entry is a different one.
    ASSERT_NE(std::find(wnd.calls.begin(), wnd.calls.end(), "Create(400,300)"), wnd.calls.end());
    static const wchar_t kIntl[] = L"intl";
    HMENU hMenu = ::CreatePopupMenu();
    // Coordinates travel as 16-bit words. -5 is packed as 0xFFFB, and the handler must see -5
    // again, not 65531. In the WM_KEYDOWN case the low word 3 is the repeat count and the high
    // word 0x41 the flags, recorded as 65. WM_CLOSE stands in the middle on purpose of its
    // handler: the cases after it need the window to be still there.
    const WmCase cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 200), "Size(0,320,200)", 0},
        {WM_MOVE, 0, MAKELPARAM((WORD)(short)-5, 7), "Move(-5,7)", 0},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 22), "MouseMove(1,11,22)", 0},
        {WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(3, 4), "LButtonDown(4,3,4)", 0},
        {WM_RBUTTONUP, 0, MAKELPARAM((WORD)(short)-1, 9), "RButtonUp(0,-1,9)", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-120), MAKELPARAM(100, 200), "MouseWheel(8,-120,100,200)",
         TRUE},
        {WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x41), "KeyDown(116,3,65)", 0},
        {WM_CHAR, 'x', MAKELPARAM(1, 0), "Char(120,1,0)", 0},
        {WM_CONTEXTMENU, (WPARAM)wnd.m_hWnd, MAKELPARAM(0xFFFF, 0xFFFF), "ContextMenu(1,-1,-1)", 0},
        {WM_SETFOCUS, 0, 0, "SetFocus(1)", 0},
        {WM_GETDLGCODE, 0, 0, "GetDlgCode()", DLGC_WANTALLKEYS},
        {WM_MOUSEACTIVATE, (WPARAM)wnd.m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), "MouseActivate(1,513)",
         MA_NOACTIVATE},
        {WM_SETCURSOR, (WPARAM)wnd.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "SetCursor(1,1,512)", TRUE},
        {WM_NCHITTEST, 0, MAKELPARAM(60, 70), "NcHitTest(60,70)", HTCAPTION},
        {WM_SETTINGCHANGE, 0, (LPARAM)kIntl, "SettingChange(0,1)", 0},
        {WM_CLOSE, 0, 0, "Close()", 0},
        {WM_MENUCHAR, MAKEWPARAM('a', MF_POPUP), (LPARAM)hMenu, "MenuChar(97,16,1)", MAKELRESULT(2, MNC_EXECUTE)},
        {WM_INITMENUPOPUP, (WPARAM)hMenu, MAKELPARAM(2, FALSE), "InitMenuPopup(1,2,0)", 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0, "Activate(1,1,0)", 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0, "HScroll(5,40,1)", 0},
        {WM_APP + 1, 5, 6, "App(5,6)", 77},
        {g_registeredMsg, 7, 8, "Registered(7,8)", 88},
    };
    for (const WmCase& c : cases) {
        SCOPED_TRACE(c.expected);
        // Sent directly to the window, so the handler has run when this returns. Only the last
        // call is compared, so a case whose handler set off another recorded message would fail.
        LRESULT r = ::SendMessage(wnd.m_hWnd, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(wnd.Last(), c.expected);
        EXPECT_EQ(r, c.result);
    }
    // the window survived WM_CLOSE because its handler did not pass it on
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    // Kept out of the table because its answer is in the structure and not in the return value.
    MINMAXINFO mmi = {};
    ::SendMessage(wnd.m_hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(wnd.Last(), "GetMinMaxInfo(1)");
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123);
    ::DestroyMenu(hMenu);
    wnd.DestroyWindow();
    // None of the recorded messages comes after WM_DESTROY. The handle is cleared later still,
    // when the window's last message has been processed.
    EXPECT_EQ(wnd.Last(), "Destroy()");
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
}

TEST(MessageMap, TimerAndPaintMessagesArriveThroughTheQueue) {
    CRecordingWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    wnd.SetTimer(42, 10, NULL);
    // WM_TIMER is delivered only when the thread fetches messages, so the test has to pump. The
    // 5000 ms limit makes a lost timer a failure and not a hang.
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return wnd.Last() == "Timer(42)"; }, 5000));
    wnd.DestroyWindow();
}

TEST(MessageMap, UnhandledMessagesGoToTheDefaultProcedure) {
    CRecordingWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd, _T("Default text")));
    // The handlers record every call, so an unchanged count at the end proves that neither message
    // found an entry.
    size_t before = wnd.calls.size();
    wchar_t buf[64] = L"";
    ::SendMessage(wnd.m_hWnd, WM_GETTEXT, 64, (LPARAM)buf);
    EXPECT_STREQ(buf, L"Default text");
    // No entry and no default meaning: the default procedure answers 0.
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_APP + 50, 0, 0), 0);
    EXPECT_EQ(wnd.calls.size(), before);
    wnd.DestroyWindow();
}

// Three levels: each adds entries, the middle one overrides the base's, the top one overrides the middle's.
class CBaseMapWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // The results tell who answered: 1 and 2 come from the base, 20 and 30 from the middle class,
    // and 300 is added by the top.
    afx_msg LRESULT OnOne(WPARAM, LPARAM) { calls.push_back("Base.One"); return 1; }
    afx_msg LRESULT OnTwo(WPARAM, LPARAM) { calls.push_back("Base.Two"); return 2; }
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        calls.push_back("Base.Size");
        CWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseMapWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, OnOne)
    ON_MESSAGE(WM_APP + 2, OnTwo)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CMidMapWnd : public CBaseMapWnd {
public:
    // Named differently from OnTwo on purpose of the map: the entry for the same message overrides
    // the base's, not the C++ name. The base's OnTwo remains callable.
    afx_msg LRESULT OnTwoMid(WPARAM, LPARAM) { calls.push_back("Mid.Two"); return 20; }
    afx_msg LRESULT OnThree(WPARAM, LPARAM) { calls.push_back("Mid.Three"); return 30; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMidMapWnd, CBaseMapWnd)
    ON_MESSAGE(WM_APP + 2, OnTwoMid)
    ON_MESSAGE(WM_APP + 3, OnThree)
END_MESSAGE_MAP()

class CTopMapWnd : public CMidMapWnd {
public:
    afx_msg LRESULT OnThreeTop(WPARAM w, LPARAM l) {
        calls.push_back("Top.Three");
        // Calling OnThree directly records a second entry and adds its 30, so the sender gets 330.
        return 300 + OnThree(w, l);  // an override may call the handler it replaces
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        calls.push_back("Top.Size");
        // Message handlers are not virtual here, so the base version must be named. Without this
        // call "Base.Size" would not be recorded.
        CBaseMapWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTopMapWnd, CMidMapWnd)
    ON_MESSAGE(WM_APP + 3, OnThreeTop)
    ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(MessageMap, MapsInheritAndTheMostDerivedEntryWins) {
    CMidMapWnd mid;
    CTopMapWnd top;
    ASSERT_TRUE(WinTest::CreateTop(mid));
    ASSERT_TRUE(WinTest::CreateTop(top));
    // The same messages go to both windows where that matters: WM_APP + 3 must give 30 in mid but
    // 330 in top, while WM_APP + 1 reaches the base handler through every level. WM_APP + 4 is in
    // none of the maps.
    struct Case {
        CBaseMapWnd* wnd;
        UINT msg;
        LRESULT result;
        std::vector<std::string> calls;
    } cases[] = {
        {&mid, WM_APP + 1, 1, {"Base.One"}},
        {&mid, WM_APP + 2, 20, {"Mid.Two"}},
        {&mid, WM_APP + 3, 30, {"Mid.Three"}},
        {&top, WM_APP + 1, 1, {"Base.One"}},
        {&top, WM_APP + 2, 20, {"Mid.Two"}},
        {&top, WM_APP + 3, 330, {"Top.Three", "Mid.Three"}},
        {&top, WM_APP + 4, 0, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.msg - WM_APP);
        // Needed for the first case as well, since creating the window already recorded size
        // messages.
        c.wnd->calls.clear();
        EXPECT_EQ(::SendMessage(c.wnd->m_hWnd, c.msg, 0, 0), c.result);
        EXPECT_EQ(c.wnd->calls, c.calls);
    }
    top.calls.clear();
    ::SendMessage(top.m_hWnd, WM_SIZE, 0, MAKELPARAM(10, 10));
    // One message gives two entries: the map picks only the top handler, which then calls the base
    // itself.
    EXPECT_EQ(top.calls, (std::vector<std::string>{"Top.Size", "Base.Size"}));
    // a second round hits the cache and gives the same answers
    mid.calls.clear();
    // The two windows are asked in turn, so a handler remembered for one class must not be used
    // for the other.
    EXPECT_EQ(::SendMessage(mid.m_hWnd, WM_APP + 2, 0, 0), 20);
    EXPECT_EQ(::SendMessage(top.m_hWnd, WM_APP + 3, 0, 0), 330);
    mid.DestroyWindow();
    top.DestroyWindow();
}

// Life cycle: creation arguments, PostNcDestroy, and an object that deletes itself.
class CSelfDeletingWnd : public CWnd {
public:
    // Static, as the count is read after the object that raised it is gone.
    static int s_deleted;
    CCreateContext* seenContext = nullptr;
    ~CSelfDeletingWnd() override { s_deleted++; }
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        // The context given to Create arrives here as the creation parameter. Only its address is
        // kept for the comparison.
        seenContext = (CCreateContext*)cs->lpCreateParams;
        return CWnd::OnCreate(cs);
    }
    // Called once the window is completely gone, as the last step of its destruction. The object
    // must therefore come from new, and nothing may touch it afterwards.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
int CSelfDeletingWnd::s_deleted = 0;
BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(WindowLifecycle, CreateGivesTheContextAndPostNcDestroyEndsTheObject) {
    CWnd parent;
    ASSERT_TRUE(WinTest::CreateTop(parent));
    // The test has no delete for this object: PostNcDestroy does it.
    CSelfDeletingWnd* p = new CSelfDeletingWnd;
    CCreateContext ctx;
    ASSERT_TRUE(p->Create(NULL, _T("child"), WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 77, &ctx));
    EXPECT_EQ(p->seenContext, &ctx);
    // Saved now because p may not be used once the parent has been destroyed.
    HWND h = p->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(h), p);
    EXPECT_EQ(parent.GetDlgItem(77), p);
    EXPECT_EQ(p->GetParent(), &parent);
    EXPECT_EQ(p->GetTopLevelParent(), &parent);
    int before = CSelfDeletingWnd::s_deleted;
    // destroying the parent takes the child and its object with it
    parent.DestroyWindow();
    // The count goes up by exactly one, so the object was deleted, and only once.
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, before + 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
}

TEST(WindowLifecycle, ObjectGoingFirstDestroysItsWindow) {
    HWND h = NULL;
    {
        CWnd wnd;
        ASSERT_TRUE(WinTest::CreateTop(wnd));
        // The handle is copied out because the destructor at the end of the block destroys the
        // window.
        h = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(h));
}

TEST(HandleMaps, TemporaryObjectsStandInForForeignWindowsUntilIdle) {
    // Created through the API without a CWnd, so the permanent map knows nothing of it.
    HWND h = ::CreateWindowExW(0, L"STATIC", L"foreign", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(h, (HWND)NULL);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
    CWnd* t1 = CWnd::FromHandle(h);
    ASSERT_NE(t1, (CWnd*)NULL);
    // The second lookup must find the wrapper made by the first and not make another.
    EXPECT_EQ(CWnd::FromHandle(h), t1);
    EXPECT_EQ(t1->m_hWnd, h);
    CString text;
    t1->GetWindowText(text);
    EXPECT_EQ(text, _T("foreign"));
    // The lock and unlock pair brings the count back to zero, at which point the temporary
    // wrappers are deleted. t1 must not be used after it.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);  // as at idle time
    EXPECT_TRUE(::IsWindow(h));  // a temporary object never destroys its window
    // Attach makes a permanent object; Detach gives the handle back
    CWnd owner;
    EXPECT_TRUE(owner.Attach(h));
    EXPECT_EQ(CWnd::FromHandle(h), &owner);
    // Detach has to come before owner goes out of scope, or its destructor would destroy the
    // window. The handle stays the test's own to destroy.
    EXPECT_EQ(owner.Detach(), h);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
    ::DestroyWindow(h);
}

// Subclassing a window made elsewhere routes its messages through the map; unsubclassing stops that.
class CSubclassWnd : public CWnd {
public:
    int texts = 0;
    int presubclassed = 0;
    void PreSubclassWindow() override { presubclassed++; }
    afx_msg LRESULT OnSetText(WPARAM w, LPARAM l) {
        texts++;
        // Passes the text on to the procedure the window had before it was subclassed. Without
        // this the edit would never change its text.
        return DefWindowProc(WM_SETTEXT, w, l);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSubclassWnd, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

TEST(HandleMaps, SubclassDlgItemAndUnsubclassWindow) {
    CWnd parent;
    ASSERT_TRUE(WinTest::CreateTop(parent));
    HWND hEdit = WinTest::CreateChild(parent.m_hWnd, L"EDIT", L"", WS_BORDER, 300);
    CSubclassWnd edit;
    // Finds the child with id 300 in the parent and puts this object in front of its window
    // procedure; PreSubclassWindow runs once on the way.
    ASSERT_TRUE(edit.SubclassDlgItem(300, &parent));
    EXPECT_EQ(edit.presubclassed, 1);
    ::SetWindowTextW(hEdit, L"one");
    EXPECT_EQ(edit.texts, 1);
    EXPECT_EQ(TestSupport::WindowText(hEdit), L"one");  // the edit control still did its work
    // Puts the old procedure back and detaches the object. The window lives on, so the next text
    // is set without the counter moving.
    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    ::SetWindowTextW(hEdit, L"two");
    EXPECT_EQ(edit.texts, 1);
    EXPECT_EQ(TestSupport::WindowText(hEdit), L"two");
    parent.DestroyWindow();
}

TEST(Windows, SendMessageToDescendantsReachesGrandchildren) {
    CWnd top;
    ASSERT_TRUE(WinTest::CreateTop(top));
    CRecordingWnd child, grandchild;
    ASSERT_TRUE(child.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(grandchild.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 50, 50), &child, 2));
    // The first TRUE makes the call go down through all levels, the second limits it to windows
    // that have a permanent object.
    top.SendMessageToDescendants(WM_APP + 1, 9, 10, TRUE, TRUE);
    EXPECT_EQ(child.Last(), "App(9,10)");
    EXPECT_EQ(grandchild.Last(), "App(9,10)");
    grandchild.calls.clear();
    // Without the deep flag only direct children get the message, so the cleared list of the
    // grandchild stays empty.
    top.SendMessageToDescendants(WM_APP + 1, 1, 2, FALSE, FALSE);
    EXPECT_TRUE(grandchild.calls.empty());
    // The search by id goes down the levels too: 2 is a child of child, not of top.
    EXPECT_EQ(top.GetDescendantWindow(2), &grandchild);
    top.DestroyWindow();
}

// Dynamic creation by runtime class.
class CDynWnd : public CWnd {
    // Creation through the runtime class calls the default constructor, so the class must keep
    // one.
    DECLARE_DYNCREATE(CDynWnd)
public:
    int hits = 0;
    afx_msg LRESULT OnHit(WPARAM, LPARAM) { return ++hits; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDynWnd, CWnd)
BEGIN_MESSAGE_MAP(CDynWnd, CWnd)
    ON_MESSAGE(WM_APP + 9, OnHit)
END_MESSAGE_MAP()

TEST(Windows, DynamicCreationByRuntimeClassGivesAWorkingWindow) {
    CRuntimeClass* pClass = RUNTIME_CLASS(CDynWnd);
    ASSERT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, (CObject*)NULL);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    // The cast is checked against the runtime class and gives NULL if the object is not a CWnd.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pObject);
    ASSERT_NE(pWnd, (CWnd*)NULL);
    ASSERT_TRUE(WinTest::CreateTop(*pWnd));
    EXPECT_EQ(pWnd->SendMessage(WM_APP + 9), 1);
    // The second answer is 2 because the counter lives in the created object, so both messages
    // reached the same one.
    EXPECT_EQ(pWnd->SendMessage(WM_APP + 9), 2);
    pWnd->DestroyWindow();
    // Unlike CSelfDeletingWnd this class does not delete itself, so the object outlives its window
    // and the caller has to free it.
    delete pWnd;
}

TEST(Windows, RegisteredClassesAreReusedAndCreateWithoutAClassUsesTheDefault) {
    // A system color index plus one may stand in for a brush handle in a window class.
    LPCTSTR a = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    LPCTSTR b = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    // Equal style, cursor and brush must lead to the same class name; the names are compared by
    // content.
    EXPECT_EQ(CString(a), CString(b));
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, a, _T("classed"), WS_POPUP, 0, 0, 20, 20, NULL, NULL));
    wchar_t cls[128] = L"";
    ::GetClassNameW(wnd.m_hWnd, cls, 128);
    // Asks Windows itself for the class of the window, to show that the registered name was really
    // used.
    EXPECT_EQ(CString(cls), CString(a));
    wnd.DestroyWindow();
}

}  // namespace
