// CSplitterWnd: panes in rows and columns, shared scroll bars, bars drawn and dragged.
#include <afxwin.h>
#include <afxext.h>
#include <afxpriv.h>

// Divides its client area into a grid of child panes, found by control id and not by stored
// pointers. The row and column arrays hold ideal, minimum and current sizes; RecalcLayout runs
// them through LayoutRowCol, then places the panes, the shared scroll bars and the size box. A
// drag runs from OnLButtonDown through OnMouseMove to StopTracking, and only an accepted one
// writes a new ideal size and lays out again. Messages from a shared scroll bar go on to the panes
// of its column or row, which scroll themselves. CreateStatic must come before CreateView, which
// needs the window and the grid size.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

// IsChildPane reads a pane id as row * 16 + col, so more than 16 columns would run into the ids of
// the next row.
const int kMaxPanes = 16;

// Places a child, only when its rectangle changes. Client-edged children and nested splitters cover the
// pane border (2 pixels on every side); a scroll bar too thin to draw itself gets a plain border.
HDWP DeferClientPos(HDWP hdwp, HWND hParent, HWND hWnd, int x, int y, int cx, int cy, bool bScrollBar) {
    // DeferWindowPos returns NULL once it fails, and the batch is then lost; passing NULL through
    // turns the remaining calls into no-ops.
    if (hWnd == NULL || hdwp == NULL) return hdwp;
    CRect rect(x, y, x + cx, y + cy);
    if (bScrollBar) {
        bool bNeedBorder = rect.Width() < 2 || rect.Height() < 2;
        LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
        LONG newStyle = bNeedBorder ? (style | WS_BORDER) : (style & ~WS_BORDER);
        if (newStyle != style) ::SetWindowLong(hWnd, GWL_STYLE, newStyle);
    } else if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ||
               dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(hWnd)) != NULL) {
        rect.InflateRect(2, 2);
    }
    CRect current;
    ::GetWindowRect(hWnd, &current);
    ::MapWindowPoints(NULL, hParent, (POINT*)(RECT*)&current, 2);
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    if (bScrollBar) flags |= SWP_SHOWWINDOW;
    // A shared bar is created hidden, so one that already lies in the right place must still go
    // through once to be shown.
    if (current == rect && !(bScrollBar && !::IsWindowVisible(hWnd))) return hdwp;
    return ::DeferWindowPos(hdwp, hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

HBRUSH HalftoneBrush() {
    // Made once and kept for later drags, so callers must not delete it. The shift gives rows of
    // 0x5555 and 0xAAAA in turn, a checkerboard of single pixels. The brush keeps its own copy of
    // the pattern, so the bitmap can go.
    static HBRUSH s_brush = NULL;
    if (s_brush == NULL) {
        WORD pattern[8];
        for (int i = 0; i < 8; ++i) pattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, pattern);
        s_brush = ::CreatePatternBrush(hbm);
        ::DeleteObject(hbm);
    }
    return s_brush;
}

} // namespace

// The gap between two panes must stay the bar's width plus twice the border share, here 7 + 2 * 0
// = 7. DrawAllSplitBars advances by the parts while CellOrigin, HitTest and RecalcLayout use the
// gap, so changing one value alone would draw the bars away from where they are hit.
CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL), m_nMaxRows(0), m_nMaxCols(0), m_nRows(0), m_nCols(0), m_bHasHScroll(FALSE),
      m_bHasVScroll(FALSE), m_pColInfo(NULL), m_pRowInfo(NULL), m_cxSplitter(7), m_cySplitter(7),
      m_cxBorderShare(0), m_cyBorderShare(0), m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2),
      m_bTracking(FALSE), m_bTracking2(FALSE), m_ptTrackOffset(0, 0), m_rectLimit(0, 0, 0, 0),
      m_rectTracker(0, 0, 0, 0), m_rectTracker2(0, 0, 0, 0), m_htTrack(noHit), m_hWndFocusBeforeTracking(NULL) {}

