// Picking a large result in the viewer beside the host's list: a 50 MB log found by a contents search, and a
// file of one 200 MB line. Each is timed from the pick to the first painted page of its text, while a second
// thread sends the window a message every few milliseconds and records the longest wait for its answer.
#include <afxwin.h>
#include <afxext.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <boost/make_shared.hpp>
#include <Scintilla.h>
#include "AppMessages.h"
#include "FileViewerCtrl.h"
#include "FileViewerView.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "SearchSession.h"
#include "Seekwell.h"
#include "Settler.h"
#include "ViewerApp.h"
#include "WindowTiming.h"

// MFC expects its application object to exist before AfxWinInit is called, hence a global.
CWinApp g_benchApp(L"ViewerLoadBench");

namespace {

using WindowTiming::NowMs;

// Sends the window WM_NULL again and again and keeps the longest answer.
class CStallProbe {
public:
    // The thread is started in the body, when the flags and the maximum it uses at once are
    // already initialized.
    explicit CStallProbe(HWND window) : m_window(window)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const double start = NowMs();
                DWORD_PTR result = 0;
                // The call returns when the window's thread gets round to handling messages, so
                // its duration is how long that thread was busy. The result is not examined: a
                // call that runs into the 30 second limit is recorded as a wait of about that
                // length.
                SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
                const double waited = NowMs() - start;
                double seen = m_max.load();
                // A failed exchange reloads seen, and the loop ends once the stored maximum is at
                // least as large. A wait that ends after m_stop is set is left out.
                while (!m_stop && waited > seen && !m_max.compare_exchange_weak(seen, waited)) {
                }
                // The pause keeps the probe from loading the window's thread itself; a stall that
                // fits between two messages goes unseen.
                Sleep(5);
            }
            // Set last, when no further message will be sent, so Stop can quit pumping and join.
            m_done = true;
        });
    }
    // A second Stop is harmless: m_done is already set and the thread no longer joinable, so it
    // only returns the maximum. Destroying a thread that is still joinable would end the program.
    ~CStallProbe() { Stop(); }
    // Called on the window's thread, which answers the last message while the probe ends.
    double Stop()
    {
        m_stop = true;
        // Pumping rather than joining at once: the probe may be inside a send that only this
        // thread can answer, and a plain join would then hold both until the send times out.
        while (!m_done)
            WindowTiming::Pump();
        if (m_thread.joinable())
            m_thread.join();
        return m_max;
    }

private:
    HWND m_window;
    std::atomic<bool> m_stop{false}, m_done{false};
    std::atomic<double> m_max{0};
    std::thread m_thread;
};

// An existing file is replaced. The size is passed as a DWORD, so the content must stay below 4
// GB. The call inside needs its :: to reach the Win32 function instead of this one.
void WriteFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// Returns the first result with exactly this name, case included, or null when there is none.
// Items without the attributes interface are passed over.
boost::shared_ptr<INTERNAL_IFC::IContainerItem> FindResult(HOST::CHostDocument& host, const wchar_t* name)
{
    INTERNAL_RESULT_LIST::IResultList* list = host.GetResultList();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get());
        if (attributes && attributes->GetName() == name)
            return list->GetItem(i);
    }
    return nullptr;
}

struct COpenTimes {
    // A first page of -1 in the output means that the text did not appear within the time limit.
    double firstPageMs = -1, stallMs = -1;
};

