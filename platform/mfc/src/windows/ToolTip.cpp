// Tooltips of EnableToolTips: one tooltip control per thread, fed by the message loop's mouse messages.
#include "windows/Internal.h"

// Finds the tool under the mouse for windows with WF_TOOLTIPS set and keeps one tool registered in
// the thread's tooltip control. FilterToolTipMessage takes each mouse message, asks OnToolHitTest
// for the hit and its TOOLINFO, and swaps the registered tool when the answer changes. The thread
// state holds the control, its owner window, the last hit and the last tool, where a hit of -1
// means no tool. ClearTool resets that record, and the other paths use it when a window goes away
// or tooltips are cancelled.
static void ClearTool(AFX_THREAD_STATE* ts) {
    if (ts->m_hWndToolTip != NULL && ts->m_nLastHit != -1) {
        TOOLINFO ti = ts->m_lastInfo;
        ::SendMessage(ts->m_hWndToolTip, TTM_DELTOOL, 0, (LPARAM)&ti);
    }
    ts->m_nLastHit = -1;
    ts->m_lastInfo = {};
}

// Must run while m_hWnd is still set, because the handle is what ties the window to the thread's
// record. OnNcDestroy therefore calls it before Detach.
void AfxToolTipWindowGone(CWnd* pWnd) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    HWND hWnd = pWnd->m_hWnd;
    if (hWnd == NULL) return;
    if (ts->m_lastInfo.hwnd == hWnd || ts->m_hWndToolOwner == hWnd) ClearTool(ts);
    if (ts->m_hWndToolOwner == hWnd) {
        // The control belongs to one owner window, so it goes with that owner. The next window
        // that filters a mouse message creates a new one.
        if (ts->m_hWndToolTip != NULL) ::DestroyWindow(ts->m_hWndToolTip);
        ts->m_hWndToolTip = NULL;
        ts->m_hWndToolOwner = NULL;
    }
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
    BOOL bOld = (m_nFlags & WF_TOOLTIPS) != 0;
    if (bEnable) {
        m_nFlags |= WF_TOOLTIPS;
    } else {
        m_nFlags &= ~WF_TOOLTIPS;
        AFX_THREAD_STATE* ts = AfxGetThreadState();
        if (ts->m_lastInfo.hwnd == m_hWnd) ClearTool(ts);
    }
    return bOld;
}

BOOL CWnd::EnableTrackingToolTips(BOOL bEnable) {
    BOOL bOld = (m_nFlags & WF_TRACKINGTOOLTIPS) != 0;
    if (bEnable) m_nFlags |= WF_TRACKINGTOOLTIPS;
    else m_nFlags &= ~WF_TRACKINGTOOLTIPS;
    return bOld;
}

void PASCAL CWnd::CancelToolTips(BOOL) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_hWndToolTip != NULL) ::SendMessage(ts->m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
    ClearTool(ts);
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // the child control under the point is the tool, identified by its window
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    // A point over the window's own surface is no hit, and neither is a child whose id is 0 or -1.
    // On those paths pTI stays untouched.
    if (hWndChild == NULL || hWndChild == m_hWnd) return -1;
    int nHit = ::GetDlgCtrlID(hWndChild);
    if (nHit == 0 || nHit == -1) return -1;
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND | TTF_CENTERTIP;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return nHit;
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
    UINT message = pMsg->message;
    bool bMouse = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
                  message == WM_RBUTTONUP || message == WM_MBUTTONUP || message == WM_LBUTTONDOWN ||
                  message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (!bMouse) return;
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    // The control is rebuilt when the mouse reaches a different filtering window, since it was
    // created with the earlier window as its owner.
    if (ts->m_hWndToolTip == NULL || !::IsWindow(ts->m_hWndToolTip) || ts->m_hWndToolOwner != m_hWnd) {
        if (ts->m_hWndToolTip != NULL && ::IsWindow(ts->m_hWndToolTip)) ::DestroyWindow(ts->m_hWndToolTip);
        ts->m_nLastHit = -1;
        ts->m_lastInfo = {};
        ts->m_hWndToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd,
                                              NULL, AfxGetInstanceHandle(), NULL);
        ts->m_hWndToolOwner = m_hWnd;
        if (ts->m_hWndToolTip == NULL) return;
        ::SendMessage(ts->m_hWndToolTip, TTM_SETMAXTIPWIDTH, 0, SHRT_MAX);
    }
    CPoint pt = pMsg->pt;
    ::ScreenToClient(m_hWnd, &pt);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(TOOLINFO);
    INT_PTR nHit = OnToolHitTest(pt, &ti);
    // With no tool before and none now, both sides are -1 with null fields, so nothing is sent to
    // the control.
    bool bSame = nHit == ts->m_nLastHit && ti.hwnd == ts->m_lastInfo.hwnd && ti.uId == ts->m_lastInfo.uId;
    if (!bSame) {
        ClearTool(ts);
        if (nHit != -1) {
            if (ti.hwnd == NULL) ti.hwnd = m_hWnd;
            // A tool described by a rectangle but given an empty one covers the whole client area.
            if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect)) GetClientRect(&ti.rect);
            if (ti.lpszText == NULL) ti.lpszText = LPSTR_TEXTCALLBACK;
            ::SendMessage(ts->m_hWndToolTip, TTM_ADDTOOL, 0, (LPARAM)&ti);
            ::SendMessage(ts->m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
            ts->m_nLastHit = nHit;
            ts->m_lastInfo = ti;
            if (ti.lpszText != LPSTR_TEXTCALLBACK) ts->m_lastInfo.lpszText = LPSTR_TEXTCALLBACK;
        }
    }
    if (nHit != -1) ::SendMessage(ts->m_hWndToolTip, TTM_RELAYEVENT, 0, (LPARAM)pMsg);
}
