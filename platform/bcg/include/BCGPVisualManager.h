#pragma once
// The theme: one visual manager instance at a time draws the toolkit's windows and gives their colours.
// CBCGPVisualManager itself is the light theme; CBCGPVisualManagerDark the dark one.
#include "BCGPGlobals.h"

class CBCGPButton;
class CBCGPToolBar;
class CBCGPToolbarButton;

class CBCGPVisualManager : public CObject {
    DECLARE_DYNCREATE(CBCGPVisualManager)
public:
    CBCGPVisualManager();
    virtual ~CBCGPVisualManager();

    // The current instance; a light one is made when none exists yet.
    static CBCGPVisualManager* GetInstance();
    // Replaces the current instance by a new object of pRTI (a CBCGPVisualManager class), adapts the
    // global colours, sends BCGM_CHANGEVISUALMANAGER to every top-level window of the process and redraws.
    static void SetDefaultManager(CRuntimeClass* pRTI);
    static void DestroyInstance(BOOL bAutoDestroyOnly = FALSE);
    static void RedrawAll();
    // The current instance, or NULL when none was made yet (nothing is created).
    static CBCGPVisualManager* GetInstanceIfAny() { return s_pInstance; }
    // Counts the theme switches, so that windows that missed the message notice a change when they paint.
    static UINT GetThemeGeneration() { return s_nGeneration; }
    // Sends BCGM_CHANGEVISUALMANAGER on from a top-level window to all its descendants.
    static void NotifyDescendants(HWND hwndTop);

    // Computes the theme's colours (from the system colours where the theme follows them) and rebuilds
    // this manager's brushes; then lets globalData take the theme's colours.
    virtual void OnUpdateSystemColors();
    // Writes the theme's colours into globalData's colour fields (the light theme keeps the system's).
    virtual void AdaptGlobalColors();

    virtual BOOL IsDarkTheme() const { return FALSE; }

    // Content background (lists, editors, views) and its text.
    virtual COLORREF GetWindowColor() const { return m_clrWindow; }
    virtual COLORREF GetWindowTextColor() const { return m_clrWindowText; }
    // The background brush of a content window (pWnd may be NULL).
    virtual CBrush& GetBackgroundBrush(CWnd* pWnd);
    // Dialogs and form views.
    virtual COLORREF GetDlgBackColor() const { return m_clrDlgBack; }
    virtual COLORREF GetDlgTextColor(CWnd* pDlg = NULL) const { UNUSED(pDlg); return m_clrDlgText; }
    virtual CBrush& GetDlgBackBrush(CWnd* pDlg);
    virtual void OnFillDialog(CDC* pDC, CWnd* pDlg, CRect rect);
    // The frame and caption of a dialog that asked for the visual manager's non-client look, drawn in
    // window coordinates of pDC around rectClient. FALSE: the system draws them (the light theme).
    virtual BOOL OnNcPaintDialog(CDC* pDC, CWnd* pDlg, CRect rectWindow, CRect rectClient, BOOL bActive);
    // The selected item of lists and combos.
    virtual COLORREF GetHighlightFillColor(BOOL bFocused = TRUE) const;
    virtual COLORREF GetHighlightTextColor(BOOL bFocused = TRUE) const;
    // The same for a control that draws its own items (pWnd may be NULL); bDisabled: the control is disabled
    // (its selection then looks unfocused). (COLORREF)-1 when the theme has no such colours of its own, as
    // the light theme, which follows the system colours: the caller then takes the system's.
    COLORREF GetHighlightFillColor(CWnd* pWnd, BOOL bFocused, BOOL bDisabled) const;
    COLORREF GetHighlightTextColor(CWnd* pWnd, BOOL bFocused, BOOL bDisabled) const;
    // A list or combo item: fills it and returns its text colour.
    virtual COLORREF OnFillListBoxItem(CDC* pDC, CWnd* pWnd, int nItem, CRect rect, BOOL bIsHighlighted,
                                       BOOL bIsSelected);
    virtual COLORREF GetLinkColor(BOOL bHot) const;

    // Buttons.
    virtual void OnFillButtonInterior(CDC* pDC, CBCGPButton* pButton, CRect rect, UINT uiState);
    virtual void OnDrawButtonBorder(CDC* pDC, CBCGPButton* pButton, CRect& rect, UINT uiState);
    virtual void OnDrawButtonFocusRect(CDC* pDC, CBCGPButton* pButton, CRect rect);
    virtual COLORREF GetButtonTextColor(CBCGPButton* pButton, BOOL bDisabled) const;
    // TRUE when the manager draws push buttons itself (the face is then left to it).
    virtual BOOL IsOwnerDrawPushButton() const { return TRUE; }
    // A check box glyph: nState 0 unchecked, 1 checked, 2 indeterminate.
    virtual void OnDrawCheckBox(CDC* pDC, CRect rect, BOOL bHighlighted, int nState, BOOL bEnabled, BOOL bPressed);
    virtual void OnDrawRadioButton(CDC* pDC, CRect rect, BOOL bOn, BOOL bHighlighted, BOOL bEnabled, BOOL bPressed);
    // The frameless popup-window buttons (close and navigation buttons of small bars).
    virtual void OnFillPopupWindowButton(CDC* pDC, CRect rect, CBCGPButton* pButton);
    virtual void OnDrawPopupWindowButtonBorder(CDC* pDC, CRect rect, CBCGPButton* pButton);

