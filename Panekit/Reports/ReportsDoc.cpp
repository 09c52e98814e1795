/*
 * Runs one report at a time on a worker thread and shows its outcome in the container view.
 * ChangeReport takes the selected report to RestartReport, which cancels the previous run and,
 * once its thread has gone, has CreateReport collect the items and start ReportThreadProc. The
 * worker writes to a temporary stream and leaves its result in the shared parameters. FinishReport
 * then joins the thread, rewinds the stream and loads it as HTML or text, or shows a message
 * instead. The run id held by the progress decides whether a finish call belongs to the present
 * run.
 */
#include "ReportsDoc.h"
#include <objbase.h>
#include <thread>
#include <boost/make_shared.hpp>
#include "COMStream.h"
#include "CrashRpt.h"
#include "ErrorReport.h"
#include "LanguageText.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "ReportStreamFunc.h"
#include "Seekwell.h"
#include "TempFileNames.h"
#include "TextHelpers.h"

namespace {
const int kTextRunFinished = 103;
const int kTextNeedsCompleteSearch = 507;
const int kTextStopping = 510;
const int kTextStopped = 511;
const int kTextFailed = 512;
const int kTextMakingReport = 513;
const int kTextCompleting = 779;
// How long the UI thread may block: up to 10 s when the thread must be gone, 50 ms when a restart
// or the user's stop only gives it a chance to end, and 100 ms after a start to catch short runs.
const DWORD kStopWaitMs = 10000;
const DWORD kRestartWaitMs = 50;
const DWORD kQuickRunMs = 100;
const UINT kPendingRetryMs = 200;

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// Takes a reference of its own, released when the last copy of the shared pointer goes, so the
// caller's reference is untouched. The deleter tests for null because a shared pointer built with
// a deleter calls it even for a null pointer.
boost::shared_ptr<IStream> SharedStream(IStream* stream)
{
    if (stream)
        stream->AddRef();
    return boost::shared_ptr<IStream>(stream, [](IStream* s) {
        if (s)
            s->Release();
    });
}

// Everything a run touches, owned by the run: the document may be gone before the run ends.
struct CReportRunState {
    boost::shared_ptr<IReport> report;
    boost::shared_ptr<IFileListDocument> itemSource;
    // The run's own copy of the covered list: the host may replace its lists while the run goes on.
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> itemList;
    boost::shared_ptr<IStream> stream;
    boost::shared_ptr<ISessionSearch> search;
    std::vector<ItemPtr> items;
    int tabSize = 4;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
};

// Runs on the worker thread and touches only what the state holds. Failures leave as exceptions,
// which ReportThreadProc catches and turns into the run's result.
HRESULT GenerateReportAction(const CReportRunState& state, INTERNAL_IFC::IWorkProgress* progress)
{
    HRESULT hr = S_OK;
    bool completed = false;
    // When the items must be completed first, that work is step 0 of 2 and the generation below is
    // step 1 of 2. Otherwise the generation reports to the whole progress directly.
    if (state.report->NeedsCompleteSearch() && state.itemSource) {
        boost::shared_ptr<INTERNAL_IFC::IWorkProgress> child =
            progress->CreateItemProgress(0, 2, PANEKIT::GetLanguageText(kTextCompleting));
        hr = state.itemSource->CompleteItems(state.itemList.get(), true, child ? child.get() : progress);
        ThrowIfFailed(hr, L"Checking items complete for report", __LINE__);
        state.itemSource->EndCompleteItems(-1);
        completed = true;
    }
    // A cancelled run can leave here with S_OK although nothing was generated. FinishReportSteps
    // therefore asks the progress about cancellation before it looks at the result.
    if (progress->IsCancelled())
        return hr;

    // A manager of the run's own: the document's is used on the UI thread only.
    boost::shared_ptr<INTERNAL_IFC::IReportsMgr> mgr;
    ThrowIfFailed(SEEKWELL::CreateReportsMgr(state.config, &mgr), L"Create temp report mgr", __LINE__);
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> child;
    if (completed)
        child = progress->CreateItemProgress(1, 2, nullptr);
    INTERNAL_IFC::IWorkProgress* generation = child ? child.get() : progress;

    // Null when there is no item source or when it does not offer rows; Generate is called either
    // way.
    auto* rowSource = dynamic_cast<INTERNAL_IFC::IFileListRowSource*>(state.itemSource.get());
    CCOMStream stream(state.stream.get());
    boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(3);
    hr = mgr->Generate(state.search, state.items, rowSource, state.report.get(), state.tabSize, &stream, encoder.get(),
                       false, generation);
    ThrowIfFailed(hr, L"Generating report", __LINE__);
    return hr;
}
} // namespace

