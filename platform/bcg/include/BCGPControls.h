#pragma once
// Themed skins over the Win32/comctl32 controls: buttons, colour picker, link, static, progress bar,
// edit with browse button and search mode, combo box, list control and its header.
#include "BCGPToolBarImages.h"
#include <map>

// ---- buttons ---------------------------------------------------------------------------------------------

// An owner-drawn BUTTON: push button, check box or radio button (the original BS_ type is kept as the
// button's behaviour), flat looks, images with a checked variant, tooltip.
class CBCGPButton : public CButton {
    DECLARE_DYNCREATE(CBCGPButton)
public:
    enum FlatStyle { BUTTONSTYLE_3D = 0, BUTTONSTYLE_FLAT = 1, BUTTONSTYLE_SEMIFLAT = 2, BUTTONSTYLE_NOBORDERS = 3 };
    enum AlignStyle { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };

    CBCGPButton();
    ~CBCGPButton() override;

    // Look settings.
    int m_nFlatStyle;            // FlatStyle: flat buttons show their frame only when hot, pressed or checked
    BOOL m_bTransparent;         // the parent's background shows through
    BOOL m_bDrawFocus;           // a focus rectangle is drawn
    BOOL m_bHighlightChecked;    // a checked push-like button is drawn pressed
    BOOL m_bGrayDisabled;        // images of a disabled button are drawn grey
    BOOL m_bRightImage;          // image right of the text
    BOOL m_bTopImage;            // image above the text
    BOOL m_bResponseOnButtonDown;
    BOOL m_bVisualManagerStyle;  // the face is drawn by the visual manager
    int m_nAlignStyle;

    // Images (32-bit with alpha, or any bitmap: with bMap3dColors light grey becomes transparent).
    // bAutoDestroy: the button deletes the handles it was given; it always draws from its own copy.
    void SetImage(HBITMAP hBitmap, BOOL bAutoDestroy = TRUE, HBITMAP hBitmapHot = NULL, BOOL bMap3dColors = TRUE,
                  HBITMAP hBitmapDisabled = NULL);
    void SetImage(HICON hIcon, BOOL bAutoDestroy = TRUE, HICON hIconHot = NULL, HICON hIconDisabled = NULL,
                  BOOL bAlphaBlend = TRUE);
    void SetImage(UINT uiBmpResId, UINT uiBmpHotResId = 0, UINT uiBmpDsblResID = 0);
    void SetCheckedImage(HBITMAP hBitmap, BOOL bAutoDestroy = TRUE, HBITMAP hBitmapHot = NULL,
                         BOOL bMap3dColors = TRUE, HBITMAP hBitmapDisabled = NULL);
    void SetCheckedImage(HICON hIcon, BOOL bAutoDestroy = TRUE, HICON hIconHot = NULL, HICON hIconDisabled = NULL,
                         BOOL bAlphaBlend = TRUE);
    void SetCheckedImage(UINT uiBmpResId, UINT uiBmpHotResId = 0, UINT uiBmpDsblResID = 0);
    void ClearImages(BOOL bChecked);
    BOOL HasImage(BOOL bChecked = FALSE) const;

    void SetTooltip(LPCTSTR lpszToolTipText);
    CString GetTooltip() const { return m_strToolTip; }
    void SetMouseCursor(HCURSOR hcursor) { m_hCursor = hcursor; }
    void SetMouseCursorHand();
    void SetTextColor(COLORREF clrText) { m_clrRegular = clrText; }
    void SetTextHotColor(COLORREF clrTextHot) { m_clrHover = clrTextHot; }
    void SetFaceColor(COLORREF crFace, BOOL bRedraw = TRUE);

