// CBCGPEdit: an EDIT with a browse button in its non-client area, a prompt, colours and alignment.
#include "BCGPInternal.h"
#include <vector>

// Extends the standard edit control with a button cut out of its non-client area, a prompt for
// empty text, custom colours and vertical alignment of single-line text. The enabling methods
// store state and force a frame change; OnNcCalcSize then reserves the space, and
// GetBrowseButtonRect derives the button's place from it for painting and hit testing. A press
// starts as a non-client message, goes on under mouse capture as client messages and ends in
// OnLButtonUp, which clears the text or calls OnBrowse. WindowProc watches for edits so that the
// prompt and the glyph follow the text.
IMPLEMENT_DYNAMIC(CBCGPEdit, CEdit)

BEGIN_MESSAGE_MAP(CBCGPEdit, CEdit)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_MESSAGE(WM_NCMOUSELEAVE, OnNcMouseLeave)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CBCGPEdit::CBCGPEdit()
    : m_nBrowseKey(VK_DOWN), m_bVisualManagerStyle(TRUE), m_Mode(BrowseMode_None), m_nBrowseButtonWidth(0),
      m_bIsButtonPressed(FALSE), m_bIsButtonHighlighted(FALSE), m_bIsButtonCaptured(FALSE), m_bNcTracking(FALSE),
      m_bSearchMode(FALSE), m_bShowSearchButton(FALSE), m_bClearOnEscape(FALSE), m_clrPrompt((COLORREF)-1),
      m_clrBrush((COLORREF)-1), m_nVertAlign(0), m_nVertOffsetTop(0), m_nVertOffsetBottom(0) {}

CBCGPEdit::~CBCGPEdit() {}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although size and position stay the same; that
// is how a changed mode, label or alignment reaches OnNcCalcSize. Without a window there is
// nothing to do, since creation sends that message itself.
void CBCGPEdit::RedrawFrame() {
    if (GetSafeHwnd()) SetWindowPos(NULL, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A NULL label becomes three dots, while an empty string is kept and gives a button of the minimum
// width. BrowseMode_Default is drawn and tracked like the other modes, but OnBrowse below has no
// action for it.
void CBCGPEdit::EnableBrowseButton(BOOL bEnable, LPCTSTR szLabel) {
    m_Mode = bEnable ? BrowseMode_Default : BrowseMode_None;
    m_strLabel = szLabel ? szLabel : _T("...");
    RedrawFrame();
}

void CBCGPEdit::EnableFileBrowseButton(LPCTSTR lpszDefExt, LPCTSTR lpszFilter) {
    m_Mode = BrowseMode_File;
    m_strLabel = _T("...");
    m_strDefFileExt = lpszDefExt ? lpszDefExt : _T("");
    // The filter uses '|' between its parts; OnBrowse turns these into the zero characters the
    // file dialog expects.
    m_strFileFilter = lpszFilter ? lpszFilter : _T("All Files (*.*)|*.*||");
    RedrawFrame();
}

void CBCGPEdit::EnableFolderBrowseButton() {
    m_Mode = BrowseMode_Folder;
    m_strLabel = _T("...");
    RedrawFrame();
}

// Switching the mode off also drops the prompt, even one set through SetPrompt, and both option
// flags, so the Escape handling can test m_bClearOnEscape alone.
void CBCGPEdit::EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt, COLORREF clrTextPrompt, BOOL bShowSearchButton,
                                 BOOL bClearOnEscape) {
    m_bSearchMode = bEnable;
    m_strPrompt = bEnable && lpszPrompt ? lpszPrompt : _T("");
    m_clrPrompt = clrTextPrompt;
    m_bShowSearchButton = bEnable && bShowSearchButton;
    m_bClearOnEscape = bEnable && bClearOnEscape;
    RedrawFrame();
    // The frame change covers the button; the prompt lies in the client area and needs its own
    // repaint.
    if (GetSafeHwnd()) Invalidate();
}

void CBCGPEdit::SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText, BOOL bRedraw) {
    m_strPrompt = lpszPrompt ? lpszPrompt : _T("");
    m_clrPrompt = clrText;
    if (bRedraw && GetSafeHwnd()) Invalidate();
}

