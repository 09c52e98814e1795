// Process-wide data of the toolkit.
#include "BCGCBProInc.h"

// Holds the toolkit's shared colours, brushes, fonts and DPI helpers, and the messages its windows
// exchange. The constructor of globalData fills colours and fonts during static initialisation,
// after the message numbers above it have been registered. UpdateSysColors and UpdateFonts can run
// again later and replace the GDI objects in place. Drawing and accessibility helpers build on
// this state or ask Windows directly.
UINT BCGM_CHANGEVISUALMANAGER = ::RegisterWindowMessageW(L"BCGM_CHANGEVISUALMANAGER");
UINT BCGM_ONERASECHILDCONTROLBACKGROUND = ::RegisterWindowMessageW(L"BCGM_ONERASECHILDCONTROLBACKGROUND");

BCGPGLOBAL_DATA globalData;
BCGPGLOBAL_UTILS globalUtils;

namespace {
LOGFONT SystemMenuFont() {
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    LOGFONT lf = {};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0)) {
        lf = ncm.lfMenuFont;
    } else {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    }
    // A height of 0 would let Windows choose a default size, and the fonts derived later could not
    // be scaled from it.
    if (lf.lfHeight == 0) lf.lfHeight = -12;
    if (lf.lfFaceName[0] == 0) wcscpy_s(lf.lfFaceName, L"Tahoma");
    return lf;
}

void ResetFont(CFont& font, const LOGFONT& lf) {
    // A CFont must be empty before a new font is created in it, and deleting frees the old handle.
    // Handles taken from it earlier become invalid.
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}
} // namespace

BCGPGLOBAL_DATA::BCGPGLOBAL_DATA()
    : m_nTextHeightHorz(16),
      m_nTextWidthHorz(8),
      m_bMenuFontSetByApp(FALSE),
      m_bUseVisualManagerInBuiltInDialogs(FALSE),
      m_bEnableAccessibility(FALSE),
      m_bAccessibilitySetByApp(FALSE),
      m_bIsRTL(FALSE),
      m_lfMenu() {
    UpdateSysColors();
    UpdateFonts();
}

BCGPGLOBAL_DATA::~BCGPGLOBAL_DATA() = default;

void BCGPGLOBAL_DATA::UpdateSysColors() {
    // The bar colours start equal to the button colours; a theme may set them apart in
    // AdaptGlobalColors.
    clrBarFace = clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBarText = clrBtnText = ::GetSysColor(COLOR_BTNTEXT);
    clrBarShadow = clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBarHilite = clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrBarDkShadow = clrBtnDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrBarLight = clrBtnLight = ::GetSysColor(COLOR_3DLIGHT);
    clrGrayedText = ::GetSysColor(COLOR_GRAYTEXT);
    clrHilite = ::GetSysColor(COLOR_HIGHLIGHT);
    clrTextHilite = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    clrHotText = ::GetSysColor(COLOR_HOTLIGHT);
    clrHotLinkText = RGB(0, 0, 255);
    clrHotLinkVisitedText = RGB(128, 0, 128);
    clrWindow = ::GetSysColor(COLOR_WINDOW);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    clrMenuText = ::GetSysColor(COLOR_MENUTEXT);
    clrCaptionText = ::GetSysColor(COLOR_CAPTIONTEXT);
    clrActiveCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    clrInactiveCaption = ::GetSysColor(COLOR_INACTIVECAPTION);
    clrActiveBorder = ::GetSysColor(COLOR_ACTIVEBORDER);
    clrInactiveBorder = ::GetSysColor(COLOR_INACTIVEBORDER);

    // A theme that exists already adapts the colours before the brushes are made from them.
    if (CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstanceIfAny()) pVM->AdaptGlobalColors();

    // Brushes do not follow their colour fields, so each is deleted and made again; code that
    // keeps a raw brush handle must fetch it anew after an update.
    auto reset = [](CBrush& br, COLORREF clr) {
        br.DeleteObject();
        br.CreateSolidBrush(clr);
    };
    reset(brBtnFace, clrBtnFace);
    reset(brBarFace, clrBarFace);
    reset(brWindow, clrWindow);
    reset(brHilite, clrHilite);
    reset(brLight, clrBtnLight);
    reset(brBlack, RGB(0, 0, 0));
}

