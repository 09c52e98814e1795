// CBCGPButton: an owner-drawn BUTTON that keeps its original push/check/radio behaviour.
#include "BCGPInternal.h"

// Turns a native button window into an owner-drawn one and keeps in fields what the native control
// then no longer tracks: its kind (push, check, radio), its check state, and hover and press. The
// kind is read from the window style before that style is replaced, at creation or at subclassing.
// Mouse, focus and check messages change the fields and usually invalidate; painting then runs
// from DrawItem through DoDrawItem to the background, border and content methods, which get most
// of their colours from the current visual manager. The popup variant at the end overrides just
// background and border.
IMPLEMENT_DYNCREATE(CBCGPButton, CButton)

BEGIN_MESSAGE_MAP(CBCGPButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BCM_GETIDEALSIZE, OnGetIdealSize)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

void CBCGPButton::ButtonImage::Clear() {
    // The bitmap belongs to this struct. Resetting the handle makes a second call harmless, and
    // zeroing the size matters because layout tests the width to decide whether there is an image.
    if (hbm) ::DeleteObject(hbm);
    hbm = NULL;
    size = CSize(0, 0);
}

// The value -1 in the three colour fields means "not set", which makes the drawing code ask the
// visual manager instead.
CBCGPButton::CBCGPButton()
    : m_nFlatStyle(BUTTONSTYLE_3D), m_bTransparent(FALSE), m_bDrawFocus(TRUE), m_bHighlightChecked(TRUE),
      m_bGrayDisabled(TRUE), m_bRightImage(FALSE), m_bTopImage(FALSE), m_bResponseOnButtonDown(FALSE),
      m_bVisualManagerStyle(TRUE), m_nAlignStyle(ALIGN_CENTER), m_bPushed(FALSE), m_bClickiedInside(FALSE),
      m_bHighlighted(FALSE), m_bCaptured(FALSE), m_bTracking(FALSE), m_bChecked(FALSE), m_bIndeterminate(FALSE),
      m_bCheckButton(FALSE), m_bRadioButton(FALSE), m_bAutoCheck(FALSE), m_bDefaultButton(FALSE), m_bPushLike(FALSE),
      m_bStyleInitialised(FALSE), m_hwndToolTip(NULL), m_hCursor(NULL), m_clrRegular((COLORREF)-1),
      m_clrHover((COLORREF)-1), m_clrFace((COLORREF)-1) {}

CBCGPButton::~CBCGPButton() {
    m_Image.Clear();
    m_ImageChecked.Clear();
    // The tooltip was created as a popup on behalf of this button, so Windows may already have
    // destroyed it along with its owner; IsWindow covers that case.
    if (m_hwndToolTip && ::IsWindow(m_hwndToolTip)) ::DestroyWindow(m_hwndToolTip);
}

// Derives the behaviour flags from a button style. Once they are set, a style that is already
// BS_OWNERDRAW is ignored: PreCreateWindow records the real kind and then replaces it, and
// PreSubclassWindow later sees just the replacement. Without the early return, a check box created
// from code would end up as a plain push button.
void CBCGPButton::InitStyle(DWORD dwStyle) {
    DWORD type = dwStyle & BS_TYPEMASK;
    if (type == BS_OWNERDRAW && m_bStyleInitialised) return;
    m_bStyleInitialised = TRUE;
    m_bPushLike = (dwStyle & BS_PUSHLIKE) != 0;
    // Push-like boxes are left out here so that DoDrawItem draws them as push buttons, while
    // m_bAutoCheck below still lets a BS_AUTOCHECKBOX one toggle on a click.
    m_bCheckButton = !m_bPushLike && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                      type == BS_AUTO3STATE);
    m_bRadioButton = !m_bPushLike && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
    m_bAutoCheck = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
    if (m_bPushLike && type == BS_AUTORADIOBUTTON) m_bRadioButton = FALSE;
    m_bDefaultButton = type == BS_DEFPUSHBUTTON;
}