void CBCGPEdit::SetColorTheme(const CBCGPEditColors& colors, BOOL bRedraw) {
    m_Colors = colors;
    if (bRedraw && GetSafeHwnd()) {
        // RDW_FRAME is needed because the border and the strips around the text are painted in
        // OnNcPaint from the same colours.
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

// Expects DT_VCENTER or DT_BOTTOM. Zero, which is also DT_TOP, turns the shifting off.
void CBCGPEdit::SetVerticalAlignment(int nAlign, BOOL bRedraw) {
    m_nVertAlign = nAlign;
    RedrawFrame();
    if (bRedraw && GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// A colour of -1 means "not set". An explicit background wins even for a disabled or read-only
// field; otherwise the theme chooses, treating read-only like disabled.
COLORREF CBCGPEdit::GetBackColor() const {
    if (m_Colors.m_clrBackground != (COLORREF)-1) return m_Colors.m_clrBackground;
    BOOL bDisabled = !::IsWindowEnabled(m_hWnd) || (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY);
    return bcgp::VM()->GetEditBackColor(bDisabled);
}

// Unlike the background, an explicit text colour gives way to the theme while the window is
// disabled. Read-only text keeps it.
COLORREF CBCGPEdit::GetTextColorNow() const {
    if (m_Colors.m_clrText != (COLORREF)-1 && ::IsWindowEnabled(m_hWnd)) return m_Colors.m_clrText;
    return bcgp::VM()->GetEditTextColor(!::IsWindowEnabled(m_hWnd));
}

// The result is in window coordinates, with the window's top left corner as origin, as the window
// DC uses them. OnNcCalcSize has already narrowed and shortened the client area, so the button
// starts at its right edge and gets the vertical offsets back. For example, a client area from (2,
// 8) to (80, 25) with offsets 6 and 7 and a width of 19 gives a button from (80, 2) to (99, 32).
CRect CBCGPEdit::GetBrowseButtonRect() const {
    if (!m_hWnd || m_nBrowseButtonWidth <= 0) return CRect(0, 0, 0, 0);
    CRect rw, rc;
    ::GetWindowRect(m_hWnd, &rw);
    ::GetClientRect(m_hWnd, &rc);
    POINT pt = {0, 0};
    ::ClientToScreen(m_hWnd, &pt);
    rc.OffsetRect(pt.x - rw.left, pt.y - rw.top);
    return CRect(rc.right, rc.top - m_nVertOffsetTop, rc.right + m_nBrowseButtonWidth, rc.bottom + m_nVertOffsetBottom);
}

// Takes screen coordinates, the form in which non-client mouse messages carry the pointer.
// Handlers of client messages must convert first.
BOOL CBCGPEdit::IsPointInButton(CPoint ptScreen) const {
    CRect rb = GetBrowseButtonRect();
    if (rb.IsRectEmpty()) return FALSE;
    CRect rw;
    ::GetWindowRect(m_hWnd, &rw);
    return rb.PtInRect(CPoint(ptScreen.x - rw.left, ptScreen.y - rw.top));
}

void CBCGPEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    // After the base call this holds the client rectangle inside the standard frame. Whatever is
    // cut from it below becomes non-client area, which OnNcPaint has to fill.
    RECT& rc = lpncsp->rgrc[0];
    BOOL bButton = m_Mode != BrowseMode_None || (m_bSearchMode && m_bShowSearchButton);
    m_nBrowseButtonWidth = 0;
    if (bButton) {
        int w = ::GetSystemMetrics(SM_CXVSCROLL) + 2;
        if (m_Mode != BrowseMode_None && !m_strLabel.IsEmpty()) {
            HDC hdc = ::GetDC(m_hWnd);
            HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
            SIZE s = {};
            ::GetTextExtentPoint32W(hdc, m_strLabel, m_strLabel.GetLength(), &s);
            ::SelectObject(hdc, old);
            ::ReleaseDC(m_hWnd, hdc);
            w = std::max(w, (int)s.cx + 8);
        }
        // With a scroll bar 17 pixels wide the width starts at 19; a label of 30 pixels raises it
        // to 38, and a field 60 pixels wide limits it to 30, so the button takes no more than
        // half. The inner maximum guards against a negative width in a collapsed window.
        w = std::min(w, std::max(0, (int)(rc.right - rc.left) / 2));
        m_nBrowseButtonWidth = w;
        rc.right -= w;
    }
    m_nVertOffsetTop = m_nVertOffsetBottom = 0;
    // A multiline edit is left alone, since it uses the height for further lines.
    if (m_nVertAlign != 0 && !(GetStyle() & ES_MULTILINE)) {
        HDC hdc = ::GetDC(m_hWnd);
        HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
        TEXTMETRICW tm = {};
        ::GetTextMetricsW(hdc, &tm);
        ::SelectObject(hdc, old);
        ::ReleaseDC(m_hWnd, hdc);
        int h = rc.bottom - rc.top, th = tm.tmHeight + 1;
        if (h > th) {
            // A client height of 30 and a line height of 17 leave 13 spare pixels: centred, 6 go
            // above and 7 below; with DT_BOTTOM all 13 go above. A field no taller than its line
            // is not cut.
            int extra = h - th;
            if (m_nVertAlign & DT_VCENTER) m_nVertOffsetTop = extra / 2;
            else if (m_nVertAlign & DT_BOTTOM) m_nVertOffsetTop = extra;
            m_nVertOffsetBottom = extra - m_nVertOffsetTop;
            rc.top += m_nVertOffsetTop;
            rc.bottom -= m_nVertOffsetBottom;
        }
    }
}

void CBCGPEdit::OnNcPaint() {
    // The standard frame is drawn first, so that the drawing below goes over it.
    Default();
    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC* pDC = CDC::FromHandle(hdc);
    CRect rw;
    ::GetWindowRect(m_hWnd, &rw);
    CRect rect(0, 0, rw.Width(), rw.Height());
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    POINT pt = {0, 0};
    ::ClientToScreen(m_hWnd, &pt);
    rc.OffsetRect(pt.x - rw.left, pt.y - rw.top);
    COLORREF back = GetBackColor();
    DWORD ex = (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    BOOL bFramed = (ex & WS_EX_CLIENTEDGE) || (GetStyle() & WS_BORDER);
    // The themed frame: one line of the theme's edit border, the rest in the field's background.
    CRect inner = rc;
    // This is the whole window less a border line of one pixel. Taking the client area and the
    // button out of it leaves the strips to fill, so the fill does not touch the text.
    inner.left = rect.left + (bFramed ? 1 : 0);
    inner.top = rect.top + (bFramed ? 1 : 0);
    inner.right = rect.right - (bFramed ? 1 : 0);
    inner.bottom = rect.bottom - (bFramed ? 1 : 0);
    CRect rb = GetBrowseButtonRect();
    HRGN rgnAll = ::CreateRectRgnIndirect(&inner);
    HRGN rgnClient = ::CreateRectRgnIndirect(&rc);
    ::CombineRgn(rgnAll, rgnAll, rgnClient, RGN_DIFF);
    if (!rb.IsRectEmpty()) {
        HRGN rgnBtn = ::CreateRectRgnIndirect(&rb);
        ::CombineRgn(rgnAll, rgnAll, rgnBtn, RGN_DIFF);
        ::DeleteObject(rgnBtn);
    }
    HBRUSH br = ::CreateSolidBrush(back);
    ::FillRgn(hdc, rgnAll, br);
    ::DeleteObject(br);
    ::DeleteObject(rgnAll);
    ::DeleteObject(rgnClient);
    if (bFramed) {
        if (m_Colors.m_clrBorder != (COLORREF)-1) bcgp::FrameColor(hdc, rect, m_Colors.m_clrBorder);
        else bcgp::VM()->OnDrawEditBorder(pDC, rect, ::GetFocus() == m_hWnd, m_bIsButtonHighlighted);
    }
    if (!rb.IsRectEmpty()) {
        // The clip keeps the button's drawing, which a theme may do, inside its rectangle; the
        // saved state is restored before the DC is released.
        int saved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, rb.left, rb.top, rb.right, rb.bottom);
        OnDrawBrowseButton(pDC, rb, m_bIsButtonPressed, m_bIsButtonHighlighted);
        ::RestoreDC(hdc, saved);
    }
    ::ReleaseDC(m_hWnd, hdc);
}

void CBCGPEdit::DoEraseBrowseButton(CDC* pDC, CRect rect) { bcgp::FillColor(pDC->GetSafeHdc(), rect, GetBackColor()); }

void CBCGPEdit::OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot) {
    CBCGPVisualManager* vm = bcgp::VM();
    // The search look applies when no browse mode is set; with both enabled the browse button
    // wins, here as in OnLButtonUp.
    if (m_bSearchMode && m_Mode == BrowseMode_None) {
        DoEraseBrowseButton(pDC, rect);
        BOOL bEmpty = ::GetWindowTextLengthW(m_hWnd) == 0;
        // Hot and pressed looks are left out for an empty field, where a click has no effect. The
        // glyph is then a grey magnifier instead of the cross that clears the text.
        if (!bEmpty && (bIsButtonHot || bIsButtonPressed)) vm->OnDrawBrowseButton(pDC, rect, bIsButtonPressed, bIsButtonHot);
        CBCGPMenuImages::Draw(pDC, bEmpty ? CBCGPMenuImages::IdMagnifier : CBCGPMenuImages::IdClose, rect,
                              bEmpty ? CBCGPMenuImages::ImageGray : CBCGPMenuImages::ImageTheme);
        return;
    }
    vm->OnDrawBrowseButton(pDC, rect, bIsButtonPressed, bIsButtonHot);
    HDC hdc = pDC->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, IsWindowEnabled() ? vm->GetButtonTextColor(NULL, FALSE) : globalData.clrGrayedText);
    CRect r = rect;
    if (bIsButtonPressed) r.OffsetRect(1, 1);
    ::DrawTextW(hdc, m_strLabel, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hdc, old);
}

LRESULT CBCGPEdit::OnNcHitTest(CPoint point) {
    // HTBORDER makes the mouse over the button arrive as WM_NC messages, which the handlers below
    // rely on.
    if (IsPointInButton(point)) return HTBORDER;
    return CEdit::OnNcHitTest(point);
}

void CBCGPEdit::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (IsPointInButton(point) && IsWindowEnabled()) {
        if (::GetFocus() != m_hWnd) SetFocus();
        m_bIsButtonPressed = m_bIsButtonCaptured = TRUE;
        // From here on the mouse comes as WM_MOUSEMOVE and WM_LBUTTONUP, even outside the window,
        // so OnMouseMove and OnLButtonUp carry on the press.
        SetCapture();
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        return;
    }
    CEdit::OnNcLButtonDown(nHitTest, point);
}