    BOOL IsPressed() const { return m_bPushed && m_bClickiedInside; }
    BOOL IsPushed() const { return m_bPushed; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsChecked() const { return m_bChecked; }
    BOOL IsCheckBox() const { return m_bCheckButton; }
    BOOL IsRadioButton() const { return m_bRadioButton; }
    BOOL IsAutoCheck() const { return m_bAutoCheck; }

    // The size the button needs for its image and text; it is also sized to it unless bCalcOnly.
    virtual CSize SizeToContent(BOOL bCalcOnly = FALSE);
    // Draws the whole button into pDCPaint (a memory DC of the client area).
    virtual void DoDrawItem(CDC* pDCPaint, CRect rectClient, UINT itemState);

protected:
    struct ButtonImage {
        HBITMAP hbm = NULL;   // 32-bit premultiplied, owned
        CSize size = CSize(0, 0);
        void Clear();
    };
    struct ImageSet {
        ButtonImage normal, hot, disabled;
        void Clear() { normal.Clear(); hot.Clear(); disabled.Clear(); }
    };

    virtual void OnFillBackground(CDC* pDC, const CRect& rectClient);
    virtual void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState);
    virtual void OnDrawFocusRect(CDC* pDC, const CRect& rectClient);
    virtual void OnDraw(CDC* pDC, const CRect& rect, UINT uiState);
    virtual void OnDrawText(CDC* pDC, const CRect& rect, const CString& strText, UINT uiDTFlags, UINT uiState);
    virtual CSize GetImageSize(BOOL bChecked = FALSE) const;
    // Draws the check box or radio glyph and the text (the check-box look).
    virtual void OnDrawCheckBoxLook(CDC* pDC, const CRect& rect, UINT uiState);
    void DrawButtonImage(CDC* pDC, const CRect& rectImage, UINT uiState);
    // Called after a click toggled or set the check state, before the parent hears of the click.
    virtual void OnAfterCheck() {}

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void InitStyle(DWORD dwStyle);
    void SetImageInternal(ImageSet& set, HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot, BOOL bMap3dColors,
                          HBITMAP hBitmapDisabled);
    void SetIconInternal(ImageSet& set, HICON hIcon, BOOL bAutoDestroy, HICON hIconHot, HICON hIconDisabled);
    void UncheckRadioSiblings();
    // The button text without the accelerator ampersand when bStripAmp.
    CString GetButtonText() const;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnSetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnSetStyle(WPARAM, LPARAM);
    afx_msg LRESULT OnGetIdealSize(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    BOOL m_bPushed;
    BOOL m_bClickiedInside;
    BOOL m_bHighlighted;
    BOOL m_bCaptured;
    BOOL m_bTracking;
    BOOL m_bChecked;
    BOOL m_bIndeterminate;
    BOOL m_bCheckButton;   // the check-box look: a check glyph and the text
    BOOL m_bRadioButton;
    BOOL m_bAutoCheck;
    BOOL m_bDefaultButton;
    BOOL m_bPushLike;
    BOOL m_bStyleInitialised;

    ImageSet m_Image;
    ImageSet m_ImageChecked;
    CString m_strToolTip;
    HWND m_hwndToolTip;
    HCURSOR m_hCursor;
    COLORREF m_clrRegular;
    COLORREF m_clrHover;
    COLORREF m_clrFace;
};

// A colour picker: shows its colour; a click opens a palette popup (a small dialog of colour buttons,
// optionally "automatic" and "other" entries). The picked colour goes through UpdateColor, which tells
// the parent with WM_COMMAND BN_CLICKED.
class CBCGPColorButton : public CBCGPButton {
    DECLARE_DYNAMIC(CBCGPColorButton)
public:
    // Control ids inside the palette popup (a "#32770" window): colour i is BCGP_COLORPOPUP_FIRST + i.
    enum { BCGP_COLORPOPUP_AUTO = 990, BCGP_COLORPOPUP_OTHER = 991, BCGP_COLORPOPUP_FIRST = 1000 };

    CBCGPColorButton();
    ~CBCGPColorButton() override;

    COLORREF GetColor() const { return m_Color; }
    // (COLORREF)-1: the automatic colour.
    void SetColor(COLORREF color);
    COLORREF GetAutomaticColor() const { return m_ColorAutomatic; }
    void SetColors(const CArray<COLORREF, COLORREF>& colors);
    const CArray<COLORREF, COLORREF>& GetColors() const { return m_Colors; }
    void SetColumnsNumber(int nColumns) { m_nColumns = nColumns; }
    void EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable = TRUE);
    // The "other" entry opens the colour dialog. bAltColorDlg: the full (custom colours) dialog;
    // bEnable FALSE removes the entry.
    void EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg = TRUE, BOOL bEnable = TRUE);
    CString GetOtherButtonLabel() const { return m_strOtherText; }

    CSize SizeToContent(BOOL bCalcOnly = FALSE) override;
    // Opens the palette popup at once (as a click does) and runs it until it closes.
    virtual void ShowColorPopup();
    BOOL IsPopupOpen() const { return m_bPopupOpen; }

