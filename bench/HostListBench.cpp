// The host's result list over a million generated results: from the first item added to the list's first painted
// page, the adding alone beside its floor (a million shared pointers copied), the memory the process holds with
// the million rows shown beside that of the items alone, and from typing a filter into the name column's filter
// box to the filtered list painted (the box's own 300 ms wait before it filters is left out: it is a fixed pause,
// not work). Figures are medians of rounds.
#include <afxwin.h>
#include <psapi.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>
#include "AppMessages.h"
#include "CustomListWnd.h"
#include "FileListCtrl.h"
#include "FileListDoc.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "Settler.h"
#include "SyntheticResults.h"
#include "WindowTiming.h"

CWinApp g_benchApp(L"HostListBench");

namespace {

const int kRows = 1000000;
const int kRuns = 5;

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

using WindowTiming::Pump;

double WorkingSetMb()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return double(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The name texts of items [first, last) through the column, as a filter reads them; returns their length.
size_t FetchNames(INTERNAL_IFC::ICustomListColumn* name,
                  const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items, size_t first, size_t last)
{
    CString text;
    size_t chars = 0;
    for (size_t i = first; i < last; ++i) {
        name->GetCellText(items[i], &text);
        chars += size_t(text.GetLength());
    }
    return chars;
}

} // namespace

int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_HIDE);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    CWnd window;
    window.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), L"HostListBench",
                    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1000, 700), nullptr, 0);
    HOST::CHostDocument host(config);
    const double baseMb = WorkingSetMb();
    auto start = std::chrono::steady_clock::now();
    const auto items = HOST::MakeSyntheticItems(0, kRows);
    const double makeMs = Ms(start);
    const double itemsMb = WorkingSetMb();

    CCustomListWnd* list = dynamic_cast<CCustomListWnd*>(PANEKIT::CreateFileListCtrl(&window, &host, &host, &host));
    CFileListCtrl* grid = list ? dynamic_cast<CFileListCtrl*>(list->GetListCtrl()) : nullptr;
    if (!grid) {
        std::printf("no list\n");
        return 1;
    }
    CRect client;
    window.GetClientRect(&client);
    list->MoveWindow(client);
    Pump();

    double filterRepaint = 1e30, filterOff = 1e30;
    std::vector<double> firstPages, adds, addFloors, shownMbs;
    int shownAfterFilter = 0;
    const int nameColumn = list->GetColumnMgr()->IndexOfId(COLUMN::CT_NAME);
    for (int run = 0; run < kRuns; ++run) {
        host.ClearItems();
        list->SendMessage(WM_APP_LIST_RESET, 0, 0);
        Pump();
        // From the first item added: the host takes the results, then the list its count and its first page.
        start = std::chrono::steady_clock::now();
        host.AddItems(items);
        adds.push_back(Ms(start));
        list->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
        grid->UpdateWindow();
        firstPages.push_back(Ms(start));
        if (grid->GetRowCount() != kRows)
            std::printf("rows %d, expected %d\n", grid->GetRowCount(), kRows);
        Pump();
        shownMbs.push_back(WorkingSetMb());
        // The adding's floor in the same round: the items' shared pointers copied into a vector.
        start = std::chrono::steady_clock::now();
        {
            std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> copy(items);
            addFloors.push_back(Ms(start));
        }

        list->ShowFilterBar(true);
        Pump();
        CWnd* box = grid->GetFilterBarCtrl(nameColumn);
        if (!box) {
            std::printf("no filter box\n");
            return 1;
        }
        start = std::chrono::steady_clock::now();
        box->SetWindowText(L"invoice");
        // The box's timer has come: the filter runs and the list repaints.
        grid->SendMessage(WM_TIMER, CFileListCtrl::FilterTimerId, 0);
        grid->UpdateWindow();
        filterRepaint = std::min(filterRepaint, Ms(start));
        shownAfterFilter = grid->GetRowCount();

        start = std::chrono::steady_clock::now();
        box->SetWindowText(L"");
        grid->SendMessage(WM_TIMER, CFileListCtrl::FilterTimerId, 0);
        grid->UpdateWindow();
        filterOff = std::min(filterOff, Ms(start));
        list->ShowFilterBar(false);
        Pump();
    }
    // Where the filter's time goes, each step alone (best of the runs): the box taking the text (its change,
    // its colours, the timer started); the host's pass (matching, the shown rows) called directly; the
    // document's action that runs it on an action thread; the same action with no filter text, which leaves
    // the action thread and the wait; the grid's refresh after it (rows rebuilt, selection and focus kept,
    // one redraw) and that redraw alone.
    INTERNAL_IFC::ICustomListColumn* name = list->GetColumnMgr()->GetAt(nameColumn);
    CFileListDoc* document = grid->GetDocument().get();
    list->ShowFilterBar(true);
    Pump();
    CWnd* box = grid->GetFilterBarCtrl(nameColumn);
    int hiddenRow = 0;
    CString text;
    while (hiddenRow + 1 < kRows && (name->GetCellText(items[size_t(hiddenRow)], &text), text.Find(L"invoice") >= 0))
        ++hiddenRow;
    double boxText = 1e30, hostPass = 1e30, docAction = 1e30, bareAction = 1e30, refresh = 1e30, paint = 1e30;
    for (int run = 0; box && run < kRuns; ++run) {
        box->SetWindowText(L"");
        grid->KillTimer(CFileListCtrl::FilterTimerId);
        host.ApplyFilter(false, nullptr);
        grid->RefreshRows(true, true);
        // As in the typed filter: the selected item is one that the filter hides, so the first row is selected.
        grid->SelectItem(hiddenRow);
        grid->PublishSelection();
        start = std::chrono::steady_clock::now();
        document->ApplyFilter(true);
        bareAction = std::min(bareAction, Ms(start));
        start = std::chrono::steady_clock::now();
        box->SetWindowText(L"invoice");
        boxText = std::min(boxText, Ms(start));
        grid->KillTimer(CFileListCtrl::FilterTimerId);
        start = std::chrono::steady_clock::now();
        host.ApplyFilter(true, nullptr);
        hostPass = std::min(hostPass, Ms(start));
        start = std::chrono::steady_clock::now();
        document->ApplyFilter(true);
        docAction = std::min(docAction, Ms(start));
        start = std::chrono::steady_clock::now();
        grid->ClearSelection();
        document->ClearPendingWork(false);
        grid->RefreshRows(true, true);
        grid->UpdateWindow();
        refresh = std::min(refresh, Ms(start));
        // The redraw that ends the rows' rebuild: the rows, the header and the filter boxes.
        start = std::chrono::steady_clock::now();
        grid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        paint = std::min(paint, Ms(start));
    }
    if (box)
        box->SetWindowText(L"");
    grid->KillTimer(CFileListCtrl::FilterTimerId);
    name->SetFilterText(L"");
    host.ApplyFilter(false, nullptr);
    grid->RefreshRows(true, true);
    list->ShowFilterBar(false);
    Pump();

    // The floor under a pass that reads the items: every item's name fetched through the name column (an
    // interface call, a cast and a string each), on one thread and split over several (the strings' shared
    // allocator makes that slower, not faster); and a copy of a million shared pointers.
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    double namesOne = 1e30, namesAll = 1e30, copyPointers = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        start = std::chrono::steady_clock::now();
        size_t chars = FetchNames(name, items, 0, items.size());
        namesOne = std::min(namesOne, Ms(start));
        start = std::chrono::steady_clock::now();
        std::vector<std::thread> helpers;
        std::vector<size_t> counts(threads);
        const size_t chunk = (items.size() + threads - 1) / threads;
        for (unsigned t = 0; t < threads; ++t)
            helpers.emplace_back([&, t] {
                counts[t] =
                    FetchNames(name, items, std::min(items.size(), t * chunk), std::min(items.size(), (t + 1) * chunk));
            });
        for (std::thread& helper : helpers)
            helper.join();
        namesAll = std::min(namesAll, Ms(start));
        start = std::chrono::steady_clock::now();
        {
            std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> copy(items);
            chars += copy.size();
        }
        copyPointers = std::min(copyPointers, Ms(start));
        if (chars == 0)
            std::printf("no names\n");
    }

    std::printf("rows %d (made in %.0f ms), median of %d rounds (filter: best of them)\n", kRows, makeMs, kRuns);
    std::printf("first item added to first painted page %8.1f ms\n", Median(firstPages));
    std::printf("  the host adds the million results    %8.1f ms (floor: their pointers copied %.1f ms)\n",
                Median(adds), Median(addFloors));
    std::printf("working set: %.0f MB before the items, %.0f MB with the items alone, %.0f MB with the rows shown\n",
                baseMb, itemsMb, Median(shownMbs));
    std::printf("filter typed to list repainted         %8.1f ms (%d rows shown)\n", filterRepaint, shownAfterFilter);
    std::printf("filter cleared to list repainted       %8.1f ms\n", filterOff);
    std::printf("split of the typed filter:\n");
    std::printf("  the box takes the text               %8.1f ms\n", boxText);
    std::printf("  host's pass (match, shown rows)      %8.1f ms\n", hostPass);
    std::printf("  document's action running that pass %8.1f ms (with nothing to match %.1f ms)\n", docAction,
                bareAction);
    std::printf("  grid's refresh without its redraw    %8.1f ms\n", refresh - paint);
    std::printf("  redraw of the filtered list          %8.1f ms (rows, header, filter boxes)\n", paint);
    std::printf("floor: a million names through the column, 1 thread %.1f ms, %u threads %.1f ms; "
                "a million shared pointers copied %.1f ms\n",
                namesOne, threads, namesAll, copyPointers);
    std::printf("RESULT host.first_page_1m_ms %.1f ms\n", Median(firstPages));
    std::printf("RESULT host.add_1m_ms %.1f ms\n", Median(adds));
    std::printf("RESULT host.add_1m_floor_ms %.1f ms\n", Median(addFloors));
    std::printf("RESULT host.working_set_1m_mb %.0f MB\n", Median(shownMbs));
    std::printf("RESULT host.items_working_set_1m_mb %.0f MB\n", itemsMb);
    std::printf("RESULT host.filter_repaint_1m_ms %.1f ms\n", filterRepaint);
    list->DestroyWindow();
    window.DestroyWindow();
    return 0;
}