void CBCGPEdit::OnNcMouseMove(UINT nHitTest, CPoint point) {
    BOOL hot = IsPointInButton(point);
    if (hot != m_bIsButtonHighlighted) {
        m_bIsButtonHighlighted = hot;
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    }
    // One request yields one leave message, so the flag stays set until WM_NCMOUSELEAVE. A failed
    // request leaves it FALSE and is repeated on the next move.
    if (!m_bNcTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_NONCLIENT, m_hWnd, 0};
        m_bNcTracking = ::TrackMouseEvent(&tme);
    }
    CEdit::OnNcMouseMove(nHitTest, point);
}

LRESULT CBCGPEdit::OnNcMouseLeave(WPARAM, LPARAM) {
    m_bNcTracking = FALSE;
    // During a press the highlight stays, as the pointer may leave and come back while the button
    // is held.
    if (m_bIsButtonHighlighted && !m_bIsButtonCaptured) {
        m_bIsButtonHighlighted = FALSE;
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    }
    return Default();
}

void CBCGPEdit::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bIsButtonCaptured) {
        CPoint pt = point;
        ClientToScreen(&pt);
        BOOL in = IsPointInButton(pt);
        // Dragging off the button releases it visually and dragging back presses it again, while
        // the capture stays.
        if (in != m_bIsButtonPressed) {
            m_bIsButtonPressed = in;
            RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        }
        return;
    }
    CEdit::OnMouseMove(nFlags, point);
}

