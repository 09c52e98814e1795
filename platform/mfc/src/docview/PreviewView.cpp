// Print preview: a view that shows another view's printed pages in place of the frame's pane, its toolbar
// (print, pages, zoom, close) and the preview DC the pages are drawn through.
#include <afxwin.h>
#include <afxpriv.h>
#include <algorithm>
#include <climits>
#include <numeric>

// Shows a print job's pages on screen by having the printed view draw into a bitmap while it
// measures against the printer. DoPrintPreview prepares the job, hides the frame's pane and puts a
// toolbar and a preview view in its place. For each paint, OnDraw asks RenderPage for the current
// page, and RenderPage calls the view's OnPrepareDC and OnPrint through a CPreviewDC. That DC
// holds two handles: mapping changes go to the printer's, then are recomputed at page scale for
// the bitmap's. Toolbar clicks reach the preview view as ordinary commands. AfxEndPreview undoes
// the setup, and has to copy what it needs from the shared state before destroying the view that
// owns it.
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)
IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

namespace {

// a * b / c to the nearest integer; a and b are within int range, so the product fits in 64 bits.
LONGLONG MulDivRound(LONGLONG a, LONGLONG b, LONGLONG c) {
    // A zero divisor gives 0 instead of a division fault.
    if (c == 0) return 0;
    LONGLONG n = a * b, q = n / c, r = n % c;
    // Halves round away from zero: 7 * 1 / 2 has quotient 3 and remainder 1, and 2 * 1 >= 2 makes
    // it 4; with -7 the result is -4. The sign test is needed because a truncated quotient of 0
    // has lost its sign.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += ((n < 0) != (c < 0)) ? -1 : 1;
    return q;
}

// Saturates at the int limits, where a plain cast would wrap a large coordinate round to the other
// side.
int ClampToInt(LONGLONG v) { return (int)std::max<LONGLONG>(INT_MIN, std::min<LONGLONG>(INT_MAX, v)); }

// Brings the extents num:den into int range with their ratio kept as nearly as the range allows; neither
// becomes zero and both keep their signs.
void FitExtents(LONGLONG& num, LONGLONG& den) {
    LONGLONG an = num < 0 ? -num : num, ad = den < 0 ? -den : den;
    // Reducing by the common divisor costs no precision, so it comes before any rounding. With
    // both values zero the divisor is 0 and nothing is divided.
    LONGLONG g = std::gcd(an, ad);
    if (g > 1) {
        num /= g;
        den /= g;
        an /= g;
        ad /= g;
    }
    LONGLONG big = std::max(an, ad);
    if (big <= INT_MAX) return;
    // The extra 1 makes the larger value fit after rounding. 5000000000:3 has no common factor, so
    // div is 2 + 1 = 3 and the pair becomes 1666666667:1, where the smaller side is held at 1 or
    // above.
    LONGLONG div = big / INT_MAX + 1;
    LONGLONG n = std::max<LONGLONG>(1, (an + div / 2) / div), d = std::max<LONGLONG>(1, (ad + div / 2) / div);
    num = num < 0 ? -n : n;
    den = den < 0 ? -d : d;
}

}  // namespace

// With m_bPrinting set, IsPrinting answers TRUE and drawing code takes its printing path although
// the output is a bitmap.
CPreviewDC::CPreviewDC() : m_sizePrinter(0, 0), m_sizeOutput(0, 0) { m_bPrinting = TRUE; }

// Both sizes describe the same page, first in printer device units, then in output pixels. m_hDC
// must already point at the output, because mirroring is skipped while both handles are the same.
void CPreviewDC::SetScale(CSize sizePrinter, CSize sizeOutput) {
    m_sizePrinter = sizePrinter;
    m_sizeOutput = sizeOutput;
    MirrorMappingMode();
}