void BCGPGLOBAL_DATA::CreateFontsFrom(const LOGFONT& lfIn) {
    LOGFONT lf = lfIn;
    // Remembered so that UpdateFonts can rebuild an application's own font.
    m_lfMenu = lf;
    ResetFont(fontMenu, lf);
    ResetFont(fontRegular, lf);

    LOGFONT lfBold = lf;
    lfBold.lfWeight = FW_BOLD;
    ResetFont(fontBold, lfBold);

    LOGFONT lfUnder = lf;
    lfUnder.lfUnderline = TRUE;
    ResetFont(fontUnderline, lfUnder);

    ResetFont(fontTooltip, lf);

    LOGFONT lfSmall = lf;
    // Shrinks the font by two units whichever sign the height has: -12 becomes -10 and 12 becomes
    // 10. The limits keep tiny heights from reaching 0 or changing sign, so -2 becomes -1.
    lfSmall.lfHeight = lf.lfHeight < 0 ? std::min(-1L, lf.lfHeight + 2) : std::max(1L, lf.lfHeight - 2);
    ResetFont(fontSmall, lfSmall);

    // Starts from an empty structure and takes over just the height, so weight and italics do not
    // affect the glyphs. The symbol character set is needed for Windows to pick Marlett.
    LOGFONT lfMarlett = {};
    lfMarlett.lfHeight = lf.lfHeight;
    lfMarlett.lfCharSet = SYMBOL_CHARSET;
    wcscpy_s(lfMarlett.lfFaceName, L"Marlett");
    ResetFont(fontMarlett, lfMarlett);

    // The text metrics come from the regular font on the screen DC, so they must be measured after
    // that font has been made.
    HDC hdc = ::GetDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, fontRegular.GetSafeHandle());
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(NULL, hdc);
    m_nTextHeightHorz = tm.tmHeight + 2;
    m_nTextWidthHorz = tm.tmAveCharWidth;
}

void BCGPGLOBAL_DATA::UpdateFonts() {
    CreateFontsFrom(m_bMenuFontSetByApp ? m_lfMenu : SystemMenuFont());
}

BOOL BCGPGLOBAL_DATA::SetMenuFont(LPLOGFONT lpLogFont, BOOL bHorz) {
    UNUSED(bHorz);
    if (lpLogFont == NULL) {
        // The flag is cleared first, or UpdateFonts would build from the application's font again.
        m_bMenuFontSetByApp = FALSE;
        UpdateFonts();
        return TRUE;
    }
    CreateFontsFrom(*lpLogFont);
    // From now on UpdateFonts keeps this font instead of reading the system's.
    m_bMenuFontSetByApp = TRUE;
    return fontRegular.GetSafeHandle() != NULL;
}

// Returns the class name, or an empty string if registration fails. A class already registered
// under the name is used as it is, with its own styles and cursor.
CString BCGPGLOBAL_DATA::RegisterWindowClass(LPCTSTR lpszClassNamePrefix) {
    CString strName = lpszClassNamePrefix ? lpszClassNamePrefix : _T("BCGPWnd");
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hInst == NULL) hInst = ::GetModuleHandleW(NULL);
    WNDCLASSW wc = {};
    if (::GetClassInfoW(hInst, strName, &wc)) return strName;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    // Windows expects a system colour index plus one here, to tell it from no brush.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = strName;
    // If another thread registers the class after the check above, this error still means that the
    // class can be used.
    if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return CString();
    return strName;
}

int BCGPGLOBAL_DATA::GetDPI() const {
    // PANEKIT_DPI stands in for the screen's DPI, so that scaling can be seen without changing the display.
    wchar_t text[16] = {};
    DWORD length = ::GetEnvironmentVariableW(L"PANEKIT_DPI", text, 16);
    // A value too long for the buffer gives a length of 16 or more and is ignored, as is text that
    // does not start with a positive number. "144" gives 144.
    if (length > 0 && length < 16 && _wtoi(text) > 0) return _wtoi(text);
    HDC hdc = ::GetDC(NULL);
    int dpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
    ::ReleaseDC(NULL, hdc);
    return dpi > 0 ? dpi : 96;
}