void CBCGPEdit::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bIsButtonCaptured) {
        CPoint pt = point;
        ClientToScreen(&pt);
        BOOL bClick = IsPointInButton(pt);
        // The state is cleared before the capture is released and before the click is acted on,
        // because OnBrowse may run a modal dialog with its own message loop, during which the
        // button must not look held.
        m_bIsButtonCaptured = m_bIsButtonPressed = FALSE;
        ::ReleaseCapture();
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        if (bClick) {
            if (m_bSearchMode && m_Mode == BrowseMode_None) {
                if (::GetWindowTextLengthW(m_hWnd) > 0) {
                    SetWindowText(_T(""));
                    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), (LPARAM)m_hWnd);
                }
            } else {
                OnBrowse();
            }
        }
        return;
    }
    CEdit::OnLButtonUp(nFlags, point);
}

// Windows sends this when, for instance, a dialog takes over during a press. The press is dropped
// without a click.
void CBCGPEdit::OnCancelMode() {
    CEdit::OnCancelMode();
    if (m_bIsButtonCaptured) {
        m_bIsButtonCaptured = m_bIsButtonPressed = FALSE;
        ::ReleaseCapture();
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    }
}

void CBCGPEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Serves key messages that reach the window without going through PreTranslateMessage, such as
    // sent ones.
    if (nChar == VK_ESCAPE && m_bClearOnEscape && ::GetWindowTextLengthW(m_hWnd) > 0) {
        SetWindowText(_T(""));
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CBCGPEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->hwnd == m_hWnd) {
        // Alt with another key arrives as WM_SYSKEYDOWN, so the default VK_DOWN means Alt+Down. A
        // key of 0 turns the shortcut off, and a search button alone does not react to it.
        if (pMsg->message == WM_SYSKEYDOWN && m_nBrowseKey != 0 && pMsg->wParam == m_nBrowseKey &&
            m_Mode != BrowseMode_None && IsWindowEnabled()) {
            OnBrowse();
            return TRUE;
        }
        // Taken here, Escape does not get to a parent dialog, which would close on it. Once the
        // field is empty the next Escape passes through.
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_bClearOnEscape &&
            ::GetWindowTextLengthW(m_hWnd) > 0) {
            SetWindowText(_T(""));
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// Compares emptiness before and after the messages that can change the text. Typing "a" into an
// empty field flips the state and repaints; a following "b" does not.
LRESULT CBCGPEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL bCheck = message == WM_CHAR || message == WM_SETTEXT || message == WM_CLEAR || message == WM_CUT ||
                  message == WM_PASTE || message == EM_REPLACESEL || message == WM_UNDO || message == EM_UNDO ||
                  (message == WM_KEYDOWN && wParam == VK_DELETE);
    BOOL bWasEmpty = bCheck && m_hWnd && ::GetWindowTextLengthW(m_hWnd) == 0;
    LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    // The window is tested again because notifications sent during the message may have destroyed
    // it.
    if (bCheck && m_hWnd && ::IsWindow(m_hWnd)) {
        BOOL bEmpty = ::GetWindowTextLengthW(m_hWnd) == 0;
        // The prompt (and the search button's glyph) follow the change between empty and not.
        if (bEmpty != bWasEmpty) {
            ::InvalidateRect(m_hWnd, NULL, TRUE);
            if (m_bSearchMode) ::RedrawWindow(m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        }
    }
    return r;
}

void CBCGPEdit::PaintPrompt() {
    if (m_strPrompt.IsEmpty() || ::GetWindowTextLengthW(m_hWnd) != 0) return;
    HDC hdc = ::GetDC(m_hWnd);
    // The control's formatting rectangle puts the prompt where typed text would begin.
    RECT rc;
    ::SendMessageW(m_hWnd, EM_GETRECT, 0, (LPARAM)&rc);
    HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
    ::SetBkMode(hdc, TRANSPARENT);
    // The colour set with the prompt comes first, then the one in the colour set, then the
    // theme's.
    COLORREF clr = m_clrPrompt != (COLORREF)-1           ? m_clrPrompt
                   : m_Colors.m_clrPrompt != (COLORREF)-1 ? m_Colors.m_clrPrompt
                                                          : bcgp::VM()->GetEditPromptColor();
    ::SetTextColor(hdc, clr);
    UINT fmt = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    DWORD style = GetStyle();
    if (style & ES_CENTER) fmt |= DT_CENTER;
    else if (style & ES_RIGHT) fmt |= DT_RIGHT;
    ::DrawTextW(hdc, m_strPrompt, -1, &rc, fmt);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
}

void CBCGPEdit::OnPaint() {
    // The control must finish its own painting first, or it would erase the prompt.
    Default();
    PaintPrompt();
}

void CBCGPEdit::OnSize(UINT nType, int cx, int cy) {
    CEdit::OnSize(nType, cx, cy);
    // The offsets depend on the window's height and have to be worked out again.
    if (m_nVertAlign != 0) RedrawFrame();
}

void CBCGPEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    // The theme draws the border differently with focus, so the frame is repainted here and in
    // OnKillFocus.
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
}

void CBCGPEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
}

HBRUSH CBCGPEdit::CtlColor(CDC* pDC, UINT) {
    // With theming off and no colours set, NULL leaves the choice to the parent's own colour
    // handling.
    if (!m_bVisualManagerStyle && m_Colors == CBCGPEditColors()) return NULL;
    COLORREF back = GetBackColor();
    // The brush is cached and remade when the colour changes. It stays owned by this object, so
    // the control must not outlive it.
    if (back != m_clrBrush || !m_brBack.GetSafeHandle()) {
        m_brBack.DeleteObject();
        m_brBack.CreateSolidBrush(back);
        m_clrBrush = back;
    }
    ::SetBkColor(pDC->GetSafeHdc(), back);
    ::SetTextColor(pDC->GetSafeHdc(), GetTextColorNow());
    return (HBRUSH)m_brBack.GetSafeHandle();
}

LRESULT CBCGPEdit::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // Default passes on the current message with its parameters. The font must be in place before
    // the frame is recalculated, since label width and line height are measured with it.
    LRESULT r = Default();
    UNUSED(wParam);
    UNUSED(lParam);
    if (m_nVertAlign != 0 || m_Mode != BrowseMode_None) RedrawFrame();
    return r;
}

LRESULT CBCGPEdit::OnChangeVisualManager(WPARAM, LPARAM) {
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    return 0;
}

