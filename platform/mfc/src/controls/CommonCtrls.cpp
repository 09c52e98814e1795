// CProgressCtrl and CToolTipCtrl.
#include <afxcmn.h>
#include "controls/Internal.h"

// Wraps the progress bar and tooltip controls by turning method calls into window messages. The
// tooltip methods that name a tool build their TOOLINFO through FillInToolInfo, which turns a
// window and an id into the identity the control knows the tool by. A tool must therefore be
// queried, changed or deleted with the same window and id it was added with. The window must be
// created before the other methods can do anything.
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

// ---- CProgressCtrl --------------------------------------------------------------------------------------
CProgressCtrl::~CProgressCtrl() { DestroyWindow(); }

AFX_CTL_IMPLEMENT_CREATE(CProgressCtrl, ICC_PROGRESS_CLASS, PROGRESS_CLASS)

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // Zeroed first, so both limits read 0 if the control does not fill them in. The message's own
    // result carries a single limit, so the structure is needed to get both.
    PBRANGE range = {};
    ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}

// ---- CToolTipCtrl ---------------------------------------------------------------------------------------
CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx) {
    // The tooltip window class has to be registered before CreateEx can use it.
    AfxCtlInitCommonControls(ICC_BAR_CLASSES);
    CRect rc(0, 0, 0, 0);
    BOOL ok = CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, NULL, WS_POPUP | TTS_ALWAYSTIP | dwStyle, rc, pParentWnd, 0);
    // Puts the tip above other windows without moving, sizing or activating it, so the focus stays
    // where it is.
    if (ok) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return ok;
}

// With id 0 the whole window is the tool: its handle becomes the id and its parent the owner.
// Otherwise the tool is an area inside pWnd. A button with id 0 is thus stored under its parent,
// while id 5 is stored under pWnd itself.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(ti);
    HWND hwnd = pWnd ? pWnd->m_hWnd : NULL;
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hwnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hwnd;
    } else {
        ti.hwnd = hwnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool) ti.rect = *lpRectTool;
    // String resources are stored in blocks of 16, numbered from 1, so string 100 is looked up in
    // block (100 >> 4) + 1 = 7.
    ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
    ti.lpszText = (LPTSTR)MAKEINTRESOURCE(nIDText);
    return (BOOL)::SendMessage(m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool) ti.rect = *lpRectTool;
    // The cast is needed because TOOLINFO uses one writable pointer both for setting and for
    // reading text.
    ti.lpszText = (LPTSTR)lpszText;
    return (BOOL)::SendMessage(m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    const int nMax = 1024;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = str.GetBuffer(nMax);
    // Emptied beforehand, so an unknown tool yields an empty string when ReleaseBuffer looks for
    // the terminator.
    ti.lpszText[0] = 0;
    ::SendMessage(m_hWnd, TTM_GETTEXT, nMax, (LPARAM)&ti);
    str.ReleaseBuffer();
}

BOOL CToolTipCtrl::GetToolInfo(LPTOOLINFO lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    if (lpToolInfo == NULL) return FALSE;
    // FillInToolInfo clears the whole structure, so the caller's text buffer is saved here and put
    // back after it.
    LPTSTR pText = lpToolInfo->lpszText;
    FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
    lpToolInfo->lpszText = pText;
    return (BOOL)::SendMessage(m_hWnd, TTM_GETTOOLINFO, 0, (LPARAM)lpToolInfo);
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    ToolInfo.szText[0] = 0;
    // The text arrives in the structure's own array, so the pointer must be set before the other
    // overload saves it.
    ToolInfo.lpszText = ToolInfo.szText;
    return GetToolInfo(static_cast<LPTOOLINFO>(&ToolInfo), pWnd, nIDTool);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRect) ti.rect = *lpRect;
    ::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

// The point is in client coordinates of pWnd. The caller's structure is overwritten on a hit and
// left alone on a miss.
BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const {
    TTHITTESTINFO hti = {};
    hti.hwnd = pWnd ? pWnd->m_hWnd : NULL;
    hti.pt = pt;
    hti.ti.cbSize = sizeof(TOOLINFO);
    if (lpToolInfo) hti.ti.lpszText = lpToolInfo->lpszText;
    BOOL ok = (BOOL)::SendMessage(m_hWnd, TTM_HITTEST, 0, (LPARAM)&hti);
    if (ok && lpToolInfo) *lpToolInfo = hti.ti;
    return ok;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPTSTR)lpszText;
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Finds the module that holds the string in the same way as AddTool, so the control can load
    // the new text from there.
    ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
    ti.lpszText = (LPTSTR)MAKEINTRESOURCE(nIDText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}
