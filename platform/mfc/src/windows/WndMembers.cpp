// CWnd relatives and the members that are thin calls into Win32.
#include "windows/Internal.h"
#include <afxcmn.h>
#include <windowsx.h>
#undef SubclassWindow

// ---- relatives ------------------------------------------------------------------------------------------
static HWND ParentOwner(HWND hWnd) {
    // A child climbs to its parent, any other window to its owner, so a caller's loop can pass
    // from a control through its dialog to the window that owns the dialog. NULL ends the chain.
    if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

CWnd* CWnd::GetOwner() const {
    // An owner set explicitly wins over the parent.
    return m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetParentOwner() const {
    if (m_hWnd == NULL) return NULL;
    return CWnd::FromHandle(ParentOwner(m_hWnd));
}

// Climbs parents and owners alike, so a control in an owned dialog yields the window at the root
// of the owner chain, not the dialog.
CWnd* CWnd::GetTopLevelParent() const {
    if (GetSafeHwnd() == NULL) return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((hWndT = ParentOwner(hWndParent)) != NULL) hWndParent = hWndT;
    return CWnd::FromHandle(hWndParent);
}

// Follows owner links only, never a child's parent link, unlike GetTopLevelParent.
CWnd* CWnd::GetTopLevelOwner() const {
    if (GetSafeHwnd() == NULL) return NULL;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL) hWndOwner = hWndT;
    return CWnd::FromHandle(hWndOwner);
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (GetSafeHwnd() == NULL) return NULL;
    // The search starts one step above this window, so a frame never finds itself.
    // GetTopLevelFrame relies on that to make progress.
    for (HWND h = ParentOwner(m_hWnd); h != NULL; h = ParentOwner(h)) {
        // Only windows with a permanent object can be recognised as frames; others are stepped
        // over.
        CWnd* p = FromHandlePermanent(h);
        if (p != NULL && p->IsFrameWnd()) return reinterpret_cast<CFrameWnd*>(p);
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (GetSafeHwnd() == NULL) return NULL;
    // A frame counts as its own starting point. With no frame here or above, pFrame is NULL and so
    // is the result.
    const CWnd* pFrame = IsFrameWnd() ? this : reinterpret_cast<const CWnd*>(GetParentFrame());
    while (pFrame != NULL) {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == NULL) break;
        pFrame = reinterpret_cast<const CWnd*>(pNext);
    }
    return reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(pFrame));
}

// Picks the owner for a dialog or message box. If *pWndTop comes back non-NULL, that window was
// disabled here and the caller must enable it again afterwards.
HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop) {
    HWND hWnd = hParent;
    if (hWnd == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
        if (hWnd == NULL) hWnd = ::GetActiveWindow();
    }
    // a child window never owns a popup: its top-level window does
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    // Only a defaulted owner moves on to its last active popup; a parent the caller named is kept,
    // apart from the climb out of child windows.
    if (hParent == NULL && hWnd != NULL) hWnd = ::GetLastActivePopup(hWnd);
    if (pWndTop != NULL) {
        // The two handles differ only when a popup was chosen above, so with an explicit parent
        // *pWndTop is NULL. A window that was already disabled is not reported either, which keeps
        // the caller from enabling it by mistake.
        if (hWndTop != NULL && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd) {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        } else {
            *pWndTop = NULL;
        }
    }
    return hWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    return CWnd::FromHandle(GetSafeOwner_(pParent->GetSafeHwnd(), pWndTop));
}

// Checks all direct children before going deeper, so with a duplicate ID a direct child wins over
// a grandchild of an earlier sibling. Below that level each subtree is searched in full, in Z
// order.
static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm) {
    for (HWND h = ::GetTopWindow(hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(h) == nID && (!bOnlyPerm || CWnd::FromHandlePermanent(h) != NULL)) return h;
    }
    for (HWND h = ::GetTopWindow(hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (HWND found = FindDescendant(h, nID, bOnlyPerm)) return found;
    }
    return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    HWND h = FindDescendant(m_hWnd, nID, bOnlyPerm);
    return bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
}

BOOL CWnd::IsTopParentActive() const {
    CWnd* pTop = GetTopLevelParent();
    CWnd* pActive = CWnd::GetForegroundWindow();
    // The foreground window's last active popup is compared, so the test fails while another popup
    // in front holds the activation.
    return pTop != NULL && pActive != NULL && pTop->m_hWnd == ::GetLastActivePopup(pActive->m_hWnd);
}

void CWnd::ActivateTopParent() {
    CWnd* pTop = GetTopLevelParent();
    // Activation goes to the last active popup, so a dialog open over the top window gets it
    // instead of the window behind. Without popups that call returns the top window itself.
    if (pTop != NULL && ::GetActiveWindow() != pTop->m_hWnd) ::SetActiveWindow(::GetLastActivePopup(pTop->m_hWnd));
}

// ---- members over Win32 -----------------------------------------------------------------------------------
BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    // Removal comes before addition, so a bit in both masks ends up set: style 5 with remove 4 and
    // add 2 gives 3.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE means that nothing changed, and no repositioning or frame update follows.
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    // Cached frame data follows a style change only after SetWindowPos, so callers pass
    // SWP_FRAMECHANGED here when borders or captions are affected.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control gives an empty string and length 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL) CWnd::FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}

// Expects the group's IDs to be consecutive. The first checked one is returned, 0 if there is
// none.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    return 0;
}