// The parameter is a heap-allocated shared pointer that this thread now owns and deletes. The exit
// code is always 0; the outcome travels in m_result.
UINT AFX_CDECL ReportThreadProc(LPVOID parameter)
{
    // The thread's own share of the run; the document may drop its share meanwhile.
    std::unique_ptr<boost::shared_ptr<CCreateReportParms>> holder(
        static_cast<boost::shared_ptr<CCreateReportParms>*>(parameter));
    boost::shared_ptr<CCreateReportParms> parms = *holder;
    holder.reset();
    // Remembered so that the handler is removed at the end only if it was installed for this
    // thread.
    bool crashHandlerInstalled = crInstallToCurrentThread2(0) == 0;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    HRESULT result = S_OK;
    try {
        result = parms->m_action(parms->m_progress.get());
        ThrowIfFailed(result, L"Executing action", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", result)
    parms->m_result = result;
    // The action's state goes before the progress says the run is over.
    parms->m_action = nullptr;
    // Comes after m_result is written and the action is dropped, so whoever sees the run as
    // finished finds the result in place and the worker's references to report, items and stream
    // already given up.
    parms->m_progress->Finish(PANEKIT::GetLanguageText(kTextRunFinished));

    CoUninitialize();
    parms.reset();
    if (crashHandlerInstalled)
        crUninstallFromCurrentThread();
    return 0;
}

IMPLEMENT_DYNCREATE(CReportsDoc, CDocument)

BEGIN_MESSAGE_MAP(CReportsDoc, CDocument)
    ON_COMMAND(ID_REPORT_FONT, OnFont)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_REPORT_SELECT_ALL, OnSelectAll)
    ON_COMMAND(IDCANCEL, OnStop)
    ON_COMMAND(ID_REPORT_REFRESH, OnRefresh)
    ON_COMMAND(ID_REPORT_COPY_REPORT, OnCopyReport)
    ON_COMMAND(ID_REPORT_SAVE, OnSaveReport)
    ON_COMMAND(ID_REPORT_PRINT_PREVIEW, OnPrintPreview)
    ON_COMMAND(ID_REPORT_OPTIONS, OnReportOptions)
    ON_COMMAND_EX(ID_REPORT_ZOOM_IN, OnZoomCommand)
    ON_COMMAND_EX(ID_REPORT_ZOOM_OUT, OnZoomCommand)
    ON_COMMAND_EX(ID_FILE_CLOSE, OnFileCommand)
    ON_COMMAND_EX(ID_FILE_SAVE, OnFileCommand)
    ON_COMMAND_EX(ID_FILE_SAVE_AS, OnFileCommand)
    ON_UPDATE_COMMAND_UI(ID_REPORT_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_REPORT_COPY_REPORT, OnUpdateNeedsFinishedReport)
    ON_UPDATE_COMMAND_UI(ID_REPORT_SAVE, OnUpdateNeedsFinishedReport)
    ON_UPDATE_COMMAND_UI(ID_REPORT_PRINT_PREVIEW, OnUpdateNeedsFinishedReport)
END_MESSAGE_MAP()

CReportsDoc::CReportsDoc()
    : m_application(nullptr),
      m_searchSession(nullptr),
      m_reportInUse(nullptr),
      m_pendingReport(nullptr),
      m_stoppedByUser(false),
      m_currentFormat(nullptr),
      m_reportStream(nullptr),
      m_htmlStream(nullptr),
      m_contentsFont(nullptr),
      m_reportThread(nullptr),
      m_lastFinishedRunId(0)
{
}

// Waits up to 10 s for a run to end. If the thread is still there, it is detached rather than
// killed; resetting the parameters and progress afterwards drops only the document's share, and
// the worker keeps its own.
CReportsDoc::~CReportsDoc()
{
    HRESULT stopped = StopReport(true);
    if (FAILED(stopped) || m_reportThread)
        DetachReportThread();
    m_runParms.reset();
    m_progress.reset();
    m_savePath.Empty();
    m_reportsMgr.reset();
    delete m_contentsFont;
    m_contentsFont = nullptr;
    ReleaseStreams();
    m_tempReportPath.Empty();
    m_reportList.clear();
}

// The thread object was created with auto-delete off, so someone has to delete it after the thread
// has ended. A small detached thread waits for that, which lets the destructor return at once.
void CReportsDoc::DetachReportThread()
{
    CWinThread* thread = m_reportThread;
    m_reportThread = nullptr;
    if (!thread)
        return;
    std::thread([thread] {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }).detach();
}

// Sets failedStep only when no file name could be made. If the stream fails, it stays null and
// path already holds the name, which CreateReportSteps uses to choose its error text.
HRESULT CReportsDoc::CreateTempStream(CString* path, IStream** stream, const wchar_t** failedStep)
{
    *failedStep = nullptr;
    HRESULT hr = CreateTempFileName(path, nullptr);
    if (FAILED(hr)) {
        *failedStep = L"Getting temp name for report";
        return hr;
    }
    return CreateTempReportStream(*path, stream);
}

// A thread that has ended still counts until StopReport has deleted its object, because
// m_reportThread stays set until then.
bool CReportsDoc::IsRunning() const
{
    return m_reportThread != nullptr || (m_progress && !m_progress->IsFinished());
}

boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CReportsDoc::GetConfig()
{
    return m_application ? m_application->GetConfig() : nullptr;
}

// Emptied first, so that without an application the caller gets an empty pointer and not its old
// value.
void CReportsDoc::GetItemSource(boost::shared_ptr<IFileListDocument>* source)
{
    source->reset();
    if (m_application)
        m_application->GetItemSource(source);
}

// Finds the view by the interface it implements, so the document needs no view class. Null when no
// attached view offers it, which callers must expect.
IReportsContainer* CReportsDoc::GetContainerView()
{
    POSITION position = GetFirstViewPosition();
    while (position) {
        if (auto* container = dynamic_cast<IReportsContainer*>(GetNextView(position)))
            return container;
    }
    return nullptr;
}

IReportsSelection* CReportsDoc::GetSelectionView()
{
    POSITION position = GetFirstViewPosition();
    while (position) {
        if (auto* selection = dynamic_cast<IReportsSelection*>(GetNextView(position)))
            return selection;
    }
    return nullptr;
}

// Without a container view the text is dropped and the call still succeeds, so a missing view does
// not turn into an error of the run.
HRESULT CReportsDoc::ShowContainerMessage(const CString& text)
{
    IReportsContainer* container = GetContainerView();
    return container ? container->ShowMessage(text) : S_OK;
}

// Gives up the document's references only. A run still writing holds its own through SharedStream,
// so its stream outlives this call.
void CReportsDoc::ReleaseStreams()
{
    if (m_reportStream)
        m_reportStream->Release();
    m_reportStream = nullptr;
    if (m_htmlStream)
        m_htmlStream->Release();
    m_htmlStream = nullptr;
}

// Clearing the user's stop is what allows a run again: CreateReportSteps does nothing while it is
// set. With no selection view or no selected report, this succeeds without starting anything.
HRESULT CReportsDoc::ChangeReport()
{
    HRESULT hr = S_OK;
    try {
        m_stoppedByUser = false;
        IReportsSelection* selection = GetSelectionView();
        IReport* report = selection ? selection->GetSelectedReport() : nullptr;
        if (report) {
            hr = RestartReport(report);
            ThrowIfFailed(hr, L"Changing report", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsDoc::RestartReport(IReport* report)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(StopReport(false), L"Stopping report", __LINE__);
        // StopReport(false) succeeds even when the thread is still working, so the thread pointer,
        // not the result, tells whether a new run may start.
        if (!m_reportThread) {
            m_pendingReport = nullptr;
            hr = CreateReport(report);
            ThrowIfFailed(hr, L"Starting report", __LINE__);
        } else {
            // The previous run is still ending: try again on every timer until its thread has gone.
            m_pendingReport = report;
            IReportsContainer* container = GetContainerView();
            if (container && container->GetTimerWindow())
                ::SetTimer(container->GetTimerWindow(), REPORT_TIMER_PENDING, kPendingRetryMs, nullptr);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Asks the run to cancel and waits for its thread; it does not force it to end. Success with wait
// false may leave the thread alive: a run that notices the cancellation after 3 s is still set
// when this returns after 50 ms, and a later call deletes it. With wait true the same timeout is
// an error.
HRESULT CReportsDoc::StopReport(bool wait)
{
    HRESULT hr = S_OK;
    try {
        if (!m_reportThread || !m_progress)
            return S_OK;
        // A finished run is not cancelled, since FinishReportSteps would otherwise take a complete
        // report for a stopped one.
        if (!m_progress->IsFinished())
            m_progress->Cancel();
        DWORD waited = WaitForSingleObject(m_reportThread->m_hThread, wait ? kStopWaitMs : kRestartWaitMs);
        if (waited == WAIT_TIMEOUT) {
            if (wait)
                ThrowIfFailed(E_FAIL, L"Reporting thread unable to finish", __LINE__);
            return S_OK;
        }
        // Auto-delete is off for this thread, so the document has to delete the object, which also
        // closes its handle.
        delete m_reportThread;
        m_reportThread = nullptr;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsDoc::CreateReport(IReport* report)
{
    HRESULT hr = S_OK;
    try {
        hr = CreateReportSteps(report);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Finds the list's own shared pointer for the raw one, so the worker shares ownership and the
// report survives even if the list is cleared during the run.
boost::shared_ptr<IReport> CReportsDoc::SharedReport(IReport* report)
{
    for (const auto& listed : m_reportList) {
        if (listed.get() == report)
            return listed;
    }
    // A report from outside the list: its owner keeps it alive for the run.
    return boost::shared_ptr<IReport>(report, [](IReport*) {});
}

// Keeps the remembered save path in step with the format. With folder "C:\Out", title "list" and a
// new format whose extension is "html", the path becomes "C:\Out\list.html". A path that cannot be
// split is forgotten.
void CReportsDoc::FollowFormatInSavePath(IReport* report)
{
    if (!m_currentFormat || m_savePath.IsEmpty())
        return;
    IReportFormat* format = report->GetCurrentStyle()->GetCurrentFormat();
    if (format->GetId() == m_currentFormat->GetId())
        return;
    CString folder, title;
    if (!SplitPath(m_savePath, &folder, nullptr, &title)) {
        m_savePath.Empty();
        return;
    }
    // A folder in a drive root keeps its own backslash ("C:\"): no second one.
    if (folder.IsEmpty() || folder.Right(1) != L"\\")
        folder += L"\\";
    m_savePath = folder + title + L"." + format->GetExtension();
}

// Prepares and starts a run, throwing on failure; CreateReport catches. After a user's stop or
// without a report it returns S_OK and changes nothing, so a waiting restart cannot get past the
// stop.
HRESULT CReportsDoc::CreateReportSteps(IReport* report)
{
    if (m_stoppedByUser || !report)
        return S_OK;
    CWaitCursor wait;
    // Must come before m_currentFormat is replaced, because it compares the old format with the
    // report's new one.
    FollowFormatInSavePath(report);
    m_reportInUse = report;
    m_currentFormat = report->GetCurrentStyle()->GetCurrentFormat();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
    int tabSize = 4;
    if (config) {
        config->SetInt(L"ReportSettings", L"Report", report->GetId());
        config->SetInt(L"ReportSettings", L"Style", report->GetCurrentStyle()->GetId());
        config->SetInt(L"ReportSettings", L"Format", m_currentFormat->GetId());
        tabSize = config->GetInt(L"Options", L"TabSize", 4);
    }

    ReleaseStreams();
    // The old run's stream is gone: a progress message of it still queued must change nothing now.
    if (m_progress)
        m_lastFinishedRunId = static_cast<unsigned>(m_progress->GetId());

    const wchar_t* failedStep = nullptr;
    HRESULT hr = CreateTempStream(&m_tempReportPath, &m_reportStream, &failedStep);
    if (FAILED(hr)) {
        // The view would otherwise go on showing the previous report as if it were this one.
        m_reportStream = nullptr;
        ShowContainerMessage(PANEKIT::GetLanguageText(kTextFailed, L"The report could not be made."));
        if (failedStep)
            ThrowIfFailed(hr, failedStep, __LINE__);
        ThrowIfFailedWithMessage(hr, std::wstring(L"Unable to create stream on temp file: ") +
                                         m_tempReportPath.GetString());
    }

    CReportRunState state;
    state.report = SharedReport(report);
    state.config = config;
    state.tabSize = tabSize;
    if (m_searchSession)
        m_searchSession->GetCurrentSearch(&state.search);
    GetItemSource(&state.itemSource);
    INTERNAL_RESULT_LIST::IResultList* list = nullptr;
    boost::shared_ptr<ISearchResults> results;
    // The report chooses what it covers: the search's results, the selected items or the whole
    // item list. If the source it needs is absent, list stays null and an empty list is used
    // below.
    if (report->UsesSearchResults()) {
        if (state.search)
            state.search->GetResults(&results);
        if (results)
            list = results->GetResultList();
    } else if (state.itemSource) {
        list =
            report->UsesSelectedItems() ? state.itemSource->GetSelectedResultList() : state.itemSource->GetResultList();
    }
    state.itemList = list ? list->Clone() : LINECRAFT::CreateResultList(false);
    state.itemList->GetItems(&state.items);

    // Only a report that has items waits for the search; an empty list goes on to a run at once.
    // Waiting is not a failure, so this shows the message and returns S_OK without a thread.
    if (state.itemList->GetCount() > 0 && report->NeedsCompleteSearch() && state.search &&
        !state.search->GetState()->IsComplete()) {
        CString text = PANEKIT::FormatLanguageText(
            kTextNeedsCompleteSearch,
            L"The report \"%s\" needs a complete search. It will be made when the search has finished.",
            report->GetName().GetString());
        ThrowIfFailed(ShowContainerMessage(text), L"Display report error", __LINE__);
        return S_OK;
    }

    state.stream = SharedStream(m_reportStream);
    m_progress = boost::make_shared<CActionProgress>(PANEKIT::GetLanguageText(kTextMakingReport, L"Making the report"),
                                                     boost::shared_ptr<INTERNAL_IFC::IWorkData>());
    auto parms = boost::make_shared<CCreateReportParms>();
    parms->m_progress = m_progress;
    parms->m_result = S_OK;
    // The state is captured by value, so the action holds its own shares of everything and the
    // local copy can go when this function returns.
    parms->m_action = [state](INTERNAL_IFC::IWorkProgress* progress) -> long {
        return GenerateReportAction(state, progress);
    };
    m_runParms = parms;

    // A thread takes a single raw pointer, so the shared pointer is passed on the heap. The thread
    // deletes it once started; if no thread was made, it is deleted here.
    auto* holder = new boost::shared_ptr<CCreateReportParms>(parms);
    // Started suspended so that auto-delete can be switched off before the thread runs. Otherwise
    // a very short run could delete its own thread object while the waits here still use its
    // handle.
    m_reportThread = AfxBeginThread(ReportThreadProc, holder, 0, 0, CREATE_SUSPENDED, nullptr);
    if (!m_reportThread) {
        delete holder;
        ThrowIfFailed(E_FAIL, L"Creating separate action thread", __LINE__);
    }
    m_reportThread->m_bAutoDelete = FALSE;
    m_reportThread->ResumeThread();

    // A short wait spares quick reports the progress display: a run of 40 ms is finished right
    // here, while one of 3 s gets ShowProgress and is left working.
    DWORD waited = WaitForSingleObject(m_reportThread->m_hThread, kQuickRunMs);
    IReportsContainer* container = GetContainerView();
    // A timeout alone is not enough: if the progress is already finished, the thread is only
    // winding down and the report can be shown now.
    if (waited == WAIT_TIMEOUT && !m_progress->IsFinished()) {
        if (container) {
            hr = container->ShowProgress(m_progress);
            ThrowIfFailed(hr, L"Showing progress for long report", __LINE__);
        }
        return hr;
    }
    hr = FinishReport(static_cast<unsigned>(m_progress->GetId()));
    ThrowIfFailed(hr, L"Report finished quickly", __LINE__);
    return hr;
}

// With run 7 in progress and 6 the last finished, id 6 gives S_FALSE, the first call with 7 does
// the work and a second one returns S_OK. The id is recorded even when the steps failed, so a
// failure is not processed again.
HRESULT CReportsDoc::FinishReport(unsigned runId)
{
    if (!m_progress || runId != static_cast<unsigned>(m_progress->GetId()))
        return S_FALSE;
    if (runId == m_lastFinishedRunId)
        return S_OK;
    HRESULT hr = S_OK;
    try {
        hr = FinishReportSteps(runId);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    m_lastFinishedRunId = runId;
    return hr;
}

HRESULT CReportsDoc::FinishReportSteps(unsigned runId)
{
    (void)runId;
    // The thread has to be gone before the result and the stream are read, as the worker writes
    // both. If it does not end in time, this throws and nothing is loaded.
    ThrowIfFailed(StopReport(true), L"Cleaning up create report", __LINE__);
    CString message;
    if (!m_progress->IsFinished()) {
        if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> log = GetLogger())
            log->WriteError(CCP_Exception(E_FAIL, L"Unable to stop report", GetLastError(), true, -1),
                            L"Unable to stop report");
    }
    HRESULT hr = S_OK;
    // Cancellation is tested first because a cancelled run may carry either success or an error as
    // its result. After that, anything other than exactly S_OK counts as failed, S_FALSE included.
    if (!m_runParms || m_progress->IsCancelled()) {
        message = PANEKIT::GetLanguageText(kTextStopped, L"The report was cancelled.");
    } else if (!m_progress->IsFinished() || m_runParms->m_result != S_OK || !m_reportStream) {
        message = PANEKIT::GetLanguageText(kTextFailed, L"The report could not be made.");
    } else {
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        // The worker wrote through this same stream and left its position after the written data;
        // without the rewind the view would read from there.
        ThrowIfFailed(m_reportStream->Seek(zero, STREAM_SEEK_SET, nullptr), L"Seeking to start of stream", __LINE__);
        if (IReportsContainer* container = GetContainerView()) {
            // Every format other than HTML, and a missing one, is loaded as text.
            if (m_currentFormat && m_currentFormat->GetId() == IReportFormat::FORMAT_HTML) {
                hr = container->LoadHtmlReport(m_reportStream);
                ThrowIfFailed(hr, L"Loading report as HTML", __LINE__);
            } else {
                hr = container->LoadTextReport(m_reportStream);
                ThrowIfFailed(hr, L"Loading report as text", __LINE__);
            }
        }
    }
    if (!message.IsEmpty()) {
        hr = ShowContainerMessage(message);
        ThrowIfFailed(hr, L"Display report error", __LINE__);
    }
    return hr;
}

// The mark is set before the run is stopped and stays until ChangeReport clears it, so a restart
// that is still pending starts nothing.
void CReportsDoc::OnStop()
{
    if (!m_reportThread)
        return;
    m_stoppedByUser = true;
    if (IReportsContainer* container = GetContainerView())
        container->ShowStopping(PANEKIT::GetLanguageText(kTextStopping, L"Stopping the report..."));
    // Waits 50 ms at most to keep the window responsive. If the thread ends in that time, a later
    // FinishReport for this run finds no thread to wait for and goes straight to the cancelled
    // message.
    StopReport(false);
}

void CReportsDoc::OnRefresh()
{
    ChangeReport();
}

// This class's entries are found before CDocument's own for close, save and save as, so the
// standard handling does not run. FALSE tells MFC that the command was not handled here, and
// routing goes on to the next target.
BOOL CReportsDoc::OnFileCommand(UINT id)
{
    (void)id;
    return FALSE;
}

void CReportsDoc::OnUpdateDisabled(CCmdUI* cmdUI)
{
    cmdUI->Enable(FALSE);
}

// The stream exists from the start of a run, while the worker is still writing it, so its presence
// alone does not mean there is a finished report.
void CReportsDoc::OnUpdateNeedsFinishedReport(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_reportStream != nullptr && !IsRunning());
}
