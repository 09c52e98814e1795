// CWnd message dispatch: the window procedure, message maps, commands, notifications, reflection and modal loops.
#include "windows/Internal.h"
#include <afxcmn.h>
#include <windowsx.h>
#undef SubclassWindow

#ifndef WM_QUERYAFXWNDPROC
#define WM_QUERYAFXWNDPROC 0x0360
#endif
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif

// ---- the window procedure -------------------------------------------------------------------------------
WNDPROC AFXAPI AfxGetAfxWndProc() { return AfxWndProc; }

// The lookup uses the current thread's map. A window with no object there, for example after
// Detach, gets the default processing.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Answered before the lookup, so the reply does not depend on an attached object.
    if (nMsg == WM_QUERYAFXWNDPROC) return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || pWnd->m_hWnd != hWnd) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace {
// Stands in for an exception that is not a CException, so that it is reported the same way.
class CForeignException : public CException {
public:
    // TRUE marks the exception as one to be freed by Delete, which matches the new in
    // AfxCallWndProc.
    explicit CForeignException(const CString& text) : CException(TRUE), m_text(text) {}
    using CException::GetErrorMessage;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override {
        if (pnHelpContext) *pnHelpContext = 0;
        if (lpszError == NULL || nMaxError == 0) return FALSE;
        // The copy is cut to the buffer and always terminated: a size of 10 holds at most 9
        // characters.
        lstrcpynW(lpszError, m_text, (int)nMaxError);
        return TRUE;
    }
    CString m_text;
};
}  // namespace

// Runs one message through the object's WindowProc with the message recorded in the thread state,
// where Default and the reflection code read it. Exceptions end here, because they must not travel
// through the system code that called the window procedure.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    // Sending a message from a handler enters this function again. Each level restores the record
    // on its way out, so the outer handler can still call Default after the nested send.
    MSG oldState = ts->m_lastSentMsg;
    ts->m_lastSentMsg.hwnd = hWnd;
    ts->m_lastSentMsg.message = nMsg;
    ts->m_lastSentMsg.wParam = wParam;
    ts->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // A copy is passed on, since the shared record changes whenever reporting the error makes
        // further messages run.
        MSG msg = ts->m_lastSentMsg;
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    } catch (const std::exception& ex) {
        MSG msg = ts->m_lastSentMsg;
        CForeignException* e = new CForeignException(CString(ex.what()));
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    } catch (...) {
        MSG msg = ts->m_lastSentMsg;
        CForeignException* e = new CForeignException(_T("An unexpected error occurred in the program."));
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    }
    if (nMsg == WM_NCDESTROY) {
        // a handler that did not pass WM_NCDESTROY on still leaves the window cleanly
        CWnd* pStill = CWnd::FromHandlePermanent(hWnd);
        // The pointers are compared before pWnd is touched. After a normal WM_NCDESTROY the map
        // entry is gone and the object may be deleted, so the test stops at its first half.
        if (pStill == pWnd && pWnd->m_hWnd == hWnd) {
            if (pWnd->m_pfnSuper != NULL) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
            AfxToolTipWindowGone(pWnd);
            AfxAccessibilityWindowGone(pWnd);
            pWnd->Detach();
            pWnd->PostNcDestroy();
        }
    }
    ts->m_lastSentMsg = oldState;
    return lResult;
}

// The result points at the live record, whose contents change with each dispatched message. Copy
// it if the values are needed later.
const MSG* PASCAL CWnd::GetCurrentMessage() { return &AfxGetThreadState()->m_lastSentMsg; }

// ---- message handling -------------------------------------------------------------------------------------
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    // A message that no handler takes goes to the previous window procedure. lResult counts only
    // when OnWndMsg returns TRUE.
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // For a subclassed control this is the control's original procedure, which supplies its normal
    // behaviour.
    if (m_pfnSuper != NULL) return ::CallWindowProcW(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, nMsg, wParam, lParam);
}

