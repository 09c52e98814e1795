/*
 * Asks a yes-or-no question in a task dialog and turns the answer into a status code. The stored
 * setting is read first and can end the call before a dialog is built. The dialog then takes its
 * texts, icon and check box from the arguments and the language table. Only the closing button and
 * the box decide whether the setting is written back.
 */
#include "ConfirmAction.h"
#include <afxdlgs.h>
#include "LibraryGlobals.h"

namespace {
const wchar_t kSection[] = L"Messages";
const int kTextTitle = 641;
const int kTextDontAskAgain = 761;

LPCWSTR MainIcon(ActionType::Enum type)
{
    switch (type) {
    case ActionType::Information:
        return TD_INFORMATION_ICON;
    case ActionType::Warning:
        return TD_WARNING_ICON;
    case ActionType::Error:
        return TD_ERROR_ICON;
    default:
        return nullptr;
    }
}
} // namespace

namespace PANEKIT {

long ConfirmAction(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, ActionType::Enum type,
                   int messageNumber, const wchar_t* text, const wchar_t* details)
{
    CString key;
    key.Format(L"msg%d", messageNumber);
    // Without a config the value is 0, so the question is asked and no answer is kept.
    int stored = config ? config->GetInt(kSection, key.GetString(), 0) : 0;
    if (stored & 1)
        return S_OK;

    CTaskDialog dialog(text ? text : L"", PANEKIT::GetLanguageText(messageNumber), PANEKIT::GetLanguageText(kTextTitle),
                       TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS);
    dialog.SetVerificationCheckboxText(PANEKIT::GetLanguageText(kTextDontAskAgain));
    dialog.SetVerificationCheckbox(FALSE);
    dialog.SetExpansionArea(details ? details : L"", CString(), CString());
    if (LPCWSTR icon = MainIcon(type))
        dialog.SetMainIcon(icon);

    INT_PTR button = dialog.DoModal(::GetActiveWindow());
    // Closing the dialog in some other way than OK, or a dialog that fails to open, counts as not
    // confirmed.
    bool confirmed = button == IDOK;
    // Remembered only for a confirmation: a Cancel with the box ticked must not make later calls proceed.
    if (confirmed && dialog.GetVerificationCheckboxState() && config)
        config->SetInt(kSection, key.GetString(), stored | 1);
    return confirmed ? S_OK : S_FALSE;
}

} // namespace PANEKIT
