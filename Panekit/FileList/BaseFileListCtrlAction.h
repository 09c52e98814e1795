#pragma once
// The list actions' way of running one long step: an action behind a new progress dialog, named by a
// language text; the dialog goes with the run.
#include <afxwin.h>
#include <functional>
#include "WorkProgress.h"

namespace LIST_ACTIONS {

// The action's HRESULT, S_FALSE when the user cancelled; throws when no dialog can be made.
HRESULT RunAction(CWnd* parent, int nameText, std::function<long(INTERNAL_IFC::IWorkProgress*)> action);

} // namespace LIST_ACTIONS
