#pragma once
// What callers use of the progress dialog: run one long action on a worker thread behind it.
#include <afx.h>
#include <functional>
#include "WorkProgress.h"

class IWorkProgressDialog
{
public:
    virtual ~IWorkProgressDialog() {}
    // Runs action on a worker thread and returns when it has ended: its HRESULT, S_FALSE when the user
    // cancelled, or the runner's own failure code. With waitFirst the dialog shows only after one second.
    [[nodiscard]] virtual HRESULT DoAction(const CString& name, bool waitFirst,
                                           std::function<long(INTERNAL_IFC::IWorkProgress*)> action) = 0;
    // The same, with the dialog's parent holding the mouse capture while the dialog is shown.
    [[nodiscard]] virtual HRESULT DoActionCaptured(const CString& name, bool waitFirst,
                                                   std::function<long(INTERNAL_IFC::IWorkProgress*)> action) = 0;
    // Whether the current run was cancelled; false before any run.
    virtual bool IsCancelled() = 0;
    // The bar runs as a marquee for the whole run; call before DoAction.
    virtual void SetIndeterminate(bool indeterminate) = 0;
};
