// Toolbars: buttons, resources and images, layout, drawing, mouse and commands, tooltips.
#include "BCGPInternal.h"
#include <afxpriv.h>
#include <vector>

#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#endif

// ---- CBCGPToolBarParams ----------------------------------------------------------------------------------

CBCGPToolBarParams::CBCGPToolBarParams()
    : m_uiColdResID(0), m_uiHotResID(0), m_uiDisabledResID(0), m_uiLargeColdResID(0), m_uiLargeHotResID(0),
      m_uiLargeDisabledResID(0), m_uiMenuResID(0), m_uiMenuDisabledResID(0), m_hInstImages(NULL) {}

// ---- CBCGPToolBar ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBCGPToolBar, CBCGPWnd)

CBCGPToolBarImages CBCGPToolBar::s_Images;
// These defaults are shared by the bars. A bar with m_bLocked set uses its own sizes instead, once
// they are positive.
CSize CBCGPToolBar::s_sizeButton(23, 22);
CSize CBCGPToolBar::s_sizeImage(16, 15);
BOOL CBCGPToolBar::s_bUseDefaultResourceHandle = TRUE;

// Mouse messages turn into m_iHighlighted and m_iPressed, which are indexes into m_Buttons with -1
// for none. OnPaint reads the highlight from there and the pressed look from the button's style. A
// completed click becomes WM_COMMAND to the owner, and the idle message asks that owner for
// enabled and checked states. Changes to the button list go through AdjustLayout, which refreshes
// rectangles first and tooltips second.
BEGIN_MESSAGE_MAP(CBCGPToolBar, CBCGPWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CBCGPToolBar::CBCGPToolBar()
    : m_bShowTooltips(TRUE), m_dwBarStyle(0), m_bLocked(FALSE), m_sizeButtonLocked(0, 0), m_sizeImageLocked(0, 0),
      m_iHighlighted(-1), m_iPressed(-1), m_bTracking(FALSE), m_hwndToolTip(NULL) {}

// The list holds plain pointers to buttons the bar owns, so they have to be deleted explicitly.
CBCGPToolBar::~CBCGPToolBar() { RemoveAllButtons(); }

// Returns a module only if the resource can really be found in it, or NULL. The default resource
// handle is tried first when s_bUseDefaultResourceHandle is set, then MFC's wider search through
// its module chain.
HINSTANCE CBCGPToolBar::FindResourceModule(LPCTSTR lpszName, LPCTSTR lpszType) {
    if (s_bUseDefaultResourceHandle) {
        HINSTANCE h = AfxGetResourceHandle();
        if (h && ::FindResourceW(h, lpszName, lpszType)) return h;
    }
    HINSTANCE h = AfxFindResourceHandle(lpszName, lpszType);
    if (h && ::FindResourceW(h, lpszName, lpszType)) return h;
    return NULL;
}

BOOL CBCGPToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CBCGPToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    // The CBRS_ flags live in m_dwBarStyle and are stripped from the window style, where the same
    // low bits would be read as class-specific styles. They are stored before the window is
    // created because a WM_SIZE during creation can already run the layout, which reads them.
    m_dwBarStyle = dwStyle & CBRS_ALL;
    DWORD wndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
    CString cls = globalData.RegisterWindowClass(_T("BCGPToolBar"));
    if (!CWnd::Create(cls, NULL, wndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    return TRUE;
}

int CBCGPToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CBCGPWnd::OnCreate(lpCreateStruct) == -1) return -1;
    return 0;
}

void CBCGPToolBar::SetBarStyle(DWORD dwStyle) {
    m_dwBarStyle = dwStyle;
    UpdateTooltips();
    if (GetSafeHwnd()) Invalidate();
}

// Returns NULL for an index outside the list, so callers may pass -1 for "no button" without a
// test of their own. Each lookup walks the list from its head.
CBCGPToolbarButton* CBCGPToolBar::GetButton(int iIndex) const {
    if (iIndex < 0 || iIndex >= (int)m_Buttons.GetCount()) return NULL;
    POSITION pos = m_Buttons.FindIndex(iIndex);
    return pos ? (CBCGPToolbarButton*)m_Buttons.GetAt(pos) : NULL;
}

