// The web browser control on a 10,000-row table: load, layout and first paint of a screen, then a scroll by
// a page. Prints each figure and the RESULT lines; the median of several runs.
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "Css.h"
#include "Dom.h"
#include "Layout.h"
#include "WebBrowserControl.h"

namespace {

double Now()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    // Counter ticks become milliseconds: at 10,000,000 ticks a second, 25,000 ticks are 25,000 *
    // 1000 / 10,000,000 = 2.5 ms.
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty.
// With an even count the upper of the two middle values is returned: index 50 for the 100 scroll
// times.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Table(int rows)
{
    std::string html = "<html><head><style>td { padding: 1px 6px } tr.odd { background: #F4F4F4 }</style></head><body>"
                       "<h1>Search results</h1><table><tr><th>File</th><th>Folder</th><th>Size</th><th>Hits</th></tr>";
    // Each cell follows from i, so every run loads the same bytes. Row 41 has the class odd,
    // file41.txt, folder1, 41 * 37 = 1517 bytes and 41 % 9 = 5 hits.
    for (int i = 0; i < rows; ++i)
        html += std::string(i % 2 ? "<tr class=odd>" : "<tr>") + "<td>file" + std::to_string(i) +
                ".txt</td><td>C:\\data\\folder" + std::to_string(i % 40) + "</td><td align=right>" +
                std::to_string(i * 37 % 100000) + " bytes</td><td>" + std::to_string(i % 9) + "</td></tr>";
    return html + "</table></body></html>";
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

READYSTATE State(IWebBrowser2* browser)
{
    // This value is what the caller sees if the call fails, so a failure reads as not yet
    // complete.
    READYSTATE s = READYSTATE_UNINITIALIZED;
    browser->get_ReadyState(&s);
    return s;
}

bool WaitComplete(IWebBrowser2* browser)
{
    DWORD start = ::GetTickCount();
    // The wait wakes on any message or after 10 ms, and pumping lets work that depends on this
    // thread's messages go on. The unsigned subtraction stays right when the tick count wraps:
    // from 0xFFFFFFF0 to 0x10 is 32 ms. After 20 seconds the loop gives up.
    while (State(browser) != READYSTATE_COMPLETE && ::GetTickCount() - start < 20000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    return State(browser) == READYSTATE_COMPLETE;
}

void Load(IWebBrowser2* browser, const std::string& bytes)
{
    IDispatch* d = nullptr;
    browser->get_Document(&d);
    IPersistStreamInit* persist = nullptr;
    d->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
    IStream* stream = nullptr;
    ::CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    ULONG written = 0;
    stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    LARGE_INTEGER zero = {};
    // Writing leaves the stream position at the end, so without this seek the load would start
    // reading after the last byte.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    persist->InitNew();
    persist->Load(stream);
    // Load drops its own three references. The stream was created to free its memory with the last
    // release, so the bytes live on for as long as another holder keeps it.
    stream->Release();
    persist->Release();
    d->Release();
}

// The platform's own floor for a screen of this table: the same number of text runs and row fills drawn
// with plain GDI into a memory bitmap and copied to the window.
double GdiFloor(HWND window, int rows)
{
    RECT client;
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    // The time includes creating and deleting the memory bitmap, as well as the drawing and the
    // copy to the window.
    double t0 = Now();
    HDC mem = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::SelectObject(mem, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(mem, TRANSPARENT);
    ::FillRect(mem, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Each row draws four texts, 150 pixels apart and 18 pixels below the row before, so 40 rows
    // make 160 text calls.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) {
            wchar_t text[32];
            int n = swprintf(text, 32, L"cell %d %d", r, c);
            ::ExtTextOutW(mem, 10 + c * 150, r * 18, 0, nullptr, text, n, nullptr);
        }
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    double t = Now() - t0;
    ::ReleaseDC(window, dc);
    return t;
}

} // namespace

int main()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HtmlBenchHost";
    ::RegisterClassW(&wc);
    HWND host = ::CreateWindowExW(0, L"HtmlBenchHost", L"HTML bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    RECT client;
    ::GetClientRect(host, &client);
    IWebBrowser2* browser = nullptr;
    HWND control = nullptr;
    if (FAILED(WebBrowserCreateControl(host, &client, 1, nullptr, &browser, &control))) {
        std::printf("cannot create the control\n");
        return 1;
    }
    ::ShowWindow(control, SW_SHOW);
    Pump();
    const std::string page = Table(10000);
    std::vector<double> firstPaint, scrolls, floors, loads;
    for (int run = 0; run < 5; ++run) {
        // One clock start serves two figures: t1 - t0 ends when the document is complete, and the
        // first paint figure adds the UpdateWindow after it. Painting that the pump in
        // WaitComplete dispatches falls into the first part.
        double t0 = Now();
        Load(browser, page);
        if (!WaitComplete(browser)) {
            std::printf("the document did not complete\n");
            return 1;
        }
        double t1 = Now();
        ::UpdateWindow(control);
        firstPaint.push_back(Now() - t0);
        loads.push_back(t1 - t0);
        // Each scroll is painted before the clock is read, so no two steps share a repaint. Five
        // runs of 20 steps give 100 samples.
        for (int i = 0; i < 20; ++i) {
            double s0 = Now();
            ::SendMessageW(control, WM_VSCROLL, SB_PAGEDOWN, 0);
            ::UpdateWindow(control);
            scrolls.push_back(Now() - s0);
        }
        // The number of rows is what fits the client height at 18 pixels each: a height of 720
        // gives 40.
        floors.push_back(GdiFloor(control, (client.bottom - client.top) / 18));
        Pump();
    }
    // Where the first paint's time goes: parsing, styles, layout.
    std::vector<double> parse, styles, layout;
    // These runs call the engine directly, without control or window. Each starts from a newly
    // parsed tree, because styles and layout work on the tree that the step before them produced.
    // Creating the image store and the layout object counts as layout time.
    for (int run = 0; run < 5; ++run) {
        double t0 = Now();
        auto tree = wb::Tree::Parse(page);
        double t1 = Now();
        wb::ComputeStyles(tree.get());
        double t2 = Now();
        wb::Images images;
        wb::Layout l(tree, &images, L"");
        l.Run(1000);
        double t3 = Now();
        parse.push_back(t1 - t0);
        styles.push_back(t2 - t1);
        layout.push_back(t3 - t2);
    }
    std::printf("complete after %.1f ms, then painted\n", Median(loads));
    std::printf("parse %.1f ms, styles %.1f ms, layout %.1f ms\n", Median(parse), Median(styles), Median(layout));
    double paint = Median(firstPaint), scroll = Median(scrolls), floor = Median(floors);
    std::printf("10,000-row table: load, layout and first paint %.1f ms (goal < 300 ms)\n", paint);
    std::printf("scroll by a page and paint %.2f ms (goal < 16 ms)\n", scroll);
    std::printf("plain GDI drawing of a screen of the same runs: %.2f ms (platform floor)\n", floor);
    std::printf("RESULT html.first_paint_10k_rows_ms %.1f ms\n", paint);
    std::printf("RESULT html.scroll_ms %.2f ms\n", scroll);
    std::printf("RESULT html.gdi_screen_floor_ms %.2f ms\n", floor);
    // The interface pointer has to be released while COM is still initialized, so this comes
    // before CoUninitialize.
    browser->Release();
    ::DestroyWindow(host);
    ::CoUninitialize();
    return 0;
}
