/*
 * Drives the reports document through real searches and records what it does. A gated host
 * document can hold a run inside its completion step, so a test decides when the worker goes on.
 * The fixture builds config, tree, host, app, session and document in that order, since the
 * document is handed plain pointers to the app and session. The recording view takes what the
 * document shows and passes progress and timer messages back to it, so runs finish only while the
 * test pumps messages.
 */
#include "ReportsDocTestUtil.h"
#include "Linecraft.h"
#include "Seekwell.h"

namespace ReportsDocTest {

// Shared by the tests of the process; it is back at 0 once the last owner of each gated document
// has let go, whichever thread that is.
std::atomic<int> g_gatedDocumentsAlive{0};

std::string Utf8(const std::wstring& text)
{
    // The qualifier matters: a plain Utf8 call here would find this function again and recurse.
    return TESTTREE::Utf8(text);
}

CGatedHostDocument::CGatedHostDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
    : HOST::CHostDocument(config)
{
    ++g_gatedDocumentsAlive;
}

CGatedHostDocument::~CGatedHostDocument()
{
    --g_gatedDocumentsAlive;
}

// Polls the gate every 10 ms for at most 3000 rounds, about 30 seconds, then goes on as if it were
// open. Cancellation is looked at only while the gate is closed; with an open gate a cancelled run
// still reaches the base class.
HRESULT CGatedHostDocument::CompleteItems(INTERNAL_RESULT_LIST::IResultList* items, bool waitForSearch,
                                          INTERNAL_IFC::IWorkProgress* progress)
{
    // Raised before the first look at the gate, so a test that sees 1 knows the worker has entered
    // this step.
    ++waiting;
    // Bounded: a test that forgets to open the gate still ends.
    for (int i = 0; i < 3000 && !gateOpen.load(); ++i) {
        if (!ignoreCancel.load() && progress && progress->IsCancelled()) {
            --waiting;
            // A cancelled wait leaves completions and lastCount as they were, which lets a test
            // tell it from a run that got through.
            return S_FALSE;
        }
        Sleep(10);
    }
    --waiting;
    ++completions;
    // -1 stands for a null list, so it differs from an empty one, which gives 0.
    lastCount = items ? items->GetCount() : -1;
    return HOST::CHostDocument::CompleteItems(items, waitForSearch, progress);
}

CRecordingMgr::CRecordingMgr(bool empty) : m_empty(empty)
{
    SEEKWELL::CreateReportsMgr(nullptr, &m_inner);
}

HRESULT CRecordingMgr::GetReportList(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                     std::vector<boost::shared_ptr<IReport>>* reports)
{
    Called();
    // With m_empty the caller's vector is left untouched, not cleared.
    return m_empty ? S_OK : m_inner->GetReportList(config, reports);
}

HRESULT CRecordingMgr::SaveReportList(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                      std::vector<boost::shared_ptr<IReport>>* reports)
{
    Called();
    ++saves;
    return m_inner->SaveReportList(config, reports);
}

HRESULT CRecordingMgr::Generate(const boost::shared_ptr<ISessionSearch>& search,
                                const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items,
                                INTERNAL_IFC::IFileListRowSource* rowSource, IReport* report, int tabSize,
                                INTERNAL_IFC::IVNStream* stream, INTERNAL_IFC::IOutputEncoding* encoder, bool reserved,
                                INTERNAL_IFC::IWorkProgress* progress)
{
    Called();
    ++generates;
    return m_inner->Generate(search, items, rowSource, report, tabSize, stream, encoder, reserved, progress);
}

HRESULT CRecordingMgr::FindReport(std::vector<boost::shared_ptr<IReport>>* reports, int id,
                                  boost::shared_ptr<IReport>* report)
{
    Called();
    return m_inner->FindReport(reports, id, report);
}

HRESULT CRecordingMgr::ResetReport(IReport* report)
{
    Called();
    return m_inner->ResetReport(report);
}

HRESULT CRecordingMgr::ConvertToHtml(IStream* report, INTERNAL_IFC::IVNStream* target,
                                     INTERNAL_IFC::IOutputEncoding* encoder, INTERNAL_IFC::IWorkProgress* progress)
{
    Called();
    ++conversions;
    return m_inner->ConvertToHtml(report, target, encoder, progress);
}

void CIncompleteSession::GetCurrentSearch(boost::shared_ptr<INTERNAL_IFC::ISessionSearch>* search)
{
    // Hands out this wrapper in place of the real search, so callers see its running, incomplete
    // state. Without a current search the pointer stays empty.
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> current = Current();
    // The wrapper lives as long as the test's session: a non-owning pointer to it.
    *search =
        current ? boost::shared_ptr<INTERNAL_IFC::ISessionSearch>(this, [](INTERNAL_IFC::ISessionSearch*) {}) : current;
}

boost::shared_ptr<INTERNAL_IFC::ISessionSearch> CIncompleteSession::Current()
{
    // Asked anew on each call, so the wrapper follows the inner session. The returned pointer
    // keeps the search alive for the getter's whole expression; those getters need a current
    // search.
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> search;
    m_inner->GetCurrentSearch(&search);
    return search;
}

HRESULT CRecordingView::ShowMessage(const CString& text)
{
    shown.push_back("message:" + Utf8(text.GetString()));
    return S_OK;
}

HRESULT CRecordingView::ShowProgress(const boost::shared_ptr<CActionProgress>& progress)
{
    shown.push_back("progress");
    // Directs the progress to this window, whose WindowProc finishes the run.
    progress->SetNotifyWindow(m_hWnd);
    return S_OK;
}

HRESULT CRecordingView::ShowStopping(const CString& text)
{
    shown.push_back("stopping:" + Utf8(text.GetString()));
    return S_OK;
}

HRESULT CRecordingView::Load(IStream* report, const char* kind)
{
    std::string bytes;
    char buffer[4096];
    ULONG read = 0;
    // Reads from the stream's present position without rewinding. Success with 0 bytes is the end:
    // 5000 bytes come as 4096, 904, then 0.
    while (SUCCEEDED(report->Read(buffer, sizeof(buffer), &read)) && read > 0)
        bytes.append(buffer, read);
    shown.push_back(std::string(kind) + ":" + bytes);
    return S_OK;
}

HRESULT CRecordingView::ShowPrintPreview()
{
    ++previews;
    IStream* html = nullptr;
    previewResult = Doc()->ConvertReportToHtml(&html);
    // Cleared even when the conversion is refused, so an earlier preview's HTML can't pass for
    // this one's.
    previewHtml.clear();
    if (html) {
        char buffer[4096];
        ULONG read = 0;
        while (SUCCEEDED(html->Read(buffer, sizeof(buffer), &read)) && read > 0)
            previewHtml.append(buffer, read);
        html->Release();
    }
    return previewResult;
}

int CRecordingView::Loads() const
{
    int loads = 0;
    // Each comparison adds 0 or 1: "progress", "text:abc", "message:x" gives 1.
    for (const auto& entry : shown)
        loads += entry.compare(0, 5, "text:") == 0 || entry.compare(0, 5, "html:") == 0;
    return loads;
}

// The progress view's part: the run's end once its progress says so; the container's timers.
LRESULT CRecordingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP_PROGRESS) {
        const auto& progress = Doc()->GetProgress();
        // lParam names the run the message came from, while the progress checked is the current
        // one; FinishReport sorts out older ids and its answer is kept.
        if (!progress || progress->IsFinished())
            finishResults.push_back(Doc()->FinishReport(static_cast<unsigned>(lParam)));
        return 0;
    }
    if (message == WM_TIMER && (wParam == REPORT_TIMER_RESTART || wParam == REPORT_TIMER_PENDING)) {
        // Windows timers repeat until killed. Killing it first also spares a timer that
        // RestartReport may set again under the same id.
        KillTimer(wParam);
        IReport* report = wParam == REPORT_TIMER_RESTART ? Doc()->m_reportInUse : Doc()->m_pendingReport;
        if (report)
            Doc()->RestartReport(report);
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void ReportsDocFixture::SetUp()
{
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
    m_tree.reset(new TESTTREE::CTempTree(L"reportsdoc"));
    m_tree->Write(L"sub & 'x'\\Tom & Jerry's.txt", "one\r\ntwo needle <b>\"bold\"</b>\r\nthree\r\n");
    // The literal is split because "be" are hex digits and would otherwise be read as part of the
    // \xbc escape.
    m_tree->Write(L"sub & 'x'\\" + std::wstring(L"\u00e9t\u00e9, \u65e5\u672c.txt"), "needle, \xc3\xbc"
                                                                                     "ber\n");
    m_tree->Write(L"tabs.txt", "a\tneedle\tb\r\n");
    m_host = boost::make_shared<CGatedHostDocument>(m_config);
    m_app = boost::make_shared<CTestApp>(m_config, m_host);
    Search(m_tree->Root());
    MakeDoc();
}

void ReportsDocFixture::TearDown()
{
    // Opened first, or a run that ignores cancellation would hold up the document's destructor.
    if (m_host)
        m_host->Open();
    DestroyView();
    delete m_doc;
    m_doc = nullptr;
    if (m_parent)
        DestroyWindow(m_parent);
    m_parent = nullptr;
    m_session.reset();
    m_app.reset();
    m_host.reset();
    m_tree.reset();
}

void ReportsDocFixture::Search(const std::wstring& folder, const wchar_t* text)
{
    // The former session is destroyed here, so a document already made must be given the new
    // pointer afterwards.
    m_session.reset(new HOST::CSearchSession(m_host));
    SEEKWELL::SearchOptions options;
    options.locations = folder;
    options.text = text;
    std::wstring error;
    ASSERT_TRUE(m_session->Start(options, m_config, error)) << CStringA(error.c_str()).GetString();
    m_session->Wait();
}

void ReportsDocFixture::MakeDoc(const std::function<void(CTestReportsDoc*)>& prepare)
{
    m_doc = new CTestReportsDoc;
    // Runs before the report list is loaded, so a replaced reports manager is in place for its
    // first use.
    if (prepare)
        prepare(m_doc);
    // MFC would otherwise delete the document with its last view; the fixture deletes it itself.
    m_doc->m_bAutoDelete = FALSE;
    m_doc->m_application = m_app.get();
    m_doc->m_searchSession = m_session.get();
    m_parent = CreateWindowExW(0, L"STATIC", L"Reports", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_parent);
    CCreateContext context = {};
    // CView attaches itself to this document during creation, which makes Doc() usable.
    context.m_pCurrentDoc = m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(m_parent),
                               AFX_IDW_PANE_FIRST, &context));
    m_doc->LoadReportList();
}