// Rebuilds the output DC's whole mapping from the printer DC, which holds the reference state.
// Nothing accumulates between calls, so it can run after every mapping change. It does nothing
// until both handles exist and differ and both page sizes are positive; between renders the
// handles are equal and the printer is left alone.
void CPreviewDC::MirrorMappingMode() {
    if (m_hDC == NULL || m_hAttribDC == NULL || m_hDC == m_hAttribDC) return;
    if (m_sizePrinter.cx <= 0 || m_sizePrinter.cy <= 0 || m_sizeOutput.cx <= 0 || m_sizeOutput.cy <= 0) return;
    SIZE winExt, vpExt;
    POINT winOrg, vpOrg;
    ::GetWindowExtEx(m_hAttribDC, &winExt);
    ::GetViewportExtEx(m_hAttribDC, &vpExt);
    ::GetWindowOrgEx(m_hAttribDC, &winOrg);
    ::GetViewportOrgEx(m_hAttribDC, &vpOrg);
    // output device = printer device * output page / printer page, folded into the extents
    LONGLONG vx = (LONGLONG)vpExt.cx * m_sizeOutput.cx, wx = (LONGLONG)winExt.cx * m_sizePrinter.cx;
    // Extents are ints, so each product fits in 64 bits. With MM_TEXT extents of 1:1, a printer
    // page 4800 wide and an output 600 wide, the x pair is 600:4800, reduced to 1:8, and logical x
    // 4800 lands on pixel 600. The window origin is in logical units and is copied unchanged; the
    // viewport origin is in device units and is scaled, so 100 becomes 12.5, rounded to 13.
    LONGLONG vy = (LONGLONG)vpExt.cy * m_sizeOutput.cy, wy = (LONGLONG)winExt.cy * m_sizePrinter.cy;
    FitExtents(vx, wx);
    FitExtents(vy, wy);
    // anisotropic, so that the output DC takes the printer's (already adjusted) extents as they are
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_hDC, (int)wx, (int)wy, NULL);
    ::SetViewportExtEx(m_hDC, (int)vx, (int)vy, NULL);
    ::SetWindowOrgEx(m_hDC, winOrg.x, winOrg.y, NULL);
    ::SetViewportOrgEx(m_hDC, ClampToInt(MulDivRound(vpOrg.x, m_sizeOutput.cx, m_sizePrinter.cx)),
                       ClampToInt(MulDivRound(vpOrg.y, m_sizeOutput.cy, m_sizePrinter.cy)), NULL);
}

// The base call brings back saved DC state, so the output mapping is derived again from whatever
// the printer DC now holds.
BOOL CPreviewDC::RestoreDC(int nSavedDC) {
    BOOL ok = CDC::RestoreDC(nSavedDC);
    MirrorMappingMode();
    return ok;
}

// Like the other mapping setters below, this changes the printer DC alone and lets
// MirrorMappingMode derive the output. The returned old value is the printer's, so a caller that
// saves and restores it stays in printer terms. Without an attribute DC it returns 0.
int CPreviewDC::SetMapMode(int nMapMode) {
    int old = m_hAttribDC != NULL ? ::SetMapMode(m_hAttribDC, nMapMode) : 0;
    MirrorMappingMode();
    return old;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y) {
    CPoint old(0, 0);
    if (m_hAttribDC != NULL) ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
    MirrorMappingMode();
    return old;
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight) {
    CPoint old(0, 0);
    if (m_hAttribDC != NULL) ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &old);
    MirrorMappingMode();
    return old;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy) {
    CSize old(0, 0);
    if (m_hAttribDC != NULL) ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
    MirrorMappingMode();
    return old;
}

// The ratio is applied to the printer's extents. Scaling the output's own extents would work on
// values that FitExtents may have reduced or rounded.
CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    CSize old(0, 0);
    if (m_hAttribDC != NULL) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &old);
    MirrorMappingMode();
    return old;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy) {
    CSize old(0, 0);
    if (m_hAttribDC != NULL) ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
    MirrorMappingMode();
    return old;
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    CSize old(0, 0);
    if (m_hAttribDC != NULL) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &old);
    MirrorMappingMode();
    return old;
}

namespace {

const int kToolBarHeight = 30;
// Pixels kept free on each side of the page, both when fitting it and when sizing the scroll area.
const int kPageMargin = 12;

// The bar above the preview: its buttons send their commands to the preview view.
class CPreviewToolBar : public CWnd {
public:
    CPreviewView* m_pPreview = nullptr;
    HFONT m_hFont = NULL;

