/*
 * Joins a history source, an edit field and folder dialogs into one combo. GetEditCtrl prepares
 * the edit field on first use, and the other methods reach the field through it. Opening the list
 * refills it from the source; choosing an item puts the item's full text into the field. The list
 * and the field's summary share one length limit, and longer texts are introduced by their number
 * of locations.
 */
#include "LookInCombo.h"
#include "ComboHelpers.h"
#include "LibraryGlobals.h"
#include "LocationList.h"
#include "Panekit.h"
#include "Seekwell.h"

IMPLEMENT_DYNAMIC(CLookInCombo, CCustomComboBox)

BEGIN_MESSAGE_MAP(CLookInCombo, CCustomComboBox)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnSelChange)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDownRefresh)
    ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChangeMark)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const int kMaxDisplayLength = 2000;
const int kLocationsText = 630;
} // namespace

CLookInCombo::CLookInCombo() : m_listOption1(true), m_listOption2(false), m_lastRefreshWasDropDown(false)
{
}

CLookInCombo::~CLookInCombo()
{
    // Only a window still mapped to m_edit is unsubclassed; m_edit is a member and is destroyed
    // right after this body.
    if (m_edit.GetSafeHwnd() && CWnd::FromHandlePermanent(m_edit.GetSafeHwnd()) == &m_edit)
        m_edit.UnsubclassWindow();
}

CBCGPEdit* CLookInCombo::GetEditCtrl()
{
    // The host doubles as the mark that setup is done, so this block runs once, after the window
    // exists.
    if (m_edit.GetSafeHwnd() && !m_edit.GetHost()) {
        m_edit.SetHost(this);
        m_edit.TakeWindowText();
        m_edit.EnableBrowseButton(TRUE, L"...");
    }
    return &m_edit;
}

CEditListCombo* CLookInCombo::GetEditListCtrl()
{
    GetEditCtrl();
    return &m_edit;
}

CString CLookInCombo::GetText()
{
    return GetEditListCtrl()->GetText();
}

HRESULT CLookInCombo::RefreshList(bool dropDown)
{
    GetEditCtrl();
    if (!m_source)
        return 0;
    // After a drop-down refresh the next plain one reloads the list; further plain ones then leave
    // it alone while it has items.
    if (!dropDown && !m_lastRefreshWasDropDown && GetCount() > 0)
        return 0;
    m_lastRefreshWasDropDown = dropDown;
    return m_source->LoadLocations(this, dropDown, m_listOption1, m_listOption2,
                                   [this](const CString& text) { return FormatListItem(text); });
}

CString CLookInCombo::FormatListItem(const CString& text)
{
    CString summary = GetSummaryText(text);
    if (!summary.IsEmpty())
        summary += L": ";
    return summary + text.Left(kMaxDisplayLength);
}

int CLookInCombo::GetMaxDisplayLength()
{
    return kMaxDisplayLength;
}

CString CLookInCombo::GetSummaryText(const CString& fullText)
{
    if (fullText.GetLength() <= kMaxDisplayLength)
        return CString();
    CString trimmed = fullText;
    trimmed.Trim(L";");
    int separators = 0;
    // Outer semicolons were trimmed, so ";a;b;" has one separator left and counts as 2 locations.
    for (int i = 0; i < trimmed.GetLength(); ++i)
        separators += trimmed[i] == L';';
    CString count = FormatNumber((uint64_t)separators + 1, &m_numberFormat.m_fmt).c_str();
    return count + L" " + PANEKIT::GetLanguageText(kLocationsText, L"<no language>");
}

bool CLookInCombo::Browse(CString* result)
{
    boost::shared_ptr<INTERNAL_IFC::ILocationList> list;
    if (FAILED(ODDMENTS::CreateLocationList(&list, false)) || !list)
        return false;
    list->Parse(GetEditListCtrl()->GetText());
    // With no or one location the plain folder browser is enough; the dialog for several opens
    // from two on.
    if (list->GetCount() < 2)
        return BrowseForFolders(this, list->GetText(0), result);
    boost::shared_ptr<INTERNAL_IFC::ILocationList> chosen = PANEKIT::OpenMultiFolderDialog(list, m_source, GetParent());
    if (!chosen)
        return false;
    *result = chosen->GetText(1);
    return true;
}

BOOL CLookInCombo::OnSelChange()
{
    CEditListCombo* edit = GetEditListCtrl();
    int selection = GetCurSel();
    if (selection >= 0 && m_source) {
        // The list shows a shortened text, so the full one is fetched from the source by item
        // data. This comes before RefreshList, which may refill the list and make the selection
        // index stale.
        edit->SetText(m_source->GetItemText(GetItemData(selection)));
        RefreshList(false);
    }
    if (edit->HasFullText()) {
        edit->SetSel(0, -1);
        edit->SendMessage(EM_SCROLLCARET);
    }
    // TRUE ends the reflected notification here; the parent does not get it. OnDropDownRefresh
    // returns FALSE so that the parent does.
    return TRUE;
}

BOOL CLookInCombo::OnDropDownRefresh()
{
    CCustomComboBox::OnDropDown();
    RefreshList(true);
    AdjustComboDroppedWidth(this);
    return FALSE;
}

BOOL CLookInCombo::OnEditChangeMark()
{
    GetEditListCtrl()->MarkChanged();
    return TRUE;
}

void CLookInCombo::OnLButtonDown(UINT nFlags, CPoint point)
{
    CCustomComboBox::OnLButtonDown(nFlags, point);
}

BOOL CLookInCombo::PreTranslateMessage(MSG* pMsg)
{
    // With the list open, Enter or Escape only closes it. Returning TRUE swallows the key, so that
    // it does not also press a dialog's default or cancel button.
    if (pMsg->message == WM_KEYDOWN && SendMessage(CB_GETDROPPEDSTATE) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || GetKeyState(VK_RETURN) < 0 ||
         GetKeyState(VK_ESCAPE) < 0)) {
        SendMessage(CB_SHOWDROPDOWN, FALSE);
        return TRUE;
    }
    return CCustomComboBox::PreTranslateMessage(pMsg);
}
