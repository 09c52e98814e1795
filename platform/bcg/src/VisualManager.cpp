// The light and the dark theme, and the colour helpers.
#include "BCGPInternal.h"
#include <cmath>

// Holds the colours and brushes of the current theme and paints buttons, edits, headers, toolbars
// and menus with them. One manager is installed at a time: GetInstance creates the light one on
// first use, and SetDefaultManager swaps in another, refreshes the global colours and then tells
// the windows of the process to repaint. The dark theme replaces the colour table and takes over
// the dialog frame, while most drawing code is shared and reads the member colours. Below the
// managers, CBCGPDrawManager does colour arithmetic and draws gradients, highlights and
// translucent fills on a device context.
IMPLEMENT_DYNCREATE(CBCGPVisualManager, CObject)
IMPLEMENT_DYNCREATE(CBCGPVisualManagerDark, CBCGPVisualManager)

CBCGPVisualManager* CBCGPVisualManager::s_pInstance = NULL;
// Goes up by one with each SetDefaultManager call, so a number noted earlier tells whether the
// theme has been set again since.
UINT CBCGPVisualManager::s_nGeneration = 1;

namespace {
// The last manager goes with the DLL.
struct InstanceCleanup {
    // Uses GetInstanceIfAny because GetInstance would create a manager just to delete it. The
    // manager's destructor resets s_pInstance.
    ~InstanceCleanup() {
        CBCGPVisualManager* p = CBCGPVisualManager::GetInstanceIfAny();
        delete p;
    }
} s_cleanup;
} // namespace

namespace bcgp {
// Opaque text output with an empty string fills the rectangle with the background colour, so no
// brush has to be created and freed. The previous background colour is put back for the caller.
void FillColor(HDC hdc, const RECT& rc, COLORREF clr) {
    COLORREF old = ::SetBkColor(hdc, clr);
    ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    ::SetBkColor(hdc, old);
}

// Draws four filled bars that lie inside the rectangle. For a rectangle from 0,0 to 10,8 and width
// 1, the bottom bar covers row 7 and the right bar column 9.
void FrameColor(HDC hdc, const RECT& rc, COLORREF clr, int width) {
    RECT r;
    r = {rc.left, rc.top, rc.right, rc.top + width};
    FillColor(hdc, r, clr);
    r = {rc.left, rc.bottom - width, rc.right, rc.bottom};
    FillColor(hdc, r, clr);
    r = {rc.left, rc.top, rc.left + width, rc.bottom};
    FillColor(hdc, r, clr);
    r = {rc.right - width, rc.top, rc.right, rc.bottom};
    FillColor(hdc, r, clr);
}

// LineTo leaves out the end point: a line from x 2 to x 5 paints pixels 2, 3 and 4. Callers can
// therefore pass the exclusive right or bottom edge of a rectangle as the end.
void LineColor(HDC hdc, int x1, int y1, int x2, int y2, COLORREF clr) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, clr);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, NULL);
    ::LineTo(hdc, x2, y2);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

// The font still belongs to the window or to globalData, so the caller must not delete it. A
// window that reports no font gets the regular one.
HFONT WindowFont(HWND hwnd) {
    HFONT hf = hwnd ? (HFONT)::SendMessageW(hwnd, WM_GETFONT, 0, 0) : NULL;
    return hf ? hf : (HFONT)globalData.fontRegular.GetSafeHandle();
}

// Starts with the window itself and climbs through its parents until one carries the property.
BOOL IsVisualManagerStyleParent(HWND hwnd) {
    for (HWND h = hwnd; h != NULL; h = ::GetParent(h)) {
        if (::GetPropW(h, L"BCGP_VMStyle")) return TRUE;
        // The climb ends at the first window that is not a child. For a popup GetParent returns
        // the owner, and a dialog must not take the style from the window that owns it.
        if (!(::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}
} // namespace bcgp

// ---- CBCGPVisualManager ----------------------------------------------------------------------------------

CBCGPVisualManager::CBCGPVisualManager() { CBCGPVisualManager::OnUpdateSystemColors(); }

CBCGPVisualManager::~CBCGPVisualManager() {
    // During a theme switch the new manager is already installed when the old one is deleted, so
    // the pointer is cleared only if it still refers to this object.
    if (s_pInstance == this) s_pInstance = NULL;
}

CBCGPVisualManager* CBCGPVisualManager::GetInstance() {
    if (s_pInstance == NULL) {
        s_pInstance = new CBCGPVisualManager;
        s_pInstance->OnUpdateSystemColors();
        // s_pInstance is set before this refresh, so a call to GetInstance made during it finds
        // this manager and does not create a second one.
        globalData.UpdateSysColors();
    }
    return s_pInstance;
}

// Detaches the manager before deleting it, so nothing can reach it half destroyed. The next
// GetInstance call creates a light manager again.
void CBCGPVisualManager::DestroyInstance(BOOL bAutoDestroyOnly) {
    UNUSED(bAutoDestroyOnly);
    CBCGPVisualManager* p = s_pInstance;
    s_pInstance = NULL;
    delete p;
    globalData.UpdateSysColors();
}

namespace {
// EnumWindows lists the windows of the whole desktop, so those of other processes are filtered
// out. Returning TRUE keeps the enumeration going.
BOOL CALLBACK NotifyTopLevel(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid == ::GetCurrentProcessId()) ::SendMessageW(hwnd, BCGM_CHANGEVISUALMANAGER, 0, 0);
    return TRUE;
}
BOOL CALLBACK RedrawTopLevel(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    // Hidden windows are skipped, as they paint with the new colours when they are shown.
    // RDW_FRAME makes the borders and captions repaint too.
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(hwnd))
        ::RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}
} // namespace