// Finds the first non-separator with this command at or after iIndexFirst. To find the next
// duplicate, call again with the returned index plus one.
int CBCGPToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (i >= iIndexFirst && p->m_nID == nIDFind && !p->IsSeparator()) return i;
    }
    return -1;
}

UINT CBCGPToolBar::GetItemID(int nIndex) const {
    CBCGPToolbarButton* p = GetButton(nIndex);
    return p ? p->m_nID : 0;
}

// Stores a copy and leaves the caller's object alone. The copy is created through the runtime
// class so a derived button keeps its type; a class that does not support dynamic creation yields
// NULL and the result -1. A negative or too large iInsertAt appends: with 3 buttons, both -1 and 7
// give index 3.
int CBCGPToolBar::InsertButton(const CBCGPToolbarButton& button, INT_PTR iInsertAt) {
    CBCGPToolbarButton* pCopy = DYNAMIC_DOWNCAST(CBCGPToolbarButton, button.GetRuntimeClass()->CreateObject());
    if (!pCopy) return -1;
    pCopy->CopyFrom(button);
    pCopy->m_pWndParent = this;
    int count = (int)m_Buttons.GetCount();
    if (iInsertAt < 0 || iInsertAt >= count) {
        m_Buttons.AddTail(pCopy);
        iInsertAt = count;
    } else {
        m_Buttons.InsertBefore(m_Buttons.FindIndex(iInsertAt), pCopy);
    }
    if (GetSafeHwnd()) AdjustLayout();
    return (int)iInsertAt;
}

int CBCGPToolBar::InsertSeparator(INT_PTR iInsertAt) {
    // A local object is enough here, because InsertButton keeps its own copy.
    CBCGPToolbarButton sep;
    sep.m_nStyle = TBBS_SEPARATOR;
    return InsertButton(sep, iInsertAt);
}

BOOL CBCGPToolBar::RemoveButton(int iIndex) {
    POSITION pos = (iIndex >= 0 && iIndex < (int)m_Buttons.GetCount()) ? m_Buttons.FindIndex(iIndex) : NULL;
    if (!pos) return FALSE;
    delete (CBCGPToolbarButton*)m_Buttons.GetAt(pos);
    m_Buttons.RemoveAt(pos);
    // Indexes behind the removed button shift down by one, so a remembered highlight or press
    // could now mean another button.
    m_iHighlighted = m_iPressed = -1;
    if (GetSafeHwnd()) AdjustLayout();
    return TRUE;
}

// Does no layout or repaint: the destructor calls it when the window may already be gone, and
// LoadToolBar lays out after refilling the list.
void CBCGPToolBar::RemoveAllButtons() {
    while (!m_Buttons.IsEmpty()) delete (CBCGPToolbarButton*)m_Buttons.RemoveHead();
    m_iHighlighted = m_iPressed = -1;
}

// Replaces the first button with this command, or all of them if bAll is set, and returns how many
// were replaced. If a copy cannot be created the loop stops, and replacements already made stay in
// place.
int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll) {
    int nReplaced = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of the current button is saved for SetAt.
        POSITION cur = pos;
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (p->m_nID != uiCmd || p->IsSeparator()) continue;
        CBCGPToolbarButton* pCopy = DYNAMIC_DOWNCAST(CBCGPToolbarButton, button.GetRuntimeClass()->CreateObject());
        if (!pCopy) break;
        pCopy->CopyFrom(button);
        pCopy->m_pWndParent = this;
        // The old rectangle gives the new button a valid place until the next layout, which does
        // not happen here if the window is not created yet.
        pCopy->m_rect = p->m_rect;
        // The list gets the new pointer before the old button is deleted, so it never holds a
        // dangling one.
        m_Buttons.SetAt(cur, pCopy);
        delete p;
        ++nReplaced;
        if (!bAll) break;
    }
    if (nReplaced && GetSafeHwnd()) AdjustLayout();
    return nReplaced;
}

UINT CBCGPToolBar::GetButtonStyle(int nIndex) const {
    CBCGPToolbarButton* p = GetButton(nIndex);
    return p ? p->m_nStyle : 0;
}

void CBCGPToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    CBCGPToolbarButton* p = GetButton(nIndex);
    // Leaving early on an equal style matters for the idle updates, which set the same state again
    // and again and would otherwise repaint the button each time.
    if (!p || p->m_nStyle == nStyle) return;
    p->SetStyle(nStyle);
    InvalidateButton(nIndex);
}

