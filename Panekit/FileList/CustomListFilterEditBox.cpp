/*
 * Colours a filter box by whether it holds text. Typing arrives through the reflected EN_CHANGE
 * and program changes through SetFilterText; both end in ApplyFilterColors, which repaints only
 * when the box changes between empty and filled. Font and prompt are set once the window exists.
 */
#include "CustomListFilterEditBox.h"
#include "LibraryGlobals.h"

namespace {
const int kFilterPromptText = 532;
// The toolkit's vertical alignment value that centres the single line in the box.
const int kVerticalAlignment = 6;
} // namespace

IMPLEMENT_DYNAMIC(CCustomListFilterEditBox, CBCGPGridFilterEdit)

BEGIN_MESSAGE_MAP(CCustomListFilterEditBox, CBCGPGridFilterEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnFilterChange)
END_MESSAGE_MAP()

CCustomListFilterEditBox::CCustomListFilterEditBox(CBCGPGridCtrl* grid, int column)
    : CBCGPGridFilterEdit(grid, column),
      m_highlightBack(RGB(160, 210, 255)),
      m_highlightText(RGB(0, 0, 0))
{
}

BOOL CCustomListFilterEditBox::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CBCGPGridFilterEdit::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

bool CCustomListFilterEditBox::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CBCGPGridFilterEdit::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, parent, id))
        return false;
    EnableSearchMode(TRUE, PANEKIT::GetLanguageText(kFilterPromptText), (COLORREF)-1, FALSE, FALSE);
    SetVerticalAlignment(kVerticalAlignment);
    ApplyParentFont();
    return true;
}

void CCustomListFilterEditBox::ApplyParentFont()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // A parent without a font of its own leaves the box with the one it has.
    const LRESULT font = parent->SendMessage(WM_GETFONT);
    if (font)
        SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

void CCustomListFilterEditBox::SetFilterText(const CString& text)
{
    CString current;
    GetWindowText(current);
    // An equal text is not written again, which would raise another EN_CHANGE and move the caret.
    if (current != text)
        SetWindowText(text);
    ApplyFilterColors(text.IsEmpty());
}

void CCustomListFilterEditBox::UpdateFilterColors()
{
    CBCGPGridCtrl* grid = GetGrid();
    if (!GetSafeHwnd() || !grid || !grid->GetSafeHwnd())
        return;
    ApplyFilterColors(GetWindowTextLength() == 0);
}

void CCustomListFilterEditBox::ApplyFilterColors(bool empty)
{
    const COLORREF back = empty ? (COLORREF)-1 : m_highlightBack;
    // The theme's background serves as the record of the current state: after the first typed
    // letter, further letters stop here. The value -1 stands for no colour of its own.
    if (GetColorTheme().m_clrBackground == back)
        return;
    ApplyParentFont();
    CBCGPEditColors colors = GetColorTheme();
    colors.m_clrBackground = back;
    colors.m_clrText = empty ? (COLORREF)-1 : m_highlightText;
    SetColorTheme(colors, TRUE);
}

BOOL CCustomListFilterEditBox::OnFilterChange()
{
    // The base class handles the change first. Its result is passed on because, for a reflected
    // message, it decides whether the parent still gets the notification.
    const BOOL result = CBCGPGridFilterEdit::OnChange();
    UpdateFilterColors();
    return result;
}
