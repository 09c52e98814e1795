// The file list grid over a million of the host's results, beside the bare toolkit grid in the same run, on
// windows of the same size and font with the same columns, whose callback takes the same cell texts straight
// from the host's columns. The difference is the file list's own work: the document's rows, the result item
// wrapper, the cell classes (icon and shortened folder), icons from the column worker, the filler column.
// Figures: rows set and first paint, a full page paint, 100 page scrolls; ratios and RESULT lines.
#include <afxwin.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include "WindowTiming.h"
#include <boost/make_shared.hpp>

#include "ColumnWorkThread.h"
#include "CustomListColumnMgr.h"
#include "FileListCtrl.h"
#include "FileListDoc.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "Seekwell.h"
#include "Settler.h"
#include "SyntheticResultItems.h"

CWinApp g_benchApp(L"FileListBench");

namespace {

const int kRows = 1000000;
const int kWidth = 900, kHeight = 640;

class CBenchHost : public CWnd {
public:
    explicit CBenchHost(int x)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)), _T("bench"),
                 WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, 0, x + kWidth, kHeight), NULL, 0);
    }
};

using WindowTiming::MedianMs;
using WindowTiming::NowMs;
using WindowTiming::Pump;

struct Subject {
    HWND hwnd;
    std::function<void(int)> setRows;
    // Waits until background work that the rows started has ended (the column worker's icons).
    std::function<void()> settle;
};

struct Figures {
    double firstPaint, pagePaint, pageScrolls;
};

Figures Measure(const Subject& s)
{
    Figures f;
    auto paintNow = [&] { ::UpdateWindow(s.hwnd); };
    f.firstPaint = MedianMs(
        11,
        [&] {
            s.setRows(0);
            paintNow();
            Pump();
        },
        [&] {
            s.setRows(kRows);
            ::InvalidateRect(s.hwnd, NULL, TRUE);
            paintNow();
        });
    s.setRows(kRows);
    paintNow();
    Pump();
    s.settle();
    f.pagePaint = MedianMs(
        41, [&] { Pump(); },
        [&] {
            ::InvalidateRect(s.hwnd, NULL, TRUE);
            paintNow();
        });
    f.pageScrolls = WindowTiming::PageScrollsMs(s.hwnd, paintNow);
    return f;
}

// The bare grid's cells: the host's own column texts for the row's item, nothing else.
struct BareSource {
    INTERNAL_RESULT_LIST::IResultList* rows;
    std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> columns;
};

BOOL CALLBACK BareCells(BCGPGRID_DISPINFO* pdi, LPARAM lParam)
{
    BareSource* source = reinterpret_cast<BareSource*>(lParam);
    if (pdi->item.nCol < 0 || pdi->item.nCol >= (int)source->columns.size())
        return TRUE;
    CString text;
    source->columns[pdi->item.nCol]->GetCellText(source->rows->GetItem(pdi->item.nRow), &text);
    pdi->item.varValue.vt = VT_BSTR;
    pdi->item.varValue.bstrVal = ::SysAllocStringLen(text.GetString(), text.GetLength());
    return TRUE;
}

} // namespace

