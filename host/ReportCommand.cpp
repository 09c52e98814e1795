/*
 * Makes one report from start to save dialog inside a single call, with the user held behind a
 * progress dialog. The document starts the run, the dialog's work function polls it and passes a
 * Cancel on, and only then is the result read and the save offered. The task and the notice mirror
 * the run for the host's other windows; both receivers may be null.
 */
#include "ReportCommand.h"
#include <memory>
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "Panekit.h"
#include "ReportsDoc.h"

namespace HOST {

namespace {
class CReportApp : public IReportViewerApp {
public:
    CReportApp(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
               const boost::shared_ptr<IFileListDocument>& document)
        : m_config(config),
          m_document(document)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    void GetItemSource(boost::shared_ptr<IFileListDocument>* source) override { *source = m_document; }
    bool GetWordWrap() override { return false; }

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<IFileListDocument> m_document;
};
} // namespace

void RunSaveReportCommand(CWnd* parent, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                          const boost::shared_ptr<IFileListDocument>& document, INTERNAL_IFC::ISearchSession* session,
                          CRunningTasks* tasks, CNotificationDoc* notices)
{
    if (session && session->IsSearchRunning()) {
        AfxMessageBox(L"A report can be made when the search has finished.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // On the stack above the document, which keeps a plain pointer to it: locals go in reverse
    // order, so the document goes first.
    CReportApp app(config, document);
    std::unique_ptr<CReportsDoc> doc(new CReportsDoc);
    // The unique_ptr owns the document, so MFC must not delete it as well.
    doc->m_bAutoDelete = FALSE;
    doc->m_application = &app;
    doc->m_searchSession = session;
    doc->LoadReportList();
    if (!doc->m_reportInUse || FAILED(doc->CreateReport(doc->m_reportInUse)) || !doc->GetProgress())
        return;
    boost::shared_ptr<CActionProgress> run = doc->GetProgress();
    const CString name = L"Report \"" + doc->m_reportInUse->GetName() + L"\"";
    // The callback holds the run itself, so a stop asked through the task reaches it whatever the
    // document does.
    boost::shared_ptr<CActionTask> task(new CActionTask(name, [run] { run->Cancel(); }));
    task->SetStatusText(L"Making the report");
    if (tasks)
        tasks->Add(task);
    // The run has no progress view here: the progress dialog waits for it and passes a Cancel on.
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(parent));
    if (auto* runner = dynamic_cast<IWorkProgressDialog*>(dialog.get())) {
        (void)runner->DoAction(L"Making the report", true, [run](INTERNAL_IFC::IWorkProgress* progress) -> long {
            // A Cancel does not leave the loop: it is passed on every 20 ms until the run reports
            // its end, so the steps below meet a finished run.
            while (!run->IsFinished()) {
                if (progress->IsCancelled())
                    run->Cancel();
                Sleep(20);
            }
            return S_OK;
        });
    }
    // The dialog goes before the message boxes and the save dialog come up.
    dialog.reset();
    doc->FinishReport(static_cast<unsigned>(run->GetId()));
    task->End();
    if (tasks)
        tasks->Remove(task.get());
    // Asked before the result, so that a stopped run is not announced as a failed one.
    if (run->IsCancelled()) {
        if (notices)
            notices->AddNotice(1, name, L"Stopped", L"The report was stopped before it was complete.");
        return;
    }
    if (doc->GetRunResult() != S_OK) {
        if (notices)
            notices->AddNotice(4, name, L"Failed", L"The report could not be made.");
        AfxMessageBox(L"The report could not be made.", MB_OK | MB_ICONWARNING);
        return;
    }
    if (notices)
        notices->AddNotice(1, name, L"Finished", L"The report was made; it is saved where you choose.");
    (void)doc->SaveReport();
}

} // namespace HOST
