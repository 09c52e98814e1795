// The reports document over a real search of a test tree: runs shown once each, stopped, restarted while the
// old run ends and after the results were replaced, the document destroyed under a run that ignores
// cancellation, and the output commands refused while a run writes.
#include "ReportsDocTestUtil.h"
#include <shlwapi.h>
#include "ClipboardTestUtil.h"
#include "inline.h"

using namespace ReportsDocTest;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct RunCase {
    int report, style, format;
    const char* kind;
    std::vector<std::string> parts;
};

} // namespace

// A run that finishes at once is shown without the progress view, as text or (format 3) as HTML, and
// holds the found files' names written for the format.
TEST_F(ReportsDocFixture, EachReportInEachFormatIsShownOnceFromItsStream)
{
    const RunCase cases[] = {
        {1, 1, 1, "text", {"Tom & Jerry's.txt", Utf8(L"\u00e9t\u00e9, \u65e5\u672c.txt"), "tabs.txt"}},
        {1, 1, 2, "text", {"Name,Folder,", Utf8(L"\"\u00e9t\u00e9, \u65e5\u672c.txt\""), "tabs.txt"}},
        {1, 1, 3, "html", {"Tom &amp; Jerry", "tabs.txt"}},
        {2, 1, 1, "text", {"two needle <b>\"bold\"</b>", "a   needle  b"}},
        {2, 1, 3, "html", {"&lt;b&gt;", "needle"}},
        {3, 1, 1, "text", {"needle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "report " << c.report << " format " << c.format);
        IReport* report = Choose(c.report, c.style, c.format);
        ASSERT_TRUE(RunToEnd(report));
        std::string last = m_view->Last();
        ASSERT_EQ(0u, last.find(std::string(c.kind) + ":")) << last.substr(0, 80);
        for (const auto& part : c.parts)
            EXPECT_TRUE(Contains(last, part)) << part << " in " << last;
        EXPECT_EQ(last.substr(last.find(':') + 1), ReportBytes());
        EXPECT_EQ(report, m_doc->m_reportInUse);
        EXPECT_EQ(c.format, m_doc->GetCurrentFormat()->GetId());
        // The choice is stored for the next document.
        EXPECT_EQ(c.report, m_config->GetInt(L"ReportSettings", L"Report", -1));
        EXPECT_EQ(c.style, m_config->GetInt(L"ReportSettings", L"Style", -1));
        EXPECT_EQ(c.format, m_config->GetInt(L"ReportSettings", L"Format", -1));
    }
}

// A run's end is processed once; a message of an older run changes nothing.
TEST_F(ReportsDocFixture, ARunEndsExactlyOnceAndOlderRunsAreIgnored)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    unsigned first = unsigned(m_doc->GetProgress()->GetId());
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 2)));
    unsigned second = unsigned(m_doc->GetProgress()->GetId());
    int loads = m_view->Loads();
    EXPECT_EQ(S_FALSE, m_doc->FinishReport(first));
    EXPECT_EQ(S_OK, m_doc->FinishReport(second));
    EXPECT_EQ(loads, m_view->Loads());
}

