/*
 * Shows the terms' check boxes in a modeless popup that lives until it loses the activation or its
 * link is clicked. Both ways lead through WriteBackAndClose, which stores the check boxes, tells
 * the button and then closes the window. The object frees itself in PostNcDestroy, so code that
 * runs after closing must not touch members.
 */
#include "KeywordColorDlg.h"
#include "AppMessages.h"
#include "resource.h"

static_assert(CKeywordColorDlg::IDD == IDD_KEYWORD_COLOR && CKeywordColorDlg::IDC_LINK == IDC_KEYWORD_COLOR_LINK &&
                  CKeywordColorDlg::IDC_LIST == IDC_KEYWORD_COLOR_LIST,
              "the popup's ids are those of its template");

BEGIN_MESSAGE_MAP(CKeywordColorDlg, CBaseTranslateDialog)
    ON_WM_ACTIVATE()
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(CKeywordColorDlg::IDC_LINK, OnColorsLink)
END_MESSAGE_MAP()

CKeywordColorDlg::CKeywordColorDlg(CWnd* button, ISearchTermMgr* termMgr)
    : CBaseTranslateDialog(IDD, nullptr),
      m_button(button),
      m_termMgr(termMgr)
{
}

CKeywordColorDlg::~CKeywordColorDlg() = default;

BOOL CKeywordColorDlg::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_link.SubclassDlgItem(IDC_LINK, this);
    CBaseTranslateDialog::OnInitDialog();
    // The link is an ordinary command of this popup; it opens no address of its own.
    m_link.m_bDefaultClickProcess = TRUE;
    m_link.SizeToContent();
    AddControl(IDC_LIST, Geometry::MakeConstraint(L"CX+CY"), this);
    AddControl(IDC_LINK, Geometry::MakeConstraint(L"Y"), this);
    m_list.Fill(m_termMgr);
    // The opener's hold on the manager ends soon after creation; from here the list's own
    // references keep the terms alive.
    m_termMgr = nullptr;
    return TRUE;
}

BOOL CKeywordColorDlg::OnEraseBkgnd(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillRect(&clip, &CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr));
    return TRUE;
}

void CKeywordColorDlg::OnCancel()
{
    // The popup is modeless: the base class's EndDialog would merely hide it, leaving window and
    // object behind.
    DestroyWindow();
}

void CKeywordColorDlg::PostNcDestroy()
{
    CBaseTranslateDialog::PostNcDestroy();
    // The flag is still false while Create runs, so a creation that fails midway does not free an
    // object its caller will delete. Nothing may follow the delete.
    if (m_deleteWithWindow)
        delete this;
}

bool CKeywordColorDlg::WriteBack()
{
    bool changed = false;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        ISearchTerm* term = m_list.TermAt(row);
        const boost::shared_ptr<ISearchTermHighlight> highlight = term ? term->GetHighlight() : nullptr;
        if (!highlight)
            continue;
        const bool checked = m_list.GetCheck(row) == 1;
        // Compares final states: a box ticked and unticked again writes nothing, while one of
        // three boxes left different gives one SetEnabled call and a result of true.
        if (highlight->IsEnabled() != checked) {
            highlight->SetEnabled(checked);
            changed = true;
        }
    }
    return changed;
}

void CKeywordColorDlg::WriteBackAndClose()
{
    if (m_closing)
        return;
    // Set before anything is sent, since closing deactivates the window and re-enters this method.
    // The terms are written before the button hears of it, so whoever reacts finds the new states.
    m_closing = true;
    const bool changed = WriteBack();
    if (m_button && ::IsWindow(m_button->GetSafeHwnd()))
        m_button->SendMessage(WM_APP_KEYWORD_POPUP_CLOSED, IDD, changed ? 1 : 0);
    SendMessage(WM_CLOSE);
}

void CKeywordColorDlg::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    // The base class goes first, because the object may be gone after WriteBackAndClose.
    CBaseTranslateDialog::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        WriteBackAndClose();
}

void CKeywordColorDlg::OnColorsLink()
{
    // Closing deletes this popup: what the post needs is taken first.
    const HWND button = m_button ? m_button->GetSafeHwnd() : nullptr;
    WriteBackAndClose();
    // Uses the saved handle, tested again after the close. Posting lets this handler unwind before
    // the settings are opened.
    if (button && ::IsWindow(button))
        ::PostMessage(button, WM_APP_KEYWORD_COLORS_EDIT, IDD, 0);
}