// Repeats the message with the parameters it arrived with, not with values a handler has changed
// in its own arguments. It makes sense only while a message is being handled.
LRESULT CWnd::Default() {
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Sends commands and notifications down their own routes and looks up everything else in the
// message map. TRUE means handled; on FALSE pResult is not a valid answer and the caller goes on
// to the default processing.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // A notification without a header or a sender window cannot be routed, so it is left
        // unhandled.
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    } else {
        if (message == WM_SETCURSOR) {
            CWinApp* pApp = AfxGetApp();
            if (pApp != NULL && pApp->m_nWaitCursorCount > 0) {
                ::SetCursor(::LoadCursor(NULL, IDC_WAIT));  // busy: keep the wait cursor
                if (pResult) *pResult = TRUE;
                return TRUE;
            }
        }
        const AFX_MSGMAP* pMap = GetMessageMap();
        const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, message);
        // One WM_CTLCOLOR entry serves the whole range of colour messages. WM_CTLCOLOREDIT, for
        // example, is looked up by its own number first and then as WM_CTLCOLOR.
        if (e == NULL && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            e = AfxFindMessageEntry(pMap, WM_CTLCOLOR);
        if (e == NULL) return FALSE;
        lResult = AfxDispatchWndMsg(this, e, message, wParam, lParam);
    }
    if (pResult != NULL) *pResult = lResult;
    return TRUE;
}

// Uses pWnd and pfn from the surrounding function. The stored pointer is first made a CWnd member
// and then given its real signature, which must match the handler's declaration exactly, because
// the compiler cannot check it here.
#define AFX_CALL(type) (pWnd->*reinterpret_cast<type>(static_cast<AFX_PMSGW>(pfn)))