BOOL CBCGPToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
    CBCGPToolbarButton* p = GetButton(nIndex);
    if (!p) return FALSE;
    p->m_strText = lpszText ? lpszText : _T("");
    // New text can change the button's width and so move the buttons after it, hence a full layout
    // and not just a repaint.
    if (GetSafeHwnd()) AdjustLayout();
    return TRUE;
}

CString CBCGPToolBar::GetButtonText(int nIndex) const {
    CBCGPToolbarButton* p = GetButton(nIndex);
    return p ? p->m_strText : CString();
}

// An index without a button gives an empty rectangle.
void CBCGPToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    CBCGPToolbarButton* p = GetButton(nIndex);
    *lpRect = p ? (RECT)p->Rect() : RECT{0, 0, 0, 0};
}

void CBCGPToolBar::InvalidateButton(int nIndex) {
    CBCGPToolbarButton* p = GetButton(nIndex);
    if (p && GetSafeHwnd()) InvalidateRect(p->Rect());
}

// Repaints the button at once, where InvalidateButton waits for the next WM_PAINT.
void CBCGPToolBar::UpdateButton(int nIndex) {
    InvalidateButton(nIndex);
    if (GetSafeHwnd()) UpdateWindow();
}

// Returns -1 for a separator as well as for empty space, so separators are never highlighted or
// pressed. The right and bottom edges lie outside a rectangle: with neighbours at x 8 to 31 and 31
// to 54, a point at x 31 hits the second one.
int CBCGPToolBar::HitTest(CPoint point) {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (p->IsVisible() && p->Rect().PtInRect(point)) return p->IsSeparator() ? -1 : i;
    }
    return -1;
}

// ---- resources and images --------------------------------------------------------------------------------

BOOL CBCGPToolBar::LoadToolBar(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL bLocked, UINT uiDisabledResID,
                               UINT uiMenuDisabledResID, UINT uiHotResID) {
    UNUSED(uiColdResID);
    UNUSED(uiMenuResID);
    UNUSED(uiDisabledResID);
    UNUSED(uiMenuDisabledResID);
    UNUSED(uiHotResID);
    LPCTSTR name = MAKEINTRESOURCE(uiResID);
    HINSTANCE hinst = FindResourceModule(name, RT_TOOLBAR);
    HRSRC hRes = hinst ? ::FindResourceW(hinst, name, RT_TOOLBAR) : NULL;
    if (!hRes) return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hinst, hRes);
    const WORD* data = hGlobal ? (const WORD*)::LockResource(hGlobal) : NULL;
    DWORD size = ::SizeofResource(hinst, hRes);
    // The resource is an array of WORDs whose first four are the header: a value that must be 1,
    // the image width and height, and the item count. That makes 8 bytes, followed by 2 bytes for
    // each item, so 3 items need at least 14 bytes.
    if (!data || size < 8 || data[0] != 1) return FALSE;
    WORD cx = data[1], cy = data[2], count = data[3];
    if (size < 8u + 2u * count) return FALSE;

    // The old buttons go only after the resource has passed its checks, so a failed load leaves
    // the bar as it was.
    RemoveAllButtons();
    int iImage = 0;
    for (WORD i = 0; i < count; ++i) {
        WORD id = data[4 + i];
        CBCGPToolbarButton* p = new CBCGPToolbarButton;
        p->m_pWndParent = this;
        // An id of 0 marks a separator. It takes no image, so the ids 100, 0, 101 get image 0,
        // none and image 1.
        if (id == 0) {
            p->m_nStyle = TBBS_SEPARATOR;
        } else {
            p->m_nID = id;
            p->SetImage(iImage++);
            p->m_bLocked = bLocked;
            // The tooltip text of the command, "prompt\ntip" as in MFC string tables.
            CString s;
            // String tables are stored in blocks of 16 with block numbers from 1, so the module is
            // searched by block: id 57600 lies in block 57600 / 16 + 1 = 3601.
            HINSTANCE hs = AfxFindResourceHandle(MAKEINTRESOURCE((id >> 4) + 1), RT_STRING);
            wchar_t buf[512] = {};
            if (hs && ::LoadStringW(hs, id, buf, 511) > 0) {
                s = buf;
                int nl = s.Find(_T('\n'));
                // "Open a file\nOpen" gives "Open"; a string without a line break is used whole.
                // This text is also what OnNotify shows as the tooltip.
                p->m_strText = nl >= 0 ? s.Mid(nl + 1) : s;
            }
        }
        m_Buttons.AddTail(p);
    }
    m_bLocked = bLocked;
    CBCGPToolBarImages& images = bLocked ? m_ImagesLocked : s_Images;
    if (bLocked) {
        // Sizes set earlier through SetLockedSizes win over those of the resource. Without them
        // the button is 7 pixels larger than its image each way, so a 16 by 15 image gives a 23 by
        // 22 button.
        if (m_sizeImageLocked.cx <= 0) m_sizeImageLocked = CSize(cx, cy);
        if (m_sizeButtonLocked.cx <= 0) m_sizeButtonLocked = CSize(cx + 7, cy + 7);
        m_ImagesLocked.SetImageSize(m_sizeImageLocked);
    } else {
        s_Images.SetImageSize(CSize(cx, cy));
    }
    // An image strip of the same id is optional: the images may come later through LoadBitmapEx.
    if (bLocked) images.Clear();
    images.Load(uiResID, NULL, !bLocked);
    if (GetSafeHwnd()) AdjustLayout();
    return TRUE;
}

