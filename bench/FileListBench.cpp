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
#include "HostListColumns.h"
#include "Panekit.h"
#include "Seekwell.h"
#include "Settler.h"
#include "SyntheticResultItems.h"

CWinApp g_benchApp(L"FileListBench");

namespace {

const int kRows = 1000000;
const int kWidth = 900, kHeight = 640;

// The page paint is short and the screen copy in it varies with the machine's load: many rounds, in blocks.
const int kPaintRounds = 51;
const int kPaintPairs = 15;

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
using WindowTiming::Raise;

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
    Raise(s.hwnd);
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
    f.pagePaint = 0; // measured in pairs, below
    f.pageScrolls = WindowTiming::PageScrollsMs(s.hwnd, paintNow);
    return f;
}

// The page paint taken apart: each part drawn on its own into a memory DC like the grid's paint buffer, the
// median of rounds in milliseconds. Cells are drawn through their own classes, column by column, over the
// rows in view; "rows" is the whole rows area (backgrounds, cells, focus), "window" what the paint adds
// around the drawing (the paint DC, the buffer's copy to the window).
struct PaintSplit {
    double draw = 0, header = 0, rows = 0;
    std::vector<double> icons, values;
    double Cells() const
    {
        double sum = 0;
        for (size_t c = 0; c < icons.size(); ++c)
            sum += icons[c] + values[c];
        return sum;
    }
};

// A memory DC over a bitmap of the window's client size, as the grid's own paint draws into.
struct PageSurface {
    explicit PageSurface(CWnd* window)
    {
        window->GetClientRect(client);
        CClientDC screen(window);
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        oldBmp = dc.SelectObject(&bmp);
    }
    ~PageSurface()
    {
        if (oldFont)
            dc.SelectObject(oldFont);
        dc.SelectObject(oldBmp);
    }
    void SelectFont(CFont* font)
    {
        CFont* old = dc.SelectObject(font);
        if (!oldFont)
            oldFont = old;
    }
    CRect client;
    CDC dc;
    CBitmap bmp;
    CBitmap* oldBmp = nullptr;
    CFont* oldFont = nullptr;
};

const int kSplitRounds = 41;

PaintSplit SplitPaint(CBCGPGridCtrl* g)
{
    Raise(g->m_hWnd);
    PaintSplit s;
    PageSurface page(g);
    CDC& dc = page.dc;
    auto none = [] {};
    s.draw = MedianMs(kSplitRounds, none, [&] { g->OnDraw(&dc); });
    page.SelectFont(g->GetFont());
    ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    s.header = MedianMs(kSplitRounds, none, [&] { g->OnDrawHeader(&dc); });
    s.rows = MedianMs(kSplitRounds, none, [&] { g->OnDrawList(&dc); });
    std::vector<CBCGPGridRow*> rows;
    for (int r = std::max(0, g->GetFirstVisibleRow()); r < g->GetRowCount(); ++r) {
        CBCGPGridRow* row = g->GetRow(r);
        if (!row || !row->HasPosition() || row->GetRect().top >= g->GetListRect().bottom)
            break;
        rows.push_back(row);
    }
    const CSize image = g->GetImageSize();
    for (int c = 0; c < g->GetColumnCount(); ++c) {
        s.icons.push_back(MedianMs(kSplitRounds, none, [&] {
            for (CBCGPGridRow* row : rows)
                if (CBCGPGridItem* item = row->GetItem(c)) {
                    CRect rect = item->GetRect();
                    item->OnDrawIcon(&dc, rect);
                }
        }));
        s.values.push_back(MedianMs(kSplitRounds, none, [&] {
            for (CBCGPGridRow* row : rows)
                if (CBCGPGridItem* item = row->GetItem(c)) {
                    CRect rect = item->GetRect();
                    if (item->GetImage() >= 0 && g->GetImageList())
                        rect.left += image.cx + 3;
                    item->OnDrawValue(&dc, rect);
                }
        }));
    }
    return s;
}