// Installs a manager of the given class. NULL, a class not derived from CBCGPVisualManager, or one
// that cannot be created gives the light theme, so there is a manager in any case.
void CBCGPVisualManager::SetDefaultManager(CRuntimeClass* pRTI) {
    CBCGPVisualManager* pNew = NULL;
    if (pRTI != NULL && pRTI->IsDerivedFrom(RUNTIME_CLASS(CBCGPVisualManager))) {
        pNew = DYNAMIC_DOWNCAST(CBCGPVisualManager, pRTI->CreateObject());
    }
    if (pNew == NULL) pNew = new CBCGPVisualManager;
    CBCGPVisualManager* pOld = s_pInstance;
    // The switch comes before the delete, so s_pInstance does not point to a deleted manager and
    // the old destructor leaves it alone.
    s_pInstance = pNew;
    delete pOld;
    s_pInstance = pNew;
    // From here the order matters: colours, global colours, generation and scroll bars must be up
    // to date before the windows are notified, because their handlers may read them at once.
    pNew->OnUpdateSystemColors();
    globalData.UpdateSysColors();
    ++s_nGeneration;
    bcgp::UpdateScrollBarSkin();
    ::EnumWindows(NotifyTopLevel, 0);
    RedrawAll();
}

namespace {
BOOL CALLBACK NotifyChild(HWND hwnd, LPARAM) {
    ::SendMessageW(hwnd, BCGM_CHANGEVISUALMANAGER, 0, 0);
    return TRUE;
}
} // namespace

// EnumChildWindows already reaches grandchildren and deeper, so child windows are refused here. If
// they passed the message on as well, deep controls would receive it many times.
void CBCGPVisualManager::NotifyDescendants(HWND hwndTop) {
    if (hwndTop && !(::GetWindowLongW(hwndTop, GWL_STYLE) & WS_CHILD)) ::EnumChildWindows(hwndTop, NotifyChild, 0);
}

void CBCGPVisualManager::RedrawAll() { ::EnumWindows(RedrawTopLevel, 0); }

// The light theme takes window, dialog, selection and bar colours from the system and uses fixed
// values for the rest. It must run again when the system colours change.
void CBCGPVisualManager::OnUpdateSystemColors() {
    m_clrWindow = ::GetSysColor(COLOR_WINDOW);
    m_clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrDlgBack = ::GetSysColor(COLOR_BTNFACE);
    m_clrDlgText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    // A selection without focus is 35% highlight and 65% window colour. A highlight channel of 0
    // on a window channel of 255 gives 166.
    m_clrHighlightNoFocus = CBCGPDrawManager::MixColors(m_clrHighlight, m_clrWindow, 0.35);
    m_clrButtonFace = RGB(225, 225, 225);
    m_clrButtonHot = RGB(229, 241, 251);
    m_clrButtonPressed = RGB(204, 228, 247);
    m_clrButtonBorder = RGB(173, 173, 173);
    m_clrButtonText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrEditBorder = RGB(122, 122, 122);
    m_clrEditBorderFocus = RGB(0, 120, 215);
    m_clrLink = RGB(0, 102, 204);
    m_clrLinkHot = RGB(0, 51, 153);
    m_clrHeader = RGB(255, 255, 255);
    m_clrHeaderText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrBarFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrBarText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrMenuBack = RGB(242, 242, 242);
    m_clrMenuHighlight = RGB(204, 232, 255);
    m_clrMenuBorder = RGB(204, 204, 204);
    m_clrProgress = RGB(6, 176, 37);
    // Comes last because the brushes are made from the colours set above.
    RebuildBrushes();
}

// The light theme leaves globalData as it is; the dark theme overrides this to replace its
// colours.
void CBCGPVisualManager::AdaptGlobalColors() {}

// The old GDI brush must be deleted before a CBrush can take a new one. References handed out by
// the brush getters stay good, but a raw HBRUSH taken from them earlier does not.
void CBCGPVisualManager::RebuildBrushes() {
    m_brWindow.DeleteObject();
    m_brWindow.CreateSolidBrush(m_clrWindow);
    m_brDlgBack.DeleteObject();
    m_brDlgBack.CreateSolidBrush(m_clrDlgBack);
}

CBrush& CBCGPVisualManager::GetBackgroundBrush(CWnd*) { return m_brWindow; }

// The manager keeps ownership of the brush, so callers must not delete it.
CBrush& CBCGPVisualManager::GetDlgBackBrush(CWnd*) { return m_brDlgBack; }

void CBCGPVisualManager::OnFillDialog(CDC* pDC, CWnd* pDlg, CRect rect) {
    ::FillRect(pDC->GetSafeHdc(), &rect, (HBRUSH)GetDlgBackBrush(pDlg).GetSafeHandle());
}

// FALSE says that nothing was painted, which leaves the frame to the normal drawing; the dark
// theme returns TRUE.
BOOL CBCGPVisualManager::OnNcPaintDialog(CDC*, CWnd*, CRect, CRect, BOOL) { return FALSE; }

COLORREF CBCGPVisualManager::GetHighlightFillColor(BOOL bFocused) const {
    return bFocused ? m_clrHighlight : m_clrHighlightNoFocus;
}

// The fill for a selection without focus is pale, so the normal window text colour is used on it
// and not the highlight text colour.
COLORREF CBCGPVisualManager::GetHighlightTextColor(BOOL bFocused) const {
    return bFocused ? m_clrHighlightText : m_clrWindowText;
}