int main()
{
    std::setvbuf(stdout, NULL, _IONBF, 0);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    LOGFONTW lf = {};
    lf.lfHeight = -11;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = ::CreateFontIndirectW(&lf);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    double made = NowMs();
    boost::shared_ptr<HOST::CHostDocument> host(new HOST::CHostDocument(config));
    host->AddItems(GridFixture::SyntheticResults(kRows));
    std::printf("%d results made in %.0f ms\n", kRows, NowMs() - made);

    // The file list as the library makes it: document, column manager with the host's visible columns,
    // the grid and the list window's filler column.
    boost::shared_ptr<CFileListDoc> doc(new CFileListDoc);
    doc->SetHost(host.get(), host.get(), host.get());
    HOST::CHostDocument* hostDoc = host.get();
    auto columns = boost::make_shared<CCustomListColumnMgr>(
        [hostDoc](INTERNAL_IFC::ICustomListColumnMgr::ColumnVector* out) { hostDoc->GetAllColumns(out); });
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector all;
    columns->GetAllColumns(&all);
    for (const auto& column : all)
        column->SetActive(column->IsVisible());
    columns->Refresh(nullptr, nullptr);
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> filler =
        SEEKWELL::CreateCustomListColumn(config, COLUMN::CT_FILLER, true);

    CBenchHost listHost(0), gridHost(kWidth + 10);
    CFileListCtrl* list = new CFileListCtrl;
    list->Create(doc, columns, CRect(0, 0, kWidth, kHeight), &listHost, 34001);
    list->SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    if (filler)
        list->InsertColumn(filler.get(), -1);

    BareSource bare{host->GetResultList(), {}};
    columns->GetActiveColumns(&bare.columns);
    CBCGPGridCtrl grid;
    grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, kWidth, kHeight), &gridHost, 1);
    grid.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    grid.SetVisualManagerColorTheme(TRUE);
    grid.SetWholeRowSel(TRUE);
    for (size_t c = 0; c < bare.columns.size(); ++c) {
        grid.InsertColumn((int)c, bare.columns[c]->GetName(), bare.columns[c]->GetWidth());
        grid.SetColumnAlign((int)c, bare.columns[c]->GetAlignment() == 1 ? HDF_RIGHT : HDF_LEFT);
    }
    grid.EnableVirtualMode(&BareCells, reinterpret_cast<LPARAM>(&bare));
    Pump();
    Subject l{list->m_hWnd,
              [&](int n) {
                  if (n == 0)
                      list->SetRowCount(0);
                  else
                      list->RefreshRows(true, false);
              },
              [&] {
                  CColumnWorkThread* worker = doc->GetWorker();
                  for (int i = 0; i < 500 && worker && worker->GetQueuedCount() > 0; ++i) {
                      Pump();
                      ::Sleep(10);
                  }
                  Pump();
              }};
    Subject g{grid.m_hWnd, [&](int n) { grid.SetVirtualRows(n); }, [] {}};
    // Each measured three times, alternately, the best kept: the machine is shared.
    auto best = [](Figures a, const Figures& b) {
        a.firstPaint = std::min(a.firstPaint, b.firstPaint);
        a.pagePaint = std::min(a.pagePaint, b.pagePaint);
        a.pageScrolls = std::min(a.pageScrolls, b.pageScrolls);
        return a;
    };
    Figures fl = Measure(l), fg = Measure(g);
    for (int i = 0; i < 2; ++i) {
        fl = best(fl, Measure(l));
        fg = best(fg, Measure(g));
    }

    std::printf("rows %d, window %dx%d, %d columns and the filler, %d visible rows\n", kRows, kWidth, kHeight,
                (int)bare.columns.size(), list->GetPageRows());
    std::printf("%-40s %10s %10s %8s\n", "", "list ms", "grid ms", "ratio");
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "rows set + first paint", fl.firstPaint, fg.firstPaint,
                fl.firstPaint / fg.firstPaint);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "full page paint", fl.pagePaint, fg.pagePaint,
                fl.pagePaint / fg.pagePaint);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "100 page scrolls", fl.pageScrolls, fg.pageScrolls,
                fl.pageScrolls / fg.pageScrolls);
    std::printf("RESULT filelist.first_paint_vs_grid %.3f x\n", fl.firstPaint / fg.firstPaint);
    std::printf("RESULT filelist.page_paint_vs_grid %.3f x\n", fl.pagePaint / fg.pagePaint);
    std::printf("RESULT filelist.page_scroll_vs_grid %.3f x\n", fl.pageScrolls / fg.pageScrolls);
    std::printf("RESULT filelist.page_paint_ms %.3f ms\n", fl.pagePaint);
    std::printf("RESULT grid.bare_page_paint_ms %.3f ms\n", fg.pagePaint);

    list->DestroyWindow();
    grid.DestroyWindow();
    doc.reset();
    ::DeleteObject(font);
    return 0;
}