// A long run shows the progress view and ends through it; the user's stop shows text 510, then 511, and
// blocks new runs until a refresh.
TEST_F(ReportsDocFixture, AStoppedRunShowsItsStopAndBlocksNewRunsUntilARefresh)
{
    IReport* lines = Choose(2, 1, 1);
    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(lines));
    EXPECT_EQ("progress", m_view->Last());
    ASSERT_TRUE(m_doc->IsRunning());
    m_doc->OnCmdMsg(IDCANCEL, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(m_doc->m_stoppedByUser);
    ASSERT_TRUE(WaitRunEnded());
    ASSERT_GE(m_view->shown.size(), 2u);
    EXPECT_EQ("stopping:Stopping the report...", m_view->shown[m_view->shown.size() - 2]);
    EXPECT_EQ("message:The report was cancelled.", m_view->Last());
    EXPECT_EQ(0, m_host->completions.load());

    unsigned stoppedRun = unsigned(m_doc->GetProgress()->GetId());
    EXPECT_EQ(S_OK, m_doc->CreateReport(lines));
    EXPECT_EQ(stoppedRun, unsigned(m_doc->GetProgress()->GetId())) << "no run while stopped by the user";

    m_host->Open();
    m_view->selected = Choose(1, 1, 1);
    m_doc->OnCmdMsg(ID_REPORT_REFRESH, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(m_doc->m_stoppedByUser);
    ASSERT_TRUE(WaitRunEnded());
    EXPECT_EQ(0u, m_view->Last().find("text:"));
}

// A restart while the old run ignores its cancellation keeps the newest report pending, retried on the
// timer, and starts only that one once the old thread has ended.
TEST_F(ReportsDocFixture, ARestartWhileTheOldRunEndsStartsOnlyTheLastReportAfterIt)
{
    m_host->ignoreCancel = true;
    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(Choose(2, 1, 1)));
    unsigned oldRun = unsigned(m_doc->GetProgress()->GetId());
    IReport* files = Choose(1, 1, 2);
    ASSERT_EQ(S_OK, m_doc->RestartReport(Report(3)));
    ASSERT_EQ(S_OK, m_doc->RestartReport(files));
    EXPECT_EQ(files, m_doc->m_pendingReport);
    TestSupport::PumpFor(500);
    EXPECT_EQ(oldRun, unsigned(m_doc->GetProgress()->GetId())) << "nothing starts while the old thread lives";
    EXPECT_TRUE(m_doc->IsRunning());

    m_host->Open();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_doc->m_pendingReport == nullptr; }, 10000));
    ASSERT_TRUE(WaitRunEnded());
    EXPECT_EQ(files, m_doc->m_reportInUse);
    EXPECT_EQ(2, m_doc->GetCurrentFormat()->GetId());
    EXPECT_EQ(0u, m_view->Last().find("text:"));
    EXPECT_TRUE(Contains(m_view->Last(), "Name,Folder,")) << m_view->Last();
    // The old run's end was never shown: it was cancelled and replaced.
    for (const auto& entry : m_view->shown)
        EXPECT_EQ(std::string::npos, entry.find("could not be made")) << entry;
}

// The host replaces its results while a run works on the old ones: the old run keeps its own copy of the
// list, and the restart reports the new results only.
TEST_F(ReportsDocFixture, ARestartAfterTheResultsWereReplacedReportsTheNewResults)
{
    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(Choose(2, 1, 1)));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return m_host->waiting.load() == 1; }));
    TESTTREE::CTempTree other(L"reportsdoc-new");
    other.Write(L"fresh needle.txt", "a needle again\n");
    Search(other.Root());
    m_doc->m_searchSession = m_session.get();
    EXPECT_EQ(1, m_host->GetResultList()->GetCount());

    ASSERT_EQ(S_OK, m_doc->RestartReport(Choose(2, 1, 1)));
    m_host->Open();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_doc->m_pendingReport == nullptr; }, 10000));
    ASSERT_TRUE(WaitRunEnded());
    std::string last = m_view->Last();
    EXPECT_TRUE(Contains(last, "fresh needle.txt")) << last;
    EXPECT_FALSE(Contains(last, "tabs.txt")) << last;
    EXPECT_EQ(1, m_host->lastCount.load());
}

