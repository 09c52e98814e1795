/*
 * Runs a caller's action through a new progress dialog and returns its result; the dialog is
 * destroyed when DoAction returns or throws.
 */
#include "BaseFileListCtrlAction.h"

#include <memory>

#include "ActionProgressDlg.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "WorkProgressDialog.h"

namespace LIST_ACTIONS {

HRESULT RunAction(CWnd* parent, int nameText, std::function<long(INTERNAL_IFC::IWorkProgress*)> action)
{
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(parent));
    auto runner = dynamic_cast<IWorkProgressDialog*>(dialog.get());
    // Covers both a dialog that wasn't created and one without the interface, since casting null
    // gives null.
    if (!runner)
        ThrowIfFailed(E_OUTOFMEMORY, L"Creating progress dialog", __LINE__);
    return runner->DoAction(PANEKIT::GetLanguageText(nameText), true, std::move(action));
}

} // namespace LIST_ACTIONS