COLORREF CBCGPVisualManager::GetHighlightFillColor(CWnd* pWnd, BOOL bFocused, BOOL bDisabled) const {
    UNUSED(pWnd);
    // A value of -1 stands for no colour: the light theme leaves the choice to the caller. In the
    // dark theme a disabled control gets the same colour as one without focus.
    if (!IsDarkTheme()) return (COLORREF)-1;
    return GetHighlightFillColor(bFocused && !bDisabled);
}

COLORREF CBCGPVisualManager::GetHighlightTextColor(CWnd* pWnd, BOOL bFocused, BOOL bDisabled) const {
    UNUSED(pWnd);
    if (!IsDarkTheme()) return (COLORREF)-1;
    return GetHighlightTextColor(bFocused && !bDisabled);
}

// Fills the row and returns the text colour that goes with the fill. Highlighted and selected rows
// look alike and use the focused colours, whether or not the window has the focus.
COLORREF CBCGPVisualManager::OnFillListBoxItem(CDC* pDC, CWnd* pWnd, int nItem, CRect rect, BOOL bIsHighlighted,
                                               BOOL bIsSelected) {
    UNUSED(pWnd);
    UNUSED(nItem);
    if (bIsHighlighted || bIsSelected) {
        bcgp::FillColor(pDC->GetSafeHdc(), rect, GetHighlightFillColor(TRUE));
        return GetHighlightTextColor(TRUE);
    }
    bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrWindow);
    return m_clrWindowText;
}

COLORREF CBCGPVisualManager::GetLinkColor(BOOL bHot) const { return bHot ? m_clrLinkHot : m_clrLink; }

// Pressed beats hot, and a disabled button does not turn hot. A flat button at rest takes the
// dialog colour and so blends into its surroundings. A null button gets the plain face.
void CBCGPVisualManager::OnFillButtonInterior(CDC* pDC, CBCGPButton* pButton, CRect rect, UINT uiState) {
    COLORREF clr = m_clrButtonFace;
    BOOL bFlat = pButton != NULL && pButton->m_nFlatStyle != CBCGPButton::BUTTONSTYLE_3D;
    if (bFlat) clr = m_clrDlgBack;
    if (pButton != NULL && (pButton->IsPressed() || (uiState & ODS_SELECTED))) clr = m_clrButtonPressed;
    else if (pButton != NULL && pButton->IsHighlighted() && !(uiState & ODS_DISABLED)) clr = m_clrButtonHot;
    bcgp::FillColor(pDC->GetSafeHdc(), rect, clr);
}

void CBCGPVisualManager::OnDrawButtonBorder(CDC* pDC, CBCGPButton* pButton, CRect& rect, UINT uiState) {
    COLORREF clr = m_clrButtonBorder;
    if (pButton != NULL && (pButton->IsHighlighted() || pButton->IsPressed() || (uiState & ODS_FOCUS)))
        clr = m_clrEditBorderFocus;
    // Tested last, so a disabled button gets the faded border even if it has the focus. With a
    // dialog channel of 240, the border channel 173 fades to 207.
    if (uiState & ODS_DISABLED) clr = CBCGPDrawManager::MixColors(m_clrButtonBorder, m_clrDlgBack, 0.5);
    bcgp::FrameColor(pDC->GetSafeHdc(), rect, clr);
    // The rectangle is passed by reference, so the caller gets back the area inside the border.
    rect.DeflateRect(1, 1);
}

void CBCGPVisualManager::OnDrawButtonFocusRect(CDC* pDC, CBCGPButton*, CRect rect) {
    rect.DeflateRect(2, 2);
    // The dots of DrawFocusRect depend on the text and background colours of the device context,
    // so both are set for the call and restored. The function draws with XOR, and a second call on
    // the same rectangle erases the first.
    COLORREF oldText = ::SetTextColor(pDC->GetSafeHdc(), m_clrDlgText);
    COLORREF oldBk = ::SetBkColor(pDC->GetSafeHdc(), m_clrDlgBack);
    ::DrawFocusRect(pDC->GetSafeHdc(), &rect);
    ::SetTextColor(pDC->GetSafeHdc(), oldText);
    ::SetBkColor(pDC->GetSafeHdc(), oldBk);
}

COLORREF CBCGPVisualManager::GetButtonTextColor(CBCGPButton*, BOOL bDisabled) const {
    return bDisabled ? globalData.clrGrayedText : m_clrButtonText;
}

// State 1 draws a check mark and state 2 a filled square for the undetermined state; other values
// leave the box empty.
void CBCGPVisualManager::OnDrawCheckBox(CDC* pDC, CRect rect, BOOL bHighlighted, int nState, BOOL bEnabled,
                                        BOOL bPressed) {
    HDC hdc = pDC->GetSafeHdc();
    COLORREF back = bPressed ? m_clrButtonPressed : (bHighlighted ? m_clrButtonHot : m_clrWindow);
    if (!bEnabled) back = m_clrDlgBack;
    bcgp::FillColor(hdc, rect, back);
    bcgp::FrameColor(hdc, rect, bHighlighted ? m_clrEditBorderFocus : m_clrEditBorder);
    COLORREF mark = bEnabled ? m_clrWindowText : globalData.clrGrayedText;
    if (nState == 1) {
        // A check mark of two strokes, 2 pixels thick.
        int w = rect.Width(), h = rect.Height();
        // The three points scale with the box. In a 13 x 13 box they lie at 2,6, then 5,9, then
        // 10,3 from its corner, which gives a short stroke down and a long one up.
        POINT p1 = {rect.left + w * 2 / 9, rect.top + h / 2};
        POINT p2 = {rect.left + w * 4 / 9, rect.top + h * 7 / 10};
        POINT p3 = {rect.left + w * 7 / 9, rect.top + h * 3 / 10};
        // The stroke is 2 pixels wide up to a box width of 20 and grows from there: a 28 pixel box
        // gets 28 / 7 = 4.
        HPEN pen = ::CreatePen(PS_SOLID, std::max(2, w / 7), mark);
        HGDIOBJ old = ::SelectObject(hdc, pen);
        ::MoveToEx(hdc, p1.x, p1.y, NULL);
        ::LineTo(hdc, p2.x, p2.y);
        ::LineTo(hdc, p3.x, p3.y);
        ::SelectObject(hdc, old);
        ::DeleteObject(pen);
    } else if (nState == 2) {
        CRect r = rect;
        // A 13 pixel box loses 3 pixels on each side, which leaves a 7 x 7 square.
        r.DeflateRect(rect.Width() / 4, rect.Height() / 4);
        bcgp::FillColor(hdc, r, mark);
    }
}