void PrintSplit(CBCGPGridCtrl* list, const PaintSplit& l, const PaintSplit& g, double listPaint, double gridPaint)
{
    std::printf("\npage paint split (ms)                    %10s %10s %8s\n", "list", "grid", "list-grid");
    auto line = [](const char* name, double a, double b) {
        std::printf("  %-38s %10.3f %10.3f %8.3f\n", name, a, b, a - b);
    };
    line("page paint (window)", listPaint, gridPaint);
    line("  window: paint DC, buffer to screen", listPaint - l.draw, gridPaint - g.draw);
    line("  drawing (OnDraw)", l.draw, g.draw);
    line("    header", l.header, g.header);
    line("    rows area", l.rows, g.rows);
    line(
        "      cells: icons",
        [&] {
            double sum = 0;
            for (double v : l.icons)
                sum += v;
            return sum;
        }(),
        0);
    for (size_t c = 0; c < l.values.size(); ++c) {
        char name[64];
        // The column's header and, where it has one, its cell class.
        const CString header = list->GetColumnName((int)c);
        CRuntimeClass* cells = list->GetColumnItemRTC((int)c);
        std::snprintf(name, sizeof(name), "      cells: text of %ls%s%s",
                      header.IsEmpty() ? L"the filler" : header.GetString(), cells ? ", " : "",
                      cells ? cells->m_lpszClassName : "");
        line(name, l.values[c], c < g.values.size() ? g.values[c] : 0);
    }
    line("      backgrounds, selection, focus", l.rows - l.Cells(), g.rows - g.Cells());
}

// The bare grid with its drawing left out: the same window, children and buffered paint, nothing drawn into
// the buffer. Its page paint is what any page paint of this window costs here before the first cell.
class CUndrawnGrid : public CBCGPGridCtrl {
public:
    void OnDraw(CDC*) override {}
};

BOOL CALLBACK NoCells(BCGPGRID_DISPINFO*, LPARAM)
{
    return TRUE;
}

double UndrawnPaintMs(CBCGPGridCtrl* like)
{
    CBenchHost host(0);
    CUndrawnGrid grid;
    CRect rect;
    like->GetWindowRect(rect);
    host.ScreenToClient(rect);
    grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, &host, 1);
    grid.SendMessage(WM_SETFONT, (WPARAM)like->GetFont()->GetSafeHandle(), FALSE);
    for (int c = 0; c < like->GetColumnCount(); ++c)
        grid.InsertColumn(c, like->GetColumnName(c), like->GetColumnWidth(c));
    grid.EnableVirtualMode(&NoCells, 0);
    grid.SetVirtualRows(like->GetRowCount());
    Raise(grid.m_hWnd);
    double ms = MedianMs(
        kPaintRounds, [&] { Pump(); },
        [&] {
            ::InvalidateRect(grid.m_hWnd, NULL, TRUE);
            ::UpdateWindow(grid.m_hWnd);
        });
    grid.DestroyWindow();
    return ms;
}