// Picks the result and pumps until its text is in the editor and painted.
COpenTimes TimeOpen(HOST::CViewerApp& app, CFileViewerCtrl* control, CWnd& frame,
                    const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int64_t minimumLength)
{
    COpenTimes times;
    CFileViewerView* view = control->GetTextView();
    CStallProbe probe(frame.GetSafeHwnd());
    Sleep(50);
    const double start = NowMs();
    app.ChangeOpenFile(item);
    // Gives up after 120 seconds; the longest stall is still reported in that case.
    const double limit = start + 120000;
    while (NowMs() < limit) {
        WindowTiming::Pump();
        // SCI_GETLENGTH counts bytes, as the minimum does. The log must be there in full, while
        // the one-line file passes from 20,000 bytes on.
        if (!app.IsLoading() && view->SendEditor(SCI_GETLENGTH) >= minimumLength) {
            ::RedrawWindow(frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            // Read after a redraw with RDW_UPDATENOW, so the page is already painted when the
            // clock stops.
            times.firstPageMs = NowMs() - start;
            break;
        }
        // Sleeps until a message arrives, but for 2 ms at most, so the loading state is looked at
        // again even when no message comes and the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    times.stallMs = probe.Stop();
    return times;
}

} // namespace

// Writes the two files, searches them for "apple" so that they become results of the host, then
// picks each in the same viewer. Failures before the timing end with 1; a timing that could not be
// taken is printed as -1.
int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_HIDE);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    // The size warning is answered "show it" for good: the figures are the viewer's, not the user's.
    config->SetInt(L"Messages", L"msg762", 1);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the folders of two runs at the same time apart.
    const std::wstring folder = std::wstring(temp) + L"viewer-load-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::string log;
    {
        const std::string line = "2026-12-28 04:21:19 INFO worker 17 finished a step of the nightly job\n";
        log.reserve(50u << 20);
        for (int i = 0; log.size() < (50u << 20); ++i)
            log += (i % 5000 == 0) ? "2026-12-28 04:21:20 WARN worker 3 found an apple in the queue\n" : line;
    }
    WriteFile(folder + L"\\big.log", log);
    // The only hit is at the very end of the only line, so a search has to go through all 200 MB
    // to reach it.
    WriteFile(folder + L"\\one-line.txt", std::string(200u << 20, 'x') + "apple");
    const int64_t logLength = int64_t(log.size());
    // Swapping with an empty string gives the 50 MB back before the timing, which clear() need not
    // do. The length is therefore taken first.
    std::string().swap(log);

    CFrameWnd frame;
    frame.Create(nullptr, L"ViewerLoadBench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    auto host = boost::make_shared<HOST::CHostDocument>(config);
    HOST::CViewerApp app(frame.GetSafeHwnd(), config, host);
    {
        // The session ends with this block, after Wait. The results are read from the host
        // document, which lives on.
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = folder;
        options.text = L"apple";
        std::wstring error;
        if (!session.Start(options, config, error)) {
            std::printf("search refused\n");
            return 1;
        }
        session.Wait();
    }
    auto* control =
        dynamic_cast<CFileViewerCtrl*>(PANEKIT::CreateFileViewerCtrl(&frame, &app, host.get(), host.get(), true));
    if (!control) {
        std::printf("no viewer\n");
        return 1;
    }
    CRect client;
    frame.GetClientRect(&client);
    control->MoveWindow(&client);
    const HWND viewer = control->GetSafeHwnd();
    // Sent, not posted, so the viewer has handled the reload when onReload returns. It can be set
    // only now because it needs the viewer's window handle.
    app.onReload = [viewer]() { ::SendMessageW(viewer, WM_APP_RELOAD_ITEM, 0, 0); };
    WindowTiming::Pump();

    const auto bigLog = FindResult(*host, L"big.log");
    const auto oneLine = FindResult(*host, L"one-line.txt");
    if (!bigLog || !oneLine) {
        std::printf("results missing\n");
        return 1;
    }
    const COpenTimes logTimes = TimeOpen(app, control, frame, bigLog, logLength);
    const COpenTimes lineTimes = TimeOpen(app, control, frame, oneLine, 20000);

    // The floor of the 200 MB line: the search's own pass for the hits over its text, timed alone.
    double hitSearchMs = -1;
    // Each step needs the one before it; if any fails, the figure stays -1 and the rest of the
    // output is still printed.
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(oneLine.get());
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> resultMgr;
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    if (file && SUCCEEDED(file->GetResultMgr(&resultMgr)) && resultMgr &&
        SUCCEEDED(resultMgr->CreateContentSearcher(&searcher)) && searcher) {
        // The current item is the one-line file, picked last. Its text is fetched before the clock
        // starts, so only the search is timed.
        const CString text = app.GetCurrentItem()->GetText();
        boost::shared_ptr<ITextLineList> lines;
        const double start = NowMs();
        searcher->SearchText(text, &lines);
        hitSearchMs = NowMs() - start;
    }

    std::printf("RESULT host.open_50mb_first_page_ms %.0f ms\n", logTimes.firstPageMs);
    std::printf("RESULT host.ui_stall_max_ms %.0f ms\n", logTimes.stallMs);
    std::printf("RESULT viewer.open_200mb_line_ms %.0f ms\n", lineTimes.firstPageMs);
    std::printf("RESULT viewer.open_200mb_line_ui_stall_max_ms %.0f ms\n", lineTimes.stallMs);
    std::printf("RESULT viewer.open_200mb_line_hit_search_ms %.0f ms\n", hitSearchMs);

    // The viewer goes before its parent frame, and both before the app and host objects they were
    // given leave scope. The folder is removed after its files because RemoveDirectoryW takes only
    // an empty one.
    control->DestroyWindow();
    frame.DestroyWindow();
    DeleteFileW((folder + L"\\big.log").c_str());
    DeleteFileW((folder + L"\\one-line.txt").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