protected:
    // The user picked a colour: it becomes the button's colour and the parent gets BN_CLICKED.
    virtual void UpdateColor(COLORREF color);
    void OnFillBackground(CDC* pDC, const CRect& rectClient) override;
    void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) override;
    void OnDrawFocusRect(CDC* pDC, const CRect& rectClient) override;
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL ChooseOtherColor(COLORREF& color);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    COLORREF m_Color;
    COLORREF m_ColorAutomatic;
    CArray<COLORREF, COLORREF> m_Colors;
    int m_nColumns;
    CString m_strAutoColorText;
    CString m_strOtherText;
    BOOL m_bAltColorDlg;
    BOOL m_bPopupOpen;
    BOOL m_bNotifying = FALSE;
};

// A hyperlink: underlined text in the theme's link colour, hand cursor. A click opens the URL
// (SetURL, else the window text) with the shell, or, with m_bDefaultClickProcess, reaches the parent
// as an ordinary button command and opens nothing.
class CBCGPURLLinkButton : public CBCGPButton {
    DECLARE_DYNAMIC(CBCGPURLLinkButton)
public:
    CBCGPURLLinkButton();
    ~CBCGPURLLinkButton() override;

    void SetURL(LPCTSTR lpszURL) { m_strURL = lpszURL ? lpszURL : _T(""); }
    void SetURLPrefix(LPCTSTR lpszPrefix) { m_strPrefix = lpszPrefix ? lpszPrefix : _T(""); }
    CString GetURL() const { return m_strURL; }
    CSize SizeToContent(BOOL bCalcOnly = FALSE) override;

    BOOL m_bDefaultClickProcess;
    BOOL m_bAlwaysUnderlineText;
    BOOL m_bVisited;

protected:
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;
    void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) override;
    void OnDrawFocusRect(CDC* pDC, const CRect& rectClient) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CString m_strURL;
    CString m_strPrefix;
};

// A flat button of small popup windows and bars: background and hot border by the visual manager.
class CBCGPPopupWndButton : public CBCGPButton {
    DECLARE_DYNAMIC(CBCGPPopupWndButton)
public:
    CBCGPPopupWndButton();

protected:
    void OnFillBackground(CDC* pDC, const CRect& rectClient) override;
    void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) override;
};

// ---- static and progress ---------------------------------------------------------------------------------

// A static text in the theme's dialog colours (m_clrText when set).
class CBCGPStatic : public CStatic {
    DECLARE_DYNAMIC(CBCGPStatic)
public:
    CBCGPStatic();
    COLORREF m_clrText;       // (COLORREF)-1: the visual manager's dialog text colour
    BOOL m_bVisualManagerStyle;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// A progress bar drawn by the visual manager (a marquee bar is left to the control).
class CBCGPProgressCtrl : public CProgressCtrl {
    DECLARE_DYNAMIC(CBCGPProgressCtrl)
public:
    CBCGPProgressCtrl();
    BOOL m_bVisualManagerStyle;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// ---- edit ------------------------------------------------------------------------------------------------

// Colours of an edit; (COLORREF)-1 means the theme's.
class CBCGPEditColors {
public:
    CBCGPEditColors() : m_clrBackground((COLORREF)-1), m_clrText((COLORREF)-1), m_clrPrompt((COLORREF)-1),
                        m_clrBorder((COLORREF)-1) {}
    bool operator==(const CBCGPEditColors& o) const {
        return m_clrBackground == o.m_clrBackground && m_clrText == o.m_clrText && m_clrPrompt == o.m_clrPrompt &&
               m_clrBorder == o.m_clrBorder;
    }
    bool operator!=(const CBCGPEditColors& o) const { return !(*this == o); }
    COLORREF m_clrBackground;
    COLORREF m_clrText;
    COLORREF m_clrPrompt;
    COLORREF m_clrBorder;
};

// An EDIT with an optional browse button in its non-client area (OnBrowse), a browse key, a search
// mode with a grey prompt, a colour theme and vertical text alignment.
class CBCGPEdit : public CEdit {
    DECLARE_DYNAMIC(CBCGPEdit)
public:
    enum BrowseMode { BrowseMode_None = 0, BrowseMode_Default = 1, BrowseMode_File = 2, BrowseMode_Folder = 3 };