double BCGPGLOBAL_DATA::GetDPIScale() const { return GetDPI() / 96.0; }

// MulDiv rounds to the nearest value and avoids overflow in the product: 5 at 144 DPI is 7.5 and
// becomes 8.
int BCGPGLOBAL_DATA::ScaleByDPI(int nValue) const { return ::MulDiv(nValue, GetDPI(), 96); }

CSize BCGPGLOBAL_DATA::ScaleByDPI(CSize size) const { return CSize(ScaleByDPI(size.cx), ScaleByDPI(size.cy)); }

BOOL BCGPGLOBAL_DATA::IsAccessibilitySupport() const {
    // A choice made by the application wins in both directions, even over a running screen reader.
    if (m_bAccessibilitySetByApp) return m_bEnableAccessibility;
    BOOL screenReader = FALSE;
    if (::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) && screenReader) return TRUE;
    return ::IsWinEventHookInstalled(EVENT_OBJECT_FOCUS);
}

BOOL BCGPGLOBAL_DATA::NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    // Returns FALSE without raising the event when nobody is taken to be listening.
    if (!IsAccessibilitySupport()) return FALSE;
    ::NotifyWinEvent(event, hwnd, idObject, idChild);
    return TRUE;
}

// Paints the parent's background into a child's DC. The parent is first offered the toolkit's own
// message, with the child's handle and an unshifted DC; if it returns 0, it gets WM_ERASEBKGND.
// The result is the parent's last answer, so FALSE tells the caller to fill the area itself.
BOOL BCGPGLOBAL_DATA::DrawParentBackground(CWnd* pWnd, CDC* pDC, LPRECT lpRect) {
    if (pWnd == NULL || pDC == NULL || pWnd->GetSafeHwnd() == NULL) return FALSE;
    HWND hwnd = pWnd->GetSafeHwnd();
    HWND hwndParent = ::GetParent(hwnd);
    if (hwndParent == NULL) return FALSE;
    HDC hdc = pDC->GetSafeHdc();

    RECT rc;
    if (lpRect) rc = *lpRect;
    else ::GetClientRect(hwnd, &rc);

    // Clipping confines the parent to the requested rectangle, and the saved state undoes it
    // afterwards.
    int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
    BOOL bDone = (BOOL)::SendMessageW(hwndParent, BCGM_ONERASECHILDCONTROLBACKGROUND, (WPARAM)hdc, (LPARAM)hwnd);
    if (!bDone) {
        // The parent draws in its own coordinates, so the origin moves by the child's position:
        // for a child at (30, 40) the parent's point (30, 40) lands on the child's (0, 0).
        POINT pt = {0, 0};
        ::MapWindowPoints(hwnd, hwndParent, &pt, 1);
        POINT ptOld;
        ::OffsetWindowOrgEx(hdc, pt.x, pt.y, &ptOld);
        bDone = (BOOL)::SendMessageW(hwndParent, WM_ERASEBKGND, (WPARAM)hdc, 0);
        ::SetWindowOrgEx(hdc, ptOld.x, ptOld.y, NULL);
    }
    ::RestoreDC(hdc, saved);
    return bDone;
}

// Defaults describe a plain OK box in the toolkit's own look, with the buttons banner on and no
// check box; callers need to set only what differs.
BCGP_MSGBOXPARAMS::BCGP_MSGBOXPARAMS()
    : cbSize(sizeof(BCGP_MSGBOXPARAMS)), hwndOwner(NULL), hInstance(NULL), lpszText(NULL), lpszCaption(NULL),
      dwStyle(MB_OK), lpszIcon(NULL), dwContextHelpId(0), lpfnMsgBoxCallback(NULL), dwLanguageId(0),
      bUseNativeControls(FALSE), bUseNativeCaption(FALSE), bDrawButtonsBanner(TRUE), bShowCheckBox(FALSE),
      lpszCheckBoxLabel(NULL), bIsChecked(FALSE), bShowSeparator(FALSE) {}