void CBCGPVisualManager::OnDrawRadioButton(CDC* pDC, CRect rect, BOOL bOn, BOOL bHighlighted, BOOL bEnabled,
                                           BOOL bPressed) {
    HDC hdc = pDC->GetSafeHdc();
    COLORREF back = bPressed ? m_clrButtonPressed : (bHighlighted ? m_clrButtonHot : m_clrWindow);
    if (!bEnabled) back = m_clrDlgBack;
    HBRUSH br = ::CreateSolidBrush(back);
    HPEN pen = ::CreatePen(PS_SOLID, 1, bHighlighted ? m_clrEditBorderFocus : m_clrEditBorder);
    // The previous objects are kept and selected back before the new ones are deleted, as GDI must
    // not delete an object that is still selected.
    HGDIOBJ ob = ::SelectObject(hdc, br), op = ::SelectObject(hdc, pen);
    ::Ellipse(hdc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(hdc, ob);
    ::SelectObject(hdc, op);
    ::DeleteObject(br);
    ::DeleteObject(pen);
    if (bOn) {
        CRect r = rect;
        // For a 13 pixel circle the inset is 13 / 4 + 1 = 4, so the dot is 5 pixels across.
        r.DeflateRect(rect.Width() / 4 + 1, rect.Height() / 4 + 1);
        COLORREF mark = bEnabled ? m_clrWindowText : globalData.clrGrayedText;
        HBRUSH bm = ::CreateSolidBrush(mark);
        HPEN pm = ::CreatePen(PS_SOLID, 1, mark);
        ob = ::SelectObject(hdc, bm);
        op = ::SelectObject(hdc, pm);
        ::Ellipse(hdc, r.left, r.top, r.right, r.bottom);
        ::SelectObject(hdc, ob);
        ::SelectObject(hdc, op);
        ::DeleteObject(bm);
        ::DeleteObject(pm);
    }
}

void CBCGPVisualManager::OnFillPopupWindowButton(CDC* pDC, CRect rect, CBCGPButton* pButton) {
    COLORREF clr = m_clrDlgBack;
    if (pButton != NULL && pButton->IsPressed()) clr = m_clrButtonPressed;
    else if (pButton != NULL && pButton->IsHighlighted()) clr = m_clrButtonHot;
    bcgp::FillColor(pDC->GetSafeHdc(), rect, clr);
}

void CBCGPVisualManager::OnDrawPopupWindowButtonBorder(CDC* pDC, CRect rect, CBCGPButton*) {
    bcgp::FrameColor(pDC->GetSafeHdc(), rect, m_clrEditBorderFocus);
}

// A disabled edit takes the dialog colour, so it looks like part of the surface around it.
COLORREF CBCGPVisualManager::GetEditBackColor(BOOL bDisabled) const { return bDisabled ? m_clrDlgBack : m_clrWindow; }

COLORREF CBCGPVisualManager::GetEditTextColor(BOOL bDisabled) const {
    return bDisabled ? globalData.clrGrayedText : m_clrWindowText;
}

void CBCGPVisualManager::OnDrawEditBorder(CDC* pDC, CRect rect, BOOL bFocused, BOOL bHot) {
    bcgp::FrameColor(pDC->GetSafeHdc(), rect, (bFocused || bHot) ? m_clrEditBorderFocus : m_clrEditBorder);
}

void CBCGPVisualManager::OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bPressed, BOOL bHot) {
    COLORREF clr = bPressed ? m_clrButtonPressed : (bHot ? m_clrButtonHot : m_clrButtonFace);
    bcgp::FillColor(pDC->GetSafeHdc(), rect, clr);
    // The line on the left edge separates the button from the edit field beside it.
    bcgp::LineColor(pDC->GetSafeHdc(), rect.left, rect.top, rect.left, rect.bottom,
                    bHot || bPressed ? m_clrEditBorderFocus : m_clrButtonBorder);
}

// Being disabled changes just the arrow image; the face depends on bPressed and bHot alone.
void CBCGPVisualManager::OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bPressed, BOOL bHot) {
    COLORREF clr = bPressed ? m_clrButtonPressed : (bHot ? m_clrButtonHot : m_clrButtonFace);
    bcgp::FillColor(pDC->GetSafeHdc(), rect, clr);
    CBCGPMenuImages::Draw(pDC, CBCGPMenuImages::IdArrowDown, rect,
                          bDisabled ? CBCGPMenuImages::ImageGray : CBCGPMenuImages::ImageTheme);
}