BOOL CBCGPToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL bLocked, UINT uiDisabledResID,
                              UINT uiMenuDisabledResID) {
    CBCGPToolBarParams params;
    params.m_uiColdResID = uiColdResID;
    // The main id travels as the hot one, which LoadBitmapEx prefers over the cold id.
    params.m_uiHotResID = uiResID;
    params.m_uiMenuResID = uiMenuResID;
    params.m_uiDisabledResID = uiDisabledResID;
    params.m_uiMenuDisabledResID = uiMenuDisabledResID;
    return LoadBitmapEx(params, bLocked);
}

// Loads the hot strip, or the cold one if no hot id is given, and returns FALSE if both are 0. A
// locked load replaces the bar's own images, while an unlocked one goes to the shared set.
BOOL CBCGPToolBar::LoadBitmapEx(CBCGPToolBarParams& params, BOOL bLocked) {
    UINT id = params.m_uiHotResID ? params.m_uiHotResID : params.m_uiColdResID;
    if (id == 0) return FALSE;
    CBCGPToolBarImages& images = bLocked ? m_ImagesLocked : s_Images;
    if (bLocked) {
        images.Clear();
        // A locked size chosen earlier has to be set before loading; otherwise the size is taken
        // from the loaded images below.
        if (m_sizeImageLocked.cx > 0) images.SetImageSize(m_sizeImageLocked);
    }
    BOOL ok = images.Load(id, params.m_hInstImages, !bLocked);
    // The bar becomes locked only if the load worked, so after a failed first load it still uses
    // the shared sizes.
    if (ok && bLocked) {
        m_bLocked = TRUE;
        if (m_sizeImageLocked.cx <= 0) m_sizeImageLocked = images.GetImageSize();
        if (m_sizeButtonLocked.cx <= 0) m_sizeButtonLocked = m_sizeImageLocked + CSize(7, 7);
    }
    if (GetSafeHwnd()) AdjustLayout();
    return ok;
}

// Stores the bar's own sizes, scaled by DPI unless bDontScale is set. GetButtonSize and
// GetImageSize ignore them while m_bLocked is FALSE.
void CBCGPToolBar::SetLockedSizes(SIZE sizeButton, SIZE sizeImage, BOOL bDontScale) {
    m_sizeButtonLocked = bDontScale ? CSize(sizeButton) : globalData.ScaleByDPI(CSize(sizeButton));
    m_sizeImageLocked = bDontScale ? CSize(sizeImage) : globalData.ScaleByDPI(CSize(sizeImage));
    m_ImagesLocked.SetImageSize(m_sizeImageLocked);
    if (GetSafeHwnd()) AdjustLayout();
}

// Changes the sizes shared by unlocked bars. No bar is laid out from here, so existing ones pick
// up the button size at their next layout.
void CBCGPToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    s_sizeButton = sizeButton;
    s_sizeImage = sizeImage;
    s_Images.SetImageSize(sizeImage);
}

void CBCGPToolBar::CleanUpLockedImages() { m_ImagesLocked.Clear(); }