void CWnd::GetWindowText(CString& rString) const {
    // The length excludes the terminating zero and may exceed the real text length, so the string
    // is cut to the count actually copied.
    int nLen = ::GetWindowTextLengthW(m_hWnd);
    LPTSTR p = rString.GetBuffer(nLen + 1);
    int n = ::GetWindowTextW(m_hWnd, p, nLen + 1);
    rString.ReleaseBuffer(n);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const {
    HFONT h = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    // NULL means the control draws with the system font.
    return h == NULL ? NULL : CFont::FromHandle(h);
}

// The rectangle is passed as two points; with exactly two, Windows also keeps left and right in
// order for mirrored windows.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, NULL, (LPPOINT)lpRect, 2); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)lpRect, 2); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return NULL; }

// Size and mask are filled in here, so the caller need not set them. A scroll bar control, if
// GetScrollBarCtrl supplies one, takes precedence over the window's own bar.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) return ::GetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo);
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

// Unlike GetScrollInfo, this leaves fMask to the caller, who must set it to choose the fields that
// apply.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        ::SetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
        return TRUE;
    }
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO info = {};
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    int nLimit = info.nMax;
    // The last reachable position leaves a full page in view: maximum 99 with page 10 gives 90. If
    // the page exceeds the range, the minimum is returned.
    if (info.nPage > 1) nLimit -= (int)info.nPage - 1;
    return std::max(nLimit, info.nMin);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    // A separate control is enabled or greyed, while the window's own bar is shown or hidden.
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) ::EnableWindow(pBar->m_hWnd, bEnable);
    else ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags) {
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)prgnUpdate->GetSafeHandle(), lpRectUpdate,
                            flags);
}

CPoint PASCAL CWnd::GetCaretPos() {
    CPoint pt;
    ::GetCaretPos(&pt);
    return pt;
}

void CWnd::WinHelp(DWORD_PTR, UINT) {}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    // Without an alternate, a child centers on its parent and other windows on their owner.
    if (hWndCenter == NULL) hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (hWndCenter != NULL && !(dwStyle & WS_CHILD)) {
        // center on the owner's top-level window, when that is shown
        while (::GetWindowLong(hWndCenter, GWL_STYLE) & WS_CHILD) hWndCenter = ::GetParent(hWndCenter);
        // A hidden or minimized owner has no useful position, so the monitor's work area takes its
        // place.
        if (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)) hWndCenter = NULL;
    }
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea, rcCenter;
    // Top-level windows are placed in screen coordinates, children in their parent's client
    // coordinates, so both rectangles are prepared in the matching system.
    if (!(dwStyle & WS_CHILD)) {
        HMONITOR hMon = ::MonitorFromWindow(hWndCenter != NULL ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfo(hMon, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter != NULL) ::GetWindowRect(hWndCenter, &rcCenter);
        else rcCenter = rcArea;
    } else {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (LPPOINT)&rcCenter, 2);
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // The right and bottom limits are applied before left and top, so an oversized window keeps
    // its top-left corner in view: width 1000 in an area from 0 to 800 moves to -200, then to 0.
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        int nID = ::GetDlgCtrlID(hWndChild);
        // Skips children without a usable command ID, such as static labels with -1.
        if (nID == 0 || nID == -1 || nID > 0xFFFF) continue;
        state.m_nID = (UINT)nID;
        state.m_pOther = CWnd::FromHandle(hWndChild);
        // the control may answer for itself
        if (CWnd* pPerm = FromHandlePermanent(hWndChild)) {
            // The qualified call searches the control's own message map and bypasses any OnCmdMsg
            // override. If the control handles the reflected update, pTarget is not asked.
            if (pPerm->CCmdTarget::OnCmdMsg(0, MAKELONG((WORD)CN_UPDATE_COMMAND_UI, WM_COMMAND + WM_REFLECT_BASE),
                                            &state, NULL))
                continue;
        }
        // only push buttons without a handler are disabled; other controls keep their state
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            UINT code = (UINT)::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0);
            DWORD type = (DWORD)::GetWindowLong(hWndChild, GWL_STYLE) & BS_TYPEMASK;
            // BS_PUSHBUTTON is 0, so the style bits alone would also match other window classes;
            // the dialog code confirms a button first. Check boxes and radio buttons are left
            // alone.
            bDisable = (code & DLGC_BUTTON) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
        }
        state.DoUpdate(pTarget, bDisable);
    }
}
