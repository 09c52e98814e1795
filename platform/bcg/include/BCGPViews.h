#pragma once
// Views and the splitter with the visual manager's look.
#include <afxext.h>
#include "BCGPDialog.h"

// A form view whose background and (with m_bControlsVisualManagerStyle) controls take the theme.
class CBCGPFormView : public CFormView {
    DECLARE_DYNAMIC(CBCGPFormView)
protected:
    explicit CBCGPFormView(UINT nIDTemplate);
    explicit CBCGPFormView(LPCTSTR lpszTemplateName);

public:
    ~CBCGPFormView() override;

    void EnableVisualManagerStyle(BOOL bEnable = TRUE, const CList<UINT, UINT>* plstNonSubclassedItems = NULL);
    BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }
    void OnInitialUpdate() override;

    // Child controls take the theme's colours as well; derived views switch it on before OnInitialUpdate.
    BOOL m_bControlsVisualManagerStyle;

protected:
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    afx_msg LRESULT OnEraseChildBackground(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    BOOL m_bVisualManagerStyle;
};

// A scroll view whose bar positions go through one hook.
class CBCGPScrollView : public CScrollView {
    DECLARE_DYNAMIC(CBCGPScrollView)
protected:
    CBCGPScrollView();

public:
    ~CBCGPScrollView() override;

    // The position setter of the view's scroll bars (its own or a splitter's shared one): every scroll of
    // the view (OnScrollBy, ScrollToPosition) sets the new positions through it. Returns the previous one.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) override;

protected:
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// The framework splitter with its bars drawn in the theme's colours (bUseNativeLook: the framework's own).
class CBCGPSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CBCGPSplitterWnd)
public:
    explicit CBCGPSplitterWnd(BOOL bUseNativeLook = FALSE);
    ~CBCGPSplitterWnd() override;

    BOOL m_bVisualManagerStyle;

protected:
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