void CBCGPVisualManager::OnFillProgressBackground(CDC* pDC, CRect rect) {
    // The light theme uses a fixed light grey trough, while the dark theme takes its window colour
    // so that the bar does not glow.
    bcgp::FillColor(pDC->GetSafeHdc(), rect, IsDarkTheme() ? m_clrWindow : RGB(230, 230, 230));
    bcgp::FrameColor(pDC->GetSafeHdc(), rect, m_clrButtonBorder);
}

void CBCGPVisualManager::OnFillProgressBar(CDC* pDC, CRect rect) {
    bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrProgress);
}

void CBCGPVisualManager::OnFillHeaderItem(CDC* pDC, CRect rect, BOOL bPressed, BOOL bHot) {
    COLORREF clr = bPressed ? m_clrButtonPressed : (bHot ? m_clrButtonHot : m_clrHeader);
    bcgp::FillColor(pDC->GetSafeHdc(), rect, clr);
    // The right and bottom edges of a rectangle are exclusive, so the dividers lie one pixel
    // inside. Just these two sides are drawn, which gives neighbouring columns a single line
    // between them.
    bcgp::LineColor(pDC->GetSafeHdc(), rect.right - 1, rect.top, rect.right - 1, rect.bottom, m_clrButtonBorder);
    bcgp::LineColor(pDC->GetSafeHdc(), rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, m_clrButtonBorder);
}

COLORREF CBCGPVisualManager::GetSortedColumnBackColor() const {
    // Tints the window colour by 4%, towards black in the light theme and towards white in the
    // dark one. A channel of 255 becomes 245, and the dark window's 30 becomes 39.
    return CBCGPDrawManager::MixColors(m_clrWindow, IsDarkTheme() ? RGB(255, 255, 255) : RGB(0, 0, 0), 0.96);
}

void CBCGPVisualManager::OnFillBarBackground(CDC* pDC, CBCGPToolBar*, CRect rectClient) {
    bcgp::FillColor(pDC->GetSafeHdc(), rectClient, m_clrBarFace);
}

// nState uses the numbers from CBCGPToolbarButton::OnDraw: 1 is hot, 2 is pressed or checked. With
// 0 or 3 nothing is filled and the bar shows through.
void CBCGPVisualManager::OnFillToolbarButton(CDC* pDC, CBCGPToolbarButton*, CRect rect, int nState) {
    if (nState == 1) bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrButtonHot);
    else if (nState == 2) bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrButtonPressed);
}

void CBCGPVisualManager::OnDrawToolbarButtonBorder(CDC* pDC, CBCGPToolbarButton*, CRect rect, int nState) {
    if (nState == 1 || nState == 2) bcgp::FrameColor(pDC->GetSafeHdc(), rect, m_clrEditBorderFocus);
}

COLORREF CBCGPVisualManager::GetToolbarButtonTextColor(CBCGPToolbarButton*, int nState) const {
    return nState == 3 ? globalData.clrGrayedText : m_clrBarText;
}

// bHorz describes the bar, so a horizontal bar gets a vertical separator. A shadow line with a
// light line right beside it looks like a groove.
void CBCGPVisualManager::OnDrawSeparator(CDC* pDC, CBCGPToolBar*, CRect rect, BOOL bHorz) {
    HDC hdc = pDC->GetSafeHdc();
    if (bHorz) {
        int x = rect.CenterPoint().x;
        bcgp::LineColor(hdc, x, rect.top + 2, x, rect.bottom - 2, globalData.clrBarShadow);
        bcgp::LineColor(hdc, x + 1, rect.top + 2, x + 1, rect.bottom - 2, globalData.clrBarHilite);
    } else {
        int y = rect.CenterPoint().y;
        bcgp::LineColor(hdc, rect.left + 2, y, rect.right - 2, y, globalData.clrBarShadow);
        bcgp::LineColor(hdc, rect.left + 2, y + 1, rect.right - 2, y + 1, globalData.clrBarHilite);
    }
}

void CBCGPVisualManager::OnDrawMenuArrow(CDC* pDC, CRect rect, COLORREF clr) {
    HDC hdc = pDC->GetSafeHdc();
    CPoint c = rect.CenterPoint();
    // The rows are 5, 3 and 1 pixels wide, each starting one pixel further right, which forms a
    // triangle pointing down. Row 0 runs from c.x - 2 up to, but not including, c.x + 3.
    for (int i = 0; i < 3; ++i) bcgp::LineColor(hdc, c.x - 2 + i, c.y - 1 + i, c.x + 3 - i, c.y - 1 + i, clr);
}

void CBCGPVisualManager::OnFillPopupMenuBackground(CDC* pDC, CRect rect) {
    bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrMenuBack);
}

void CBCGPVisualManager::OnHighlightMenuItem(CDC* pDC, CRect rect) {
    bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrMenuHighlight);
}

// The highlight does not change the text colour, so the text must stay readable on
// m_clrMenuHighlight as well.
COLORREF CBCGPVisualManager::GetMenuItemTextColor(BOOL bHighlighted, BOOL bDisabled) const {
    UNUSED(bHighlighted);
    return bDisabled ? globalData.clrGrayedText : m_clrDlgText;
}

// ---- the dark theme --------------------------------------------------------------------------------------

CBCGPVisualManagerDark::CBCGPVisualManagerDark() { CBCGPVisualManagerDark::OnUpdateSystemColors(); }