CSplitterWnd::~CSplitterWnd() {
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (pParentWnd == NULL || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes) return FALSE;
    // Equal current and maximum counts mark a fixed grid: RecalcLayout then leaves no room for
    // split boxes.
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
    // The arrays are replaced before the window is created, because WM_SIZE arrives during
    // creation and can already lead to RecalcLayout, which reads them. If creation fails they stay
    // until the next call or the destructor.
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
    m_pRowInfo = new CRowColInfo[m_nMaxRows];
    m_pColInfo = new CRowColInfo[m_nMaxCols];
    for (int i = 0; i < m_nMaxRows; ++i) m_pRowInfo[i] = CRowColInfo{(int)sizeMin.cy, (int)sizeMin.cy, 0};
    for (int i = 0; i < m_nMaxCols; ++i) m_pColInfo[i] = CRowColInfo{(int)sizeMin.cx, (int)sizeMin.cx, 0};

    // The shared scroll bars are children of the splitter, not of its window frame.
    DWORD dwCreateStyle = (dwStyle & ~(WS_HSCROLL | WS_VSCROLL | WS_BORDER)) | WS_CLIPCHILDREN;
    CRect rect;
    ::GetClientRect(pParentWnd->m_hWnd, &rect);
    LPCTSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    if (!CreateEx(0, lpszClass, NULL, dwCreateStyle, rect.left, rect.top, rect.Width(), rect.Height(),
                  pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, NULL))
        return FALSE;
    // The bars are child windows, so they can be made only now that the splitter has its own
    // window. This takes the caller's dwStyle, as the scroll bits were removed from dwCreateStyle.
    SetScrollStyle(dwStyle);
    return TRUE;
}

BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
    HWND hWnd = ::CreateWindowEx(0, L"SCROLLBAR", NULL, dwStyle | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                                 (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL);
    return hWnd != NULL;
}

DWORD CSplitterWnd::GetScrollStyle() const {
    return (m_bHasHScroll ? WS_HSCROLL : 0) | (m_bHasVScroll ? WS_VSCROLL : 0);
}

void CSplitterWnd::SetScrollStyle(DWORD dwStyle) {
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    if (m_hWnd == NULL) return;
    auto ensure = [this](bool bWant, UINT nID, DWORD style) {
        HWND hBar = ::GetDlgItem(m_hWnd, (int)nID);
        if (bWant && hBar == NULL)
            CreateScrollBarCtrl(style, nID);
        else if (!bWant && hBar != NULL)
            ::DestroyWindow(hBar);
    };
    // The loop runs to the maximum count, so that bars past the current count are removed. New
    // bars start disabled; a CScrollView pane enables its bar in UpdateBars when its document does
    // not fit.
    for (int col = 0; col < m_nMaxCols; ++col)
        ensure(m_bHasHScroll && col < m_nCols, AFX_IDW_HSCROLL_FIRST + col, SBS_HORZ | WS_DISABLED);
    for (int row = 0; row < m_nMaxRows; ++row)
        ensure(m_bHasVScroll && row < m_nRows, AFX_IDW_VSCROLL_FIRST + row, SBS_VERT | WS_DISABLED);
    ensure(m_bHasHScroll && m_bHasVScroll, AFX_IDW_SIZE_BOX, SBS_SIZEBOX);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (m_hWnd == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == NULL) return FALSE;
    if (::GetDlgItem(m_hWnd, IdFromRowCol(row, col)) != NULL) return FALSE;   // the pane exists already
    // The initial size becomes the ideal size of the whole column and row, so of several panes in
    // one column the last one created decides its width.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    // Without a context the new view shows the document of the active pane and gets its own first update.
    BOOL bSendInitialUpdate = FALSE;
    CCreateContext contextT;
    if (pContext == NULL) {
        if (CView* pOldView = dynamic_cast<CView*>(GetActivePane())) {
            contextT.m_pLastView = pOldView;
            contextT.m_pCurrentDoc = pOldView->GetDocument();
            if (contextT.m_pCurrentDoc != NULL) contextT.m_pNewDocTemplate = contextT.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &contextT;
        bSendInitialUpdate = TRUE;
    }

    CObject* pObject = pViewClass->CreateObject();
    CWnd* pWnd = dynamic_cast<CWnd*>(pObject);
    if (pWnd == NULL) {
        delete pObject;
        return FALSE;
    }
    CRect rect(CPoint(0, 0), sizeInit);
    if (!pWnd->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this, IdFromRowCol(row, col), pContext))
        return FALSE;
    if (bSendInitialUpdate) ::SendMessage(pWnd->m_hWnd, WM_INITIALUPDATE, 0, 0);
    // The splitter may already have its final size (made inside a frame being created): place the pane now.
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (!client.IsRectEmpty()) RecalcLayout();
    return TRUE;
}