CSize CBCGPToolBar::GetButtonSize() const { return m_bLocked && m_sizeButtonLocked.cx > 0 ? m_sizeButtonLocked : s_sizeButton; }

CSize CBCGPToolBar::GetImageSize() const { return m_bLocked && m_sizeImageLocked.cx > 0 ? m_sizeImageLocked : s_sizeImage; }

// ---- layout ----------------------------------------------------------------------------------------------

BOOL CBCGPToolBar::IsHorizontal() const { return !(m_dwBarStyle & CBRS_ORIENT_VERT) || (m_dwBarStyle & CBRS_ORIENT_HORZ); }

int CBCGPToolBar::GetRowHeight() const { return GetButtonSize().cy; }

int CBCGPToolBar::GetColumnWidth() const { return GetButtonSize().cx; }

// Works in two passes, since a button's rectangle depends on the largest one. The first pass
// measures each button, the second places them side by side or one below the other, all with the
// same height in a row or the same width in a column. Hidden buttons measure 0 by 0 and take no
// room along the bar.
void CBCGPToolBar::RecalcButtonRects() {
    HDC hdc = ::GetDC(m_hWnd);
    // The measuring font must be the one OnPaint selects, or texts would not fit their rectangles.
    HGDIOBJ old = ::SelectObject(hdc, globalData.fontRegular.GetSafeHandle());
    CDC* pDC = CDC::FromHandle(hdc);
    BOOL bHorz = IsHorizontal();
    // The start leaves 8 pixels for a gripper, otherwise 2. Two 23 pixel wide buttons behind a
    // gripper get x 8 to 31 and 31 to 54. CalcFixedLayout adds up the same margins, so the two
    // must change together.
    int x = (m_dwBarStyle & CBRS_GRIPPER) ? 8 : 2, y = 1;
    if (!bHorz) {
        x = 1;
        y = (m_dwBarStyle & CBRS_GRIPPER) ? 8 : 2;
    }
    CSize sizeDefault(GetColumnWidth(), GetRowHeight());
    int rowHeight = sizeDefault.cy;
    std::vector<CSize> sizes;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos;) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        CSize s = p->IsVisible() ? CSize(p->OnCalculateSize(pDC, sizeDefault, bHorz)) : CSize(0, 0);
        sizes.push_back(s);
        if (bHorz) rowHeight = std::max(rowHeight, (int)s.cy);
    }
    int colWidth = sizeDefault.cx;
    if (!bHorz)
        for (auto& s : sizes) colWidth = std::max(colWidth, (int)s.cx);
    size_t i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        CSize s = sizes[i];
        if (bHorz) {
            p->SetRect(CRect(x, y, x + s.cx, y + rowHeight));
            x += s.cx;
        } else {
            p->SetRect(CRect(x, y, x + colWidth, y + s.cy));
            y += s.cy;
        }
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
}