// The values are fixed and ignore the system scheme. The base constructor has already filled in
// the light colours, so a colour missing from this list would keep its light value.
void CBCGPVisualManagerDark::OnUpdateSystemColors() {
    m_clrWindow = RGB(30, 30, 30);
    m_clrWindowText = RGB(220, 220, 220);
    m_clrDlgBack = RGB(45, 45, 48);
    m_clrDlgText = RGB(241, 241, 241);
    m_clrHighlight = RGB(0, 122, 204);
    m_clrHighlightText = RGB(255, 255, 255);
    m_clrHighlightNoFocus = RGB(63, 63, 70);
    m_clrButtonFace = RGB(62, 62, 66);
    m_clrButtonHot = RGB(84, 84, 92);
    m_clrButtonPressed = RGB(0, 122, 204);
    m_clrButtonBorder = RGB(104, 104, 104);
    m_clrButtonText = RGB(241, 241, 241);
    m_clrEditBorder = RGB(85, 85, 90);
    m_clrEditBorderFocus = RGB(0, 122, 204);
    m_clrLink = RGB(86, 156, 214);
    m_clrLinkHot = RGB(140, 195, 250);
    m_clrHeader = RGB(37, 37, 38);
    m_clrHeaderText = RGB(241, 241, 241);
    m_clrBarFace = RGB(45, 45, 48);
    m_clrBarText = RGB(241, 241, 241);
    m_clrMenuBack = RGB(27, 27, 28);
    m_clrMenuHighlight = RGB(62, 62, 64);
    m_clrMenuBorder = RGB(51, 51, 55);
    m_clrProgress = RGB(6, 176, 37);
    RebuildBrushes();
}

// TRUE tells the caller that the structure was filled in and the colours are to be used.
BOOL CBCGPVisualManagerDark::GetScrollBarColors(ScrollBarColors& colors) const {
    colors.track = RGB(23, 23, 23);
    colors.arrowFace = RGB(23, 23, 23);
    colors.thumb = RGB(77, 77, 77);
    colors.thumbHot = RGB(122, 122, 122);
    colors.glyph = RGB(170, 170, 170);
    colors.glyphDisabled = RGB(70, 70, 70);
    return TRUE;
}

// Paints the frame, caption, close glyph and title of a dialog. Both rectangles must use the
// coordinates of pDC, with the window's corner as their common base, because the frame width is
// worked out from the distance between them.
BOOL CBCGPVisualManagerDark::OnNcPaintDialog(CDC* pDC, CWnd* pDlg, CRect rectWindow, CRect rectClient, BOOL bActive) {
    HDC hdc = pDC->GetSafeHdc();
    // The saved state brings back the clip region, text colour and background mode at the end.
    // Cutting the client area out of the clip region lets the whole window rectangle be filled
    // without touching the controls.
    int saved = ::SaveDC(hdc);
    ::ExcludeClipRect(hdc, rectClient.left, rectClient.top, rectClient.right, rectClient.bottom);
    COLORREF border = bActive ? m_clrEditBorderFocus : m_clrButtonBorder;
    COLORREF caption = RGB(31, 31, 31);
    bcgp::FillColor(hdc, rectWindow, m_clrDlgBack);
    bcgp::FrameColor(hdc, rectWindow, border);
    // The left border gives the frame width for the other sides. With the window at 0,0 and the
    // client area at 8,31, the frame is 8 and the caption runs from row 8 to row 31, 23 pixels
    // high.
    int frame = std::max(1, (int)(rectClient.left - rectWindow.left));
    CRect rectCaption(rectWindow.left + frame, rectWindow.top + frame, rectWindow.right - frame, rectClient.top);
    // A dialog without a caption leaves little or no height between frame and client area, so
    // caption, glyph and title are skipped.
    if (rectCaption.Height() > 2) {
        bcgp::FillColor(hdc, rectCaption, caption);
        // The close glyph where the system keeps its close button.
        int h = rectCaption.Height();
        // A square as high as the caption, 2 pixels in from its right end. The title ends before
        // it even when no glyph is drawn.
        CRect rectClose(rectCaption.right - h - 2, rectCaption.top, rectCaption.right - 2, rectCaption.bottom);
        if (pDlg && (pDlg->GetStyle() & WS_SYSMENU))
            CBCGPMenuImages::Draw(pDC, CBCGPMenuImages::IdClose, rectClose, CBCGPMenuImages::ImageTheme, CSize(9, 9));
        NONCLIENTMETRICSW ncm = {};
        ncm.cbSize = sizeof(ncm);
        HFONT font = NULL;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0)) font = ::CreateFontIndirectW(&ncm.lfCaptionFont);
        // If the system's caption font cannot be had, the shared bold font stands in. That one
        // belongs to globalData, so the cleanup below deletes just a font created here.
        HGDIOBJ old = ::SelectObject(hdc, font ? (HGDIOBJ)font : globalData.fontBold.GetSafeHandle());
        wchar_t title[256] = {};
        if (pDlg) ::GetWindowTextW(pDlg->GetSafeHwnd(), title, 255);
        CRect rectText = rectCaption;
        rectText.left += 6;
        rectText.right = rectClose.left - 2;
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, bActive ? m_clrDlgText : globalData.clrGrayedText);
        ::DrawTextW(hdc, title, -1, &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        ::SelectObject(hdc, old);
        if (font) ::DeleteObject(font);
    }
    ::RestoreDC(hdc, saved);
    return TRUE;
}

