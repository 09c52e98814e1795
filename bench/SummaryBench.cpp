// The summary pane of a search with 10,000 folders and 100,000 files: from the statistics change to the page
// composed, loaded and first painted, in a new pane each round (the page's view is made in the round too).
// Prints each round and the median as RESULT summary.first_paint_ms.
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "AppMessages.h"
#include "Panekit.h"
#include "SummaryCtrl.h"
#include "SummaryFixture.h"

using namespace SummaryFixture;

// MFC expects one application object, constructed before AfxWinInit is called in main.
CWinApp g_benchApp(L"SummaryBench");

namespace {

class StatsDocument : public ISearchStatsDocument {
public:
    // Hands out the same object on each call, so what main fills in through its reference is what
    // the pane reads.
    void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) override { *statistics = m_statistics; }
    void* GetStatisticsContext() override { return this; }
    bool IsSummaryAvailable() override { return true; }
    bool IsSummarySuppressed() override { return false; }
    boost::shared_ptr<FakeStatistics> m_statistics{new FakeStatistics};
};

// Empties the message queue and returns without waiting, so callers that expect later messages
// must call it again.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace

int main()
{
    // A console program has no MFC start-up code of its own, so the framework is set up by hand
    // before the first window.
    AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    // The panes get pointers to this document and to the statistics, so both are declared outside
    // the rounds and outlive each pane.
    FakeContentDocument contents;
    contents.m_title = L"Search for \"invoice\" in C:\\data";
    contents.m_details = L"Containing text: invoice\r\nLook in: C:\\data\r\nFiles: 100,000\r\nFolders: 10,000";
    StatsDocument stats;
    FakeStatistics& s = *stats.m_statistics;
    s.m_counts = {{ISearchStatistics::COUNT_FILES, 100000},           {ISearchStatistics::COUNT_FOLDERS, 10000},
                  {ISearchStatistics::COUNT_FOLDERS_SEARCHED, 10000}, {ISearchStatistics::COUNT_FILES_SEARCHED, 100000},
                  {ISearchStatistics::COUNT_SIZE_KB, 4200000},        {ISearchStatistics::COUNT_HITS, 350000},
                  {ISearchStatistics::COUNT_LINES, 240000},           {ISearchStatistics::COUNT_LOCATIONS, 10000}};
    // One folder in a hundred could not be read, one in two hundred warned.
    for (int i = 0; i < 100; ++i) {
        CString text;
        // For i = 7 this names folder00700, every hundredth of the 10,000 folders.
        text.Format(L"C:\\data\\folder%05d: access denied", i * 100);
        s.m_messages[ISearchStatistics::MESSAGE_ACCESS].push_back(text);
    }
    for (int i = 0; i < 50; ++i) {
        CString text;
        // For i = 7 this names folder01400\big7.log; the last one, i = 49, lies in folder09800.
        text.Format(L"C:\\data\\folder%05d\\big%d.log: larger than the size limit", i * 200, i);
        s.m_messages[ISearchStatistics::MESSAGE_WARNING].push_back(text);
    }
    // Repeats the files and hits from the counts above and the numbers of warnings and access
    // messages just added; keep them in step when one changes.
    s.m_totals = {100000, 350000, 50, 100};

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SummaryBenchParent";
    ::RegisterClassW(&wc);
    // Visible, because Windows sends no paint messages to the children of a hidden window, and
    // there would be no first paint to time.
    HWND parent = ::CreateWindowExW(0, wc.lpszClassName, L"Summary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800,
                                    nullptr, nullptr, wc.hInstance, nullptr);
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        auto* control =
            dynamic_cast<CSummaryCtrl*>(PANEKIT::CreateSummaryCtrl(CWnd::FromHandle(parent), &contents, &stats, true));
        if (!control) {
            std::printf("the summary pane could not be made\n");
            return 1;
        }
        // Messages left from creating the pane are handled before the clock starts.
        Pump();
        const auto start = std::chrono::steady_clock::now();
        // Returns once the pane has handled the message; the page may appear later, through
        // messages that the loop below dispatches.
        control->SendMessage(WM_APP_STATS_CHANGED);
        const auto limit = start + std::chrono::seconds(20);
        // Wakes for a message or after 5 ms, whichever comes first, so the condition and the limit
        // are looked at again even when nothing arrives.
        while (control->GetActiveChild() != control->GetSummaryPage() && std::chrono::steady_clock::now() < limit) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            Pump();
        }
        // The loop also ends at the 20-second limit, so the condition is tested again to tell that
        // case from success.
        if (control->GetActiveChild() != control->GetSummaryPage()) {
            std::printf("the summary page was not shown\n");
            return 1;
        }
        // UpdateWindow paints at once instead of waiting for the queue, so the painting is inside
        // the time. Each child window has an update region of its own and needs its own call.
        control->GetSummaryPage()->UpdateWindow();
        for (CWnd* child = control->GetSummaryPage()->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            child->UpdateWindow();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rounds.push_back(ms);
        std::printf("round %d: %.1f ms\n", round + 1, ms);
        // After the clock was read; the pumping clears what the old pane left behind, so it does
        // not fall into the next round.
        control->DestroyWindow();
        Pump();
    }
    std::sort(rounds.begin(), rounds.end());
    // Of the seven sorted rounds this is index 3, the fourth fastest, so a single slow round does
    // not move the result much.
    std::printf("RESULT summary.first_paint_ms %.1f ms\n", rounds[rounds.size() / 2]);
    ::DestroyWindow(parent);
    // Called when the panes and their parent are gone, as windows should not outlive the library
    // that serves them.
    PANEKIT::TerminateUILib();
    return 0;
}
