// CScrollView: a view larger than its window, scrolled by its own scroll bars or by a splitter's shared ones.
#include <afxwin.h>
#include <afxpriv.h>
#include <climits>

// Scrolls a document larger than its window, with the position kept in the scroll bar itself, in
// device units, and not in a member. SetScrollSizes converts the sizes to device units, and
// UpdateBars turns them into ranges, thumb sizes and shown or enabled bars. Bar and wheel messages
// end in OnScrollBy, which limits the move, shifts the pixels and stores the new position;
// OnPrepareDC then moves the viewport origin by that position for the next paint. BarOf decides
// whether the window's own bar or a shared control holds the position. A map mode of 0 means that
// no sizes are set yet.
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// Converts a logical size of the mapping mode to device units (screen resolution), always positive.
CSize LogicalToDevice(int nMapMode, SIZE size) {
    if (nMapMode == MM_TEXT || nMapMode == 0) return CSize(size.cx, size.cy);
    HDC hdc = ::GetDC(NULL);
    ::SetMapMode(hdc, nMapMode);
    // In the metric modes y grows upwards, so a positive height converts to a negative device y;
    // the distance from the converted origin, without its sign, gives the size.
    POINT pt = {size.cx, size.cy};
    ::LPtoDP(hdc, &pt, 1);
    POINT origin = {0, 0};
    ::LPtoDP(hdc, &origin, 1);
    ::ReleaseDC(NULL, hdc);
    return CSize(std::abs(pt.x - origin.x), std::abs(pt.y - origin.y));
}

// The scroll bar window and bar kind that hold a view's position for nBar.
void BarOf(const CScrollView* pView, int nBar, HWND& hWnd, int& nKind) {
    CScrollBar* pBar = pView->GetScrollBarCtrl(nBar);
    if (pBar != NULL && pBar->m_hWnd != NULL) {
        hWnd = pBar->m_hWnd;
        nKind = SB_CTL;
    } else {
        hWnd = pView->m_hWnd;
        nKind = nBar;
    }
}

// The largest position the bar allows (its range less its page).
int ScrollLimit(const CScrollView* pView, int nBar) {
    HWND hWnd;
    int nKind;
    BarOf(pView, nBar, hWnd, nKind);
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
    if (!::GetScrollInfo(hWnd, nKind, &si)) return 0;
    // The range includes both ends, so a total of 1000 shown in 200 pixels is stored as 0 to 999
    // with page 200, and the limit is 999 - 199 = 800. An unneeded bar is stored as 0 to 0 with
    // page 0, which gives 0.
    int nPage = si.nPage > 0 ? (int)si.nPage - 1 : 0;
    return std::max(0, si.nMax - nPage - si.nMin);
}

} // namespace

CScrollView::CScrollView()
    : m_nMapMode(0), m_totalLog(0, 0), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0), m_bCenter(FALSE),
      m_bInsideUpdate(FALSE) {}

CScrollView::~CScrollView() {}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    // Zero asks for a default: a tenth of the total for a page and a tenth of the page for a line,
    // so a height of 2000 gives 200 and 20. The line default uses the page, so the page comes
    // first.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != NULL) {
        UpdateBars();
        if (nOldMapMode != m_nMapMode) ::InvalidateRect(m_hWnd, NULL, TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

int CScrollView::BarPos(int nBar) const {
    HWND hWnd;
    int nKind;
    BarOf(this, nBar, hWnd, nKind);
    SCROLLINFO si = {sizeof(si), SIF_POS};
    return ::GetScrollInfo(hWnd, nKind, &si) ? si.nPos : 0;
}

void CScrollView::SetBarPos(int nBar, int nPos) {
    HWND hWnd;
    int nKind;
    BarOf(this, nBar, hWnd, nKind);
    SCROLLINFO si = {sizeof(si), SIF_POS};
    si.nPos = nPos;
    ::SetScrollInfo(hWnd, nKind, &si, TRUE);
}

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(BarPos(SB_HORZ), BarPos(SB_VERT)); }