void CBCGPEdit::OnBrowse() {
    if (m_Mode == BrowseMode_File) {
        CString strFile;
        GetWindowText(strFile);
        std::vector<wchar_t> file(32768, 0);
        // Copies at most 32767 characters, so the last zero of the buffer always ends the string.
        // The dialog opens with the current text and writes its result to the same buffer.
        wcsncpy(file.data(), strFile, file.size() - 1);
        CString filter = m_strFileFilter;
        // The two extra zeros end the list even if the filter lacks its closing "||". "Text|*.txt"
        // becomes "Text", zero, "*.txt" and two zeros.
        std::vector<wchar_t> flt(filter.GetLength() + 2, 0);
        for (int i = 0; i < filter.GetLength(); ++i) flt[i] = filter[i] == L'|' ? L'\0' : filter[i];
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        // The top-level window is the owner, so the whole window is disabled during the dialog and
        // not just the direct parent.
        ofn.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
        ofn.lpstrFilter = flt.data();
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = (DWORD)file.size();
        ofn.lpstrDefExt = m_strDefFileExt.IsEmpty() ? NULL : (LPCWSTR)m_strDefFileExt;
        ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
        if (::GetOpenFileNameW(&ofn)) {
            SetWindowText(file.data());
            SetModify(TRUE);
            OnAfterUpdate();
        }
    } else if (m_Mode == BrowseMode_Folder) {
        // Serves first for the folder's display name and then for its full path; both calls expect
        // room for MAX_PATH characters.
        wchar_t path[MAX_PATH] = {};
        BROWSEINFOW bi = {};
        bi.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
        bi.pszDisplayName = path;
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        LPITEMIDLIST pidl = ::SHBrowseForFolderW(&bi);
        if (pidl) {
            // An item without a file system path leaves the text alone, but the returned list is
            // freed either way.
            if (::SHGetPathFromIDListW(pidl, path)) {
                SetWindowText(path);
                SetModify(TRUE);
                OnAfterUpdate();
            }
            ::CoTaskMemFree(pidl);
        }
    }
}
