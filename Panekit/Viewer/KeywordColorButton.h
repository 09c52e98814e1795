#pragma once
// A toggle that drops down the keyword colour popup below itself: checked while the popup is open. When the
// popup closes with changed terms, the button's parent hears WM_APP_KEYWORD_COLORS_CHANGED.
#include "SemiButton.h"
#include "SearchTermMgrProvider.h"

class CKeywordColorButton : public CSemiButton {
public:
    // The provider is not owned and must outlive the button.
    explicit CKeywordColorButton(ISearchTermMgrProvider* provider);
    ~CKeywordColorButton() override;

    // The popup opened by the last click; null when none is open. For tests and the popup's own bookkeeping.
    CWnd* GetPopup() const { return m_popup; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnClicked();
    afx_msg LRESULT OnPopupClosed(WPARAM templateId, LPARAM changed);
    afx_msg LRESULT OnEditColors(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void OpenPopup();

    // The check state read at the last left-button press.
    int m_wasChecked = 0;
    ISearchTermMgrProvider* m_provider;
    CWnd* m_popup = nullptr;
    // The press now arriving began while the popup was open (seen when it activated this window).
    bool m_pressedWhileOpen = false;
};