CPoint CScrollView::GetScrollPosition() const {
    CPoint pt = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        HDC hdc = ::GetDC(NULL);
        ::SetMapMode(hdc, m_nMapMode);
        ::DPtoLP(hdc, &pt, 1);
        ::ReleaseDC(NULL, hdc);
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt) {
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        HDC hdc = ::GetDC(NULL);
        ::SetMapMode(hdc, m_nMapMode);
        ::LPtoDP(hdc, &pt, 1);
        ::ReleaseDC(NULL, hdc);
        // Callers may give y with either sign in a metric mode: -500 and 500 reach the same place.
        pt.y = std::abs(pt.y);
    }
    int xMax = ScrollLimit(this, SB_HORZ), yMax = ScrollLimit(this, SB_VERT);
    pt.x = std::max(0, std::min<int>(pt.x, xMax));
    pt.y = std::max(0, std::min<int>(pt.y, yMax));
    CPoint old = GetDeviceScrollPosition();
    if (old.x == pt.x && old.y == pt.y) return;
    ::ScrollWindow(m_hWnd, old.x - pt.x, old.y - pt.y, NULL, NULL);
    // ScrollWindow has only marked the uncovered strip for painting; the bars get the new position
    // before that paint, because OnPrepareDC reads it from them.
    if (old.x != pt.x) SetBarPos(SB_HORZ, pt.x);
    if (old.y != pt.y) SetBarPos(SB_VERT, pt.y);
}

void CScrollView::CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const {
    LONG style = m_hWnd ? ::GetWindowLong(m_hWnd, GWL_STYLE) : 0;
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    // UpdateBars disables an unneeded shared bar but hides the window's own, which clears its
    // style bit, so the two kinds are tested in different ways.
    bHasVertBar = (pBar != NULL && ::IsWindowEnabled(pBar->m_hWnd)) || (style & WS_VSCROLL);
    pBar = GetScrollBarCtrl(SB_HORZ);
    bHasHorzBar = (pBar != NULL && ::IsWindowEnabled(pBar->m_hWnd)) || (style & WS_HSCROLL);
}