// Copies the dark palette into globalData, so code that reads the global colours and not the
// manager follows the theme too. Bar and button colours are set in pairs to keep them equal.
void CBCGPVisualManagerDark::AdaptGlobalColors() {
    globalData.clrBarFace = globalData.clrBtnFace = m_clrDlgBack;
    globalData.clrBarText = globalData.clrBtnText = m_clrDlgText;
    globalData.clrBarShadow = globalData.clrBtnShadow = RGB(25, 25, 25);
    globalData.clrBarHilite = globalData.clrBtnHilite = RGB(90, 90, 94);
    globalData.clrBarDkShadow = globalData.clrBtnDkShadow = RGB(15, 15, 15);
    globalData.clrBarLight = globalData.clrBtnLight = RGB(70, 70, 74);
    globalData.clrGrayedText = RGB(140, 140, 140);
    globalData.clrHilite = m_clrHighlight;
    globalData.clrTextHilite = m_clrHighlightText;
    globalData.clrHotLinkText = m_clrLink;
    globalData.clrWindow = m_clrWindow;
    globalData.clrWindowText = m_clrWindowText;
    globalData.clrMenuText = m_clrDlgText;
}

// ---- CBCGPDrawManager ------------------------------------------------------------------------------------

double CBCGPDrawManager::GetLuminance(COLORREF clr) {
    // The weights add up to 1, so the result runs from 0 for black to 1 for white. Green counts
    // most: pure green gives 0.587 and pure blue 0.114.
    return (0.299 * GetRValue(clr) + 0.587 * GetGValue(clr) + 0.114 * GetBValue(clr)) / 255.0;
}

// Grey 127 is about 0.498 and counts as dark, while grey 128 is about 0.502 and counts as light.
BOOL CBCGPDrawManager::IsDarkColor(COLORREF clr) { return GetLuminance(clr) < 0.5; }

// Hue, saturation and lightness all run from 0 to 1; the hue is not in degrees. A null pointer
// skips that result. RGB(0, 122, 204) gives a hue of about 0.567, a saturation of 1 and a
// lightness of 0.4.
void CBCGPDrawManager::RGBtoHSL(COLORREF rgb, double* H, double* S, double* L) {
    double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    // For a grey all channels are equal, which would mean dividing by zero; hue and saturation
    // stay 0.
    if (mx != mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is found in sixths of the colour circle, counted from the strongest channel.
        // Reds that lean towards blue come out negative, and adding 6 brings them back into range.
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    if (H) *H = h;
    if (S) *S = s;
    if (L) *L = l;
}

namespace {
// Gives one channel for its position t on the colour circle: a rise, a plateau at q, a fall, then
// p. The callers shift a hue of 0 to 1 by a third at most, so a single wrap in either direction is
// enough.
double HueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}
// Clamps and rounds to the nearest step: 0.5 gives 128, and small overshoots from the arithmetic
// cannot wrap around.
BYTE ToByte(double v) { return (BYTE)std::max(0.0, std::min(255.0, std::floor(v * 255.0 + 0.5))); }
} // namespace

// Takes lightness before saturation, unlike RGBtoHSL, so the arguments are easy to swap. With hue
// 0.567, lightness 0.4 and saturation 1, q is 0.8 and p is 0, which leads back to RGB(0, 122,
// 204).
COLORREF CBCGPDrawManager::HLStoRGB_ONE(double H, double L, double S) {
    if (S == 0) return RGB(ToByte(L), ToByte(L), ToByte(L));
    double q = L < 0.5 ? L * (1 + S) : L + S - L * S;
    double p = 2 * L - q;
    return RGB(ToByte(HueToRgb(p, q, H + 1.0 / 3)), ToByte(HueToRgb(p, q, H)), ToByte(HueToRgb(p, q, H - 1.0 / 3)));
}

COLORREF CBCGPDrawManager::ColorMakeDarker(COLORREF clr, double ratio, double dblMinLum) {
    double h, s, l;
    RGBtoHSL(clr, &h, &s, &l);
    // The ratio is a share of the present lightness: 0.8 darkened by 0.25 gives 0.6. dblMinLum is
    // a floor, so a colour already below it is raised to it.
    l = std::max(dblMinLum, l * (1.0 - std::max(0.0, std::min(1.0, ratio))));
    return HLStoRGB_ONE(h, l, s);
}

COLORREF CBCGPDrawManager::ColorMakeLighter(COLORREF clr, double ratio) {
    double h, s, l;
    RGBtoHSL(clr, &h, &s, &l);
    // The ratio is a share of the distance to white: 0.6 lightened by 0.25 gives 0.7, and a ratio
    // of 1 gives white.
    l = std::min(1.0, l + (1.0 - l) * std::max(0.0, std::min(1.0, ratio)));
    return HLStoRGB_ONE(h, l, s);
}

// The ratio is the share of clr1: 1 returns clr1 and 0 returns clr2. Channels of 100 and 200 mixed
// at 0.25 give 175. Ratios outside 0 to 1 are clamped.
COLORREF CBCGPDrawManager::MixColors(COLORREF clr1, COLORREF clr2, double ratio) {
    ratio = std::max(0.0, std::min(1.0, ratio));
    auto mix = [ratio](int a, int b) { return (BYTE)std::floor(a * ratio + b * (1 - ratio) + 0.5); };
    return RGB(mix(GetRValue(clr1), GetRValue(clr2)), mix(GetGValue(clr1), GetGValue(clr2)),
               mix(GetBValue(clr1), GetBValue(clr2)));
}

COLORREF CBCGPDrawManager::PixelAlpha(COLORREF srcPixel, int percent) {
    // Scales a channel and caps it: 200 at 120 percent gives 240, and at 150 percent it stops at
    // 255 and does not wrap round.
    auto f = [percent](int c) { return (BYTE)std::min(255, c * percent / 100); };
    return RGB(f(GetRValue(srcPixel)), f(GetGValue(srcPixel)), f(GetBValue(srcPixel)));
}