    CBCGPEdit();
    ~CBCGPEdit() override;

    void EnableBrowseButton(BOOL bEnable = TRUE, LPCTSTR szLabel = _T("..."));
    void EnableFileBrowseButton(LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFilter = NULL);
    void EnableFolderBrowseButton();
    int GetMode() const { return m_Mode; }
    BOOL IsBrowseButtonEnabled() const { return m_Mode != BrowseMode_None; }
    // The browse button's rectangle in window coordinates (empty without one).
    CRect GetBrowseButtonRect() const;

    // Search mode: the prompt shows while the field is empty; with bShowSearchButton a magnifier button
    // (a clear button while there is text); with bClearOnEscape Escape empties the field.
    void EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt, COLORREF clrTextPrompt = (COLORREF)-1,
                          BOOL bShowSearchButton = TRUE, BOOL bClearOnEscape = TRUE);
    BOOL IsSearchMode() const { return m_bSearchMode; }
    void SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText = (COLORREF)-1, BOOL bRedraw = TRUE);
    CString GetPrompt() const { return m_strPrompt; }

    void SetColorTheme(const CBCGPEditColors& colors, BOOL bRedraw = TRUE);
    const CBCGPEditColors& GetColorTheme() const { return m_Colors; }

    // Vertical placement of a single line (DT_TOP 0, DT_VCENTER bit 4, DT_BOTTOM bit 8).
    void SetVerticalAlignment(int nAlign, BOOL bRedraw = TRUE);
    int GetVerticalAlignment() const { return m_nVertAlign; }

    // The browse action (the button, the browse key): file or folder choice in those modes.
    virtual void OnBrowse();
    virtual void OnAfterUpdate() {}
    // Draws the browse button into its rectangle (window coordinates of pDC).
    virtual void OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Alt plus this key (WM_SYSKEYDOWN) runs OnBrowse while a browse button is shown; 0: no key.
    UINT m_nBrowseKey;
    BOOL m_bVisualManagerStyle;

protected:
    // Erases the browse button's area with the field's background.
    void DoEraseBrowseButton(CDC* pDC, CRect rect);
    void RedrawFrame();
    COLORREF GetBackColor() const;
    COLORREF GetTextColorNow() const;
    void PaintPrompt();
    BOOL IsPointInButton(CPoint ptScreen) const;

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcMouseLeave(WPARAM, LPARAM);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg LRESULT OnSetFont(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    int m_Mode;
    CString m_strLabel;
    CString m_strDefFileExt;
    CString m_strFileFilter;
    int m_nBrowseButtonWidth;
    BOOL m_bIsButtonPressed;
    BOOL m_bIsButtonHighlighted;
    BOOL m_bIsButtonCaptured;
    BOOL m_bNcTracking;

    BOOL m_bSearchMode;
    BOOL m_bShowSearchButton;
    BOOL m_bClearOnEscape;
    CString m_strPrompt;
    COLORREF m_clrPrompt;

    CBCGPEditColors m_Colors;
    CBrush m_brBack;
    COLORREF m_clrBrush;
    int m_nVertAlign;
    int m_nVertOffsetTop;
    int m_nVertOffsetBottom;
};

// ---- combo box -------------------------------------------------------------------------------------------

class CBCGPComboBox : public CComboBox {
    DECLARE_DYNAMIC(CBCGPComboBox)
public:
    CBCGPComboBox();
    ~CBCGPComboBox() override;

