/*
 * Gives form views the library's font, translated texts, tooltips and edit commands. The
 * constructor settles which translation id applies, and OnInitialUpdate applies font and texts
 * once the base class has done its part. Edit commands go to whichever window has the focus, and
 * the two word commands compute a text range and replace it in the edit control. The accessibility
 * methods hand over to the base class's helpers.
 */
#include "BaseFormView.h"
#include <cwctype>
#include "BaseTranslateDialog.h"
#include "FontMgr.h"
#include "LibraryGlobals.h"
#include "Settler.h"

namespace {
bool IsUsableEdit(HWND window)
{
    if (!window || !::IsWindowEnabled(window) || !::IsWindowVisible(window))
        return false;
    wchar_t className[100] = {};
    ::GetClassNameW(window, className, 100);
    // The whole class name must match, in any case, so a rich edit control is refused.
    return _wcsicmp(className, L"edit") == 0;
}

CString WindowText(HWND window)
{
    CString text;
    // The extra character is for the terminating null; ReleaseBuffer then sets the length from it.
    int length = ::GetWindowTextLengthW(window);
    ::GetWindowTextW(window, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    return text;
}

// Works through the control's own selection, so a selection the user had is lost.
void ReplaceRange(HWND edit, int from, int to)
{
    ::SendMessageW(edit, EM_SETSEL, from, to);
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void SendToFocus(UINT message, WPARAM wParam, LPARAM lParam)
{
    // GetFocus sees only windows of the calling thread's message queue; without one the command is
    // dropped.
    if (HWND focus = ::GetFocus())
        ::SendMessageW(focus, message, wParam, lParam);
}
} // namespace

namespace PANEKIT {

int WordBeforeStart(const CString& text, int end)
{
    // In "one two  " with end 9, p goes back over the blanks to 6 and over the word to 3, so the
    // result is 4 and "one " remains. The minimum keeps an end beyond the text from reading past
    // it; with no word before end the result is 0.
    int p = std::min(end, text.GetLength()) - 1;
    while (p >= 0 && iswspace(text[p]))
        --p;
    while (p >= 0 && !iswspace(text[p]))
        --p;
    return p + 1;
}

int WordAfterEnd(const CString& text, int start)
{
    // In "one two" with start 1, q passes the rest of the word to 3 and the blank to 4, so "ne "
    // is removed. On a blank, the first loop does not move and only blanks are removed.
    int q = start;
    int length = text.GetLength();
    while (q < length && !iswspace(text[q]))
        ++q;
    while (q < length && iswspace(text[q]))
        ++q;
    return q;
}

void DeleteWordBeforeCaret(HWND edit)
{
    if (!IsUsableEdit(edit))
        return;
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // A selection's end serves as the caret, so the range reaches back from there and may be
    // shorter or longer than the selection.
    int end = static_cast<int>(std::max(selStart, selEnd));
    if (end < 1)
        return;
    ReplaceRange(edit, WordBeforeStart(WindowText(edit), end), end);
}

void DeleteWordAfterCaret(HWND edit)
{
    if (!IsUsableEdit(edit))
        return;
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // Here the selection's start serves as the caret; at the end of the text nothing is left to
    // remove.
    int start = static_cast<int>(std::min(selStart, selEnd));
    CString text = WindowText(edit);
    if (start >= text.GetLength())
        return;
    ReplaceRange(edit, start, WordAfterEnd(text, start));
}

} // namespace PANEKIT

IMPLEMENT_DYNCREATE(CBaseFormView, CBCGPFormView)

BEGIN_MESSAGE_MAP(CBaseFormView, CBCGPFormView)
    ON_WM_DESTROY()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(PANEKIT::ID_FORM_DELETE, OnEditDelete)
    ON_COMMAND(PANEKIT::ID_FORM_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(PANEKIT::ID_FORM_DELETE_WORD_BEFORE, OnDeleteWordBefore)
    ON_COMMAND(PANEKIT::ID_FORM_DELETE_WORD_AFTER, OnDeleteWordAfter)
END_MESSAGE_MAP()

CBaseFormView::CBaseFormView() : CBCGPFormView(0u), m_translationId(-1)
{
}

CBaseFormView::CBaseFormView(UINT templateId, UINT translationId)
    : CBCGPFormView(templateId),
      m_translationId(static_cast<int>(translationId) > 0 ? static_cast<int>(translationId) : static_cast<int>(templateId))
{
    if (globalData.m_bUseVisualManagerInBuiltInDialogs)
        EnableVisualManagerStyle(TRUE);
}

BOOL CBaseFormView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the view's own painting off the areas of its child controls.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

void CBaseFormView::OnInitialUpdate()
{
    // Child controls take the theme's colours too.
    m_bControlsVisualManagerStyle = 1;
    CBCGPFormView::OnInitialUpdate();
    // Held in a member, so the view keeps its reference to the font manager as long as it lives.
    m_fontMgr = PANEKIT::GetFontMgr();
    PANEKIT::ApplyLibraryFont(this, m_fontMgr.get());
    // Without a language text a control keeps the text of its template.
    static_cast<void>(SETTLER::TranslateDialog(m_translationId, m_hWnd));
    EnableToolTips(TRUE);
}

void CBaseFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CBCGPFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CBaseFormView::OnDestroy()
{
    CBCGPFormView::OnDestroy();
    // From now on accLocation answers E_FAIL.
    if (m_pStdObject) {
        // Cleared after the release, so accLocation can test it and a second release cannot
        // happen.
        m_pStdObject->Release();
        m_pStdObject = nullptr;
    }
}

BOOL CBaseFormView::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    // The text goes into a member rather than a local, so its buffer outlives this handler.
    return PANEKIT::AnswerToolTipRequest(header, result, m_toolTipText);
}

HRESULT CBaseFormView::get_accChildCount(long* pcountChildren)
{
    *pcountChildren = GetAccessibleChildCount();
    return S_OK;
}

HRESULT CBaseFormView::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return GetAccessibleChild(varChild, ppdispChild);
}

HRESULT CBaseFormView::get_accName(VARIANT varChild, BSTR* pszName)
{
    return GetAccessibleName(varChild, pszName);
}

HRESULT CBaseFormView::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    if (!m_pStdObject)
        return E_FAIL;
    return GetAccessibilityLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
}

HRESULT CBaseFormView::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return GetAccessibilityHitTest(xLeft, yTop, pvarChild);
}

void CBaseFormView::OnEditCut()
{
    SendToFocus(WM_CUT, 0, 0);
}

void CBaseFormView::OnEditCopy()
{
    SendToFocus(WM_COPY, 0, 0);
}

void CBaseFormView::OnEditDelete()
{
    // Sent as a key press, so the focused control applies its own rule: an edit deletes its
    // selection or, without one, the character after the caret.
    SendToFocus(WM_KEYDOWN, VK_DELETE, 0);
}

void CBaseFormView::OnEditSelectAll()
{
    SendToFocus(EM_SETSEL, 0, -1);
}

void CBaseFormView::OnDeleteWordBefore()
{
    // The focus is passed on unchecked, as DeleteWordBeforeCaret itself refuses null and anything
    // but a usable edit.
    PANEKIT::DeleteWordBeforeCaret(::GetFocus());
}

void CBaseFormView::OnDeleteWordAfter()
{
    PANEKIT::DeleteWordAfterCaret(::GetFocus());
}