// The index is not checked: it must lie in 0 to m_nMaxRows - 1, and the arrays exist only after
// CreateCommon. The current size is what the last layout gave, which may differ from the ideal.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

// Takes effect at the next RecalcLayout; the current size and the windows stay as they are until
// then.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    m_pColInfo[col].nIdealSize = cxIdeal;
    m_pColInfo[col].nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (m_hWnd == NULL) return NULL;
    HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return hPane != NULL ? CWnd::FromHandle(hPane) : NULL;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    if (pWnd == NULL || pWnd->m_hWnd == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
    int nID = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
    // The sign is tested first because -5 / 16 is 0 in C++ and would pass as row 0. An offset of
    // 18 means row 1, column 2.
    if (nID < 0 || nID / 16 >= m_nRows || nID % 16 >= m_nCols) return FALSE;
    if (pRow != NULL) *pRow = nID / 16;
    if (pCol != NULL) *pCol = nID % 16;
    return TRUE;
}

// With a parent frame its active view counts, otherwise the window with the focus. If that is not
// a direct child pane, such as a view inside a nested splitter, the result is NULL and pRow and
// pCol stay unwritten, so callers must check the result first.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CWnd* pView = NULL;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    else
        pView = CWnd::FromHandle(::GetFocus());
    if (pView != NULL && !IsChildPane(pView, pRow, pCol)) pView = NULL;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    // A given pWnd wins over row and col. A view is activated through the frame, so that
    // GetActivePane finds it afterwards; other windows just take the focus.
    CWnd* pPane = pWnd != NULL ? pWnd : GetPane(row, col);
    if (pPane == NULL) return;
    CView* pView = dynamic_cast<CView*>(pPane);
    CFrameWnd* pFrame = GetParentFrame();
    if (pView != NULL && pFrame != NULL)
        pFrame->SetActiveView(pView);
    else
        ::SetFocus(pPane->m_hWnd);
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
    ::GetClientRect(m_hWnd, &rect);
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
    if (m_bHasVScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_bHasHScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
}

// Adds up current sizes, so the result is valid only after a layout. With a border of 2, a gap of
// 7 and widths of 100 and 150, column 2 starts at 2 + 107 + 157 = 266.
CPoint CSplitterWnd::CellOrigin(int row, int col) const {
    CPoint pt(m_cxBorder, m_cyBorder);
    for (int c = 0; c < col; ++c) pt.x += m_pColInfo[c].nCurSize + m_cxSplitterGap;
    for (int r = 0; r < row; ++r) pt.y += m_pRowInfo[r].nCurSize + m_cySplitterGap;
    return pt;
}

CWnd* CSplitterWnd::GetSizingParent() {
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    CPoint corner(rect.right, rect.bottom);
    ::ClientToScreen(m_hWnd, &corner);
    // The nearest sizable ancestor whose client corner is this splitter's corner.
    for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
        CRect rc;
        ::GetClientRect(h, &rc);
        CPoint c(rc.right, rc.bottom);
        ::ClientToScreen(h, &c);
        // Once a corner differs, something else lies between the splitter and the frame's edge,
        // and a grip here would not sit in the frame's corner.
        if (c != corner) return NULL;
        LONG style = ::GetWindowLong(h, GWL_STYLE);
        if ((style & WS_THICKFRAME) && !::IsZoomed(h)) return CWnd::FromHandle(h);
        if (!(style & WS_CHILD)) break;
    }
    return NULL;
}