    // Edits and combos.
    virtual COLORREF GetEditBackColor(BOOL bDisabled) const;
    virtual COLORREF GetEditTextColor(BOOL bDisabled) const;
    virtual COLORREF GetEditPromptColor() const { return globalData.clrGrayedText; }
    virtual void OnDrawEditBorder(CDC* pDC, CRect rect, BOOL bFocused, BOOL bHot);
    virtual void OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bPressed, BOOL bHot);
    virtual void OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bPressed, BOOL bHot);

    // Progress bars.
    virtual void OnFillProgressBackground(CDC* pDC, CRect rect);
    virtual void OnFillProgressBar(CDC* pDC, CRect rect);

    // List headers.
    virtual void OnFillHeaderItem(CDC* pDC, CRect rect, BOOL bPressed, BOOL bHot);
    virtual COLORREF GetHeaderTextColor() const { return m_clrHeaderText; }
    // Background of the sorted column's cells.
    virtual COLORREF GetSortedColumnBackColor() const;

    // Toolbars and their buttons. nState: 0 normal, 1 hot, 2 pressed/checked, 3 disabled.
    virtual void OnFillBarBackground(CDC* pDC, CBCGPToolBar* pBar, CRect rectClient);
    virtual void OnFillToolbarButton(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect, int nState);
    virtual void OnDrawToolbarButtonBorder(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect, int nState);
    virtual COLORREF GetToolbarButtonTextColor(CBCGPToolbarButton* pButton, int nState) const;
    virtual void OnDrawSeparator(CDC* pDC, CBCGPToolBar* pBar, CRect rect, BOOL bHorz);
    virtual void OnDrawMenuArrow(CDC* pDC, CRect rect, COLORREF clr);

    // Scroll bars of the process's windows (their own and scroll bar controls): FALSE when the system draws
    // them, as in the light theme; otherwise the theme's colours, and the toolkit draws them.
    struct ScrollBarColors {
        COLORREF track, arrowFace, thumb, thumbHot, glyph, glyphDisabled;
    };
    virtual BOOL GetScrollBarColors(ScrollBarColors& colors) const {
        UNUSED(colors);
        return FALSE;
    }

    // Popup menus.
    virtual void OnFillPopupMenuBackground(CDC* pDC, CRect rect);
    virtual void OnHighlightMenuItem(CDC* pDC, CRect rect);
    virtual COLORREF GetMenuItemTextColor(BOOL bHighlighted, BOOL bDisabled) const;
    virtual COLORREF GetMenuBorderColor() const { return m_clrMenuBorder; }

protected:
    void RebuildBrushes();

    COLORREF m_clrWindow, m_clrWindowText, m_clrDlgBack, m_clrDlgText;
    COLORREF m_clrHighlight, m_clrHighlightText, m_clrHighlightNoFocus;
    COLORREF m_clrButtonFace, m_clrButtonHot, m_clrButtonPressed, m_clrButtonBorder, m_clrButtonText;
    COLORREF m_clrEditBorder, m_clrEditBorderFocus, m_clrLink, m_clrLinkHot;
    COLORREF m_clrHeader, m_clrHeaderText, m_clrBarFace, m_clrBarText;
    COLORREF m_clrMenuBack, m_clrMenuHighlight, m_clrMenuBorder, m_clrProgress;
    CBrush m_brWindow, m_brDlgBack;

    static CBCGPVisualManager* s_pInstance;
    static UINT s_nGeneration;
};

class CBCGPVisualManagerDark : public CBCGPVisualManager {
    DECLARE_DYNCREATE(CBCGPVisualManagerDark)
public:
    CBCGPVisualManagerDark();
    void OnUpdateSystemColors() override;
    void AdaptGlobalColors() override;
    BOOL IsDarkTheme() const override { return TRUE; }
    BOOL GetScrollBarColors(ScrollBarColors& colors) const override;
    BOOL OnNcPaintDialog(CDC* pDC, CWnd* pDlg, CRect rectWindow, CRect rectClient, BOOL bActive) override;
};

// Colour and fill helpers.
class CBCGPDrawManager {
public:
    explicit CBCGPDrawManager(CDC& dc) : m_dc(dc) {}

    // Tints rect: nPercentage of the existing pixels (below 100 darkens, above lightens, -1: a light
    // highlight); with clrBlend the pixels are mixed with that colour instead. clrTransparent pixels
    // (within nTolerance per channel) stay.
    BOOL HighlightRect(CRect rect, int nPercentage = -1, COLORREF clrTransparent = (COLORREF)-1,
                       int nTolerance = 0, COLORREF clrBlend = (COLORREF)-1);
    void FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, BOOL bHorz = TRUE,
                      int nStartFlatPercentage = 0, int nEndFlatPercentage = 0);
    void DrawRect(CRect rect, COLORREF clrFill, COLORREF clrLine);
    // Blends clr over rect with the given opacity (0..255).
    void FillAlpha(CRect rect, COLORREF clr, BYTE bOpacity);

    static BOOL IsDarkColor(COLORREF clr);
    static double GetLuminance(COLORREF clr);
    // Luminance lowered by ratio (0..1), never below dblMinLum (0..1).
    static COLORREF ColorMakeDarker(COLORREF clr, double ratio = .1, double dblMinLum = 0.0);
    static COLORREF ColorMakeLighter(COLORREF clr, double ratio = .1);
    // ratio of clr1 and (1 - ratio) of clr2.
    static COLORREF MixColors(COLORREF clr1, COLORREF clr2, double ratio);
    static COLORREF PixelAlpha(COLORREF srcPixel, int percent);
    static void RGBtoHSL(COLORREF rgb, double* H, double* S, double* L);
    static COLORREF HLStoRGB_ONE(double H, double L, double S);

private:
    CDC& m_dc;
};