// Gives the client area as it would be with the view's own bars hidden, and the room those bars
// take: 283 pixels beside a visible 17 pixel bar count as 300. UpdateBars starts from this size so
// that its answer does not depend on the bars shown last time.
BOOL CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb) {
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    size = CSize(rect.right, rect.bottom);
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    // A splitter's shared bars lie outside the view and take nothing of its client area.
    sizeSb = CSize(GetScrollBarCtrl(SB_VERT) == NULL ? ::GetSystemMetrics(SM_CXVSCROLL) : 0,
                   GetScrollBarCtrl(SB_HORZ) == NULL ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (sizeSb.cx != 0 && (style & WS_VSCROLL)) size.cx += sizeSb.cx;
    if (sizeSb.cy != 0 && (style & WS_HSCROLL)) size.cy += sizeSb.cy;
    return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

void CScrollView::UpdateBars() {
    // ShowScrollBar below can resize the client area and send WM_SIZE, which leads back here
    // through OnSize; the flag stops that recursion.
    if (m_bInsideUpdate || m_hWnd == NULL) return;
    m_bInsideUpdate = TRUE;

    CSize sizeClient, sizeSb;
    GetTrueClientSize(sizeClient, sizeSb);
    // Example with 17 pixel bars: a document of 290 x 250 in a client area of 300 x 200 needs only
    // a vertical bar at first, but that leaves a width of 283, so the horizontal one is needed too
    // and the client area ends as 283 x 183.
    bool needH = m_totalDev.cx > sizeClient.cx;
    bool needV = m_totalDev.cy > sizeClient.cy;
    // A bar that appears takes room from the other direction.
    if (needV && sizeSb.cx) needH = m_totalDev.cx > sizeClient.cx - sizeSb.cx;
    if (needH && sizeSb.cy) needV = m_totalDev.cy > sizeClient.cy - sizeSb.cy;
    if (needV && sizeSb.cx) needH = m_totalDev.cx > sizeClient.cx - sizeSb.cx;
    if (needV) sizeClient.cx -= sizeSb.cx;
    if (needH) sizeClient.cy -= sizeSb.cy;
    sizeClient.cx = std::max<LONG>(sizeClient.cx, 0);
    sizeClient.cy = std::max<LONG>(sizeClient.cy, 0);

    // When the window grows, the old position may lie past the new end: at 700 of 1000 with the
    // client area now 400, it drops to 600 and the pixels move back by 100. It is read before the
    // loop below rewrites the bars.
    CPoint old = GetDeviceScrollPosition();
    CPoint pos(needH ? std::min<int>(old.x, m_totalDev.cx - sizeClient.cx) : 0,
               needV ? std::min<int>(old.y, m_totalDev.cy - sizeClient.cy) : 0);
    pos.x = std::max<LONG>(pos.x, 0);
    pos.y = std::max<LONG>(pos.y, 0);
    if (pos != old) ::ScrollWindow(m_hWnd, old.x - pos.x, old.y - pos.y, NULL, NULL);

    const struct { int nBar; bool need; int total; int page; int nPos; } bars[2] = {
        {SB_HORZ, needH, (int)m_totalDev.cx, (int)sizeClient.cx, (int)pos.x},
        {SB_VERT, needV, (int)m_totalDev.cy, (int)sizeClient.cy, (int)pos.y}};
    for (const auto& b : bars) {
        HWND hWnd;
        int nKind;
        BarOf(this, b.nBar, hWnd, nKind);
        SCROLLINFO si = {sizeof(si), SIF_PAGE | SIF_RANGE | SIF_POS};
        si.nMin = 0;
        si.nMax = b.need ? b.total - 1 : 0;
        si.nPage = b.need ? (UINT)b.page : 0;
        si.nPos = b.nPos;
        if (nKind == SB_CTL) {
            ::SetScrollInfo(hWnd, SB_CTL, &si, TRUE);
            ::EnableWindow(hWnd, b.need);
        } else {
            ::SetScrollInfo(hWnd, nKind, &si, TRUE);
            ::ShowScrollBar(hWnd, nKind, b.need);
        }
    }
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    pDC->SetMapMode(m_nMapMode != 0 ? m_nMapMode : MM_TEXT);
    CPoint ptVpOrg(0, 0);
    // Printing starts at the top of the document; the screen shows the scrolled part.
    if (pInfo == NULL && !pDC->IsPrinting()) ptVpOrg = -GetDeviceScrollPosition();
    // The viewport origin is in device units whatever the mapping mode, so the bar position is
    // used unconverted: at 40 the origin is -40 and the document moves up 40 pixels.
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    CPoint pos = GetDeviceScrollPosition();
    // Both are the document's far edges in client pixels. The lower strip stops at right, so the
    // corner is left to the first strip and not painted twice.
    int right = m_totalDev.cx - pos.x, bottom = m_totalDev.cy - pos.y;
    HDC hdc = pDC->m_hDC;
    int saved = ::SaveDC(hdc);
    ::SetMapMode(hdc, MM_TEXT);
    ::SetViewportOrgEx(hdc, 0, 0, NULL);
    HBRUSH hbr = (HBRUSH)pBrush->GetSafeHandle();
    if (right < rect.right) {
        RECT r = {std::max<LONG>(right, 0), 0, rect.right, rect.bottom};
        ::FillRect(hdc, &r, hbr);
    }
    if (bottom < rect.bottom) {
        RECT r = {0, std::max<LONG>(bottom, 0), std::min<LONG>(right, rect.right), rect.bottom};
        ::FillRect(hdc, &r, hbr);
    }
    ::RestoreDC(hdc, saved);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    int x = BarPos(SB_HORZ), y = BarPos(SB_VERT);
    const int xOrig = x, yOrig = y;
    // The low byte holds the horizontal code and the high byte the vertical one; OnHScroll and
    // OnVScroll pass 0xFF for the other axis, which matches no case. Zero would not do, since
    // SB_LINEUP is 0.
    switch (LOBYTE(nScrollCode)) {
    case SB_TOP: x = 0; break;
    case SB_BOTTOM: x = INT_MAX / 2; break;
    case SB_LINEUP: x -= m_lineDev.cx; break;
    case SB_LINEDOWN: x += m_lineDev.cx; break;
    case SB_PAGEUP: x -= m_pageDev.cx; break;
    case SB_PAGEDOWN: x += m_pageDev.cx; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = (int)nPos; break;
    }
    switch (HIBYTE(nScrollCode)) {
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = INT_MAX / 2; break;
    case SB_LINEUP: y -= m_lineDev.cy; break;
    case SB_LINEDOWN: y += m_lineDev.cy; break;
    case SB_PAGEUP: y -= m_pageDev.cy; break;
    case SB_PAGEDOWN: y += m_pageDev.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: y = (int)nPos; break;
    }
    BOOL bResult = OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
    if (bResult && bDoScroll) ::UpdateWindow(m_hWnd);
    return bResult;
}

// Returns FALSE when the limits or a missing bar leave nothing to move. With bDoScroll FALSE it
// only answers whether the view could move.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    BOOL bHasH, bHasV;
    CheckScrollBars(bHasH, bHasV);
    if (!bHasH) sizeScroll.cx = 0;
    if (!bHasV) sizeScroll.cy = 0;
    const int xOrig = BarPos(SB_HORZ), yOrig = BarPos(SB_VERT);
    int x = std::max(0, std::min(xOrig + (int)sizeScroll.cx, ScrollLimit(this, SB_HORZ)));
    int y = std::max(0, std::min(yOrig + (int)sizeScroll.cy, ScrollLimit(this, SB_VERT)));
    if (x == xOrig && y == yOrig) return FALSE;
    if (bDoScroll) {
        ::ScrollWindow(m_hWnd, xOrig - x, yOrig - y, NULL, NULL);
        if (x != xOrig) SetBarPos(SB_HORZ, x);
        if (y != yOrig) SetBarPos(SB_VERT, y);
    }
    return TRUE;
}

void CScrollView::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
    if (m_nMapMode != 0) UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Only its own bar scrolls the view (a splitter passes the shared bar of this pane's column).
    if (pScrollBar != NULL) {
        CScrollBar* pMine = GetScrollBarCtrl(SB_HORZ);
        if (pMine == NULL || pMine->m_hWnd != pScrollBar->m_hWnd) return;
    }
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL) {
        CScrollBar* pMine = GetScrollBarCtrl(SB_VERT);
        if (pMine == NULL || pMine->m_hWnd != pScrollBar->m_hWnd) return;
    }
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) { return DoMouseWheel(fFlags, zDelta, point); }