void CSplitterWnd::RecalcLayout() {
    if (m_hWnd == NULL || m_nRows == 0 || m_nCols == 0) return;
    CRect rectClient;
    ::GetClientRect(m_hWnd, &rectClient);
    rectClient.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect rectInside;
    GetInsideRect(rectInside);

    // The current sizes are settled here; the placing below, and later CellOrigin and HitTest,
    // read them.
    LayoutRowCol(m_pColInfo, m_nCols, rectInside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, m_nRows, rectInside.Height(), m_cySplitterGap);

    const int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL), cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    // Panes, bars and the size box make (cols + 1) * (rows + 1) windows, 12 for 2 rows and 3
    // columns: 6 + 3 + 2 + 1. The number is only a starting size for the batch.
    HDWP hdwp = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);

    if (m_bHasHScroll && m_bHasVScroll) {
        HWND hBox = ::GetDlgItem(m_hWnd, AFX_IDW_SIZE_BOX);
        if (hBox != NULL) {
            // The grip appears only where dragging the box can resize a frame; otherwise the box
            // is a plain disabled square.
            CWnd* pSizingParent = GetSizingParent();
            LONG style = ::GetWindowLong(hBox, GWL_STYLE);
            LONG newStyle = pSizingParent != NULL ? (style | SBS_SIZEGRIP) : (style & ~SBS_SIZEGRIP);
            if (newStyle != style) ::SetWindowLong(hBox, GWL_STYLE, newStyle);
            ::EnableWindow(hBox, pSizingParent != NULL);
            hdwp = DeferClientPos(hdwp, m_hWnd, hBox, rectInside.right, rectInside.bottom, cxVScroll, cyHScroll,
                                  true);
        }
    }
    if (m_bHasHScroll) {
        int x = rectClient.left;
        for (int col = 0; col < m_nCols; ++col) {
            int cx = m_pColInfo[col].nCurSize;
            int xBar = x, cxBar = cx;
            // Room for a split box before the first bar while more columns could be made.
            if (col == 0 && m_nCols < m_nMaxCols) {
                xBar += m_cxSplitter;
                cxBar -= m_cxSplitter;
            }
            hdwp = DeferClientPos(hdwp, m_hWnd, ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col), xBar,
                                  rectInside.bottom, std::max(cxBar, 0), cyHScroll, true);
            x += cx + m_cxSplitterGap;
        }
    }
    if (m_bHasVScroll) {
        int y = rectClient.top;
        for (int row = 0; row < m_nRows; ++row) {
            int cy = m_pRowInfo[row].nCurSize;
            int yBar = y, cyBar = cy;
            if (row == 0 && m_nRows < m_nMaxRows) {
                yBar += m_cySplitter;
                cyBar -= m_cySplitter;
            }
            hdwp = DeferClientPos(hdwp, m_hWnd, ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row), rectInside.right,
                                  yBar, cxVScroll, std::max(cyBar, 0), true);
            y += cy + m_cySplitterGap;
        }
    }
    int x = rectClient.left;
    for (int col = 0; col < m_nCols; ++col) {
        int cx = m_pColInfo[col].nCurSize;
        int y = rectClient.top;
        for (int row = 0; row < m_nRows; ++row) {
            int cy = m_pRowInfo[row].nCurSize;
            hdwp = DeferClientPos(hdwp, m_hWnd, ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)), x, y, cx, cy, false);
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (hdwp != NULL) ::EndDeferWindowPos(hdwp);
    // A NULL DC only marks the bars and borders for painting; OnPaint draws them later with the
    // same inside limits.
    DrawAllSplitBars(NULL, rectInside.right, rectInside.bottom);
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {
    CRect rectClient;
    ::GetClientRect(m_hWnd, &rectClient);
    // Bars between columns, then between rows; one that starts past the inside rectangle is not drawn.
    int x = rectClient.left + m_cxBorder;
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_pColInfo[col].nCurSize + m_cxBorderShare;
        CRect rect(x, rectClient.top, x + m_cxSplitter, rectClient.bottom);
        if (rect.left > cxInside) break;
        OnDrawSplitter(pDC, splitBar, rect);
        x = rect.right + m_cxBorderShare;
    }
    int y = rectClient.top + m_cyBorder;
    for (int row = 0; row < m_nRows - 1; ++row) {
        y += m_pRowInfo[row].nCurSize + m_cyBorderShare;
        CRect rect(rectClient.left, y, rectClient.right, y + m_cySplitter);
        if (rect.top > cyInside) break;
        OnDrawSplitter(pDC, splitBar, rect);
        y = rect.bottom + m_cyBorderShare;
    }
    // A sunken border around each pane; the last column and row include their shared scroll bar.
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            // Borders are drawn after the bars and reach into the gap from both sides: of a gap of
            // 7, 2 + 2 pixels go to the borders of the two panes and 3 still show as the bar.
            CPoint origin = CellOrigin(row, col);
            CRect rect(origin.x - m_cxBorder, origin.y - m_cyBorder,
                       origin.x + m_pColInfo[col].nCurSize + m_cxBorder, origin.y + m_pRowInfo[row].nCurSize + m_cyBorder);
            if (col == m_nCols - 1 && m_bHasVScroll) rect.right += ::GetSystemMetrics(SM_CXVSCROLL);
            if (row == m_nRows - 1 && m_bHasHScroll) rect.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
            OnDrawSplitter(pDC, splitBorder, rect);
        }
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // RDW_NOCHILDREN keeps the panes from being repainted whenever the splitter refreshes its
    // bars.
    if (pDC == NULL) {
        ::RedrawWindow(m_hWnd, &rect, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    HDC hdc = pDC->m_hDC;
    if (nType == splitBorder) {
        RECT r = rect;
        ::DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT);
        return;
    }
    ::FillRect(hdc, &rect, ::GetSysColorBrush(COLOR_3DFACE));
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    ::GetClientRect(m_hWnd, &rectClient);
    // The panes clip themselves out; what remains is bars, borders and empty cells.
    ::FillRect(dc.m_hDC, &rectClient, ::GetSysColorBrush(COLOR_3DFACE));
    CRect rectInside;
    GetInsideRect(rectInside);
    DrawAllSplitBars(&dc, rectInside.right, rectInside.bottom);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    // A minimized or empty splitter keeps its last layout, since there is no room to divide.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
    Default();
}