// Returns the size the bar wants without moving any button. The direction comes from bHorz and not
// from the bar's style, so a caller can ask for either one.
CSize CBCGPToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, globalData.fontRegular.GetSafeHandle());
    CDC* pDC = CDC::FromHandle(hdc);
    CSize sizeDefault(GetColumnWidth(), GetRowHeight());
    int total = 0, other = bHorz ? sizeDefault.cy : sizeDefault.cx;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos;) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (!p->IsVisible()) continue;
        CSize s = p->OnCalculateSize(pDC, sizeDefault, bHorz);
        total += bHorz ? s.cx : s.cy;
        other = std::max(other, bHorz ? (int)s.cy : (int)s.cx);
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    int grip = (m_dwBarStyle & CBRS_GRIPPER) ? 8 : 2;
    int borderA = ((m_dwBarStyle & CBRS_BORDER_TOP) ? 1 : 0) + ((m_dwBarStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
    // Two buttons of 23 by 22 with a gripper and no borders give 46 + 8 + 2 = 56 wide and 22 + 2 =
    // 24 high. The top and bottom borders add a pixel each to the height of a horizontal bar.
    CSize size = bHorz ? CSize(total + grip + 2, other + 2 + borderA) : CSize(other + 2, total + grip + 2);
    if (bStretch) {
        CWnd* pParent = GetParent();
        CRect rc(0, 0, 0, 0);
        if (pParent) pParent->GetClientRect(&rc);
        // Stretching only enlarges: a bar longer than the parent's client area keeps its length.
        if (bHorz) size.cx = std::max((int)size.cx, rc.Width());
        else size.cy = std::max((int)size.cy, rc.Height());
    }
    return size;
}

// Rectangles come before tooltips because UpdateTooltips copies them into the tooltip control.
// Before the window exists this does nothing, and the WM_SIZE handler catches up later.
void CBCGPToolBar::AdjustLayout() {
    if (!GetSafeHwnd()) return;
    RecalcButtonRects();
    UpdateTooltips();
    Invalidate();
}

void CBCGPToolBar::OnSize(UINT nType, int cx, int cy) {
    CBCGPWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

// ---- drawing ---------------------------------------------------------------------------------------------

BOOL CBCGPToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CBCGPToolBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz) {
    bcgp::VM()->OnDrawSeparator(pDC, this, rect, bHorz);
}

void CBCGPToolBar::DrawButton(CDC* pDC, CBCGPToolbarButton* pButton, int iIndex, BOOL bHighlight) {
    UNUSED(iIndex);
    if (pButton->IsSeparator()) {
        DrawSeparator(pDC, pButton->Rect(), IsHorizontal());
        return;
    }
    CBCGPToolBarImages* pImages = GetImages();
    CBCGPDrawState ds;
    // A bar without valid images still draws its buttons. EndDrawImage is called only if the
    // preparation succeeded, so the pair stays balanced.
    BOOL bPrepared = pImages->IsValid() && pImages->PrepareDrawImage(ds);
    pButton->OnDraw(pDC, pButton->Rect(), pImages, IsHorizontal(), FALSE, bHighlight, TRUE, TRUE);
    if (bPrepared) pImages->EndDrawImage(ds);
}

// Draws everything into a memory bitmap and copies it in one go. Together with OnEraseBkgnd, which
// erases nothing, this prevents flicker.
void CBCGPToolBar::OnPaint() {
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    HDC hdc = dcPaint.GetSafeHdc();
    HDC mem = ::CreateCompatibleDC(hdc);
    // An empty client area still gets a 1 by 1 bitmap, as a size of 0 would not give a usable one.
    HBITMAP hbm = ::CreateCompatibleBitmap(hdc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    HGDIOBJ oldBmp = ::SelectObject(mem, hbm);
    CDC* pDC = CDC::FromHandle(mem);
    bcgp::VM()->OnFillBarBackground(pDC, this, rc);
    if (m_dwBarStyle & CBRS_GRIPPER) {
        for (int y = rc.top + 4; y < rc.bottom - 4; y += 4) {
            RECT d = {3, y, 5, y + 2};
            bcgp::FillColor(mem, d, globalData.clrBarShadow);
        }
    }
    if (m_dwBarStyle & CBRS_BORDER_BOTTOM) bcgp::LineColor(mem, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, globalData.clrBarShadow);
    if (m_dwBarStyle & CBRS_BORDER_TOP) bcgp::LineColor(mem, rc.left, rc.top, rc.right, rc.top, globalData.clrBarShadow);
    HGDIOBJ oldFont = ::SelectObject(mem, globalData.fontRegular.GetSafeHandle());
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (!p->IsVisible()) continue;
        // The index may rest on a disabled button, because HitTest does not look at that style;
        // the highlight is held back here.
        DrawButton(pDC, p, i, i == m_iHighlighted && !(p->m_nStyle & TBBS_DISABLED));
    }
    ::SelectObject(mem, oldFont);
    ::BitBlt(hdc, 0, 0, rc.Width(), rc.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBmp);
    ::DeleteObject(hbm);
    ::DeleteDC(mem);
}

// ---- mouse and commands ----------------------------------------------------------------------------------

void CBCGPToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    int hit = HitTest(point);
    // The press belongs to the button it began on. Its pressed look goes when the pointer slides
    // off and returns when it comes back, and moves outside the window still arrive through the
    // capture.
    if (m_iPressed >= 0) {
        CBCGPToolbarButton* p = GetButton(m_iPressed);
        if (p) {
            UINT style = hit == m_iPressed ? (p->m_nStyle | TBBS_PRESSED) : (p->m_nStyle & ~TBBS_PRESSED);
            if (style != p->m_nStyle) {
                p->m_nStyle = style;
                InvalidateButton(m_iPressed);
            }
        }
    }
    if (hit != m_iHighlighted) {
        // Both the old and the new button need repainting, and an index of -1 is simply ignored.
        InvalidateButton(m_iHighlighted);
        m_iHighlighted = hit;
        InvalidateButton(m_iHighlighted);
    }
    // A leave request is good for one WM_MOUSELEAVE only, so it is made again on the first move
    // after each leave.
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&tme);
    }
    CBCGPWnd::OnMouseMove(nFlags, point);
}