    BOOL Create(CFrameWnd* pFrame, CPreviewView* pPreview) {
        m_pPreview = pPreview;
        // Windows takes a system colour as a class brush when it is given as the colour index plus
        // 1.
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!CreateEx(0, cls, _T("Print Preview"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pFrame,
                      AFX_IDD_PREVIEW_TOOLBAR))
            return FALSE;
        // The structure size has to be filled in before the call, as Windows uses it to tell which
        // layout the caller has.
        NONCLIENTMETRICSW ncm = {sizeof(ncm)};
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        // The buttons and the page label only borrow this font, so the bar keeps it until
        // WM_NCDESTROY, when its child windows are already gone.
        m_hFont = ::CreateFontIndirectW(&ncm.lfMessageFont);
        struct Button {
            LPCTSTR text;
            UINT id;
            int width;
        };
        const Button buttons[] = {
            {_T("&Print..."), AFX_ID_PREVIEW_PRINT, 70},   {_T("&Next Page"), AFX_ID_PREVIEW_NEXT, 80},
            {_T("Pre&v Page"), AFX_ID_PREVIEW_PREV, 80},   {_T("Zoom &In"), AFX_ID_PREVIEW_ZOOMIN, 70},
            {_T("Zoom &Out"), AFX_ID_PREVIEW_ZOOMOUT, 70}, {_T("&Close"), AFX_ID_PREVIEW_CLOSE, 60},
        };
        // Running left edge, with a gap of 4 after each button. The six widths add up to 430, so x
        // ends at 4 + 430 + 24 = 458 and the page label starts at 466.
        int x = 4;
        for (const Button& b : buttons) {
            HWND h = ::CreateWindowExW(0, L"BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, 3,
                                       b.width, kToolBarHeight - 6, m_hWnd, (HMENU)(UINT_PTR)b.id,
                                       AfxGetInstanceHandle(), NULL);
            ::SendMessageW(h, WM_SETFONT, (WPARAM)m_hFont, FALSE);
            x += b.width + 4;
        }
        HWND hPage = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, x + 8, 3, 120,
                                       kToolBarHeight - 6, m_hWnd, (HMENU)(UINT_PTR)AFX_ID_PREVIEW_NUMPAGE,
                                       AfxGetInstanceHandle(), NULL);
        ::SendMessageW(hPage, WM_SETFONT, (WPARAM)m_hFont, FALSE);
        return TRUE;
    }
    // Asks the preview view's own update handlers for each button's state, so the limits on pages
    // and zoom live in the view alone. UpdateLayout calls it after each change. Print and Close
    // are not in the list and stay enabled.
    void UpdateState() {
        const UINT ids[] = {AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT};
        for (UINT id : ids) {
            CTestCmdUI state;
            // OnCmdMsg finds the handler by the id passed to it; the handler's Enable call is
            // recorded in state and no window is touched.
            state.m_nID = id;
            m_pPreview->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
            if (HWND h = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(h, state.m_bEnabled);
        }
        CString text;
        text.Format(_T("Page %u"), m_pPreview->GetCurrentPage());
        ::SetDlgItemTextW(m_hWnd, AFX_ID_PREVIEW_NUMPAGE, text);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A nonzero lParam means the message comes from a control. It is sent on with a zero
        // lParam and notification code, the form a menu command has, so the view's ON_COMMAND
        // entries match it.
        if (lParam != 0 && HIWORD(wParam) == BN_CLICKED && m_pPreview != nullptr) {
            m_pPreview->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The frame sends this while laying out its children, and each bar cuts its share from the
        // rectangle in lParam. A client area from 0 to 500 gives the bar 0 to 30 and leaves 30 to
        // 500 for the preview.
        if (message == WM_SIZEPARENT) {
            // the bar takes the top of the frame; the preview gets the rest
            AFX_SIZEPARENTPARAMS* p = (AFX_SIZEPARENTPARAMS*)lParam;
            RECT r = p->rect;
            // In a frame lower than the bar, the bar shrinks to fit and the space left is empty
            // rather than negative.
            r.bottom = std::min(r.bottom, r.top + (LONG)kToolBarHeight);
            // A null hDWP means the layout is only being measured: the bar does not move, but its
            // share is still taken off below.
            if (p->hDWP != NULL)
                p->hDWP = ::DeferWindowPos(p->hDWP, m_hWnd, NULL, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                           SWP_NOZORDER | SWP_NOACTIVATE);
            p->rect.top = r.bottom;
            return 0;
        }
        if (message == WM_NCDESTROY && m_hFont != NULL) {
            ::DeleteObject(m_hFont);
            m_hFont = NULL;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }
};

} // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView()
    : m_pPrintView(NULL), m_pOrigView(NULL), m_pPreviewInfo(NULL), m_pPreviewDC(NULL), m_pPreviewState(NULL),
      m_pToolBar(NULL), m_nCurrentPage(1), m_nZoomState(0), m_sizePrinter(0, 0) {}

// Frees the job and the state along with the wrapper. DoPrintPreview clears m_pPreviewState on its
// late failure path, because the caller deletes the state there.
CPreviewView::~CPreviewView() {
    if (m_pPreviewDC != NULL) {
        // the printer DC belongs to the job (m_pPreviewInfo), not to this wrapper
        m_pPreviewDC->m_hDC = NULL;
        // Both handles are cleared because CDC's destructor deletes a DC it still holds, and the
        // job would then be left with a dead handle.
        m_pPreviewDC->m_hAttribDC = NULL;
    }
    delete m_pPreviewDC;
    delete m_pPreviewInfo;
    delete m_pPreviewState;
}

// Returns 0 when the number of pages is not known, that is, without a job or while the maximum is
// still 0xFFFF. Callers treat 0 as no upper limit.
UINT CPreviewView::GetPageCount() const {
    if (m_pPreviewInfo == NULL) return 0;
    UINT nMax = m_pPreviewInfo->GetMaxPage();
    return nMax == 0xFFFF ? 0 : nMax;
}

// Size of the page on screen in pixels, or 0 by 0 before there is a window and a printer size. For
// a 4800 x 6400 page in a 624 x 1024 client area, 600 x 1000 is available, the scale is min(0.125,
// 0.15625) = 0.125 and the page is 600 x 800; zoom state 2 makes it 2400 x 3200.
CSize CPreviewView::DisplayPageSize() const {
    if (m_sizePrinter.cx <= 0 || m_sizePrinter.cy <= 0 || m_hWnd == NULL) return CSize(0, 0);
    CRect rc;
    GetClientRect(&rc);
    // The floor of 40 keeps the scale positive when the window is tiny or still has no size.
    int availW = std::max(40, rc.Width() - 2 * kPageMargin), availH = std::max(40, rc.Height() - 2 * kPageMargin);
    // the whole page fits; each zoom step doubles it
    double scale = std::min((double)availW / m_sizePrinter.cx, (double)availH / m_sizePrinter.cy);
    scale *= (double)(1u << m_nZoomState);
    return CSize(std::max(1, (int)(m_sizePrinter.cx * scale)), std::max(1, (int)(m_sizePrinter.cy * scale)));
}

// Common last step after a change of page, zoom or window size: it recomputes the scroll range,
// repaints and refreshes the toolbar. The toolbar pointer is still null while DoPrintPreview is
// creating the windows.
void CPreviewView::UpdateLayout() {
    CSize page = DisplayPageSize();
    SetScrollSizes(MM_TEXT, CSize(page.cx + 2 * kPageMargin, page.cy + 2 * kPageMargin));
    Invalidate();
    if (m_pToolBar != NULL) static_cast<CPreviewToolBar*>(m_pToolBar)->UpdateState();
}

void CPreviewView::OnSize(UINT nType, int cx, int cy) {
    CScrollView::OnSize(nType, cx, cy);
    // The fitted page size depends on the client area, so a resize changes the scroll sizes too.
    if (m_pPreviewInfo != NULL) UpdateLayout();
}

// OnDraw fills the whole area itself, so erasing first would only add flicker.
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }

// Draws one page into a new bitmap of the given size, which the caller must delete; NULL means
// there is no job or the size is empty. The view sees a DC with the printer's metrics while its
// output goes to the bitmap.
HBITMAP CPreviewView::RenderPage(UINT nPage, CSize size) {
    if (m_pPrintView == NULL || m_pPreviewInfo == NULL || size.cx <= 0 || size.cy <= 0) return NULL;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC, because a new memory DC holds a monochrome 1 x 1 bitmap and a
    // bitmap compatible with it would have no colour.
    HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, size.cx, size.cy);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hbm);
    RECT all = {0, 0, size.cx, size.cy};
    ::FillRect(hMem, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // each page starts from the printer's state before the view prepared it
    HDC hPrinter = m_pPreviewDC->m_hAttribDC;
    int nPrinterSaved = ::SaveDC(hPrinter);
    // Order matters: the output handle is switched first, then SetScale can mirror the printer's
    // mapping onto it before the view sees the DC.
    m_pPreviewDC->m_hDC = hMem;
    m_pPreviewDC->SetScale(m_sizePrinter, size);
    CPrintInfo* pInfo = m_pPreviewInfo;
    pInfo->m_nCurPage = nPage;
    // The view may clear this flag in OnPrepareDC to say that the page does not exist. It is set
    // again for each render so an earlier page's answer does not carry over; a refused page stays
    // white.
    pInfo->m_bContinuePrinting = TRUE;
    try {
        m_pPrintView->OnPrepareDC(m_pPreviewDC, pInfo);
        if (pInfo->m_bContinuePrinting) {
            // The full page in device units, turned into logical units by the next call. This has
            // to follow OnPrepareDC, which may have changed the printer's mapping mode.
            pInfo->m_rectDraw.SetRect(0, 0, m_sizePrinter.cx, m_sizePrinter.cy);
            ::DPtoLP(hPrinter, (POINT*)(RECT*)&pInfo->m_rectDraw, 2);
            m_pPrintView->OnPrint(m_pPreviewDC, pInfo);
        }
    } catch (CException* e) {
        // A page that throws shows whatever was drawn up to then, and the clean-up below still
        // runs.
        e->Delete();
    }
    // Back to the printer before the memory DC is deleted, so the wrapper never keeps a dead
    // handle and mirroring is idle again.
    m_pPreviewDC->m_hDC = hPrinter;
    // Restoring by the saved index also drops any states the view saved above it and left there.
    if (nPrinterSaved != 0) ::RestoreDC(hPrinter, nPrinterSaved);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return hbm;
}