// Unpacks wParam and lParam as the entry's signature demands, calls the handler and turns its
// answer into an LRESULT. Objects obtained through FromHandle may be temporary, so handlers must
// not keep them.
LRESULT AfxDispatchWndMsg(CWnd* pWnd, const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_PMSG pfn = pEntry->pfn;
    // Entries for registered messages are marked with 0xC000 and use nSig for the address of the
    // message number. Their handlers all take the plain wParam and lParam form.
    UINT_PTR nSig = pEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_l_wl : pEntry->nSig;
    // The coordinates are read as signed values, as a point left of or above the origin is
    // negative: a low word of 0xFFFB gives -5, where LOWORD would give 65531.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (nSig) {
    case AfxSig_l_wl:
        return AFX_CALL(LRESULT (CWnd::*)(WPARAM, LPARAM))(wParam, lParam);
    case AfxSig_v_v:
        AFX_CALL(void (CWnd::*)())();
        return 0;
    case AfxSig_b_v:
        return AFX_CALL(BOOL (CWnd::*)())();
    case AfxSig_u_v:
        return AFX_CALL(UINT (CWnd::*)())();
    case AfxSig_l_v:
        return AFX_CALL(LRESULT (CWnd::*)())();
    case AfxSig_i_create:
        return AFX_CALL(int (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
    case AfxSig_b_create:
        return AFX_CALL(BOOL (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
    case AfxSig_v_uii:
        // Unlike the point above, these two words are unsigned, so 40000 stays 40000 instead of
        // turning negative.
        AFX_CALL(void (CWnd::*)(UINT, int, int))((UINT)wParam, (int)LOWORD(lParam), (int)HIWORD(lParam));
        return 0;
    case AfxSig_v_ii:
        AFX_CALL(void (CWnd::*)(int, int))(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case AfxSig_b_dc:
        return AFX_CALL(BOOL (CWnd::*)(CDC*))(CDC::FromHandle((HDC)wParam));
    case AfxSig_v_wnd:
        AFX_CALL(void (CWnd::*)(CWnd*))(CWnd::FromHandle((HWND)wParam));
        return 0;
    case AfxSig_v_wnd_pt:
        AFX_CALL(void (CWnd::*)(CWnd*, CPoint))(CWnd::FromHandle((HWND)wParam), pt);
        return 0;
    case AfxSig_v_u_pt:
        AFX_CALL(void (CWnd::*)(UINT, CPoint))((UINT)wParam, pt);
        return 0;
    case AfxSig_b_u_s_pt:
        // The cast to short keeps the sign of the high word: 0xFF88 arrives as -120.
        return AFX_CALL(BOOL (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), pt);
    case AfxSig_v_u_s_pt:
        AFX_CALL(void (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), pt);
        return 0;
    case AfxSig_i_wnd_u_u:
        return AFX_CALL(int (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam),
                                                           HIWORD(lParam));
    case AfxSig_b_wnd_u_u:
        return AFX_CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam),
                                                            HIWORD(lParam));
    case AfxSig_v_uuu:
        AFX_CALL(void (CWnd::*)(UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_up:
        AFX_CALL(void (CWnd::*)(UINT_PTR))((UINT_PTR)wParam);
        return 0;
    case AfxSig_v_uu_sb:
        // lParam is 0 when the window's own scroll bar sent the message. FromHandle then gives
        // NULL, which OnHScroll and OnVScroll check for.
        AFX_CALL(void (CWnd::*)(UINT, UINT, CScrollBar*))(LOWORD(wParam), HIWORD(wParam),
                                                           (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        return 0;
    case AfxSig_l_uu_menu:
        return AFX_CALL(LRESULT (CWnd::*)(UINT, UINT, CMenu*))(LOWORD(wParam), HIWORD(wParam),
                                                                CMenu::FromHandle((HMENU)lParam));
    case AfxSig_v_menu_u_b:
        AFX_CALL(void (CWnd::*)(CMenu*, UINT, BOOL))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam),
                                                      (BOOL)HIWORD(lParam));
        return 0;
    case AfxSig_v_menu:
        AFX_CALL(void (CWnd::*)(CMenu*))(CMenu::FromHandle((HMENU)wParam));
        return 0;
    case AfxSig_v_u_u_hmenu:
        AFX_CALL(void (CWnd::*)(UINT, UINT, HMENU))(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        return 0;
    case AfxSig_v_i_measure:
        AFX_CALL(void (CWnd::*)(int, LPMEASUREITEMSTRUCT))((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
        // The owner-draw cases answer TRUE, which tells the sender that the message was processed,
        // although the handler itself returns nothing.
        return TRUE;
    case AfxSig_v_i_draw:
        AFX_CALL(void (CWnd::*)(int, LPDRAWITEMSTRUCT))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_i_i_compare:
        return AFX_CALL(int (CWnd::*)(int, LPCOMPAREITEMSTRUCT))((int)wParam, (LPCOMPAREITEMSTRUCT)lParam);
    case AfxSig_v_i_delete:
        AFX_CALL(void (CWnd::*)(int, LPDELETEITEMSTRUCT))((int)wParam, (LPDELETEITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_b_nccalc:
        AFX_CALL(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        return 0;
    case AfxSig_l_pt:
        return AFX_CALL(LRESULT (CWnd::*)(CPoint))(pt);
    case AfxSig_v_u_wnd_b:
        AFX_CALL(void (CWnd::*)(UINT, CWnd*, BOOL))(LOWORD(wParam), CWnd::FromHandle((HWND)lParam),
                                                     (BOOL)HIWORD(wParam));
        return 0;
    case AfxSig_v_u_str:
        AFX_CALL(void (CWnd::*)(UINT, LPCTSTR))((UINT)wParam, (LPCTSTR)lParam);
        return 0;
    case AfxSig_v_minmax:
        AFX_CALL(void (CWnd::*)(MINMAXINFO*))((MINMAXINFO*)lParam);
        return 0;
    case AfxSig_hbr_dc_wnd_u: {
        // The offset in the message range is the control type: WM_CTLCOLORMSGBOX gives 0,
        // WM_CTLCOLOREDIT 1 and WM_CTLCOLORSTATIC 6.
        UINT nCtlType = (nMsg >= WM_CTLCOLORMSGBOX && nMsg <= WM_CTLCOLORSTATIC) ? nMsg - WM_CTLCOLORMSGBOX
                                                                                  : (UINT)CTLCOLOR_BTN;
        return (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))(CDC::FromHandle((HDC)wParam),
                                                                       CWnd::FromHandle((HWND)lParam), nCtlType);
    }
    case AfxSig_hbr_dc_u: {
        // This is the reflected form, in which lParam points to the structure that
        // ReflectChildNotify filled on its stack. It is valid only during the call.
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        return (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, UINT))(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
    }
    case AfxSig_v_draw:
        AFX_CALL(void (CWnd::*)(LPDRAWITEMSTRUCT))((LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_measure:
        AFX_CALL(void (CWnd::*)(LPMEASUREITEMSTRUCT))((LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_i_compare:
        return AFX_CALL(int (CWnd::*)(LPCOMPAREITEMSTRUCT))((LPCOMPAREITEMSTRUCT)lParam);
    case AfxSig_v_delete:
        AFX_CALL(void (CWnd::*)(LPDELETEITEMSTRUCT))((LPDELETEITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_uu:
        AFX_CALL(void (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case AfxSig_v_b_u:
        AFX_CALL(void (CWnd::*)(BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        return 0;
    case AfxSig_v_wp:
        AFX_CALL(void (CWnd::*)(WINDOWPOS*))((WINDOWPOS*)lParam);
        return 0;
    case AfxSig_v_u_rect:
        AFX_CALL(void (CWnd::*)(UINT, LPRECT))((UINT)wParam, (LPRECT)lParam);
        return TRUE;
    case AfxSig_v_b:
        AFX_CALL(void (CWnd::*)(BOOL))((BOOL)wParam);
        return 0;
    case AfxSig_v_u_l:
        AFX_CALL(void (CWnd::*)(UINT, LPARAM))((UINT)wParam, lParam);
        return 0;
    case AfxSig_b_wnd_copy:
        return AFX_CALL(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*))(CWnd::FromHandle((HWND)wParam),
                                                                 (COPYDATASTRUCT*)lParam);
    case AfxSig_v_hdrop:
        AFX_CALL(void (CWnd::*)(HDROP))((HDROP)wParam);
        return 0;
    case AfxSig_b_b:
        return AFX_CALL(BOOL (CWnd::*)(BOOL))((BOOL)wParam);
    case AfxSig_v_b_dw:
        AFX_CALL(void (CWnd::*)(BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        return 0;
    case AfxSig_b_help:
        return AFX_CALL(BOOL (CWnd::*)(HELPINFO*))((HELPINFO*)lParam);
    case AfxSig_v_i_style:
        AFX_CALL(void (CWnd::*)(int, LPSTYLESTRUCT))((int)wParam, (LPSTYLESTRUCT)lParam);
        return 0;
    case AfxSig_v_dc_u:
        AFX_CALL(void (CWnd::*)(CDC*, UINT))(CDC::FromHandle((HDC)wParam), (UINT)lParam);
        return 0;
    case AfxSig_v_u_u_pt:
        AFX_CALL(void (CWnd::*)(UINT, UINT, CPoint))(GET_KEYSTATE_WPARAM(wParam), GET_XBUTTON_WPARAM(wParam), pt);
        // The X button messages expect TRUE when handled, unlike the other mouse buttons, which
        // expect 0.
        return TRUE;
    case AfxSig_i_u_lb_u:
        return AFX_CALL(int (CWnd::*)(UINT, CListBox*, UINT))(LOWORD(wParam),
                                                               (CListBox*)CWnd::FromHandle((HWND)lParam),
                                                               HIWORD(wParam));
    case AfxSig_i_uu:
        return AFX_CALL(int (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
    case AfxSig_v_u:
        AFX_CALL(void (CWnd::*)(UINT))((UINT)wParam);
        return 0;
    // An unlisted signature calls no handler, yet OnWndMsg still counts the message as handled. A
    // new signature value therefore needs its own case here.
    default:
        return 0;
    }
}

// ---- commands and notifications ---------------------------------------------------------------------------
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        // menu item or accelerator: a disabled command does nothing
        if (nID == 0) return FALSE;
        // The update handlers are asked first, through the same route the command will take, so a
        // command that is greyed in the menu cannot be started by its accelerator either.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // TRUE ends the message here, so a disabled command does not go on to the default
        // processing.
        if (!state.m_bEnabled) return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator. Both become CN_COMMAND, so one
        // handler serves them.
        nCode = CN_COMMAND;
    } else {
        // the control gets its own notification first
        if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
            LRESULT lResult = 0;
            if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
        }
        // Tested after the child had its turn: a control with id 0 can still handle its own
        // notification, but its parent has no id to route by.
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers a notification to the sending control first, then to this window's command route, and for
// tooltip texts to the parents as well. The first taker ends the search.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // the sender's control id: a tooltip control, a popup, has id 0 (handlers read the tool from idFrom)
    UINT_PTR nID = ::IsWindow(hWndCtrl) ? (UINT_PTR)(UINT)::GetDlgCtrlID(hWndCtrl) : pNMHDR->idFrom;
    int nCode = (int)pNMHDR->code;
    if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
        // A window that notifies itself is not treated as its own child, which would reflect the
        // message to the sender again.
        if (pChild != this && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    }
    BOOL bToolTip = nCode == (int)TTN_NEEDTEXTW || nCode == (int)TTN_NEEDTEXTA;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // The low word holds the code and the high word WM_NOTIFY, which keeps notifications apart
    // from command codes. TTN_NEEDTEXTW is -530, so its low word is 0xFDEE.
    if (OnCmdMsg((UINT)nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL)) return TRUE;
    if (bToolTip) {
        // tooltip texts go on up the window's parents until one answers
        for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
            CWnd* p = FromHandlePermanent(h);
            // Calls the parent's command route directly, with the same notify structure, so the
            // answer still lands in the original sender's header and result.
            if (p != NULL && p->OnCmdMsg((UINT)nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL)) return TRUE;
        }
    }
    return FALSE;
}

// Runs on the control, not on the parent that received the message. Override it to catch a
// control's own notifications before its message map is searched.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Gives a parent's message back to the control under a number shifted by WM_REFLECT_BASE, so the
// control's map can tell it from the same message sent by its own children. FALSE leaves the
// message to the parent.
BOOL CWnd::ReflectChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (uMsg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return OnWndMsg(WM_REFLECT_BASE + uMsg, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // The qualified call searches only this control's map with id 0 and skips any override of
        // OnCmdMsg, so a reflected command does not wander along the normal command route.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult != NULL) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        int nCode = (int)pNMHDR->code;
        LRESULT lDummy = 0;
        AFX_NOTIFY notify;
        // Handlers write through pResult without a check, so a caller that wants no result still
        // gets a place to write to.
        notify.pResult = pResult != NULL ? pResult : &lDummy;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        AFX_CTLCOLOR ctl;
        ctl.hDC = (HDC)wParam;
        // Counts from the first colour message, so WM_CTLCOLORSTATIC gives 6.
        ctl.nCtlType = uMsg - WM_CTLCOLORMSGBOX;
        ctl.hWnd = m_hWnd;
        LRESULT lBrush = 0;
        // a control that gives no brush leaves the colours to its parent
        if (OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, &lBrush) && lBrush != 0) {
            if (pResult != NULL) *pResult = lBrush;
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    // The record still holds the message that the parent is handling, as calling the child
    // directly does not go through AfxCallWndProc. Call this only from within that handler.
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    // A control without an object on this thread cannot take its message back, so the parent's
    // default processing goes ahead.
    if (pWnd == NULL) return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

// Default handlers that give the control its message back first.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    // A scroll of the window's own bar has no control to reflect to and goes straight to Default.
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT lResult = 0;
    // The control's brush wins. If it gives none, the reflection returns FALSE and the default
    // colours apply.
    if (pWnd != NULL && ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult)) return (HBRUSH)lResult;
    return (HBRUSH)Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDIS) {
    if (lpDIS->CtlType == ODT_MENU) {
        // For menu items hwndItem holds the menu handle and not a window, so it must not be
        // reflected like a control's.
        if (CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDIS->hwndItem)) {
            pMenu->DrawItem(lpDIS);
            return;
        }
    } else if (ReflectLastMsg(lpDIS->hwndItem)) {
        return;
    }
    Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) {
    if (lpMIS->CtlType == ODT_MENU) {
        // menus measured by their owner window's menu objects are not tracked here
    } else {
        HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild == NULL) {
            // a control still being created is not yet a child that GetDlgItem finds
            CWnd* pInit = AfxGetThreadState()->m_pWndInit;
            if (pInit != NULL) hWndChild = pInit->m_hWnd;
        }
        if (hWndChild != NULL && ReflectLastMsg(hWndChild)) return;
    }
    Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCIS) {
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCIS->hwndItem, &lResult)) return (int)lResult;
    return (int)Default();
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDIS) {
    // TRUE from the reflection means that the control released its item data itself, so the
    // default processing is skipped.
    if (ReflectLastMsg(lpDIS->hwndItem)) return;
    Default();
}
int CWnd::OnVKeyToItem(UINT, CListBox* pListBox, UINT) {
    LRESULT lResult = 0;
    // The control's answer is returned unchanged, since the list box acts on this number after the
    // key press.
    if (pListBox != NULL && ReflectLastMsg(pListBox->GetSafeHwnd(), &lResult)) return (int)lResult;
    return (int)Default();
}
int CWnd::OnCharToItem(UINT, CListBox* pListBox, UINT) {
    LRESULT lResult = 0;
    if (pListBox != NULL && ReflectLastMsg(pListBox->GetSafeHwnd(), &lResult)) return (int)lResult;
    return (int)Default();
}
void CWnd::OnParentNotify(UINT message, LPARAM lParam) {
    // Only creation and destruction carry the child's handle in lParam. For the mouse messages it
    // holds coordinates, which must not be read as a window.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam)) return;
    Default();
}

// The map search runs from the most derived class to the base, so these entries apply only where a
// derived class has none of its own. They are what makes reflection work for a parent without any
// handlers.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_VKEYTOITEM()
    ON_WM_CHARTOITEM()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

// ---- the message loop's view of windows -------------------------------------------------------------------
BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    // The tooltip code only watches the message. FALSE lets it go on to be translated and
    // dispatched.
    if (m_nFlags & WF_TOOLTIPS) FilterToolTipMessage(pMsg);
    return FALSE;
}

// Offers a queued message to its target window and then to each parent in turn, up to and
// including hWndStop, until one takes it. Windows without an object on this thread are passed
// over.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

// The loop also ends when its window is destroyed, because Detach clears m_hWnd without touching
// the flag.
BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0 && m_hWnd != NULL; }

// Ends the loop from inside a handler. The result is stored first, as RunModalLoop returns it once
// it sees the flag cleared.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

// Pumps messages until EndModalLoop is called or the window goes away, and returns the stored
// result. Idle work runs only while the queue is empty; after that the pump waits for the next
// message.
int CWnd::RunModalLoop(DWORD dwFlags) {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG msg = {};
    for (;;) {
        while (bIdle && !::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The counter is still 0 only on the first pass of an idle period, so the parent hears
            // WM_ENTERIDLE once per period as long as WM_KICKIDLE is being sent.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            // Idle passes repeat while the window answers WM_KICKIDLE with a nonzero value. The
            // first zero answer, or MLF_NOKICKIDLE, ends them.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
        }
        do {
            // Checked before pumping, because idle work may have ended the loop and the pump would
            // then wait for a message that need not come.
            if (!ContinueModal()) goto ExitModal;
            if (!AfxPumpMessage()) {
                // The pump has taken WM_QUIT out of the queue. It is posted again so that the
                // outer loops end as well.
                AfxPostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (bShowIdle && (msg.message == 0x118 || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The message just handled may have ended the loop or destroyed the window, so no
            // further one is taken on its behalf.
            if (!ContinueModal()) goto ExitModal;
            if (AfxIsIdleMessage(&msg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// Sends a message to the child windows and, with bDeep, to their children too.
void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm) {
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            // Calls the object directly, so a child that is attached but not subclassed gets the
            // message too. Children without an object on this thread are skipped.
            if (pWnd != NULL) AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessage(hWndChild, message, wParam, lParam);
        }
        // The descent does not depend on the child having an object, so objects nested below a
        // plain window are still reached.
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}