LRESULT CBCGPToolBar::OnMouseLeave(WPARAM, LPARAM) {
    m_bTracking = FALSE;
    // During a press the highlight is left to OnMouseMove, which keeps receiving moves through the
    // capture.
    if (m_iHighlighted >= 0 && m_iPressed < 0) {
        InvalidateButton(m_iHighlighted);
        m_iHighlighted = -1;
    }
    return 0;
}

void CBCGPToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    int hit = HitTest(point);
    CBCGPToolbarButton* p = GetButton(hit);
    // Empty space and separators arrive here as a hit of -1, for which GetButton returns NULL.
    if (!p || (p->m_nStyle & TBBS_DISABLED)) {
        CBCGPWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // A menu button opens its popup at once.
    if (p->OnClick(this, FALSE)) return;
    // From here until release or cancel the bar holds the capture, so it sees the button-up even
    // outside its window.
    m_iPressed = hit;
    p->m_nStyle |= TBBS_PRESSED;
    InvalidateButton(hit);
    SetCapture();
}

void CBCGPToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_iPressed < 0) {
        CBCGPWnd::OnLButtonUp(nFlags, point);
        return;
    }
    int pressed = m_iPressed;
    // The index is cleared before ReleaseCapture, because that call sends WM_CAPTURECHANGED at
    // once and OnCaptureChanged would otherwise treat the press as cancelled.
    m_iPressed = -1;
    CBCGPToolbarButton* p = GetButton(pressed);
    if (p) p->m_nStyle &= ~TBBS_PRESSED;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    InvalidateButton(pressed);
    // The command fires only if the release is over the button that was pressed. It comes last
    // because its handler may change or delete the buttons.
    if (HitTest(point) == pressed && p && !(p->m_nStyle & TBBS_DISABLED)) OnClickButton(pressed);
}

void CBCGPToolBar::OnCancelMode() {
    CBCGPWnd::OnCancelMode();
    // The base handler may release the capture and so re-enter this method through
    // OnCaptureChanged. The press is therefore tested after that call, and a nested run leaves
    // nothing to do.
    if (m_iPressed >= 0) {
        CBCGPToolbarButton* p = GetButton(m_iPressed);
        if (p) p->m_nStyle &= ~TBBS_PRESSED;
        InvalidateButton(m_iPressed);
        m_iPressed = -1;
    }
}

void CBCGPToolBar::OnCaptureChanged(CWnd* pWnd) {
    // Losing the capture to another window ends the press without a command. Keeping it in this
    // window does not count as a loss.
    if (m_iPressed >= 0 && pWnd != this) OnCancelMode();
    CBCGPWnd::OnCaptureChanged(pWnd);
}

void CBCGPToolBar::OnClickButton(int iIndex) {
    CBCGPToolbarButton* p = GetButton(iIndex);
    if (!p || p->m_nID == 0) return;
    // A check box flips before the command is sent, so the owner's handler already sees the new
    // state. A later idle update may set it again.
    if (p->m_nStyle & TBBS_CHECKBOX) {
        p->m_nStyle ^= TBBS_CHECKED;
        InvalidateButton(iIndex);
    }
    CWnd* pOwner = GetOwner();
    // The message is sent, not posted, so the handler has finished on return. The button is not
    // touched afterwards, since the handler may have removed it.
    if (pOwner) pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(p->m_nID, BN_CLICKED), (LPARAM)m_hWnd);
}