// Copies the area into a 32-bit bitmap, changes the pixels there and copies it back. With clrBlend
// set, the percentage is the share of that colour; without it, values above 100 lighten and values
// below 100 darken.
BOOL CBCGPDrawManager::HighlightRect(CRect rect, int nPercentage, COLORREF clrTransparent, int nTolerance,
                                     COLORREF clrBlend) {
    if (rect.IsRectEmpty()) return FALSE;
    HDC hdc = m_dc.GetSafeHdc();
    int cx = rect.Width(), cy = rect.Height();
    DWORD* bits = NULL;
    HBITMAP hbm = bcgp::CreateDib32(cx, cy, &bits);
    if (hbm == NULL) return FALSE;
    HDC mem = ::CreateCompatibleDC(hdc);
    HGDIOBJ old = ::SelectObject(mem, hbm);
    ::BitBlt(mem, 0, 0, cx, cy, hdc, rect.left, rect.top, SRCCOPY);
    // A negative percentage asks for the default, which lightens by 10%.
    if (nPercentage < 0) nPercentage = 110;
    for (int i = 0; i < cx * cy; ++i) {
        DWORD px = bits[i];
        // The bitmap keeps red in the high byte of the three and blue in the low one, the reverse
        // of a COLORREF, so the GetRValue macros cannot be used on px.
        int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        // Pixels close to the transparent colour stay as they are. Each channel must lie within
        // the tolerance, and -1 turns the test off.
        if (clrTransparent != (COLORREF)-1 && std::abs(r - GetRValue(clrTransparent)) <= nTolerance &&
            std::abs(g - GetGValue(clrTransparent)) <= nTolerance &&
            std::abs(b - GetBValue(clrTransparent)) <= nTolerance)
            continue;
        if (clrBlend != (COLORREF)-1) {
            double k = std::min(100, std::max(0, nPercentage)) / 100.0;
            r = (int)(r * (1 - k) + GetRValue(clrBlend) * k);
            g = (int)(g * (1 - k) + GetGValue(clrBlend) * k);
            b = (int)(b * (1 - k) + GetBValue(clrBlend) * k);
        } else if (nPercentage > 100) {
            // Moves each channel towards white: at 110 percent a value of 100 becomes 100 + 155 *
            // 0.1, cut to 115.
            double k = (nPercentage - 100) / 100.0;
            r = (int)(r + (255 - r) * k);
            g = (int)(g + (255 - g) * k);
            b = (int)(b + (255 - b) * k);
        } else {
            // Scales towards black: at 80 percent 100 becomes 80, and at 100 percent the pixel
            // does not change.
            r = r * nPercentage / 100;
            g = g * nPercentage / 100;
            b = b * nPercentage / 100;
        }
        bits[i] = (std::min(255, r) << 16) | (std::min(255, g) << 8) | std::min(255, b);
    }
    ::BitBlt(hdc, rect.left, rect.top, cx, cy, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(hbm);
    return TRUE;
}

// bHorz means horizontal bands, so the colour then changes from top to bottom. The two percentages
// keep a part at the start and at the end in one plain colour.
void CBCGPDrawManager::FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, BOOL bHorz,
                                    int nStartFlatPercentage, int nEndFlatPercentage) {
    HDC hdc = m_dc.GetSafeHdc();
    int n = bHorz ? rect.Height() : rect.Width();
    if (n <= 0) return;
    int flat1 = n * nStartFlatPercentage / 100, flat2 = n * nEndFlatPercentage / 100;
    for (int i = 0; i < n; ++i) {
        double t;
        // With 100 rows and 10 percent flat at both ends, rows 10 to 89 carry the gradient, and t
        // goes from 0 / 79 to 79 / 79. Dividing by one less than the count lets the last row reach
        // the full end colour; the test for a span of 1 or less avoids dividing by zero.
        if (i < flat1) t = 0;
        else if (i >= n - flat2) t = 1;
        else t = n - flat1 - flat2 <= 1 ? 0 : double(i - flat1) / (n - flat1 - flat2 - 1);
        // MixColors takes the share of its first colour, so the end colour comes first and t grows
        // towards it.
        COLORREF c = MixColors(colorFinish, colorStart, t);
        RECT r = bHorz ? RECT{rect.left, rect.top + i, rect.right, rect.top + i + 1}
                       : RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom};
        bcgp::FillColor(hdc, r, c);
    }
}

void CBCGPDrawManager::DrawRect(CRect rect, COLORREF clrFill, COLORREF clrLine) {
    // A colour of -1 leaves out that part. The frame is drawn after the fill, which would
    // otherwise cover it.
    if (clrFill != (COLORREF)-1) bcgp::FillColor(m_dc.GetSafeHdc(), rect, clrFill);
    if (clrLine != (COLORREF)-1) bcgp::FrameColor(m_dc.GetSafeHdc(), rect, clrLine);
}

// Blends a plain colour over the area by stretching a single pixel across it. An opacity of 0
// changes nothing and 255 covers fully.
void CBCGPDrawManager::FillAlpha(CRect rect, COLORREF clr, BYTE bOpacity) {
    HDC hdc = m_dc.GetSafeHdc();
    HDC mem = ::CreateCompatibleDC(hdc);
    HBITMAP hbm = bcgp::CreateDib32(1, 1, NULL);
    HGDIOBJ old = ::SelectObject(mem, hbm);
    RECT one = {0, 0, 1, 1};
    bcgp::FillColor(mem, one, clr);
    // The last field is 0, so just bOpacity counts and the alpha byte of the bitmap is ignored.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, bOpacity, 0};
    ::AlphaBlend(hdc, rect.left, rect.top, rect.Width(), rect.Height(), mem, 0, 0, 1, 1, bf);
    ::SelectObject(mem, old);
    ::DeleteObject(hbm);
    ::DeleteDC(mem);
}