// ---- hit testing and tracking ---------------------------------------------------------------------------------

int CSplitterWnd::HitTest(CPoint pt) const {
    CRect rectClient;
    ::GetClientRect(m_hWnd, &rectClient);
    if (!rectClient.PtInRect(pt)) return noHit;
    int hitCol = -1, hitRow = -1;
    int x = rectClient.left + m_cxBorder;
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_pColInfo[col].nCurSize;
        if (pt.x >= x && pt.x < x + m_cxSplitterGap) {
            hitCol = col;
            break;
        }
        x += m_cxSplitterGap;
    }
    int y = rectClient.top + m_cyBorder;
    for (int row = 0; row < m_nRows - 1; ++row) {
        y += m_pRowInfo[row].nCurSize;
        if (pt.y >= y && pt.y < y + m_cySplitterGap) {
            hitRow = row;
            break;
        }
        y += m_cySplitterGap;
    }
    // There are at most 15 bars between 16 panes, hence the factor: row 2 and column 3 give 2 * 15
    // + 3 = 33, which StartTracking splits again into 33 / 15 = 2 and 33 % 15 = 3. The
    // hSplitterBar codes stand for bars between columns, which move sideways; the vSplitterBar
    // codes stand for bars between rows.
    if (hitCol >= 0 && hitRow >= 0) return splitterIntersection1 + hitRow * 15 + hitCol;
    if (hitCol >= 0) return hSplitterBar1 + hitCol;
    if (hitRow >= 0) return vSplitterBar1 + hitRow;
    return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) {
    CRect rectClient;
    ::GetClientRect(m_hWnd, &rectClient);
    // A crossing, or any other code, leaves the rectangle empty, so StartTracking asks for the two
    // bars of a crossing one by one.
    rect.SetRectEmpty();
    if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
        int col = ht - hSplitterBar1;
        int x = CellOrigin(0, col).x + m_pColInfo[col].nCurSize;
        rect.SetRect(x, rectClient.top, x + m_cxSplitterGap, rectClient.bottom);
    } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
        int row = ht - vSplitterBar1;
        int y = CellOrigin(row, 0).y + m_pRowInfo[row].nCurSize;
        rect.SetRect(rectClient.left, y, rectClient.right, y + m_cySplitterGap);
    }
}

