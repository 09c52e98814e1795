/*
 * Shows the state of one run at a time and reports its end to the document. AttachProgress makes
 * this window the target of the run's messages, and OnProgress answers each by reading the state
 * from the progress object, not from the message. The message carries only the run's id, which
 * goes on to FinishReport. OnCancel asks the document to stop and then posts the same message
 * itself.
 */
#include "ReportsProgressView.h"
#include "AppMessages.h"
#include "ReportsDoc.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CReportsProgressView, CBaseFormView)

BEGIN_MESSAGE_MAP(CReportsProgressView, CBaseFormView)
    ON_MESSAGE(WM_APP_PROGRESS, OnProgress)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CReportsProgressView::CReportsProgressView() : CBaseFormView(IDD, IDD), m_statusSets(0)
{
    // The form fills the whole pane: it takes the theme's background beyond its template too.
    EnableVisualManagerStyle(TRUE);
}

CReportsProgressView::~CReportsProgressView()
{
    m_progress.reset();
}

BOOL CReportsProgressView::Create(const RECT& rect, CWnd* parent, CCreateContext* context)
{
    return CFormView::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, IDD, context);
}

void CReportsProgressView::DoDataExchange(CDataExchange* dx)
{
    CBaseFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_REPORTS_PROGRESS_BAR, m_bar);
    DDX_Control(dx, IDC_REPORTS_PROGRESS_STATUS, m_status);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

void CReportsProgressView::AttachProgress(const boost::shared_ptr<CActionProgress>& progress)
{
    m_progress = progress;
    if (!m_progress)
        return;
    m_progress->SetNotifyWindow(m_hWnd);
    // The button may still be disabled from the cancelling of an earlier run.
    if (m_cancel.GetSafeHwnd())
        m_cancel.EnableWindow(TRUE);
    if (m_bar.GetSafeHwnd())
        m_bar.SendMessage(PBM_SETMARQUEE, FALSE, 30);
    // Shows the state at once and catches a run that finished before this window was set as its
    // target, which might send nothing more.
    PostMessage(WM_APP_PROGRESS, 0, static_cast<LPARAM>(m_progress->GetId()));
}

LRESULT CReportsProgressView::OnProgress(WPARAM, LPARAM lParam)
{
    if (!m_progress)
        return 1;
    // The view keeps only the current run's progress: an older run's message shows this run's state.
    boost::shared_ptr<CActionProgress> progress = m_progress;
    // The local reference above keeps the progress object alive to the end of this handler, even
    // if m_progress is replaced meanwhile.
    CString text;
    const int percent = progress->GetStatus(&text);
    if (m_bar.GetSafeHwnd())
        m_bar.SendMessage(PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    if (m_status.GetSafeHwnd()) {
        CString shown;
        m_status.GetWindowText(shown);
        // Setting the same text again would only repaint the label, so frequent updates with an
        // unchanged text are skipped.
        if (shown != text) {
            m_status.SetWindowText(text);
            ++m_statusSets;
        }
    }
    if (progress->IsFinished())
        if (CReportsDoc* doc = dynamic_cast<CReportsDoc*>(GetDocument()))
            doc->FinishReport(static_cast<unsigned>(lParam));
    return 1;
}

void CReportsProgressView::OnCancel()
{
    // Disabled first, so that one run gets one stop request; AttachProgress enables it again.
    if (m_cancel.GetSafeHwnd())
        m_cancel.EnableWindow(FALSE);
    CReportsDoc* doc = dynamic_cast<CReportsDoc*>(GetDocument());
    if (!doc)
        return;
    doc->OnStop();
    // A run that already ended is finished now, not at the worker's next update.
    if (m_progress)
        PostMessage(WM_APP_PROGRESS, 0, static_cast<LPARAM>(m_progress->GetId()));
}
