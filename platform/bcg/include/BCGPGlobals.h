#pragma once
// Process-wide data of the toolkit: theme-aware colours, fonts, window classes, DPI, accessibility,
// registered messages and the themed message box.
#include <afxwin.h>
#include <afxtempl.h>

#ifndef BCGCBPRODLLEXPORT
#define BCGCBPRODLLEXPORT
#endif

class CBCGPVisualManager;
class CView;

// Registered messages (RegisterWindowMessage), valid from the moment bcg.dll is loaded.
// Sent to every top-level window of the process after the visual manager changed; wParam, lParam 0.
extern UINT BCGM_CHANGEVISUALMANAGER;
// Sent by a child control to its parent to have its background erased: wParam the HDC, lParam the child's HWND.
// A parent that handles it answers TRUE.
extern UINT BCGM_ONERASECHILDCONTROLBACKGROUND;

struct BCGPGLOBAL_DATA {
    BCGPGLOBAL_DATA();
    ~BCGPGLOBAL_DATA();
    BCGPGLOBAL_DATA(const BCGPGLOBAL_DATA&) = delete;
    BCGPGLOBAL_DATA& operator=(const BCGPGLOBAL_DATA&) = delete;

    // Colours. They start as the system colours; the current visual manager adapts them to its theme.
    COLORREF clrBarFace, clrBarText, clrBarShadow, clrBarHilite, clrBarDkShadow, clrBarLight;
    COLORREF clrBtnFace, clrBtnText, clrBtnShadow, clrBtnHilite, clrBtnDkShadow, clrBtnLight;
    COLORREF clrGrayedText, clrHilite, clrTextHilite, clrHotText, clrHotLinkText, clrHotLinkVisitedText;
    COLORREF clrWindow, clrWindowText, clrWindowFrame, clrMenuText, clrCaptionText;
    COLORREF clrActiveCaption, clrInactiveCaption, clrActiveBorder, clrInactiveBorder;

    CBrush brBtnFace, brBarFace, brWindow, brHilite, brLight, brBlack;

    // Fonts: the regular and bold fonts follow the menu font (SetMenuFont); fontMenu is a copy of it.
    CFont fontRegular, fontBold, fontMenu, fontUnderline, fontTooltip, fontSmall, fontMarlett;
    int m_nTextHeightHorz;
    int m_nTextWidthHorz;

    // The application has given its own menu font (SetMenuFont); system setting changes keep it.
    BOOL m_bMenuFontSetByApp;
    // Dialogs of the application take the visual manager's look (EnableVisualManagerStyle) when on.
    BOOL m_bUseVisualManagerInBuiltInDialogs;
    // Accessibility: windows announce their events (NotifyWinEvent) only while on. Until the application
    // switches it on or off, it is on while an accessibility client listens (a screen reader runs or some
    // process hooks the focus events).
    BOOL m_bEnableAccessibility;
    BOOL m_bAccessibilitySetByApp;
    BOOL m_bIsRTL;

    // Re-reads the system colours and lets the visual manager adapt them; recreates the brushes.
    void UpdateSysColors();
    // Rebuilds the fonts from the menu font (the application's one when it set it).
    void UpdateFonts();
    // Makes the menu font (and the regular, bold and derived fonts) from lpLogFont.
    BOOL SetMenuFont(LPLOGFONT lpLogFont, BOOL bHorz);

    // Registers (once) a window class under this plain name for the application's instance, with
    // CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, the arrow cursor and the button-face brush; returns the name.
    CString RegisterWindowClass(LPCTSTR lpszClassNamePrefix);

    // DPI of the screen (LOGPIXELSX) and the scale against 96.
    int GetDPI() const;
    double GetDPIScale() const;
    int ScaleByDPI(int nValue) const;
    CSize ScaleByDPI(CSize size) const;

    BOOL IsAccessibilitySupport() const;
    void EnableAccessibilitySupport(BOOL bEnable = TRUE) {
        m_bEnableAccessibility = bEnable;
        m_bAccessibilitySetByApp = TRUE;
    }
    // ::NotifyWinEvent while accessibility is on; FALSE (nothing sent) otherwise.
    BOOL NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

    // Fills lpRect (the window's client area by default) of pWnd's DC with its parent's background:
    // BCGM_ONERASECHILDCONTROLBACKGROUND first, then the parent's WM_ERASEBKGND through a shifted origin.
    BOOL DrawParentBackground(CWnd* pWnd, CDC* pDC, LPRECT lpRect = NULL);

    int GetTextHeight(BOOL bHorz = TRUE) const { UNUSED(bHorz); return m_nTextHeightHorz; }

private:
    void CreateFontsFrom(const LOGFONT& lf);
    LOGFONT m_lfMenu;
};

extern BCGCBPRODLLEXPORT BCGPGLOBAL_DATA globalData;

// DPI helpers under the toolkit's usual name.
struct BCGPGLOBAL_UTILS {
    int ScaleByDPI(int nValue, CWnd* pWnd = NULL) const { UNUSED(pWnd); return globalData.ScaleByDPI(nValue); }
    CSize ScaleByDPI(CSize size, CWnd* pWnd = NULL) const { UNUSED(pWnd); return globalData.ScaleByDPI(size); }
};
extern BCGCBPRODLLEXPORT BCGPGLOBAL_UTILS globalUtils;

// Parameters of the themed message box: the fields of MSGBOXPARAMSW, then the toolkit's own.
struct BCGP_MSGBOXPARAMS {
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance;          // for lpszIcon and MB_USERICON
    LPCWSTR lpszText;
    LPCWSTR lpszCaption;
    DWORD dwStyle;                // MB_* bits as for MessageBoxW
    LPCWSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId;

    // The toolkit's fields.
    BOOL bUseNativeControls;      // TRUE: plain system buttons instead of the visual manager's
    BOOL bUseNativeCaption;       // TRUE: the system caption colours instead of the visual manager's
    BOOL bDrawButtonsBanner;      // TRUE: the buttons stand on a band of their own
    BOOL bShowCheckBox;           // TRUE: a check box with lpszCheckBoxLabel under the text
    LPCWSTR lpszCheckBoxLabel;
    BOOL bIsChecked;              // in: the check box's first state; out: its state when the box closed
    BOOL bShowSeparator;          // TRUE: a line between the text and the buttons

    BCGP_MSGBOXPARAMS();
};

// Shows the themed message box (modal; MB_TASKMODAL without owner disables the thread's top-level
// windows meanwhile) and answers like MessageBoxW: IDOK, IDCANCEL, IDYES, ... ; 0 when it cannot be shown.
int BCGPMessageBoxIndirect(BCGP_MSGBOXPARAMS* pMsgBoxParams);
int BCGPMessageBox(HWND hWnd, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT uType);
int BCGPMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// Print preview of a view in its frame (CPreviewView with the preview toolbar); it never prints. FALSE when
// the view has no frame or its preparation fails (no printer: the system says so).
BOOL BCGPPrintPreview(CView* pView);
// Whether a printer is installed (a default printer or any local/connected one).
BOOL BCGPIsPrinterAvailable();