// The document goes while its run waits and ignores the cancellation: the run goes on with what it owns
// (item source, items, configuration, stream, report) after the document and the host's interfaces are
// gone, and lets the last of them go when it ends.
TEST_F(ReportsDocFixture, TheDocumentDestroyedDuringARunThatIgnoresCancellationLeavesTheRunWhole)
{
    m_host->ignoreCancel = true;
    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(Choose(2, 2, 3)));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return m_host->waiting.load() == 1; }));
    boost::shared_ptr<CActionProgress> progress = m_doc->GetProgress();
    CGatedHostDocument* host = m_host.get();

    DestroyView();
    delete m_doc; // waits its 10 seconds, then leaves the thread to end on its own
    m_doc = nullptr;
    m_app.reset();
    m_session.reset();
    m_host.reset();
    ASSERT_EQ(1, g_gatedDocumentsAlive.load()) << "the run holds the item source";

    host->Open();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return g_gatedDocumentsAlive.load() == 0; }, 20000))
        << "the run lets the item source go at its end";
    // The worker lets the item source go before it marks its run finished.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return progress->IsFinished(); }, 5000));
    EXPECT_TRUE(progress->IsCancelled());
}

// While a run writes the stream, save, copy and print preview are refused and disabled; afterwards the
// same commands give the finished report.
TEST_F(ReportsDocFixture, SaveCopyAndPreviewAreRefusedDuringARunAndCorrectAfterIt)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    TESTTREE::CTempTree out(L"reportsdoc-save");
    std::wstring target = out.Write(L"Report.txt", "old report");
    std::wstring canary = out.Write(L"canary.txt", "canary");
    ASSERT_EQ(S_OK, CopyTextToClipboard(L"clipboard canary", nullptr));

    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(Choose(2, 1, 1)));
    ASSERT_TRUE(m_doc->IsRunning());
    EXPECT_EQ(S_FALSE, m_doc->SaveReportToFile(target.c_str()));
    m_doc->saveAnswer = IDOK;
    m_doc->saveChosen = target.c_str();
    EXPECT_EQ(S_FALSE, m_doc->SaveReport());
    EXPECT_EQ(S_FALSE, m_doc->CopyReportToClipboard());
    IStream* html = nullptr;
    EXPECT_EQ(S_FALSE, m_doc->ConvertReportToHtml(&html));
    EXPECT_EQ(nullptr, html);
    m_doc->OnCmdMsg(ID_REPORT_PRINT_PREVIEW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(0, m_view->previews);
    auto enabled = [&](UINT id) {
        CTestCmdUI state;
        state.m_nID = id;
        m_doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.m_bEnableChanged && state.m_bEnabled;
    };
    for (UINT id : {ID_REPORT_SAVE, ID_REPORT_COPY_REPORT, ID_REPORT_PRINT_PREVIEW})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ("old report", TESTTREE::ReadStart(target));
    EXPECT_EQ(L"clipboard canary", ClipboardTest::ClipboardText());

    m_host->Open();
    ASSERT_TRUE(WaitRunEnded());
    for (UINT id : {ID_REPORT_SAVE, ID_REPORT_COPY_REPORT, ID_REPORT_PRINT_PREVIEW})
        EXPECT_TRUE(enabled(id)) << id;
    std::string report = ReportBytes();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(S_OK, m_doc->SaveReport());
    EXPECT_EQ("\xEF\xBB\xBF" + report, TESTTREE::ReadStart(target).substr(0, report.size() + 3));
    EXPECT_EQ("canary", TESTTREE::ReadStart(canary));
    EXPECT_EQ(out.Root().c_str(), CString(m_config->GetString(L"FOLDERS", L"SaveReport", L"").c_str()));
    EXPECT_EQ(S_OK, m_doc->CopyReportToClipboard());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, report.data(), int(report.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, report.data(), int(report.size()), &wide[0], int(wide.size()));
    EXPECT_EQ(CString(wide.c_str()), ClipboardTest::ClipboardText());
    m_doc->OnCmdMsg(ID_REPORT_PRINT_PREVIEW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, m_view->previews);
    EXPECT_EQ(S_OK, m_view->previewResult);
    EXPECT_TRUE(Contains(m_view->previewHtml, "<pre")) << m_view->previewHtml.substr(0, 200);
    EXPECT_TRUE(Contains(m_view->previewHtml, "&lt;b&gt;"));
}
