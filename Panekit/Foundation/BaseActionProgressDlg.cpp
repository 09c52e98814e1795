/*
 * Runs an action on a worker thread while the calling thread waits, first without a window and
 * then in a modal dialog. RunAction creates the progress object, starts the worker, shows the
 * dialog if needed and joins the worker before it returns. Progress reaches the dialog as
 * WM_APP_PROGRESS, and OnProgress closes it once the progress object reports the end. m_progress
 * and m_workerThread belong to the current run, so runs must not overlap; m_running enforces that.
 */
#include "BaseActionProgressDlg.h"
#include <boost/make_shared.hpp>
#include "DoActionParms.h"
#include "ErrorReport.h"
#include "Logging.h"

namespace {
const DWORD kFirstWaitMs = 1000;

// A set-up failure takes precedence over cancellation, and cancellation over the action's own
// result, the same order as in RunAction's return value.
void LogRunEnd(const CString& name, bool setUpFailed, HRESULT setUpCode, bool cancelled, HRESULT result)
{
    CString line = name + L": Action";
    CString tail;
    if (setUpFailed)
        tail.Format(L" error (0x%x)", static_cast<unsigned>(setUpCode));
    else if (cancelled)
        tail = L" cancelled";
    else
        tail.Format(L" finished (0x%x)", static_cast<unsigned>(result));
    LogMessage(line + tail);
}
} // namespace

BEGIN_MESSAGE_MAP(CBaseActionProgressDlg, CBaseTranslateDialog)
    ON_MESSAGE(WM_APP_PROGRESS, OnProgress)
    ON_MESSAGE(WM_APP_POST_INIT, OnPostInit)
END_MESSAGE_MAP()

CBaseActionProgressDlg::CBaseActionProgressDlg(UINT templateId, CWnd* parent, BOOL nonClientArea)
    : CBaseTranslateDialog(templateId, parent, nonClientArea), m_indeterminate(false), m_workerThread(nullptr)
{
}

CBaseActionProgressDlg::~CBaseActionProgressDlg()
{
    // A run always joins its worker before it returns; this only guards an object deleted mid-run.
    JoinWorker();
}

HRESULT CBaseActionProgressDlg::DoAction(const CString& name, bool waitFirst,
                                         std::function<long(INTERNAL_IFC::IWorkProgress*)> action)
{
    return RunAction(name, waitFirst, false, std::move(action));
}

HRESULT CBaseActionProgressDlg::DoActionCaptured(const CString& name, bool waitFirst,
                                                 std::function<long(INTERNAL_IFC::IWorkProgress*)> action)
{
    return RunAction(name, waitFirst, true, std::move(action));
}

bool CBaseActionProgressDlg::IsCancelled()
{
    // The progress object stays until the next run replaces it, so this can still be asked after a
    // run; before the first run the answer is false.
    return m_progress && m_progress->IsCancelled();
}

void CBaseActionProgressDlg::SetIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
}

void CBaseActionProgressDlg::StartWorker(const boost::shared_ptr<CDoActionParms>& parms)
{
    // Created suspended so that auto-delete is off before the thread can end; otherwise a short
    // action could delete its thread object and JoinWorker would wait on a dead pointer. The
    // thread gets a raw pointer, so the caller must hold parms meanwhile.
    m_workerThread = AfxBeginThread(ActionThreadProc, parms.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED,
                                    nullptr);
    if (!m_workerThread)
        ThrowIfFailed(E_FAIL, L"Creating separate action thread", __LINE__);
    m_workerThread->m_bAutoDelete = FALSE;
    m_workerThread->ResumeThread();
}

void CBaseActionProgressDlg::JoinWorker()
{
    if (!m_workerThread)
        return;
    WaitForSingleObject(m_workerThread->m_hThread, INFINITE);
    delete m_workerThread;
    m_workerThread = nullptr;
}

void CBaseActionProgressDlg::ShowModal(bool captured)
{
    CWnd* parent = m_pParentWnd;
    // Released on every way out, a modal loop that throws included.
    struct CCaptureHold {
        bool held = false;
        ~CCaptureHold()
        {
            if (held)
                ::ReleaseCapture();
        }
    } capture;
    if (captured && parent && parent->GetSafeHwnd()) {
        ::SetCapture(parent->GetSafeHwnd());
        capture.held = true;
    }
    if (DoModal() == -1) {
        // Read at once, before another call can overwrite it. The failure is only logged:
        // RunAction goes on to join the worker, so the action still completes, just without a
        // dialog.
        DWORD lastError = GetLastError();
        if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> logger = GetLogger()) {
            CCP_Exception record(E_FAIL, L"Creating progress window failed", lastError, true, -1);
            logger->WriteError(record, L"Creating progress window failed");
        }
    }
}

