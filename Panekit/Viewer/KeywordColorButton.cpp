/*
 * Runs a check box as a drop-down: one click opens the colour popup, the next closes it. The popup
 * reports back by messages; its closing clears the pointer and the check, and its link request
 * goes on to the provider. The check state before a press travels from OnMouseActivate through
 * OnLButtonDown to OnClicked, because the popup may close in between.
 */
#include "KeywordColorButton.h"
#include <boost/shared_ptr.hpp>
#include "AppMessages.h"
#include "KeywordColorDlg.h"

BEGIN_MESSAGE_MAP(CKeywordColorButton, CSemiButton)
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(WM_APP_KEYWORD_POPUP_CLOSED, OnPopupClosed)
    ON_MESSAGE(WM_APP_KEYWORD_COLORS_EDIT, OnEditColors)
END_MESSAGE_MAP()

CKeywordColorButton::CKeywordColorButton(ISearchTermMgrProvider* provider) : m_provider(provider)
{
}

CKeywordColorButton::~CKeywordColorButton()
{
    // The popup is not a child of the button and can outlive it; without this it would later
    // report through a dead pointer.
    if (m_popup)
        static_cast<Geometry::CGeometryWnd<CKeywordColorDlg>*>(m_popup)->ForgetButton();
}

BOOL CKeywordColorButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // The type bits form one value, so they are cleared before the new type goes in. An automatic
    // check box flips its check before BN_CLICKED, so OnClicked reads the new state.
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
    return CSemiButton::PreCreateWindow(cs);
}

int CKeywordColorButton::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message)
{
    // While the popup is open it holds the activation, so a press on this button first activates the
    // button's window, which closes the popup and unchecks the button before the press arrives.
    m_pressedWhileOpen = message == WM_LBUTTONDOWN && SendMessage(BM_GETCHECK) == BST_CHECKED;
    return CSemiButton::OnMouseActivate(topLevel, hitTest, message);
}

void CKeywordColorButton::OnLButtonDown(UINT flags, CPoint point)
{
    m_wasChecked = m_pressedWhileOpen ? BST_CHECKED : int(SendMessage(BM_GETCHECK));
    m_pressedWhileOpen = false;
    CSemiButton::OnLButtonDown(flags, point);
}

void CKeywordColorButton::OnClicked()
{
    if (SendMessage(BM_GETCHECK) != BST_CHECKED)
        return;
    // With the popup open, the press closes it and unchecks the button, then the click checks it
    // again. Undoing that check leaves the popup closed instead of reopening it.
    if (m_wasChecked) {
        SendMessage(BM_SETCHECK, BST_UNCHECKED);
        m_wasChecked = 0;
        return;
    }
    OpenPopup();
}

void CKeywordColorButton::OpenPopup()
{
    // Held until this method returns, so the manager outlives Create, during which the dialog
    // reads it.
    boost::shared_ptr<ISearchTermMgr> termMgr;
    if (m_provider)
        termMgr = m_provider->GetSearchTermMgr();
    auto* popup = new Geometry::CGeometryWnd<CKeywordColorDlg>(this, termMgr.get());
    if (!popup->Create(CKeywordColorDlg::IDD, nullptr) || !::IsWindow(popup->GetSafeHwnd())) {
        // DeleteWithWindow has not been called yet, so the popup has not deleted itself and is
        // freed here.
        delete popup;
        SendMessage(BM_SETCHECK, BST_UNCHECKED);
        return;
    }
    popup->DeleteWithWindow();
    m_popup = popup;
    CRect button, window;
    GetWindowRect(&button);
    // Right edges line up: a button ending at x 500 and a popup 180 wide give a left edge of 320.
    popup->GetWindowRect(&window);
    ::SetWindowPos(popup->GetSafeHwnd(), HWND_TOP, button.right - window.Width(), button.bottom, 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW);
}

LRESULT CKeywordColorButton::OnPopupClosed(WPARAM templateId, LPARAM changed)
{
    if (templateId == CKeywordColorDlg::IDD) {
        m_popup = nullptr;
        if (SendMessage(BM_GETCHECK) == BST_CHECKED)
            SendMessage(BM_SETCHECK, BST_UNCHECKED);
    }
    if (changed) {
        // Posted, not sent: the popup is still waiting inside its own SendMessage here.
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_APP_KEYWORD_COLORS_CHANGED, 0, 0);
    }
    return 1;
}

LRESULT CKeywordColorButton::OnEditColors(WPARAM, LPARAM)
{
    if (m_provider)
        m_provider->EditKeywordColors();
    return 1;
}
