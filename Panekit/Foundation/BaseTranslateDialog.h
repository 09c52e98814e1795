#pragma once
// The base of the library's dialogs: the library font, the template's placeholders replaced by the current
// language's texts, tooltips from the string table, and the language's dialog size for layout-managed dialogs.
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>

class CFontMgr;

class CBaseTranslateDialog : public CBCGPDialog
{
    DECLARE_DYNAMIC(CBaseTranslateDialog)
public:
    // nonClientArea: with visual-manager styling on, the caption and frame take the theme as well.
    CBaseTranslateDialog(UINT templateId, CWnd* parent, BOOL nonClientArea = FALSE);

    BOOL OnInitDialog() override;
    // Answers a tooltip request for a child window with the translated string under the child's id.
    virtual BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

    // The id of the dialog template, which is also the dialog's number in the language file.
    UINT GetTemplateId() const;

protected:
    // Held while the dialog lives, so that its font outlives it.
    boost::shared_ptr<CFontMgr> m_fontMgr;
    // What the last tooltip request was pointed at; it must outlive the request.
    CString m_toolTipText;

    DECLARE_MESSAGE_MAP()
};

namespace PANEKIT {
// Gives window and all its descendants the first font of fontMgr (a null font when there is none).
void ApplyLibraryFont(CWnd* window, CFontMgr* fontMgr);
// The tooltip answer shared by the dialog and form-view bases: the translated string under the id of the
// window the request names, stored in text. FALSE when the request is not for a window or has no string.
BOOL AnswerToolTipRequest(NMHDR* header, LRESULT* result, CString& text);
// Text of the language file's dialog setting 1 as a size (low 16 bits width, high 16 bits height), when positive.
[[nodiscard]] bool ReadLanguageDialogSize(UINT templateId, SIZE* size);
} // namespace PANEKIT