HRESULT CBaseActionProgressDlg::RunAction(const CString& name, bool waitFirst, bool captured,
                                          std::function<long(INTERNAL_IFC::IWorkProgress*)> action)
{
    // A call from the dialog's own modal loop would replace the running action's progress and worker.
    if (m_running) {
        LogMessage(name + L": Action refused, another action of this dialog is still running");
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    }
    // The destructor clears the flag on every way out, exceptions included; a flag left set would
    // refuse all later runs.
    struct CRunningFlag {
        bool& flag;
        explicit CRunningFlag(bool& f) : flag(f) { flag = true; }
        ~CRunningFlag() { flag = false; }
    } running(m_running);
    HRESULT setUpCode = S_OK;
    HRESULT result = S_OK;
    // Tells the failure path whether a BeginWaitCursor still has to be undone.
    bool waitCursor = false;
    // Held until the worker has ended on every path, so that the worker can always take its own reference.
    boost::shared_ptr<CDoActionParms> parms;
    try {
        LogMessage(name + L": Starting action");
        m_progress = boost::make_shared<CActionProgress>(name.GetString(), boost::shared_ptr<INTERNAL_IFC::IWorkData>());
        parms = boost::make_shared<CDoActionParms>(m_progress, action);
        StartWorker(parms);

        HWND focus = ::GetFocus();
        BeginWaitCursor();
        waitCursor = true;
        // With waitFirst, an action of 400 ms ends inside this wait and no dialog appears; one of
        // 1500 ms times out after 1000 and gets the dialog for the rest. The calling thread
        // handles no posted messages during the wait.
        bool ended = waitFirst && WaitForSingleObject(m_workerThread->m_hThread, kFirstWaitMs) != WAIT_TIMEOUT;
        if (!ended && !m_progress->IsFinished()) {
            m_caption = name;
            ShowModal(captured);
            if (focus && ::IsWindow(focus))
                ::SetFocus(focus);
        }
        // The dialog closes on the progress report, not on the thread's end, so the result is read
        // only after the join.
        JoinWorker();
        result = parms->m_result;
        EndWaitCursor();
        waitCursor = false;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(GetLogger()), L"", setUpCode)

    bool setUpFailed = FAILED(setUpCode);
    if (setUpFailed) {
        // The action reaches the caller's data by reference: never return while it may still run. No dialog
        // will let the user stop it, so it is told to stop.
        if (m_workerThread && m_progress)
            m_progress->Cancel();
        JoinWorker();
        if (waitCursor)
            EndWaitCursor();
    }
    parms.reset();
    bool cancelled = !setUpFailed && m_progress && m_progress->IsCancelled();
    LogRunEnd(name, setUpFailed, setUpCode, cancelled, result);
    if (setUpFailed)
        return setUpCode;
    // Cancellation hides the action's own result, even an error. S_FALSE passes SUCCEEDED, so a
    // caller that cares must compare with it.
    return cancelled ? S_FALSE : result;
}

BOOL CBaseActionProgressDlg::OnInitDialog()
{
    CBaseTranslateDialog::OnInitDialog();
    if (m_progress)
        m_progress->SetNotifyWindow(m_hWnd);
    // The action may have progressed or even ended before the notify window was set. This message
    // forces one update from the current state; without it the dialog of an action already ended
    // could stay open.
    PostMessage(WM_APP_POST_INIT, 0, 0);
    return TRUE;
}

LRESULT CBaseActionProgressDlg::OnPostInit(WPARAM, LPARAM)
{
    SendMessage(WM_APP_PROGRESS, 0, 0);
    return 1;
}

LRESULT CBaseActionProgressDlg::OnProgress(WPARAM, LPARAM)
{
    if (!m_progress)
        return 1;
    // Updated before the end is checked, so the final state is shown too. DoModal's result is only
    // compared with -1; cancellation is read from the progress object.
    UpdateProgress(m_progress);
    if (m_progress->IsFinished())
        EndDialog(m_progress->IsCancelled() ? IDCANCEL : IDOK);
    return 1;
}
