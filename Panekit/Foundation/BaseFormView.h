#pragma once
// The base of the library's form views: the library font, translated placeholders, tooltips, the edit commands
// of the host's menus routed to the focused field, and accessibility answered by the standard window.
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>

class CFontMgr;

class CBaseFormView : public CBCGPFormView
{
    DECLARE_DYNCREATE(CBaseFormView)
public:
    // translationId: the form's number in the language file; the template id when it is not positive.
    CBaseFormView(UINT templateId, UINT translationId);

    int GetTranslationId() const { return m_translationId; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    HRESULT get_accChildCount(long* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    // E_FAIL once the window has no standard accessible object (after its window was destroyed).
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

protected:
    // Dynamic creation only: template 0, translation id -1, no visual-manager styling.
    CBaseFormView();

    afx_msg void OnDestroy();
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditDelete();
    afx_msg void OnEditSelectAll();
    afx_msg void OnDeleteWordBefore();
    afx_msg void OnDeleteWordAfter();
    DECLARE_MESSAGE_MAP()

    CString m_toolTipText;
    int m_translationId;
    boost::shared_ptr<CFontMgr> m_fontMgr;
};

namespace PANEKIT {
// The edit commands that form views route to the focused window.
enum : UINT {
    ID_FORM_DELETE = 32829,
    ID_FORM_SELECT_ALL = 32818,
    ID_FORM_DELETE_WORD_BEFORE = 32934,
    ID_FORM_DELETE_WORD_AFTER = 32935
};
// The start of what "delete word before the caret" removes up to end: the blanks before end and the word
// before them.
int WordBeforeStart(const CString& text, int end);
// The end of what "delete word after the caret" removes from start: the rest of the word and the blanks after it.
int WordAfterEnd(const CString& text, int start);
// Both act on an enabled, visible edit control only; undo stays possible.
void DeleteWordBeforeCaret(HWND edit);
void DeleteWordAfterCaret(HWND edit);
} // namespace PANEKIT
