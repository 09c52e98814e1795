// The host's result list over a million generated results: from telling the list that the results are there
// to its first painted page, and from typing a filter into the name column's filter box to the filtered list
// painted (the box's own 300 ms wait before it filters is left out: it is a fixed pause, not work).
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "AppMessages.h"
#include "CustomListWnd.h"
#include "FileListCtrl.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "Settler.h"
#include "SyntheticResults.h"
#include "WindowTiming.h"

CWinApp g_benchApp(L"HostListBench");

namespace {

const int kRows = 1000000;
const int kRuns = 3;

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

using WindowTiming::Pump;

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
    auto start = std::chrono::steady_clock::now();
    const auto items = HOST::MakeSyntheticItems(0, kRows);
    const double makeMs = Ms(start);

    CCustomListWnd* list =
        dynamic_cast<CCustomListWnd*>(PANEKIT::CreateFileListCtrl(&window, &host, &host, &host));
    CFileListCtrl* grid = list ? dynamic_cast<CFileListCtrl*>(list->GetListCtrl()) : nullptr;
    if (!grid) {
        std::printf("no list\n");
        return 1;
    }
    CRect client;
    window.GetClientRect(&client);
    list->MoveWindow(client);
    Pump();

    double firstPage = 1e30, filterRepaint = 1e30, filterOff = 1e30;
    int shownAfterFilter = 0;
    const int nameColumn = list->GetColumnMgr()->IndexOfId(COLUMN::CT_NAME);
    for (int run = 0; run < kRuns; ++run) {
        host.ClearItems();
        list->SendMessage(WM_APP_LIST_RESET, 0, 0);
        host.AddItems(items);
        Pump();
        // The host's call: the results are there; the list takes the count and paints its first page.
        start = std::chrono::steady_clock::now();
        list->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
        grid->UpdateWindow();
        firstPage = std::min(firstPage, Ms(start));
        if (grid->GetRowCount() != kRows)
            std::printf("rows %d, expected %d\n", grid->GetRowCount(), kRows);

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
    // Where the filter's time goes: the host's own filter pass alone, and the document's run of it as an action.
    list->GetColumnMgr()->GetAt(nameColumn)->SetFilterText(L"invoice");
    double hostFilter = 1e30, docFilter = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        start = std::chrono::steady_clock::now();
        host.ApplyFilter(true, nullptr);
        hostFilter = std::min(hostFilter, Ms(start));
        start = std::chrono::steady_clock::now();
        grid->GetDocument()->ApplyFilter(true);
        docFilter = std::min(docFilter, Ms(start));
    }
    list->GetColumnMgr()->GetAt(nameColumn)->SetFilterText(L"");
    host.ApplyFilter(false, nullptr);
    std::printf("host's filter pass alone %.1f ms, as the document's action %.1f ms\n", hostFilter, docFilter);
    std::printf("rows %d (made in %.0f ms), best of %d runs\n", kRows, makeMs, kRuns);
    std::printf("results updated to first painted page  %8.1f ms\n", firstPage);
    std::printf("filter typed to list repainted         %8.1f ms (%d rows shown)\n", filterRepaint, shownAfterFilter);
    std::printf("filter cleared to list repainted       %8.1f ms\n", filterOff);
    std::printf("RESULT host.first_page_1m_ms %.1f ms\n", firstPage);
    std::printf("RESULT host.filter_repaint_1m_ms %.1f ms\n", filterRepaint);
    list->DestroyWindow();
    window.DestroyWindow();
    return 0;
}
