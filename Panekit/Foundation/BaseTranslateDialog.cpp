/*
 * Sets up a dialog while it is being initialised and answers its tooltip requests later.
 * OnInitDialog runs the base class first, so that the controls exist, then applies the font,
 * translates the texts and passes a size from the language settings to dialogs that also implement
 * IGeometryWnd. The free functions in PANEKIT do the shared work and cope with a missing font
 * manager or language manager.
 */
#include "BaseTranslateDialog.h"
#include <cwchar>
#include "AppMessageBox.h"
#include "FontMgr.h"
#include "Geometry.h"
#include "LibraryGlobals.h"
#include "Settler.h"

namespace {
const int kTextTranslationFailed = 394;
using PANEKIT::kNoLanguage;
} // namespace

namespace PANEKIT {

void ApplyLibraryFont(CWnd* window, CFontMgr* fontMgr)
{
    CFont* font = fontMgr ? fontMgr->GetFont(0) : nullptr;
    // A null handle makes WM_SETFONT fall back to the system font. Only the window itself is asked
    // to redraw at once, not its descendants.
    WPARAM handle = reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr);
    window->SendMessage(WM_SETFONT, handle, TRUE);
    window->SendMessageToDescendants(WM_SETFONT, handle, FALSE, TRUE, FALSE);
}

BOOL AnswerToolTipRequest(NMHDR* header, LRESULT* result, CString& text)
{
    *result = 0;
    NMTTDISPINFOW* request = reinterpret_cast<NMTTDISPINFOW*>(header);
    // Only with this flag is idFrom a window handle; otherwise it is a plain id and GetDlgCtrlID
    // could not use it.
    if (!(request->uFlags & TTF_IDISHWND))
        return FALSE;
    UINT controlId = ::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom));
    if (controlId == 0)
        return FALSE;
    CString source;
    if (!source.LoadString(controlId))
        return FALSE;
    const boost::shared_ptr<RES::ILanguageMgr>& language = GetLibraryLanguageMgr();
    const wchar_t* translated = language ? language->TranslateText(-1, source, -99) : kNoLanguage;
    text = translated ? translated : kNoLanguage;
    request->lpszText = const_cast<LPWSTR>(text.GetString());
    // With a null instance, lpszText is read as a pointer to text and not as a resource id.
    request->hinst = nullptr;
    return TRUE;
}

bool ReadLanguageDialogSize(UINT templateId, SIZE* size)
{
    const boost::shared_ptr<RES::ILanguageMgr>& language = GetLibraryLanguageMgr();
    if (!language)
        return false;
    const wchar_t* setting = language->GetDialogSetting(static_cast<int>(templateId), 1);
    if (!setting)
        return false;
    // Text that is no number gives 0 and is refused below. 13107520 is 200 * 65536 + 320, so 320
    // wide and 200 high; 40000 has a low half that reads as -25536 and is refused.
    int number = _wtoi(setting);
    if (number < 1)
        return false;
    // The halves are signed: a half that reads negative is no size, and the setting is not used.
    const short width = static_cast<short>(LOWORD(number));
    const short height = static_cast<short>(HIWORD(number));
    if (width < 0 || height < 0)
        return false;
    size->cx = width;
    size->cy = height;
    return true;
}

} // namespace PANEKIT

IMPLEMENT_DYNAMIC(CBaseTranslateDialog, CBCGPDialog)

// Tooltip requests carry the tooltip control's id (0) in MFC and the tool's id in some frameworks: take all.
BEGIN_MESSAGE_MAP(CBaseTranslateDialog, CBCGPDialog)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CBaseTranslateDialog::CBaseTranslateDialog(UINT templateId, CWnd* parent, BOOL nonClientArea)
    : CBCGPDialog(templateId, parent)
{
    if (globalData.m_bUseVisualManagerInBuiltInDialogs)
        EnableVisualManagerStyle(TRUE, nonClientArea);
}

// The template name holds a number only when IS_INTRESOURCE says so; for a template named by a
// string, m_nIDHelp is used.
UINT CBaseTranslateDialog::GetTemplateId() const
{
    if (m_lpszTemplateName && IS_INTRESOURCE(m_lpszTemplateName))
        return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
    return m_nIDHelp;
}

BOOL CBaseTranslateDialog::OnInitDialog()
{
    // Child controls take the theme's colours too.
    m_bControlsVisualManagerStyle = 1;
    CBCGPDialog::OnInitDialog();

    m_fontMgr = PANEKIT::GetFontMgr();
    PANEKIT::ApplyLibraryFont(this, m_fontMgr.get());
    EnableToolTips(TRUE);

    // A failed translation is reported, but the dialog still opens.
    if (FAILED(SETTLER::TranslateDialog(static_cast<int>(GetTemplateId()), m_hWnd)))
        ShowAppMessageBox(PANEKIT::GetLanguageText(kTextTranslationFailed));

    if (Geometry::IGeometryWnd* layout = dynamic_cast<Geometry::IGeometryWnd*>(this)) {
        SIZE size;
        if (PANEKIT::ReadLanguageDialogSize(GetTemplateId(), &size))
            layout->SetMaxLayoutSize(size);
    }
    // TRUE leaves it to Windows to set the initial focus.
    return TRUE;
}

BOOL CBaseTranslateDialog::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    return PANEKIT::AnswerToolTipRequest(header, result, m_toolTipText);
}
