#pragma once
// Toolbars drawn by the toolkit: buttons from a toolbar resource, images from locked PNG strips, command
// states asked of the owner through CCmdUI, menu buttons with their popup menu.
#include "BCGPDialog.h"
#include "BCGPToolBarImages.h"

#ifndef CBRS_ALIGN_LEFT
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#endif
#ifndef TBBS_BUTTON
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)
#define TBBS_NOPREFIX MAKELONG(TBSTYLE_NOPREFIX, 0)
#endif
#ifndef AFX_IDW_TOOLBAR
#define AFX_IDW_TOOLBAR 0xE800
#endif
#ifndef AFX_DEFAULT_TOOLBAR_STYLE
#define AFX_DEFAULT_TOOLBAR_STYLE (WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE)
#endif
// The resource type of toolbar resources (a header of version, image width, image height and count,
// then one command id per button, 0 for a separator).
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

class CFrameWnd;
class CBCGPToolBar;
class CBCGPPopupMenu;

class CBCGPToolbarButton : public CObject {
    DECLARE_SERIAL(CBCGPToolbarButton)
public:
    CBCGPToolbarButton();
    CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = NULL, BOOL bUserButton = FALSE,
                       BOOL bLocked = FALSE);
    virtual ~CBCGPToolbarButton();

    virtual void CopyFrom(const CBCGPToolbarButton& src);
    void Serialize(CArchive& ar) override;

    // Draws the button (face through the visual manager, image, text). bHighlight: hot. bDrawBorder:
    // hot/pressed frames are drawn. bGrayDisabledButtons: a disabled button is drawn grey.
    virtual void OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz = TRUE,
                        BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                        BOOL bGrayDisabledButtons = TRUE);
    virtual SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz);
    // A click on the button: TRUE when the button dealt with it itself (no command is sent).
    virtual BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE);
    virtual BOOL IsDroppedDown() const { return FALSE; }
    virtual void SetImage(int iImage) { m_iImage = iImage; m_bImage = iImage >= 0; }
    int GetImage() const { return m_iImage; }
    virtual void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    virtual BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }

    const CRect& Rect() const { return m_rect; }
    virtual void SetRect(const CRect rect) { m_rect = rect; }
    CWnd* GetParentWnd() const { return m_pWndParent; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bShow = TRUE) { m_bVisible = bShow; }

    UINT m_nID;
    UINT m_nStyle;
    CString m_strText;
    BOOL m_bText;          // the text is shown
    BOOL m_bImage;         // the image is shown
    BOOL m_bTextBelow;     // the text stands below the image instead of beside it
    BOOL m_bUserButton;
    BOOL m_bLocked;
    BOOL m_bWrap;

protected:
    // The toolbar's text colour and font are already in pDC.
    void DrawText(CDC* pDC, CRect rectText, BOOL bDisabled);

    int m_iImage;
    CRect m_rect;
    CWnd* m_pWndParent;
    BOOL m_bVisible;

    friend class CBCGPToolBar;
};

class CBCGPToolbarMenuButton : public CBCGPToolbarButton {
    DECLARE_SERIAL(CBCGPToolbarMenuButton)
public:
    CBCGPToolbarMenuButton();
    CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = NULL, BOOL bUserButton = FALSE);
    ~CBCGPToolbarMenuButton() override;

    void CopyFrom(const CBCGPToolbarButton& src) override;
    void Serialize(CArchive& ar) override;
    void OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    BOOL IsDroppedDown() const override { return m_pPopupMenu != NULL; }

    // The menu's items as menu buttons (id, text, image), in menu order; submenus nest in m_listCommands
    // of their item.
    void CreateFromMenu(HMENU hMenu);
    HMENU CreateMenu() const;
    const CObList& GetCommands() const { return m_listCommands; }

    // Opens the popup below the button (runs until the popup closes); the chosen command goes to the
    // toolbar's owner as WM_COMMAND. FALSE when there are no items.
    virtual BOOL OpenPopupMenu(CWnd* pWnd = NULL);
    virtual CBCGPPopupMenu* CreatePopupMenu();
    // Called after the popup's window (with its menu bar) exists, before it is shown.
    virtual void OnAfterCreatePopupMenu() {}
    CBCGPPopupMenu* GetPopupMenu() const { return m_pPopupMenu; }

    BOOL m_bDrawDownArrow;
    BOOL m_bMenuMode;

protected:
    void ClearCommands();

    CObList m_listCommands;
    CBCGPPopupMenu* m_pPopupMenu;

    friend class CBCGPPopupMenu;
};