BOOL CBCGPButton::PreCreateWindow(CREATESTRUCT& cs) {
    InitStyle(cs.style);
    // The type bits are one enumerated value, not separate flags, so they must be cleared before
    // BS_OWNERDRAW is put in.
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

// Runs for both created and subclassed windows. For a control from a dialog template this is the
// first sight of its style, so the conversion to owner-draw happens here.
void CBCGPButton::PreSubclassWindow() {
    DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    InitStyle(style);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
        // The check state has to be fetched before the style changes, because an owner-drawn
        // native button does not report one. MFC has not yet installed its window procedure at
        // this point, so the native control answers.
        m_bChecked = (::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0) & BST_CHECKED) != 0;
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((style & ~BS_TYPEMASK) | BS_OWNERDRAW));
    }
    CButton::PreSubclassWindow();
    // Text given before the window existed was just stored; the tooltip itself can be made now
    // that there is a handle.
    if (!m_strToolTip.IsEmpty()) SetTooltip(CString(m_strToolTip));
}

// MFC reflects the parent's WM_COMMAND to the control before it looks for the parent's handler, so
// a BN_CLICKED handler in the dialog already sees the new check state. The native control no
// longer toggles by itself once it is owner-drawn.
BOOL CBCGPButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_bAutoCheck) {
        if (m_bRadioButton) {
            // A radio button never clears itself on a click; just a click on another button of its
            // group does that.
            m_bChecked = TRUE;
            UncheckRadioSiblings();
        } else {
            m_bChecked = !m_bChecked;
        }
        Invalidate();
        OnAfterCheck();
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CBCGPButton::UncheckRadioSiblings() {
    CWnd* pParent = GetParent();
    if (!pParent) return;
    // The group runs from the previous WS_GROUP control to the next one.
    HWND hFirst = m_hWnd;
    // Walks back to the group's first control, starting with this button, which may carry WS_GROUP
    // itself. With siblings A (WS_GROUP), B, C, D (WS_GROUP), a click on C stops at A, and the
    // forward loop then visits A, B and C and ends at D. If no sibling before it has the style,
    // the group starts at the first one.
    for (HWND h = m_hWnd; h; h = ::GetWindow(h, GW_HWNDPREV)) {
        hFirst = h;
        if (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP) break;
    }
    for (HWND h = hFirst; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h != hFirst && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
        if (h == m_hWnd) continue;
        // The permanent map yields just windows that have a lasting MFC object, so the cast tells
        // the toolkit's buttons from plain native ones.
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        CBCGPButton* pBtn = pWnd ? DYNAMIC_DOWNCAST(CBCGPButton, pWnd) : NULL;
        // The field is cleared directly, so no OnAfterCheck call follows for the button that loses
        // its mark.
        if (pBtn && pBtn->m_bRadioButton && pBtn->m_bChecked) {
            pBtn->m_bChecked = FALSE;
            pBtn->Invalidate();
        } else if (!pBtn) {
            wchar_t cls[16] = {};
            ::GetClassNameW(h, cls, 16);
            // The type bits mean button kinds just for the Button class; other classes use the
            // same bits for their own styles, hence the class name test next to it.
            DWORD type = (DWORD)::GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
            if (_wcsicmp(cls, L"Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
                ::SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// ---- images ----------------------------------------------------------------------------------------------

void CBCGPButton::SetImageInternal(ImageSet& set, HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot,
                                   BOOL bMap3dColors, HBITMAP hBitmapDisabled) {
    // The old images go first, so a NULL handle leaves its slot empty instead of keeping the
    // earlier picture.
    set.Clear();
    auto take = [&](ButtonImage& img, HBITMAP h) {
        if (!h) return;
        // The button keeps its own converted copy. The caller's bitmap stays the caller's unless
        // bAutoDestroy is set, in which case it is deleted once the copy is made.
        img.hbm = bcgp::ToDib32(h, bMap3dColors);
        img.size = bcgp::BitmapSize(img.hbm);
        if (bAutoDestroy) ::DeleteObject(h);
    };
    take(set.normal, hBitmap);
    take(set.hot, hBitmapHot);
    take(set.disabled, hBitmapDisabled);
    if (GetSafeHwnd()) Invalidate();
}

void CBCGPButton::SetIconInternal(ImageSet& set, HICON hIcon, BOOL bAutoDestroy, HICON hIconHot, HICON hIconDisabled) {
    set.Clear();
    // Same ownership rule as for bitmaps: the icon is converted to a DIB and destroyed just on
    // request.
    auto take = [&](ButtonImage& img, HICON h) {
        if (!h) return;
        img.hbm = bcgp::IconToDib32(h, &img.size);
        if (bAutoDestroy) ::DestroyIcon(h);
    };
    take(set.normal, hIcon);
    take(set.hot, hIconHot);
    take(set.disabled, hIconDisabled);
    if (GetSafeHwnd()) Invalidate();
}

namespace {
// Tries the id as a PNG resource first and then as a bitmap resource. The caller owns the result;
// id 0 means no image and gives NULL.
HBITMAP LoadButtonBitmap(UINT id) {
    if (id == 0) return NULL;
    CPngImage png;
    if (png.Load(id)) return (HBITMAP)png.Detach();
    HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP);
    return h ? (HBITMAP)::LoadImageW(h, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : NULL;
}
} // namespace

void CBCGPButton::SetImage(HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot, BOOL bMap3dColors,
                           HBITMAP hBitmapDisabled) {
    SetImageInternal(m_Image, hBitmap, bAutoDestroy, hBitmapHot, bMap3dColors, hBitmapDisabled);
}
void CBCGPButton::SetImage(HICON hIcon, BOOL bAutoDestroy, HICON hIconHot, HICON hIconDisabled, BOOL) {
    SetIconInternal(m_Image, hIcon, bAutoDestroy, hIconHot, hIconDisabled);
}
void CBCGPButton::SetImage(UINT uiBmpResId, UINT uiBmpHotResId, UINT uiBmpDsblResID) {
    // The bitmaps were loaded just for this call, so TRUE is passed to have them deleted after
    // conversion.
    SetImageInternal(m_Image, LoadButtonBitmap(uiBmpResId), TRUE, LoadButtonBitmap(uiBmpHotResId), TRUE,
                     LoadButtonBitmap(uiBmpDsblResID));
}
void CBCGPButton::SetCheckedImage(HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot, BOOL bMap3dColors,
                                  HBITMAP hBitmapDisabled) {
    SetImageInternal(m_ImageChecked, hBitmap, bAutoDestroy, hBitmapHot, bMap3dColors, hBitmapDisabled);
}
void CBCGPButton::SetCheckedImage(HICON hIcon, BOOL bAutoDestroy, HICON hIconHot, HICON hIconDisabled, BOOL) {
    SetIconInternal(m_ImageChecked, hIcon, bAutoDestroy, hIconHot, hIconDisabled);
}
void CBCGPButton::SetCheckedImage(UINT uiBmpResId, UINT uiBmpHotResId, UINT uiBmpDsblResID) {
    SetImageInternal(m_ImageChecked, LoadButtonBitmap(uiBmpResId), TRUE, LoadButtonBitmap(uiBmpHotResId), TRUE,
                     LoadButtonBitmap(uiBmpDsblResID));
}
void CBCGPButton::ClearImages(BOOL bChecked) {
    (bChecked ? m_ImageChecked : m_Image).Clear();
    if (GetSafeHwnd()) Invalidate();
}
BOOL CBCGPButton::HasImage(BOOL bChecked) const { return (bChecked ? m_ImageChecked : m_Image).normal.hbm != NULL; }

// Falls back to the regular image when there is no checked one. DrawButtonImage chooses its set by
// the same rule; the two must agree, or the space reserved would not fit the picture drawn.
CSize CBCGPButton::GetImageSize(BOOL bChecked) const {
    const ImageSet& set = (bChecked && m_ImageChecked.normal.hbm) ? m_ImageChecked : m_Image;
    return set.normal.size;
}

// ---- tooltip, cursor, colours ----------------------------------------------------------------------------

void CBCGPButton::SetTooltip(LPCTSTR lpszToolTipText) {
    m_strToolTip = lpszToolTipText ? lpszToolTipText : _T("");
    if (!GetSafeHwnd()) return;
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // The tooltip control identifies a tool by this window together with uId, so adding and later
    // updating must fill both in the same way.
    ti.hwnd = ::GetParent(m_hWnd);
    ti.uId = (UINT_PTR)m_hWnd;
    ti.lpszText = (LPWSTR)(LPCWSTR)m_strToolTip;
    if (m_hwndToolTip == NULL) {
        // No tooltip window is made for empty text. If one exists already, it gets the empty text
        // instead, and then shows nothing.
        if (m_strToolTip.IsEmpty()) return;
        m_hwndToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, NULL,
                                          AfxGetInstanceHandle(), NULL);
        if (!m_hwndToolTip) return;
        ::SendMessageW(m_hwndToolTip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
    } else {
        ::SendMessageW(m_hwndToolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
    }
}

void CBCGPButton::SetMouseCursorHand() { m_hCursor = ::LoadCursorW(NULL, IDC_HAND); }

void CBCGPButton::SetFaceColor(COLORREF crFace, BOOL bRedraw) {
    m_clrFace = crFace;
    if (bRedraw && GetSafeHwnd()) Invalidate();
}

CString CBCGPButton::GetButtonText() const {
    CString s;
    if (m_hWnd) {
        int n = ::GetWindowTextLengthW(m_hWnd);
        // One extra character leaves room for the terminating null.
        std::wstring buf((size_t)n + 1, L'\0');
        ::GetWindowTextW(m_hWnd, &buf[0], n + 1);
        s = buf.c_str();
    }
    return s;
}

// ---- drawing ---------------------------------------------------------------------------------------------

void CBCGPButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // Paints into an off-screen bitmap and copies it over in one step, so the background is never
    // visible before the content. The viewport origin is shifted so that drawing code can keep
    // using the item's own coordinates: with rc.left at 10, x = 10 lands on bitmap column 0. The
    // shift is undone before the copy, which reads from 0, 0.
    CRect rc = lpDIS->rcItem;
    HDC hdc = lpDIS->hDC;
    HDC mem = ::CreateCompatibleDC(hdc);
    // The bitmap is kept at least one pixel in each direction, even for an empty item rectangle.
    HBITMAP hbm = ::CreateCompatibleBitmap(hdc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    HGDIOBJ old = ::SelectObject(mem, hbm);
    ::SetViewportOrgEx(mem, -rc.left, -rc.top, NULL);
    CDC dc;
    dc.Attach(mem);
    UINT state = lpDIS->itemState;
    if (!IsWindowEnabled()) state |= ODS_DISABLED;
    DoDrawItem(&dc, rc, state);
    // The wrapper has to let go of the DC here, or its destructor would delete it as well as the
    // DeleteDC below.
    dc.Detach();
    ::SetViewportOrgEx(mem, 0, 0, NULL);
    ::BitBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(hbm);
    ::DeleteDC(mem);
}

// Sets up font and text mode, then draws in layers: background, border, content, focus. Later
// layers rely on the earlier ones, and the old font is put back on both ways out.
void CBCGPButton::DoDrawItem(CDC* pDC, CRect rectClient, UINT itemState) {
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), bcgp::WindowFont(m_hWnd));
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    OnFillBackground(pDC, rectClient);
    if (m_bCheckButton || m_bRadioButton) {
        OnDrawCheckBoxLook(pDC, rectClient, itemState);
        ::SelectObject(pDC->GetSafeHdc(), oldFont);
        return;
    }
    UINT state = itemState;
    // A checked button is drawn as if held down, unless m_bHighlightChecked is off.
    if (m_bChecked && m_bHighlightChecked) state |= ODS_SELECTED;
    if (m_bPushed && m_bClickiedInside) state |= ODS_SELECTED;
    BOOL bActive = m_bHighlighted || (state & ODS_SELECTED) || m_bChecked;
    CRect rect = rectClient;
    // A flat button gets its border just while hovered, pressed or checked. The border method
    // takes rect by reference and may shrink it, so the content must be laid out afterwards.
    if (m_nFlatStyle == BUTTONSTYLE_3D || m_nFlatStyle == BUTTONSTYLE_SEMIFLAT ||
        (m_nFlatStyle == BUTTONSTYLE_FLAT && bActive)) {
        OnDrawBorder(pDC, rect, state);
    } else {
        rect.DeflateRect(1, 1);
    }
    OnDraw(pDC, rect, state);
    // The focus rectangle is based on the full client area, not on the rectangle the border may
    // have reduced.
    if ((itemState & ODS_FOCUS) && m_bDrawFocus && !(itemState & ODS_NOFOCUSRECT)) OnDrawFocusRect(pDC, rectClient);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

// The first match wins: the parent's background, the button's own face colour, the dialog colour
// for boxes and borderless buttons, and last the visual manager's button interior.
void CBCGPButton::OnFillBackground(CDC* pDC, const CRect& rectClient) {
    if (m_bTransparent) {
        // If the parent's background could not be drawn, the plain dialog colour stands in for it.
        if (!globalData.DrawParentBackground(this, pDC, (LPRECT)&rectClient))
            bcgp::FillColor(pDC->GetSafeHdc(), rectClient, bcgp::VM()->GetDlgBackColor());
        return;
    }
    if (m_clrFace != (COLORREF)-1) {
        bcgp::FillColor(pDC->GetSafeHdc(), rectClient, m_clrFace);
        return;
    }
    if (m_bCheckButton || m_bRadioButton || m_nFlatStyle == BUTTONSTYLE_NOBORDERS) {
        bcgp::FillColor(pDC->GetSafeHdc(), rectClient, bcgp::VM()->GetDlgBackColor());
        return;
    }
    UINT state = IsWindowEnabled() ? 0 : ODS_DISABLED;
    if (m_bChecked && m_bHighlightChecked) state |= ODS_SELECTED;
    bcgp::VM()->OnFillButtonInterior(pDC, this, rectClient, state);
}

void CBCGPButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) {
    bcgp::VM()->OnDrawButtonBorder(pDC, this, rectClient, uiState);
}

void CBCGPButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) {
    bcgp::VM()->OnDrawButtonFocusRect(pDC, this, rectClient);
}

void CBCGPButton::DrawButtonImage(CDC* pDC, const CRect& rectImage, UINT uiState) {
    BOOL bDisabled = (uiState & ODS_DISABLED) != 0;
    const ImageSet& set = (m_bChecked && m_ImageChecked.normal.hbm) ? m_ImageChecked : m_Image;
    const ButtonImage* img = &set.normal;
    BOOL bGray = FALSE;
    // A disabled button uses its own disabled picture unaltered if it has one; otherwise the
    // normal picture is greyed, if m_bGrayDisabled allows it. The hot picture is considered just
    // for enabled buttons.
    if (bDisabled) {
        if (set.disabled.hbm) img = &set.disabled;
        else bGray = m_bGrayDisabled;
    } else if (m_bHighlighted && set.hot.hbm) {
        img = &set.hot;
    }
    if (!img->hbm) return;
    bcgp::DrawDib32(pDC->GetSafeHdc(), rectImage.left, rectImage.top, img->hbm, 0, 0, img->size.cx, img->size.cy, bGray,
                    255);
}

void CBCGPButton::OnDrawText(CDC* pDC, const CRect& rect, const CString& strText, UINT uiDTFlags, UINT uiState) {
    COLORREF clr;
    BOOL bDisabled = (uiState & ODS_DISABLED) != 0;
    // The hover colour comes before the regular one, and a disabled button ignores both in favour
    // of the visual manager's colour.
    if (!bDisabled && m_bHighlighted && m_clrHover != (COLORREF)-1) clr = m_clrHover;
    else if (!bDisabled && m_clrRegular != (COLORREF)-1) clr = m_clrRegular;
    else clr = bcgp::VM()->GetButtonTextColor(this, bDisabled);
    ::SetTextColor(pDC->GetSafeHdc(), clr);
    CRect r = rect;
    ::DrawTextW(pDC->GetSafeHdc(), strText, -1, &r, uiDTFlags);
}

// Measures image and text, places them as one block and draws them. SizeToContent repeats the same
// gap, so a change to the spacing here needs one there too.
void CBCGPButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
    CString strText = GetButtonText();
    CSize sizeImage = GetImageSize(m_bChecked);
    CRect rc = rect;
    // A pressed 3D button shifts its content by one pixel right and down; the other styles do not
    // move.
    if ((uiState & ODS_SELECTED) && m_nFlatStyle == BUTTONSTYLE_3D) rc.OffsetRect(1, 1);
    CSize sizeText(0, 0);
    if (!strText.IsEmpty()) {
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(pDC->GetSafeHdc(), strText, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        sizeText = CSize(r.right, r.bottom);
    }
    const int gap = (sizeImage.cx > 0 && sizeText.cx > 0) ? 4 : 0;
    CRect rectImage, rectText;
    if (m_bTopImage) {
        int total = sizeImage.cy + gap + sizeText.cy;
        // For a height of 60, an image 32 high and text 16 high, the total is 32 + 4 + 16 = 52, so
        // the image starts at 4 and the text runs from 40 to 56.
        int y = rc.top + (rc.Height() - total) / 2;
        rectImage = CRect(CPoint(rc.left + (rc.Width() - sizeImage.cx) / 2, y), sizeImage);
        rectText = CRect(rc.left, y + sizeImage.cy + gap, rc.right, y + total);
        DrawButtonImage(pDC, rectImage, uiState);
        if (!strText.IsEmpty()) OnDrawText(pDC, rectText, strText, DT_CENTER | DT_SINGLELINE | DT_VCENTER, uiState);
        return;
    }
    int total = sizeImage.cx + gap + sizeText.cx;
    int x = rc.left + 3;
    // In a width of 100 with an image of 16 and text of 40, the total is 60, so x is 20 and the
    // text begins at 40. When the block is nearly as wide as the button, the margin stays at 3
    // instead of shrinking to nothing or going negative.
    if (m_nAlignStyle == ALIGN_CENTER) x = rc.left + std::max(3, (rc.Width() - total) / 2);
    else if (m_nAlignStyle == ALIGN_RIGHT) x = rc.right - 3 - total;
    int yImage = rc.top + (rc.Height() - sizeImage.cy) / 2;
    if (m_bRightImage) {
        rectText = CRect(x, rc.top, x + sizeText.cx, rc.bottom);
        rectImage = CRect(CPoint(x + sizeText.cx + gap, yImage), sizeImage);
    } else {
        rectImage = CRect(CPoint(x, yImage), sizeImage);
        // The text gets one pixel to spare but is cut off at the right edge when the button is too
        // narrow.
        rectText = CRect(x + sizeImage.cx + gap, rc.top, std::min((int)rc.right, x + total + 1), rc.bottom);
    }
    if (sizeImage.cx > 0) DrawButtonImage(pDC, rectImage, uiState);
    if (!strText.IsEmpty()) OnDrawText(pDC, rectText, strText, DT_LEFT | DT_SINGLELINE | DT_VCENTER, uiState);
}

// Draws box or circle, optional image and text from left to right. There is no border, and the
// focus rectangle surrounds just the text.
void CBCGPButton::OnDrawCheckBoxLook(CDC* pDC, const CRect& rect, UINT uiState) {
    BOOL bDisabled = (uiState & ODS_DISABLED) != 0;
    int box = globalData.ScaleByDPI(13);
    // The box is centred vertically: with a height of 20 and a box of 13 it starts 3 pixels down.
    CRect rectBox(CPoint(rect.left + 1, rect.top + (rect.Height() - box) / 2), CSize(box, box));
    BOOL bPressed = (uiState & ODS_SELECTED) != 0;
    if (m_bRadioButton)
        bcgp::VM()->OnDrawRadioButton(pDC, rectBox, m_bChecked, m_bHighlighted, !bDisabled, bPressed);
    else
        bcgp::VM()->OnDrawCheckBox(pDC, rectBox, m_bHighlighted, m_bChecked ? 1 : (m_bIndeterminate ? 2 : 0),
                                   !bDisabled, bPressed);
    CRect rectText = rect;
    rectText.left = rectBox.right + 4;
    CSize sizeImage = GetImageSize(m_bChecked);
    if (sizeImage.cx > 0) {
        CRect ri(CPoint(rectText.left, rect.top + (rect.Height() - sizeImage.cy) / 2), sizeImage);
        DrawButtonImage(pDC, ri, uiState);
        rectText.left += sizeImage.cx + 3;
    }
    CString strText = GetButtonText();
    COLORREF clr = m_clrRegular != (COLORREF)-1 && !bDisabled ? m_clrRegular
                   : bDisabled                                   ? globalData.clrGrayedText
                                                                 : bcgp::VM()->GetDlgTextColor(GetParent());
    ::SetTextColor(pDC->GetSafeHdc(), clr);
    RECT rt = rectText;
    ::DrawTextW(pDC->GetSafeHdc(), strText, -1, &rt, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if ((uiState & ODS_FOCUS) && m_bDrawFocus && !strText.IsEmpty()) {
        RECT rf = {0, 0, 0, 0};
        ::DrawTextW(pDC->GetSafeHdc(), strText, -1, &rf, DT_CALCRECT | DT_SINGLELINE);
        // With text 16 high in a row of 20, the focus rectangle runs from 1 to 19, one pixel
        // outside the text on each side.
        int h = rf.bottom;
        RECT f = {rectText.left - 1, rect.top + (rect.Height() - h) / 2 - 1, rectText.left + rf.right + 1,
                  rect.top + (rect.Height() + h) / 2 + 1};
        ::DrawFocusRect(pDC->GetSafeHdc(), &f);
    }
}

// Computes the size that fits text and image and, unless bCalcOnly is set, resizes the window
// without moving it. Measuring selects the window's font just as drawing does, since a different
// font would give a wrong width.
CSize CBCGPButton::SizeToContent(BOOL bCalcOnly) {
    CString strText = GetButtonText();
    CSize sizeText(0, 0);
    if (!strText.IsEmpty()) {
        HDC hdc = ::GetDC(m_hWnd);
        HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(hdc, strText, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(hdc, old);
        ::ReleaseDC(m_hWnd, hdc);
        sizeText = CSize(r.right, r.bottom);
    }
    CSize sizeImage = GetImageSize();
    CSize size;
    if (m_bCheckButton || m_bRadioButton) {
        int box = globalData.ScaleByDPI(13);
        // A box of 13 with text 40 wide gives 13 + 4 + 40 + 4 = 61. The text is drawn from 18 to
        // 58 and its focus rectangle ends at 59, so both fit.
        size.cx = box + 4 + (sizeImage.cx ? sizeImage.cx + 3 : 0) + sizeText.cx + 4;
        size.cy = std::max({(int)sizeText.cy, (int)sizeImage.cy, box}) + 4;
    } else if (m_bTopImage) {
        size.cx = std::max(sizeImage.cx, sizeText.cx) + 10;
        size.cy = sizeImage.cy + sizeText.cy + ((sizeImage.cy && sizeText.cy) ? 4 : 0) + 8;
    } else {
        const int gap = (sizeImage.cx > 0 && sizeText.cx > 0) ? 4 : 0;
        const int pad = m_nFlatStyle == BUTTONSTYLE_3D ? 10 : 6;
        // An image of 16 and text of 40 on a 3D button give 16 + 4 + 40 + 10 = 70.
        size.cx = sizeImage.cx + gap + sizeText.cx + pad;
        size.cy = std::max(sizeImage.cy, sizeText.cy) + 6;
    }
    if (!bCalcOnly && GetSafeHwnd()) SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

// ---- messages --------------------------------------------------------------------------------------------

void CBCGPButton::OnMouseMove(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    BOOL inside = rc.PtInRect(point);
    // While the button is held, the native control has the mouse captured, so moves outside arrive
    // as well. The button then looks released when the pointer is dragged off and pressed again
    // when it returns.
    if (m_bPushed) {
        if (m_bClickiedInside != inside) {
            m_bClickiedInside = inside;
            Invalidate();
        }
    }
    if (inside && !m_bHighlighted) {
        m_bHighlighted = TRUE;
        Invalidate();
    }
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        // Windows sends WM_MOUSELEAVE once per request, so tracking is asked for again after
        // OnMouseLeave has cleared the flag. A failed request leaves the flag at FALSE and is
        // retried on the next move.
        m_bTracking = ::TrackMouseEvent(&tme);
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CBCGPButton::OnMouseLeave(WPARAM, LPARAM) {
    m_bTracking = FALSE;
    if (m_bHighlighted) {
        m_bHighlighted = FALSE;
        Invalidate();
    }
    return Default();
}

void CBCGPButton::OnLButtonDown(UINT nFlags, CPoint point) {
    // The flags are set before the base class call, so that a repaint it triggers already shows
    // the button pressed.
    m_bPushed = TRUE;
    m_bClickiedInside = TRUE;
    CButton::OnLButtonDown(nFlags, point);
}

void CBCGPButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // The press ends before the base class handles the release, because that call sends BN_CLICKED
    // and may run a handler that repaints or destroys the button.
    m_bPushed = FALSE;
    m_bClickiedInside = FALSE;
    // The click may close the window that owns this button (a popup's link or close button): after it
    // only the handle is looked at.
    HWND hWnd = m_hWnd;
    CButton::OnLButtonUp(nFlags, point);
    if (::IsWindow(hWnd)) Invalidate();
}

// Also ends a press when another window takes the capture and no button-up message arrives here.
void CBCGPButton::OnCaptureChanged(CWnd* pWnd) {
    m_bPushed = FALSE;
    m_bClickiedInside = FALSE;
    CButton::OnCaptureChanged(pWnd);
}

// DrawItem covers the whole item area, so erasing first would just cause flicker.
BOOL CBCGPButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CBCGPButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    m_bPushed = FALSE;
    Invalidate();
}

BOOL CBCGPButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hCursor && nHitTest == HTCLIENT) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CBCGPButton::OnEnable(BOOL bEnable) {
    // A disabled window gets no more mouse input that could clear these flags, so they are dropped
    // here.
    if (!bEnable) m_bHighlighted = m_bPushed = FALSE;
    CButton::OnEnable(bEnable);
    Invalidate();
}

// The dialog manager learns the kind of control from this answer, which an owner-drawn style no
// longer shows. Radio buttons are reported as such for keyboard handling within the group, and
// just real push buttons take part in moving the default button.
UINT CBCGPButton::OnGetDlgCode() {
    if (m_bRadioButton) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (m_bCheckButton || m_bAutoCheck) return DLGC_BUTTON;
    return DLGC_BUTTON | (m_bDefaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// Answers from the fields, since the native owner-drawn control holds no check state. Checked
// takes precedence over indeterminate.
LRESULT CBCGPButton::OnGetCheck(WPARAM, LPARAM) {
    return m_bChecked ? BST_CHECKED : (m_bIndeterminate ? BST_INDETERMINATE : BST_UNCHECKED);
}

LRESULT CBCGPButton::OnSetCheck(WPARAM wParam, LPARAM) {
    BOOL bChecked = wParam == BST_CHECKED;
    BOOL bIndeterminate = wParam == BST_INDETERMINATE;
    // Repaints just on a real change. Setting the state this way does not call OnAfterCheck,
    // unlike a click.
    if (bChecked != m_bChecked || bIndeterminate != m_bIndeterminate) {
        m_bChecked = bChecked;
        m_bIndeterminate = bIndeterminate;
        Invalidate();
    }
    return 0;
}

LRESULT CBCGPButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
    // The dialog manager moves the default state with BM_SETSTYLE; the button stays owner-drawn.
    DWORD type = (DWORD)wParam & BS_TYPEMASK;
    if (type == BS_DEFPUSHBUTTON || type == BS_PUSHBUTTON) {
        // Boxes ignore the change of default state, so they keep their kind when the dialog
        // manager sends them a push button style.
        if (!m_bCheckButton && !m_bRadioButton && !m_bAutoCheck) m_bDefaultButton = type == BS_DEFPUSHBUTTON;
        wParam = (wParam & ~BS_TYPEMASK) | BS_OWNERDRAW;
    } else if (type != BS_OWNERDRAW) {
        m_bStyleInitialised = FALSE;
        // Any other type changes the kind for real: BS_AUTOCHECKBOX, for example, makes this a
        // self-toggling check box from now on, although the window itself still gets BS_OWNERDRAW.
        InitStyle((DWORD)wParam);
        wParam = (wParam & ~BS_TYPEMASK) | BS_OWNERDRAW;
    }
    // Passes the altered style to the native button procedure, bypassing this handler.
    LRESULT r = DefWindowProc(BM_SETSTYLE, wParam, lParam);
    Invalidate();
    return r;
}

LRESULT CBCGPButton::OnGetIdealSize(WPARAM, LPARAM lParam) {
    SIZE* pSize = (SIZE*)lParam;
    if (!pSize) return FALSE;
    // Measures just: the caller asked for a size, so the window must not be resized.
    CSize s = SizeToContent(TRUE);
    pSize->cx = s.cx;
    pSize->cy = s.cy;
    return TRUE;
}

LRESULT CBCGPButton::OnChangeVisualManager(WPARAM, LPARAM) {
    // Painting asks for the current visual manager anew each time, so a redraw is enough to take
    // on the new look.
    Invalidate();
    return 0;
}

// ---- CBCGPPopupWndButton ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPPopupWndButton, CBCGPButton)

CBCGPPopupWndButton::CBCGPPopupWndButton() {
    // The flat style makes DoDrawItem leave out the border while the button is idle.
    m_nFlatStyle = BUTTONSTYLE_FLAT;
    m_bDrawFocus = FALSE;
}

void CBCGPPopupWndButton::OnFillBackground(CDC* pDC, const CRect& rectClient) {
    bcgp::VM()->OnFillPopupWindowButton(pDC, rectClient, this);
}

void CBCGPPopupWndButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT) {
    // DoDrawItem also gets here for a checked flat button, which has no border of its own unless
    // it is hovered or pressed.
    if (IsHighlighted() || IsPressed()) bcgp::VM()->OnDrawPopupWindowButtonBorder(pDC, rectClient, this);
    // Shrinks by the same pixel that DoDrawItem takes off when it skips the border, so the content
    // stays put as the border comes and goes.
    rectClient.DeflateRect(1, 1);
}
