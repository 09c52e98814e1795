// The grid against the platform's list view in owner-data mode, in the same run, on windows of the same size
// with the same font and columns: a million rows and the first paint, a full page paint, 100 page scrolls
// and a page down from the keyboard. The two windows lie on top of each other, the one measured raised; the page
// paint is measured in paired blocks. Prints times, ratios (grid / list view) and RESULT lines.
#include <BCGCBProInc.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include "WindowTiming.h"

namespace {

const int kRows = 1000000;
const int kWidth = 900, kHeight = 640;
struct ColumnDef {
    const wchar_t* name;
    int width;
};
const ColumnDef kColumns[] = {{L"Name", 180}, {L"Folder", 260}, {L"Size", 80}, {L"Modified", 140}, {L"Type", 120}};
// Both column loops in main index kColumns up to this count, so it must change together with the
// array.
const int kColumnCount = 5;
const int kKeyPresses = 10;
// The page paint is short and the screen copy in it varies with the machine's load: many rounds, in blocks.
const int kPaintRounds = 51;
const int kPaintPairs = 15;

// Both controls get their texts here, so they draw the same strings, and a million rows need no
// storage because each text is computed from its row number. Row 100 gives result_0000100.txt, the
// second folder, 100 * 37 % 9000 + 1 = 3701 KB, day 17 with minute 40, and the second type. The
// cch argument counts the terminating null.
void CellText(int row, int col, wchar_t* buf, int cch)
{
    static const wchar_t* folders[] = {L"C:\\Projects\\Vantrel\\src\\platform", L"C:\\Users\\Public\\Documents",
                                       L"D:\\Archive\\2026\\Quarterly reports and summaries"};
    static const wchar_t* types[] = {L"C++ source", L"Text document", L"PDF document"};
    switch (col) {
    case 0:
        swprintf(buf, cch, L"result_%07d.txt", row);
        break;
    case 1:
        swprintf(buf, cch, L"%ls", folders[row % 3]);
        break;
    case 2:
        swprintf(buf, cch, L"%d KB", (row * 37) % 9000 + 1);
        break;
    case 3:
        swprintf(buf, cch, L"2026-12-%02d 10:%02d", row % 28 + 1, row % 60);
        break;
    default:
        swprintf(buf, cch, L"%ls", types[row % 3]);
        break;
    }
}

// A VARIANT of type VT_BSTR needs a string from SysAllocString, so each request allocates one. The
// list view's texts go straight into its own buffer instead, so this allocation is part of what
// the grid's times contain.
BOOL CALLBACK GridCells(BCGPGRID_DISPINFO* pdi, LPARAM)
{
    wchar_t text[128];
    CellText(pdi->item.nRow, pdi->item.nCol, text, 128);
    pdi->item.varValue.vt = VT_BSTR;
    pdi->item.varValue.bstrVal = ::SysAllocString(text);
    return TRUE;
}

// A top-level window holding one control; it answers the list view's requests for cell texts.
class CBenchHost : public CWnd {
public:
    CBenchHost(int x)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)), _T("bench"),
                 WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, 0, x + kWidth, kHeight), NULL, 0);
    }

protected:
    // An owner-data list view asks its parent for texts through WM_NOTIFY, which MFC routes here.
    // The text is written into the buffer the control supplies, within cchTextMax. A request
    // without LVIF_TEXT wants other fields and is answered without touching pszText.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* nm = (NMHDR*)lParam;
        if (nm->code == LVN_GETDISPINFOW) {
            NMLVDISPINFOW* di = (NMLVDISPINFOW*)lParam;
            if (di->item.mask & LVIF_TEXT)
                CellText(di->item.iItem, di->item.iSubItem, di->item.pszText, di->item.cchTextMax);
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

using WindowTiming::MedianMs;
using WindowTiming::NowMs;
using WindowTiming::Pump;
using WindowTiming::Raise;

// The two controls take their row count in different ways; setRows hides that, so Measure runs the
// same steps on both.
struct Subject {
    HWND hwnd;
    std::function<void(int)> setRows;
};

struct Figures {
    double firstPaint, pagePaint, pageScrolls, keyboardPage;
};

Figures Measure(const Subject& s)
{
    // The two hosts cover each other, and a covered window has little or nothing to paint, so the
    // one to be measured must be on top first.
    Raise(s.hwnd);
    Figures f;
    auto paintNow = [&] { ::UpdateWindow(s.hwnd); };
    // Emptying and painting the control first makes the next setRows(kRows) a real change from 0
    // to 1,000,000 rows, not a repeat of the same count.
    auto reset = [&] {
        s.setRows(0);
        paintNow();
        Pump();
    };
    f.firstPaint = MedianMs(15, reset, [&] {
        // UpdateWindow paints at once, but only if something is invalid, so the whole client area
        // is invalidated between setting the count and painting.
        s.setRows(kRows);
        ::InvalidateRect(s.hwnd, NULL, TRUE);
        paintNow();
    });
    s.setRows(kRows);
    paintNow();
    Pump();
    f.pagePaint = 0; // measured in pairs, below
    f.pageScrolls = WindowTiming::PageScrollsMs(s.hwnd, paintNow);
    ::SetFocus(s.hwnd);
    // The list view takes about a second a key under Wine: few presses, few rounds.
    f.keyboardPage = MedianMs(
                         3,
                         [&] {
                             ::SendMessageW(s.hwnd, WM_KEYDOWN, VK_HOME, 1);
                             // Home has put the selection back on the first row, so each round
                             // pages through the same rows; its repaint is finished here, before
                             // the presses.
                             paintNow();
                             Pump();
                         },
                         [&] {
                             // Painting after each press keeps the invalid areas of several
                             // presses from merging into one paint. The sum is divided by
                             // kKeyPresses below to give the time of a single page down.
                             for (int i = 0; i < kKeyPresses; ++i) {
                                 ::SendMessageW(s.hwnd, WM_KEYDOWN, VK_NEXT, 1);
                                 paintNow();
                             }
                         }) /
                     kKeyPresses;
    return f;
}

} // namespace