// Images and sizes that LoadBitmapEx takes. The regular images come from m_uiHotResID (also used
// for the normal state when m_uiColdResID is 0).
class CBCGPToolBarParams {
public:
    CBCGPToolBarParams();
    UINT m_uiColdResID;
    UINT m_uiHotResID;
    UINT m_uiDisabledResID;
    UINT m_uiLargeColdResID;
    UINT m_uiLargeHotResID;
    UINT m_uiLargeDisabledResID;
    UINT m_uiMenuResID;
    UINT m_uiMenuDisabledResID;
    // The module that holds the image resources; NULL: found through the resource chain.
    HINSTANCE m_hInstImages;
};

class CBCGPToolBar : public CBCGPWnd {
    DECLARE_DYNCREATE(CBCGPToolBar)
public:
    CBCGPToolBar();
    ~CBCGPToolBar() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE, UINT nID = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE, CRect rcBorders = CRect(1, 1, 1, 1),
                          UINT nID = AFX_IDW_TOOLBAR);

    // Buttons from toolbar resource uiResID; with bLocked the images go to this toolbar's own (locked)
    // strip, loaded from the image resource of the same id when there is one (images can also come
    // later through LoadBitmapEx). FALSE when the toolbar resource is missing.
    virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                             UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);
    virtual BOOL LoadBitmap(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                            UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0);
    virtual BOOL LoadBitmapEx(CBCGPToolBarParams& params, BOOL bLocked = FALSE);

    // Button and image sizes of a toolbar with locked images (bDontScale: used as given, not by DPI).
    void SetLockedSizes(SIZE sizeButton, SIZE sizeImage, BOOL bDontScale = FALSE);
    static void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void CleanUpLockedImages();
    CSize GetButtonSize() const;
    CSize GetImageSize() const;
    BOOL IsLocked() const { return m_bLocked; }
    CBCGPToolBarImages* GetLockedImages() { return &m_ImagesLocked; }
    CBCGPToolBarImages* GetImages() { return m_bLocked ? &m_ImagesLocked : &s_Images; }

    // The toolbar's size for the bar's layout: a row of all buttons (bHorz), or a column.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void AdjustLayout();

    // Bar styles (CBRS_*); the pane names are the same.
    void SetBarStyle(DWORD dwStyle);
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetPaneStyle(DWORD dwStyle) { SetBarStyle(dwStyle); }
    DWORD GetPaneStyle() const { return m_dwBarStyle; }

    // Buttons.
    int GetCount() const { return (int)m_Buttons.GetCount(); }
    CBCGPToolbarButton* GetButton(int iIndex) const;
    int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
    UINT GetItemID(int nIndex) const;
    // Inserts a copy (made by the button's runtime class) at iInsertAt (-1: at the end); its index.
    int InsertButton(const CBCGPToolbarButton& button, INT_PTR iInsertAt = -1);
    int InsertSeparator(INT_PTR iInsertAt = -1);
    BOOL RemoveButton(int iIndex);
    void RemoveAllButtons();
    // Replaces the button(s) with command uiCmd by a copy of button; the number replaced.
    int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll = FALSE);
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // Redraws one button / the button at an index.
    void UpdateButton(int nIndex);
    void InvalidateButton(int nIndex);
    int HitTest(CPoint point);

    // Asks the command states (enabled, checked) of every button of pTarget (CN_UPDATE_COMMAND_UI through
    // CCmdUI); buttons without a handler are disabled when bDisableIfNoHndler.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    // Asks the states of the owner (or the parent when there is no owner) at once.
    void UpdateCmdUIFromOwner(BOOL bDisableIfNoHndler = TRUE);
    // Whether the toolbar is offered in a frame's list of toolbars.
    virtual BOOL AllowShowOnList() const { return TRUE; }
    virtual BOOL IsButtonExtraSizeAvailable() const { return TRUE; }

    // Toolbars look for their resources in AfxGetResourceHandle (TRUE) or through the whole resource
    // chain (FALSE, AfxFindResourceHandle).
    static void UseDefaultResourceHandle(BOOL bUse = TRUE) { s_bUseDefaultResourceHandle = bUse; }
    static BOOL IsDefaultResourceHandleUsed() { return s_bUseDefaultResourceHandle; }
    static HINSTANCE FindResourceModule(LPCTSTR lpszName, LPCTSTR lpszType);

    BOOL m_bShowTooltips;

