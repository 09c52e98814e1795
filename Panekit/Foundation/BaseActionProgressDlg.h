#pragma once
// The progress dialog's base: runs one action at a time on a worker thread, shows the dialog only when the
// action outlasts the first second, and closes it when the action's progress reports the end.
#include <boost/shared_ptr.hpp>
#include "ActionProgress.h"
#include "BaseTranslateDialog.h"
#include "WorkProgressDialog.h"

#ifndef WM_APP_POST_INIT
// Posted by a dialog to itself at the end of OnInitDialog; wParam and lParam 0.
#define WM_APP_POST_INIT (WM_APP + 128)
#endif

class CDoActionParms;

class CBaseActionProgressDlg : public CBaseTranslateDialog, public IWorkProgressDialog
{
public:
    CBaseActionProgressDlg(UINT templateId, CWnd* parent, BOOL nonClientArea);
    ~CBaseActionProgressDlg() override;

    [[nodiscard]] HRESULT DoAction(const CString& name, bool waitFirst,
                                   std::function<long(INTERNAL_IFC::IWorkProgress*)> action) override;
    [[nodiscard]] HRESULT DoActionCaptured(const CString& name, bool waitFirst,
                                           std::function<long(INTERNAL_IFC::IWorkProgress*)> action) override;
    bool IsCancelled() override;
    void SetIndeterminate(bool indeterminate) override;

    BOOL OnInitDialog() override;
    // Shows the progress object's state in the dialog; on the UI thread, for each WM_APP_PROGRESS.
    virtual void UpdateProgress(boost::shared_ptr<CActionProgress> progress) = 0;

protected:
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPostInit(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    [[nodiscard]] HRESULT RunAction(const CString& name, bool waitFirst, bool captured,
                                    std::function<long(INTERNAL_IFC::IWorkProgress*)> action);
    // Creates and starts the worker of a run; throws when no thread can be made.
    void StartWorker(const boost::shared_ptr<CDoActionParms>& parms);
    // Waits for the worker without a time limit and deletes its thread object; nothing when none runs.
    void JoinWorker();
    void ShowModal(bool captured);

    bool m_indeterminate;
    // Replaced at the start of every run; the worker holds a second reference through CDoActionParms.
    boost::shared_ptr<CActionProgress> m_progress;
    // Non-null only while a run's worker exists; never deleted by the thread itself (auto-delete off).
    CWinThread* m_workerThread;
    // The name of the action being run, appended to the title.
    CString m_caption;
    // True from the start of a run until it returns; a second run meanwhile is refused.
    bool m_running = false;
};