    // The grey text shown while the combo is empty.
    void SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText = (COLORREF)-1, BOOL bRedraw = TRUE);
    CString GetPrompt() const { return m_strPrompt; }
    // Indent (pixels) of an owner-drawn item's text.
    void SetItemIndent(int nIndex, int nIndent);
    int GetItemIndent(int nIndex) const;
    void EnableAutoComplete(BOOL bEnable = TRUE) { m_bAutoComplete = bEnable; }
    BOOL IsAutoCompleteEnabled() const { return m_bAutoComplete; }
    // The object the combo's inner edit window (drop-down combos) is subclassed with, once the edit
    // exists. The default is the combo's own CBCGPEdit member.
    virtual CBCGPEdit* GetEditCtrl();
    // Space left and right of an item's text.
    int GetTextMargin() const { return m_nTextMargin; }
    BOOL m_bVisualManagerStyle;

protected:
    // Fills an owner-drawn list item and returns its text colour.
    virtual COLORREF OnFillLbItem(CDC* pDC, int nIndex, CRect rect, BOOL bIsHighlihted, BOOL bIsSelected);
    // The edit's text changed by typing: completes it with the first item that starts with strText and
    // selects that item; the index, or -1.
    virtual int OnAutoComplete(const CString& strText);
    // Height of an owner-drawn row.
    virtual int CalcRowHeight();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void SubclassEditCtrl();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEditUpdate();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
    HBRUSH ThemeBrush(CDC* pDC);

    CBCGPEdit m_wndEdit;
    CBCGPEdit* m_pEdit;
    CString m_strPrompt;
    COLORREF m_clrPrompt;
    std::map<int, int> m_mapIndents;
    BOOL m_bAutoComplete;
    BOOL m_bInAutoComplete;
    int m_nTextMargin;
    int m_nLastTextLength;
    CBrush m_brBack;
};

// ---- list control ----------------------------------------------------------------------------------------

class CBCGPHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNAMIC(CBCGPHeaderCtrl)
public:
    CBCGPHeaderCtrl();
    // Sort marks (HDF_SORTUP / HDF_SORTDOWN on the header items); bAdd keeps the other marks.
    void SetSortColumn(int iColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
    void RemoveSortColumn(int iColumn);
    void RemoveAllSortColumns();
    int GetSortColumn() const;
    BOOL IsAscending() const;
    // 0: not sorted, 1: ascending, -1: descending.
    int GetColumnState(int iColumn) const;
    BOOL IsMultipleSort() const { return m_bMultipleSort; }
    void EnableMultipleSort(BOOL bEnable = TRUE) { m_bMultipleSort = bEnable; }

protected:
    void ApplyMarks();
    // Dark themes draw the items themselves; the light theme keeps the control's own look.
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
    std::map<int, int> m_mapColumnsStatus;
    BOOL m_bMultipleSort;
};

// A report-view list with per-cell text and background colours and fonts (custom draw), its own
// header control, sort marks, a marked sorted column and optimised erasing.
class CBCGPListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CBCGPListCtrl)
public:
    CBCGPListCtrl();
    ~CBCGPListCtrl() override;

    CBCGPHeaderCtrl& GetHeaderCtrl() { return m_wndHeader; }
    void EnableMultipleSort(BOOL bEnable = TRUE) { m_wndHeader.EnableMultipleSort(bEnable); }
    void EnableMarkSortedColumn(BOOL bMark = TRUE, BOOL bRedraw = TRUE);
    // Erases only the part of the client area that no row covers.
    void EnableOptimizedErase(BOOL bEnable = TRUE) { m_bOptimizedErase = bEnable; }
    BOOL IsOptimizedErase() const { return m_bOptimizedErase; }

    virtual void Sort(int iColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
    void SetSortColumn(int iColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
    void RemoveSortColumn(int iColumn);
    // Compares two rows' item data for Sort; the default compares the texts of iColumn.
    virtual int OnCompareItems(LPARAM lParam1, LPARAM lParam2, int iColumn);

    // Per-cell colours and font; (COLORREF)-1 / NULL: the list's own.
    virtual COLORREF OnGetCellTextColor(int nRow, int nColum);
    virtual COLORREF OnGetCellBkColor(int nRow, int nColum);
    virtual HFONT OnGetCellFont(int nRow, int nColum, DWORD dwData = 0);

protected:
    void PreSubclassWindow() override;
    void InitList();
    void ApplyThemeColors();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    struct SortContext;
    static int CALLBACK CompareRows(LPARAM l1, LPARAM l2, LPARAM ctx);
    SortContext* m_pSort = NULL;
    UINT m_nThemeGeneration = 0;

    CBCGPHeaderCtrl m_wndHeader;
    BOOL m_bMarkSortedColumn;
    BOOL m_bOptimizedErase;
    COLORREF m_clrSortedColumn;
    HFONT m_hOldFont;
    int m_iSortedColumn;
    BOOL m_bAscending;
};