void CSplitterWnd::StartTracking(int ht) {
    if (ht == noHit || m_bTracking) return;
    CRect rectInside;
    GetInsideRect(rectInside);
    m_htTrack = ht;
    m_bTracking2 = FALSE;
    int row = -1, col = -1;
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
        row = (ht - splitterIntersection1) / 15;
        col = (ht - splitterIntersection1) % 15;
        // At a crossing the row bar goes into m_rectTracker and the column bar into
        // m_rectTracker2; OnMouseMove and StopTracking rely on this assignment.
        GetHitRect(vSplitterBar1 + row, m_rectTracker);
        GetHitRect(hSplitterBar1 + col, m_rectTracker2);
        m_bTracking2 = TRUE;
    } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
        col = ht - hSplitterBar1;
        GetHitRect(ht, m_rectTracker);
    } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
        row = ht - vSplitterBar1;
        GetHitRect(ht, m_rectTracker);
    } else {
        return;   // split boxes belong to dynamic splitters
    }
    // A bar moves between the start of the pane before it and the end of the pane after it.
    m_rectLimit = rectInside;
    // With three columns, the bar after column 0 stops at the end of column 1, while the bar after
    // column 1 may go as far as the inside edge.
    if (col >= 0) {
        m_rectLimit.left = CellOrigin(0, col).x;
        if (col + 1 < m_nCols - 1) m_rectLimit.right = CellOrigin(0, col + 1).x + m_pColInfo[col + 1].nCurSize;
    }
    if (row >= 0) {
        m_rectLimit.top = CellOrigin(row, 0).y;
        if (row + 1 < m_nRows - 1) m_rectLimit.bottom = CellOrigin(row + 1, 0).y + m_pRowInfo[row + 1].nCurSize;
    }
    CRect& rectMain = m_bTracking2 ? m_rectTracker2 : m_rectTracker;
    // OnLButtonDown left the mouse point here; less the bar's corner it becomes the distance from
    // the bar to the mouse. Pressed at 105 on a bar that starts at 102, it is 3, and a move to 205
    // puts the bar at 202.
    m_ptTrackOffset -= (m_bTracking2 ? CPoint(m_rectTracker2.left, m_rectTracker.top) : rectMain.TopLeft());

    m_hWndFocusBeforeTracking = ::GetFocus();
    ::SetCapture(m_hWnd);
    ::SetFocus(m_hWnd);   // Escape cancels the drag
    m_bTracking = TRUE;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2) OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
    if (!m_bTracking) return;
    // Cleared first, because releasing the capture and moving the focus send messages; a nested
    // call then returns at once.
    m_bTracking = FALSE;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2) OnInvertTracker(m_rectTracker2);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_hWndFocusBeforeTracking != NULL && ::IsWindow(m_hWndFocusBeforeTracking))
        ::SetFocus(m_hWndFocusBeforeTracking);
    m_hWndFocusBeforeTracking = NULL;
    if (!bAccept) return;

    int ht = m_htTrack;
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
        // Each call sets only the ideal size of the pane before its bar; the RecalcLayout at the
        // end applies both together.
        TrackRowSize(m_rectTracker.top, (ht - splitterIntersection1) / 15);
        TrackColumnSize(m_rectTracker2.left, (ht - splitterIntersection1) % 15);
    } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
        TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
    } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
        TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
    }
    RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
    // The bar's left edge is where the pane before it ends. For a pane that starts at 109, a bar
    // dropped at 180 gives 71; with a minimum of 80 that is stored as 0.
    int nSize = x - CellOrigin(0, col).x;
    // Dragged below its minimum: the pane is hidden.
    m_pColInfo[col].nIdealSize = nSize < m_pColInfo[col].nMinSize ? 0 : nSize;
}

void CSplitterWnd::TrackRowSize(int y, int row) {
    int nSize = y - CellOrigin(row, 0).y;
    m_pRowInfo[row].nIdealSize = nSize < m_pRowInfo[row].nMinSize ? 0 : nSize;
}

// The DC is asked for without DCX_CLIPCHILDREN, so the tracker shows across the panes although the
// splitter clips its children. PATINVERT applied twice restores the pixels, so a rectangle must be
// inverted again, unchanged, before it is moved or dropped.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    HDC hdc = ::GetDCEx(m_hWnd, NULL, DCX_CACHE | DCX_CLIPSIBLINGS);
    HGDIOBJ old = ::SelectObject(hdc, HalftoneBrush());
    ::PatBlt(hdc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
}

void CSplitterWnd::SetSplitCursor(int ht) {
    LPCTSTR cursor = IDC_ARROW;
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
        cursor = IDC_SIZEALL;
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
        cursor = IDC_SIZEWE;
    else if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
        cursor = IDC_SIZENS;
    ::SetCursor(::LoadCursor(NULL, cursor));
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT /*message*/) {
    // The cursor over the client area is chosen by the mouse moves.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking) return TRUE;
    return (BOOL)Default();
}