// Renders the page again on each paint, so the printed view's OnPrint runs whenever the preview is
// repainted, scrolling included.
void CPreviewView::OnDraw(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    CSize total = GetTotalSize();
    // Covers the larger of the window and the scroll area, so no part is left unpainted now that
    // erasing is off.
    rc.right = std::max(rc.right, (LONG)total.cx);
    rc.bottom = std::max(rc.bottom, (LONG)total.cy);
    ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    CSize page = DisplayPageSize();
    if (page.cx <= 0) return;
    // Centred across, but never closer to the left edge than the margin. A 600 page in a 1000 wide
    // window starts at 200; a 2400 page has a scroll width of 2424 and starts at 12.
    CRect rPage(CPoint(std::max((LONG)kPageMargin, (rc.Width() - page.cx) / 2), kPageMargin), page);
    CRect rShadow = rPage;
    rShadow.OffsetRect(3, 3);
    ::FillRect(pDC->m_hDC, &rShadow, ::GetSysColorBrush(COLOR_BTNSHADOW));
    if (HBITMAP hbm = RenderPage(m_nCurrentPage, page)) {
        HDC hMem = ::CreateCompatibleDC(pDC->m_hDC);
        HGDIOBJ hOld = ::SelectObject(hMem, hbm);
        ::BitBlt(pDC->m_hDC, rPage.left, rPage.top, page.cx, page.cy, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::DeleteObject(hbm);
    }
    ::FrameRect(pDC->m_hDC, &rPage, (HBRUSH)::GetStockObject(BLACK_BRUSH));
}

void CPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Repeats the limit of OnUpdateNextPage, so a command that does not come from an enabled button
// cannot pass the last page. With an unknown count it keeps going forward.
void CPreviewView::OnNextPage() {
    UINT nCount = GetPageCount();
    if (nCount != 0 && m_nCurrentPage >= nCount) return;
    ++m_nCurrentPage;
    UpdateLayout();
}

void CPreviewView::OnPrevPage() {
    if (m_nCurrentPage <= 1) return;
    --m_nCurrentPage;
    UpdateLayout();
}

void CPreviewView::OnZoomIn() {
    // Two steps at most, which is four times the fitted size; the bitmap in RenderPage grows with
    // it.
    if (m_nZoomState >= 2) return;
    ++m_nZoomState;
    UpdateLayout();
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState == 0) return;
    --m_nZoomState;
    UpdateLayout();
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    UINT nCount = GetPageCount();
    pCmdUI->Enable(nCount == 0 || m_nCurrentPage < nCount);
}
void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage > 1); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < 2); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > 0); }