namespace {
// Passes the results of MFC's update handlers to one button, chosen by m_nIndex. Each setter
// changes only its own style bits, so an idle update during a press keeps TBBS_PRESSED.
class CToolCmdUI : public CCmdUI {
public:
    CBCGPToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override {
        // Tells DoUpdate that a handler decided the state, so it does not enable or disable the
        // button itself.
        m_bEnableChanged = TRUE;
        UINT style = m_pBar->GetButtonStyle(m_nIndex) & ~TBBS_DISABLED;
        if (!bOn) style |= TBBS_DISABLED;
        m_pBar->SetButtonStyle(m_nIndex, style);
    }
    void SetCheck(int nCheck) override {
        // Checked and indeterminate exclude each other, so both are cleared first: 0 leaves
        // neither, 1 sets the first and 2 the second.
        UINT style = m_pBar->GetButtonStyle(m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        else if (nCheck == 2) style |= TBBS_INDETERMINATE;
        m_pBar->SetButtonStyle(m_nIndex, style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Update handlers cannot change a button's text, which also serves as its tooltip.
    void SetText(LPCTSTR) override {}
};
} // namespace

void CBCGPToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // A frame window is a CCmdTarget through single inheritance (CFrameWnd : CWnd : CCmdTarget).
    CCmdTarget* pCmdTarget = reinterpret_cast<CCmdTarget*>(pTarget);
    if (!pCmdTarget) return;
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (int i = 0; i < GetCount(); ++i) {
        CBCGPToolbarButton* p = GetButton(i);
        // Separators and the ids 0 and -1 stand for no command, so no handler is asked about them.
        if (!p || p->IsSeparator() || p->m_nID == 0 || p->m_nID == (UINT)-1) continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = p->m_nID;
        state.DoUpdate(pCmdTarget, bDisableIfNoHndler);
    }
}

void CBCGPToolBar::UpdateCmdUIFromOwner(BOOL bDisableIfNoHndler) {
    CWnd* pOwner = GetOwner();
    // The owner need not be a frame window: OnUpdateCmdUI uses the pointer only as a command
    // target.
    if (pOwner) OnUpdateCmdUI(reinterpret_cast<CFrameWnd*>(pOwner), bDisableIfNoHndler);
}

LRESULT CBCGPToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // A hidden bar skips the round through the command handlers.
    if (IsWindowVisible()) UpdateCmdUIFromOwner((BOOL)wParam);
    return 0;
}

// ---- tooltips --------------------------------------------------------------------------------------------

void CBCGPToolBar::UpdateTooltips() {
    if (!GetSafeHwnd()) return;
    // Tooltips need both the bar's own switch and CBRS_TOOLTIPS; if either is off, an existing
    // tooltip window is destroyed.
    BOOL bWant = m_bShowTooltips && (m_dwBarStyle & CBRS_TOOLTIPS);
    if (!bWant) {
        if (m_hwndToolTip) ::DestroyWindow(m_hwndToolTip);
        m_hwndToolTip = NULL;
        return;
    }
    if (!m_hwndToolTip) {
        m_hwndToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, NULL,
                                          AfxGetInstanceHandle(), NULL);
        if (!m_hwndToolTip) return;
    }
    // Index 0 is read each time because the list shrinks with every deletion. The break prevents
    // an endless loop if a tool cannot be read.
    while (::SendMessageW(m_hwndToolTip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        TOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        if (!::SendMessageW(m_hwndToolTip, TTM_ENUMTOOLSW, 0, (LPARAM)&ti)) break;
        ::SendMessageW(m_hwndToolTip, TTM_DELTOOLW, 0, (LPARAM)&ti);
    }
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (p->IsSeparator()) continue;
        TOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        // The id is the list index plus one, and OnNotify subtracts it again. Separators are
        // counted but not added: a button, a separator and a button get the ids 1 and 3.
        ti.uId = (UINT_PTR)(i + 1);
        ti.rect = p->Rect();
        // The text is requested when the tip is about to show, so a changed button text needs no
        // new registration.
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(m_hwndToolTip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
    }
}

BOOL CBCGPToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* hdr = (NMHDR*)lParam;
    if (hdr && hdr->hwndFrom == m_hwndToolTip && hdr->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* di = (NMTTDISPINFOW*)lParam;
        CBCGPToolbarButton* p = GetButton((int)hdr->idFrom - 1);
        // The text is kept in a member because the tooltip control reads the pointer after this
        // method has returned; a local string would be gone by then.
        m_strTipText = p ? p->m_strText : CString();
        // Mnemonic markers are dropped, so "&Open" shows as "Open".
        m_strTipText.Remove(_T('&'));
        di->lpszText = (LPWSTR)(LPCWSTR)m_strTipText;
        di->hinst = NULL;
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CBCGPWnd::OnNotify(wParam, lParam, pResult);
}