void ReportsDocFixture::DestroyView()
{
    // A CView deletes itself when its window is destroyed, so the pointer is only cleared.
    if (m_view)
        m_view->DestroyWindow();
    m_view = nullptr;
}

IReport* ReportsDocFixture::Report(int id)
{
    // The result is borrowed from the list's shared pointer. An unknown id fails the test and
    // gives null.
    for (const auto& report : *m_doc->LoadReportList()) {
        if (report->GetId() == id)
            return report.get();
    }
    ADD_FAILURE() << "no report " << id;
    return nullptr;
}

IReport* ReportsDocFixture::Choose(int id, int style, int format)
{
    IReport* report = Report(id);
    if (report) {
        EXPECT_EQ(S_OK, report->SelectStyleAndFormat(style, format));
    }
    return report;
}

bool ReportsDocFixture::WaitShownCount(size_t count, DWORD timeoutMs)
{
    return TestSupport::PumpUntil([&] { return m_view->shown.size() >= count; }, timeoutMs);
}

bool ReportsDocFixture::WaitRunEnded(DWORD timeoutMs)
{
    // A stopped worker is not enough: its end must also have been processed under the current
    // run's id. Needs a progress object, so a run must have been created before.
    return TestSupport::PumpUntil(
        [&] { return !m_doc->IsRunning() && m_doc->GetLastFinishedRunId() == unsigned(m_doc->GetProgress()->GetId()); },
        timeoutMs);
}

bool ReportsDocFixture::RunToEnd(IReport* report)
{
    // CreateReport can return S_OK without starting a run, and the wait could then be met by the
    // former one. With 2 entries before, at least 3 are needed now.
    size_t before = m_view->shown.size();
    if (m_doc->CreateReport(report) != S_OK)
        return false;
    if (!m_doc->GetProgress())
        return false;
    return WaitRunEnded() && m_view->shown.size() > before;
}

std::string ReportsDocFixture::ReportBytes()
{
    std::string bytes;
    IStream* stream = m_doc->GetReportStream();
    if (!stream)
        return bytes;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    // Rewinds because earlier reading or writing may have left the position at the end. The stream
    // is borrowed and so not released.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

} // namespace ReportsDocTest