void CPreviewView::OnPreviewClose() {
    // the printed view ends the job; its base closes the preview
    m_pPrintView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint() {
    // Read into a local first, because closing the preview can delete this object. Printing starts
    // after the close, as a normal print command to the original view.
    CView* pView = m_pOrigView;
    OnPreviewClose();
    if (pView != NULL && ::IsWindow(pView->m_hWnd)) pView->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
}

// Takes the preview down in the reverse sense of DoPrintPreview: toolbar, view, then the frame's
// old pane. A null view or one without a window is ignored.
void AFXAPI AfxEndPreview(CPreviewView* pView) {
    if (pView == NULL || pView->m_hWnd == NULL) return;
    CFrameWnd* pFrame = pView->GetParentFrame();
    CPrintPreviewState* pState = pView->m_pPreviewState;
    if (pView->m_pToolBar != NULL) {
        pView->m_pToolBar->DestroyWindow();
        pView->m_pToolBar = NULL;
    }
    // The state is deleted together with the view, so all its values are copied before
    // DestroyWindow.
    HWND hMain = pState != NULL ? pState->hWndMainPane : NULL;
    CView* pOld = pState != NULL ? pState->pViewActiveOld : NULL;
    UINT nIDMain = pState != NULL ? pState->nIDMainPane : AFX_IDW_PANE_FIRST;
    HWND hPreviewFrame = pState != NULL ? pState->hWndPreviewFrame : NULL;
    // Stops the frame from holding a pointer to a view that is about to be deleted.
    if (pFrame != NULL && pFrame->GetActiveView() == pView) pFrame->SetActiveView(NULL, FALSE);
    pView->DestroyWindow();  // deletes the preview, its DC, job and state
    if (hPreviewFrame != NULL) {
        // The frame was the preview's own: it goes with it, and the view's window gets the activation back.
        HWND hOwner = ::GetWindow(hPreviewFrame, GW_OWNER);
        ::DestroyWindow(hPreviewFrame);
        if (hOwner != NULL && ::IsWindow(hOwner)) ::SetActiveWindow(hOwner);
        return;
    }
    // The preview has used this pane id until now. The old pane must have it back before
    // RecalcLayout, which gives the remaining space to the window with the first pane's id.
    if (hMain != NULL && ::IsWindow(hMain)) {
        ::SetWindowLongPtrW(hMain, GWLP_ID, (LONG_PTR)nIDMain);
        ::ShowWindow(hMain, SW_SHOW);
    }
    if (pFrame != NULL) {
        pFrame->RecalcLayout();
        if (pOld != NULL && ::IsWindow(pOld->m_hWnd)) pFrame->SetActiveView(pOld);
    }
}

// ---- CView ----------------------------------------------------------------------------------------------------

namespace {

// The frame of a preview whose view has none: closing it closes the preview, so the job ends as with Close.
class CPreviewFrameWnd : public CFrameWnd {
public:
    CPreviewFrameWnd() {}

protected:
    // Turns the close box into the preview's Close command and leaves out the base handler, since
    // AfxEndPreview destroys this frame itself.
    afx_msg void OnClose() {
        CWnd* pPane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pPane != NULL && pPane->IsKindOf(RUNTIME_CLASS(CPreviewView))) {
            pPane->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
            return;
        }
        CFrameWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CFrameWnd* CreatePreviewFrame(CWnd* pView) {
    HWND hRoot = pView->m_hWnd != NULL ? ::GetAncestor(pView->m_hWnd, GA_ROOT) : NULL;
    CRect rect = CFrameWnd::rectDefault;
    if (hRoot != NULL) ::GetWindowRect(hRoot, &rect);
    CPreviewFrameWnd* pFrame = new CPreviewFrameWnd;
    CWnd* pOwner = hRoot != NULL ? CWnd::FromHandle(hRoot) : NULL;
    // A frame whose window failed after it was made has deleted itself; one that never had a window is left.
    if (!pFrame->Create(NULL, _T("Print Preview"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, pOwner)) return NULL;
    return pFrame;
}

}  // namespace

void CView::OnFilePrintPreview() {
    CPrintPreviewState* pState = new CPrintPreviewState;
    // On success the preview view owns the state and deletes it; on FALSE it is still ours.
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), pState)) delete pState;
}