int main()
{
    std::setvbuf(stdout, NULL, _IONBF, 0);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    LOGFONTW lf = {};
    lf.lfHeight = -11;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = ::CreateFontIndirectW(&lf);

    // Both hosts start at x = 0 and have no frame, so they overlap exactly and each control fills
    // its host's 900 by 640 client area.
    CBenchHost gridHost(0), listHost(0);
    CBCGPGridCtrl grid;
    grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, kWidth, kHeight), &gridHost, 1);
    grid.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    grid.SetVisualManagerColorTheme(TRUE);
    grid.SetWholeRowSel(TRUE);
    for (int c = 0; c < kColumnCount; ++c)
        grid.InsertColumn(c, kColumns[c].name, kColumns[c].width);
    grid.SetColumnAlign(2, HDF_RIGHT);
    grid.EnableVirtualMode(&GridCells, 0);

    // With LVS_OWNERDATA the list view stores no item texts and requests them as it needs them,
    // which is the counterpart of the grid's virtual mode.
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                                  0, 0, kWidth, kHeight, listHost.m_hWnd, (HMENU)1, NULL, NULL);
    ::SendMessageW(list, WM_SETFONT, (WPARAM)font, FALSE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    for (int c = 0; c < kColumnCount; ++c) {
        LVCOLUMNW col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        col.cx = kColumns[c].width;
        // The field is not const because the same structure also serves for reading a column back;
        // inserting a column only reads the text.
        col.pszText = const_cast<LPWSTR>(kColumns[c].name);
        ::SendMessageW(list, LVM_INSERTCOLUMNW, c, (LPARAM)&col);
    }
    Pump();

    Subject g{grid.m_hWnd, [&](int n) { grid.SetVirtualRows(n); }};
    Subject l{list, [&](int n) { ::SendMessageW(list, LVM_SETITEMCOUNT, n, 0); }};
    Figures fg = Measure(g), fl = Measure(l);
    // The grid is the measured side and the list view the anchor. The ratio printed for this row
    // is the one returned here, so it need not equal the quotient of the two times beside it.
    const WindowTiming::PaintPairs paint = WindowTiming::MeasurePagePaint(grid.m_hWnd, list, kPaintPairs, kPaintRounds);
    fg.pagePaint = paint.measured;
    fl.pagePaint = paint.anchor;

    std::printf("rows %d, window %dx%d, %d columns, %d visible rows\n", kRows, kWidth, kHeight, kColumnCount,
                grid.GetPageRows());
    std::printf("%-40s %10s %10s %8s\n", "", "grid ms", "list ms", "ratio");
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "SetVirtualRows(1,000,000) + first paint", fg.firstPaint, fl.firstPaint,
                fg.firstPaint / fl.firstPaint);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "full page paint (paired blocks)", fg.pagePaint, fl.pagePaint,
                paint.ratio);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "100 page scrolls", fg.pageScrolls, fl.pageScrolls,
                fg.pageScrolls / fl.pageScrolls);
    std::printf("%-40s %10.3f %10.3f %8.2f\n", "keyboard page down (one)", fg.keyboardPage, fl.keyboardPage,
                fg.keyboardPage / fl.keyboardPage);
    std::printf("RESULT grid.first_paint_vs_listview %.3f x\n", fg.firstPaint / fl.firstPaint);
    std::printf("RESULT grid.page_paint_vs_listview %.3f x\n", paint.ratio);
    std::printf("RESULT grid.page_scroll_vs_listview %.3f x\n", fg.pageScrolls / fl.pageScrolls);
    std::printf("RESULT grid.keyboard_page_vs_listview %.3f x\n", fg.keyboardPage / fl.keyboardPage);
    std::printf("RESULT grid.page_paint_ms %.3f ms\n", fg.pagePaint);
    grid.DestroyWindow();
    ::DeleteObject(font);
    return 0;
}