void CSplitterWnd::OnMouseMove(UINT /*nFlags*/, CPoint pt) {
    if (!m_bTracking) {
        SetSplitCursor(HitTest(pt));
        return;
    }
    // The capture is gone, so the button release may never arrive here; the drag is dropped
    // without a change.
    if (::GetCapture() != m_hWnd) {
        StopTracking(FALSE);
        return;
    }
    SetSplitCursor(m_htTrack);
    pt -= m_ptTrackOffset;
    bool bCol = m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15;
    bool bRow = m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15;
    bool bBoth = m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225;
    CRect& rectCol = bBoth ? m_rectTracker2 : m_rectTracker;
    if (bCol || bBoth) {
        // The bar's own width is taken off the right limit, since x is its left edge: a limit of
        // 300 and a bar of 7 allow 293 at most.
        int x = std::max<int>(m_rectLimit.left, std::min<int>(pt.x, m_rectLimit.right - rectCol.Width()));
        // An unchanged position is skipped to avoid flicker; otherwise the old bar is inverted
        // away before the rectangle moves, or its trace would remain.
        if (x != rectCol.left) {
            OnInvertTracker(rectCol);
            rectCol.OffsetRect(x - rectCol.left, 0);
            OnInvertTracker(rectCol);
        }
    }
    if (bRow || bBoth) {
        int y = std::max<int>(m_rectLimit.top, std::min<int>(pt.y, m_rectLimit.bottom - m_rectTracker.Height()));
        if (y != m_rectTracker.top) {
            OnInvertTracker(m_rectTracker);
            m_rectTracker.OffsetRect(0, y - m_rectTracker.top);
            OnInvertTracker(m_rectTracker);
        }
    }
}

void CSplitterWnd::OnLButtonDown(UINT /*nFlags*/, CPoint pt) {
    if (m_bTracking) return;
    // The raw point must be stored before StartTracking, which turns it into the offset within the
    // bar.
    m_ptTrackOffset = pt;
    StartTracking(HitTest(pt));
}

void CSplitterWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*pt*/) {
    StopTracking(FALSE);   // a static layout has nothing to split or join
}

void CSplitterWnd::OnLButtonUp(UINT /*nFlags*/, CPoint /*pt*/) { StopTracking(TRUE); }

void CSplitterWnd::OnCancelMode() {
    StopTracking(FALSE);
    Default();
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (m_bTracking && nChar == VK_ESCAPE) {
        StopTracking(FALSE);
        return;
    }
    if (m_bTracking && nChar == VK_RETURN) {
        StopTracking(TRUE);
        return;
    }
    Default();
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar == NULL || pScrollBar->m_hWnd == NULL) return;
    // The id tells which column the bar belongs to; a bar outside the current columns is ignored.
    int col = ::GetDlgCtrlID(pScrollBar->m_hWnd) - AFX_IDW_HSCROLL_FIRST;
    if (col < 0 || col >= m_nCols) return;
    // Every pane of the column scrolls from the same old position.
    int nOldPos = ::GetScrollPos(pScrollBar->m_hWnd, SB_CTL);
    // A CScrollView pane takes its start from the shared bar and writes the new position to it. At
    // 100 with a line of 20, the first pane moves it to 120; without the reset the second would go
    // on to 140 and the panes would drift apart. The reset is left out after the last pane, so its
    // result stays in the bar, and FALSE saves a redraw in between.
    for (int row = 0; row < m_nRows; ++row) {
        if (HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
            ::SendMessage(hPane, WM_HSCROLL, MAKELONG(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
        if (row < m_nRows - 1) ::SetScrollPos(pScrollBar->m_hWnd, SB_CTL, nOldPos, FALSE);
    }
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar == NULL || pScrollBar->m_hWnd == NULL) return;
    int row = ::GetDlgCtrlID(pScrollBar->m_hWnd) - AFX_IDW_VSCROLL_FIRST;
    if (row < 0 || row >= m_nRows) return;
    int nOldPos = ::GetScrollPos(pScrollBar->m_hWnd, SB_CTL);
    for (int col = 0; col < m_nCols; ++col) {
        if (HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
            ::SendMessage(hPane, WM_VSCROLL, MAKELONG(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
        // As in OnHScroll, the old position is put back before the next pane and left alone after
        // the last.
        if (col < m_nCols - 1) ::SetScrollPos(pScrollBar->m_hWnd, SB_CTL, nOldPos, FALSE);
    }
}