protected:
    virtual void DrawButton(CDC* pDC, CBCGPToolbarButton* pButton, int iIndex, BOOL bHighlight);
    virtual void DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz);
    virtual int GetRowHeight() const;
    virtual int GetColumnWidth() const;
    virtual BOOL IsHorizontal() const;
    virtual void OnClickButton(int iIndex);
    void RecalcButtonRects();
    void UpdateTooltips();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CString m_strTipText;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CObList m_Buttons;
    DWORD m_dwBarStyle;
    BOOL m_bLocked;
    CBCGPToolBarImages m_ImagesLocked;
    CSize m_sizeButtonLocked;
    CSize m_sizeImageLocked;
    int m_iHighlighted;
    int m_iPressed;
    BOOL m_bTracking;
    HWND m_hwndToolTip;

    static CBCGPToolBarImages s_Images;
    static CSize s_sizeButton;
    static CSize s_sizeImage;
    static BOOL s_bUseDefaultResourceHandle;
    friend class CBCGPPopupMenu;
};

// The vertical bar of a popup menu: one menu button per item, drawn as menu rows.
class CBCGPPopupMenuBar : public CBCGPToolBar {
    DECLARE_DYNAMIC(CBCGPPopupMenuBar)
public:
    CBCGPPopupMenuBar();
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The item under the keyboard (-1 none).
    int GetHotItem() const { return m_iHighlighted; }
    void SetHotItem(int iItem);
    // Chooses item iIndex: a command closes the menu with it; an item with its own items opens them as a
    // cascade beside it (with its first item under the keyboard when bKeyboard).
    void ChooseItem(int iIndex, BOOL bKeyboard = FALSE);
    // The item whose mnemonic (the letter after '&') is ch, -1 when none.
    int FindMnemonic(TCHAR ch) const;
    // TRUE when item iIndex opens a cascade of its own items.
    BOOL HasSubItems(int iIndex) const;

protected:
    BOOL IsHorizontal() const override { return FALSE; }
    int GetRowHeight() const override;
    void DrawButton(CDC* pDC, CBCGPToolbarButton* pButton, int iIndex, BOOL bHighlight) override;
    void DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz) override;
    void OnClickButton(int iIndex) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// The popup of a menu button: a top-level window holding a menu bar, shown below the button until an
// item is chosen, Escape is pressed or the user clicks elsewhere.
class CBCGPPopupMenu : public CWnd {
    DECLARE_DYNAMIC(CBCGPPopupMenu)
public:
    CBCGPPopupMenu();
    ~CBCGPPopupMenu() override;

    // Makes the window at (x, y) (screen) with the items of hMenu (or of the parent button's commands
    // when hMenu is NULL); not yet shown.
    virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
    CBCGPPopupMenuBar* GetMenuBar() { return &m_wndMenuBar; }
    CBCGPToolbarMenuButton* GetParentButton() const { return m_pParentBtn; }
    // Shows the window and runs until it closes; the chosen command, 0 when none.
    UINT Track();
    void CloseMenu(UINT nCmd = 0);
    // The menu this one cascades from, NULL for the first.
    CBCGPPopupMenu* GetParentPopup() const { return m_pParentPopup; }
    BOOL IsClosing() const { return m_bClosing; }
    // The window that receives the chosen command.
    CWnd* GetMessageWnd() const { return m_pMessageWnd; }
    static CBCGPPopupMenu* GetActiveMenu() { return s_pActive; }
    // The window class name of every popup menu: "BCGPPopupMenu".
    static LPCTSTR GetClassName();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    // Asks the command target for each item's state (CCmdUI), as a menu does when it opens.
    void UpdateItems();
    // Opens item iIndex's items beside it and waits for that menu; a command chosen there closes this one.
    void OpenCascade(int iIndex, BOOL bKeyboard);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CBCGPPopupMenuBar m_wndMenuBar;
    CBCGPToolbarMenuButton* m_pParentBtn;
    CWnd* m_pMessageWnd;
    HMENU m_hMenu;
    BOOL m_bClosing;
    UINT m_nChosen;
    CBCGPPopupMenu* m_pParentPopup;
    // Set when a menu closed because the user went elsewhere: every cascade above it closes too.
    BOOL m_bDismissed;
    bool RouteTrackMessage(HWND hSelf, const MSG& msg);

    static CBCGPPopupMenu* s_pActive;
    friend class CBCGPToolbarMenuButton;
    friend class CBCGPPopupMenuBar;
};