// Returns TRUE once the preview is on screen and has taken over pState; on FALSE the state remains
// the caller's. Each failure undoes just what has been done so far, so a new step needs its
// counterpart in the failure branches after it.
BOOL CView::DoPrintPreview(UINT /*nIDResource*/, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
    if (pPrintView == NULL || pPreviewViewClass == NULL || pState == NULL) return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    CPreviewView* pView = DYNAMIC_DOWNCAST(CPreviewView, pPreviewViewClass->CreateObject());
    if (pView == NULL) return FALSE;
    CPrintInfo* pInfo = new CPrintInfo;
    // Set before OnPreparePrinting so the view and the framework can tell a preview from a real
    // print job there.
    pInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(pInfo) || pInfo->m_pPD->m_pd.hDC == NULL) {
        delete pInfo;
        delete pView;
        return FALSE;
    }
    if (pFrame == NULL) {
        // No frame around the view: the preview gets a frame of its own over the view's top-level window.
        pFrame = CreatePreviewFrame(this);
        if (pFrame == NULL) {
            delete pInfo;
            delete pView;
            return FALSE;
        }
        pState->hWndPreviewFrame = pFrame->m_hWnd;
    }
    pView->m_pPrintView = pPrintView;
    pView->m_pOrigView = this;
    pView->m_pPreviewInfo = pInfo;
    pView->m_pPreviewState = pState;
    pView->m_pPreviewDC = new CPreviewDC;
    pView->m_pPreviewDC->m_hAttribDC = pInfo->m_pPD->m_pd.hDC;
    // Both handles start as the printer's; RenderPage replaces this one only while it draws a
    // page.
    pView->m_pPreviewDC->m_hDC = pInfo->m_pPD->m_pd.hDC;
    pView->m_sizePrinter = AfxGetPrinterPageSize(pInfo->m_pPD->m_pd.hDC);
    pView->m_nCurrentPage = std::max(1u, pInfo->GetMinPage());
    // Called with the DC and first page already set. From here on a failure must also call
    // OnEndPrinting, so that the view can release what it allocated.
    pPrintView->OnBeginPrinting(pView->m_pPreviewDC, pInfo);

    // the preview takes the frame's pane; the pane waits hidden under another id
    pState->pViewActiveOld = pFrame->GetActiveView();
    HWND hMain = ::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST);
    pState->hWndMainPane = hMain;
    pState->nIDMainPane = AFX_IDW_PANE_FIRST;
    if (hMain != NULL) {
        ::ShowWindow(hMain, SW_HIDE);
        ::SetWindowLongPtrW(hMain, GWLP_ID, (LONG_PTR)AFX_IDW_PANE_SAVE);
    }
    CPreviewToolBar* pBar = new CPreviewToolBar;
    CCreateContext context;
    context.m_pCurrentDoc = NULL;
    // Both windows start with empty rectangles and get their places from RecalcLayout. If the bar
    // fails, the view's window is not attempted.
    if (!pBar->Create(pFrame, pView) ||
        !pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0), pFrame,
                       AFX_IDW_PANE_FIRST, &context)) {
        if (pBar->m_hWnd != NULL) pBar->DestroyWindow(); else delete pBar;
        pPrintView->OnEndPrinting(pView->m_pPreviewDC, pInfo);
        if (hMain != NULL) {
            ::SetWindowLongPtrW(hMain, GWLP_ID, (LONG_PTR)AFX_IDW_PANE_FIRST);
            ::ShowWindow(hMain, SW_SHOW);
        }
        pView->m_pPreviewState = NULL;  // the caller keeps it
        if (pView->m_hWnd == NULL) delete pView;
        if (pState->hWndPreviewFrame != NULL) {
            ::DestroyWindow(pState->hWndPreviewFrame);
            pState->hWndPreviewFrame = NULL;
        }
        return FALSE;
    }
    pView->m_pToolBar = pBar;
    pFrame->RecalcLayout();
    pFrame->SetActiveView(pView);
    // Comes after RecalcLayout, when the client area has its final size, and after m_pToolBar is
    // set, so the buttons and page label get their first state.
    pView->UpdateLayout();
    return TRUE;
}