// What single GDI calls cost here, on the same kind of memory DC: the floor the drawing stands on.
void PrintFloors(CBCGPGridCtrl* g)
{
    Raise(g->m_hWnd);
    PageSurface page(g);
    page.SelectFont(g->GetFont());
    const CRect& client = page.client;
    HDC hdc = page.dc.GetSafeHdc();
    HDC src = ::CreateCompatibleDC(hdc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 16;
    bmi.bmiHeader.biHeight = -16;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP icon = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    for (int i = 0; i < 256; ++i)
        static_cast<DWORD*>(bits)[i] = (i & 1) ? 0x80402010 : 0xFF336699;
    HGDIOBJ oldIcon = ::SelectObject(src, icon);
    const wchar_t* text = L"result_0001234.txt";
    const int n = 1000;
    auto perCall = [&](const std::function<void(int)>& call) {
        return 1000.0 *
               MedianMs(
                   5, [] {},
                   [&] {
                       for (int i = 0; i < n; ++i)
                           call(i);
                   }) /
               n;
    };
    std::printf("\nfloor: one call on a memory DC (us)\n");
    std::printf("  %-38s %10.2f\n", "GetFocus", perCall([](int) { ::GetFocus(); }));
    std::printf("  %-38s %10.2f\n", "fill of a row (ExtTextOut opaque)", perCall([&](int i) {
                    RECT r = {0, (i % 30) * 20, client.Width(), (i % 30) * 20 + 20};
                    ::SetBkColor(hdc, RGB(255, 255, 255));
                    ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &r, NULL, 0, NULL);
                }));
    std::printf("  %-38s %10.2f\n", "GetTextExtentPoint32 of a name", perCall([&](int) {
                    SIZE size;
                    ::GetTextExtentPoint32W(hdc, text, (int)wcslen(text), &size);
                }));
    std::printf("  %-38s %10.2f\n", "ExtTextOut of a name, clipped", perCall([&](int i) {
                    RECT r = {20, (i % 30) * 20, 200, (i % 30) * 20 + 20};
                    ::ExtTextOutW(hdc, 20, r.top + 3, ETO_CLIPPED, &r, text, (int)wcslen(text), NULL);
                }));
    std::printf("  %-38s %10.2f\n", "AlphaBlend of a 16x16 image", perCall([&](int i) {
                    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                    ::GdiAlphaBlend(hdc, 4, (i % 30) * 20, 16, 16, src, 0, 0, 16, 16, blend);
                }));
    std::printf("  %-38s %10.2f\n", "BitBlt of a 16x16 image",
                perCall([&](int i) { ::BitBlt(hdc, 4, (i % 30) * 20, 16, 16, src, 0, 0, SRCCOPY); }));
    {
        CClientDC window(g);
        std::printf(
            "  %-38s %10.2f\n", "BitBlt of the page to the window",
            1000.0 *
                MedianMs(
                    21, [] {},
                    [&] { ::BitBlt(window.GetSafeHdc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY); }));
    }
    ::SelectObject(src, oldIcon);
    ::DeleteObject(icon);
    ::DeleteDC(src);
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
    boost::shared_ptr<CCustomListColumnMgr> columns = GridFixture::MakeHostColumns(host.get());
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> filler =
        SEEKWELL::CreateCustomListColumn(config, COLUMN::CT_FILLER, true);

    CBenchHost listHost(0), gridHost(0);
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
    // Back at the top, the icons of the first page in.
    for (const Subject* s : {&l, &g}) {
        ::SendMessageW(s->hwnd, WM_VSCROLL, SB_TOP, 0);
        ::UpdateWindow(s->hwnd);
        Pump();
        s->settle();
    }
    const WindowTiming::PaintPairs paint = WindowTiming::MeasurePagePaint(l.hwnd, g.hwnd, kPaintPairs, kPaintRounds);
    fl.pagePaint = paint.measured;
    fg.pagePaint = paint.anchor;

    std::printf("rows %d, window %dx%d, %d columns and the filler, %d visible rows\n", kRows, kWidth, kHeight,
                (int)bare.columns.size(), list->GetPageRows());
    std::printf("%-40s %10s %10s %8s\n", "", "list ms", "grid ms", "ratio");
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "rows set + first paint", fl.firstPaint, fg.firstPaint,
                fl.firstPaint / fg.firstPaint);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "full page paint (pairs' ratio)", fl.pagePaint, fg.pagePaint,
                paint.ratio);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "100 page scrolls", fl.pageScrolls, fg.pageScrolls,
                fl.pageScrolls / fg.pageScrolls);
    PaintSplit sl = SplitPaint(list), sg = SplitPaint(&grid);
    for (int i = 0; i < 2; ++i) {
        PaintSplit a = SplitPaint(list), b = SplitPaint(&grid);
        if (a.draw < sl.draw)
            sl = a;
        if (b.draw < sg.draw)
            sg = b;
    }
    PrintSplit(list, sl, sg, fl.pagePaint, fg.pagePaint);
    // A page scroll makes a page of new rows: their cells come from the virtual-mode callbacks.
    auto pageCallbacks = [&](BCGPGRID_CALLBACK callback, LPARAM param, int columns) {
        return MedianMs(
            kSplitRounds, [] {},
            [&] {
                for (int r = 5000; r < 5000 + list->GetPageRows(); ++r)
                    for (int c = 0; c < columns; ++c) {
                        BCGPGRID_DISPINFO info = {};
                        info.item.nRow = r;
                        info.item.nCol = c;
                        info.item.iImage = -1;
                        callback(&info, param);
                        ::VariantClear(&info.item.varValue);
                    }
            });
    };
    std::printf("  %-38s %10.3f %10.3f\n", "cell callbacks for a page of rows",
                pageCallbacks(&CFileListCtrl::GridCallback, reinterpret_cast<LPARAM>(list), list->GetColumnCount()),
                pageCallbacks(&BareCells, reinterpret_cast<LPARAM>(&bare), grid.GetColumnCount()));
    PrintFloors(&grid);
    double empty = UndrawnPaintMs(&grid);
    for (int i = 0; i < 2; ++i)
        empty = std::min(empty, UndrawnPaintMs(&grid));
    std::printf("floor: the grid's page paint with nothing drawn (ms) %7.3f\n", empty);
    std::printf("drawn on top of it (ms): list %.3f, grid %.3f, ratio %.3f\n", fl.pagePaint - empty,
                fg.pagePaint - empty, (fl.pagePaint - empty) / (fg.pagePaint - empty));
    std::printf("\n");
    std::printf("RESULT filelist.first_paint_vs_grid %.3f x\n", fl.firstPaint / fg.firstPaint);
    std::printf("RESULT filelist.page_paint_vs_grid %.3f x\n", paint.ratio);
    std::printf("RESULT filelist.page_scroll_vs_grid %.3f x\n", fl.pageScrolls / fg.pageScrolls);
    std::printf("RESULT filelist.page_paint_ms %.3f ms\n", fl.pagePaint);
    std::printf("RESULT grid.bare_page_paint_ms %.3f ms\n", fg.pagePaint);

    list->DestroyWindow();
    grid.DestroyWindow();
    doc.reset();
    ::DeleteObject(font);
    return 0;
}