BOOL CScrollView::DoMouseWheel(UINT fFlags, short zDelta, CPoint /*point*/) {
    // Shift and Ctrl with the wheel are left to the view (zoom and the like).
    if (fFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    BOOL bHasH, bHasV;
    CheckScrollBars(bHasH, bHasV);
    if (!bHasH && !bHasV) return FALSE;
    UINT nLines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    int nPage = bHasV ? m_pageDev.cy : m_pageDev.cx;
    int nLine = bHasV ? m_lineDev.cy : m_lineDev.cx;
    int nDisplacement;
    // WHEEL_PAGESCROLL is the largest UINT, so it must be caught before the cast to int below
    // would turn it into -1.
    if (nLines == WHEEL_PAGESCROLL) {
        nDisplacement = zDelta > 0 ? -nPage : nPage;
    } else {
        // A positive delta scrolls towards the start: one notch of 120 with 3 lines of 20 pixels
        // gives -3 * 20 = -60. The wheel moves the view sideways only when there is no vertical
        // bar.
        nDisplacement = ::MulDiv(-zDelta, (int)nLines, WHEEL_DELTA) * nLine;
        // One notch never scrolls more than a page.
        if (nPage > 0) nDisplacement = std::max(-nPage, std::min(nDisplacement, nPage));
    }
    BOOL bResult = bHasV ? OnScrollBy(CSize(0, nDisplacement), TRUE) : OnScrollBy(CSize(nDisplacement, 0), TRUE);
    if (bResult) ::UpdateWindow(m_hWnd);
    return bResult;
}
