#pragma once
// Windows and dialogs that take the visual manager's look.
#include "BCGPVisualManager.h"

// A plain window of the toolkit: it follows theme changes and, when it registers none, uses the
// visual manager's background brush for child controls that ask for it.
class CBCGPWnd : public CWnd {
    DECLARE_DYNAMIC(CBCGPWnd)
public:
    CBCGPWnd();
    virtual ~CBCGPWnd();

protected:
    afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// A dialog with the visual manager's look (EnableVisualManagerStyle) and the toolkit's layout switch.
class CBCGPDialog : public CDialog {
    DECLARE_DYNAMIC(CBCGPDialog)
public:
    CBCGPDialog();
    CBCGPDialog(UINT nIDTemplate, CWnd* pParent = NULL);
    CBCGPDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual ~CBCGPDialog();

    // bEnable: the dialog and (with m_bControlsVisualManagerStyle) its controls take the theme's
    // colours. bNCArea: the caption and frame follow the theme as well (where the platform lets it).
    void EnableVisualManagerStyle(BOOL bEnable = TRUE, BOOL bNCArea = FALSE,
                                  const CList<UINT, UINT>* plstNonSubclassedItems = NULL);
    BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }
    BOOL IsVisualManagerNCArea() const { return m_bVisualManagerNCArea; }

    // The toolkit's layout: keeps the initial size as the minimum tracking size and, with bResizeBox,
    // draws a size grip in the lower right corner. pRTC names a layout class (none is needed: NULL).
    // bResetMinSize: the minimum size is taken again at every AdjustControlsLayout.
    void EnableLayout(BOOL bEnable = TRUE, CRuntimeClass* pRTC = NULL, BOOL bResizeBox = TRUE,
                      BOOL bResetMinSize = FALSE);
    BOOL IsLayoutEnabled() const { return m_bLayoutEnabled; }
    // Takes the current client size as the layout's reference and redraws the size grip.
    void AdjustControlsLayout();

    // Child controls take the theme's colours (WM_CTLCOLOR*) too, not only the dialog's own
    // background. Derived dialogs switch it on before OnInitDialog.
    BOOL m_bControlsVisualManagerStyle;

    BOOL OnInitDialog() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnPaint();
    afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseChildBackground(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CRect GetSizeGripRect() const;
    // Lets the visual manager draw the frame and caption (bNCArea); FALSE when the system does.
    BOOL PaintNonClient(BOOL bActive);

    BOOL m_bVisualManagerStyle;
    BOOL m_bVisualManagerNCArea;
    BOOL m_bLayoutEnabled;
    BOOL m_bResizeBox;
    BOOL m_bResetMinSize;
    CSize m_sizeMin;
};
