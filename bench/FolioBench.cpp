// The Folio pane paging through a real manual in a window, beside the engine rendering the same visible part
// of each page straight into the same window; and a repaint of a page whose bitmap the pane has cached.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "FolioDocument.h"
#include "FolioDocumentPage.h"
#include "FolioDocumentPane.h"
#include "FolioLibrary.h"
#include "WindowTiming.h"
#include "fpdfview.h"

namespace {

struct CNoHighlights : Folio::IHighlightDocument {
    long GetHighlights(int, int, Folio::HighlightList*) override { return S_FALSE; }
};

std::wstring Widen(const char* s)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
    w.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
    return w;
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(w, m, wp, lp);
}

// Every page's top brought to the top of the pane and painted at once; ms for all pages.
double PanePass(Folio::FolioDocumentPane& pane, HWND window)
{
    const double t0 = WindowTiming::NowMs();
    for (const Folio::CLayoutRect& r : pane.m_layout) {
        pane.ScrollToY(r.top);
        UpdateWindow(window);
    }
    GdiFlush();
    return WindowTiming::NowMs() - t0;
}

// Every page through the engine: loaded, rendered at the pane's zoom into a section (the whole page, or only the
// part the pane shows), its visible part copied to the window, and closed again; ms for all pages. The manual's
// pages are all of one size.
double EnginePass(FPDF_DOCUMENT doc, HWND window, double zoom, double offsetX, bool whole)
{
    RECT client;
    GetClientRect(window, &client);
    FS_SIZEF size = {0, 0};
    FPDF_GetPageSizeByIndexF(doc, 0, &size);
    const int w = whole ? static_cast<int>(size.width * zoom) : client.right;
    const int h = whole ? static_cast<int>(size.height * zoom) : client.bottom;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, section);
    const int pages = FPDF_GetPageCount(doc);
    const double t0 = WindowTiming::NowMs();
    for (int i = 0; i < pages; ++i) {
        FPDF_PAGE page = FPDF_LoadPage(doc, i);
        FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, pixels, w * 4);
        FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
        const float z = static_cast<float>(zoom);
        const FS_MATRIX matrix = {z, 0, 0, z, static_cast<float>(whole ? 0 : offsetX * zoom), 0};
        const FS_RECTF clip = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, &clip, FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
        FPDFBitmap_Destroy(bitmap);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        FPDF_ClosePage(page);
    }
    GdiFlush();
    const double ms = WindowTiming::NowMs() - t0;
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return ms;
}

} // namespace

int main()
{
    const char* path = BENCH_PDF;
    if (!*path) {
        std::printf("no benchmark PDF (the gri-pdf-doc package is not installed)\n");
        return 0;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FolioBenchHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"Folio bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 860, 900,
                                nullptr, nullptr, wc.hInstance, nullptr);
    RECT client;
    GetClientRect(host, &client);

    CNoHighlights provider;
    const std::wstring wide = Widen(path);
    auto document = std::make_shared<Folio::FolioDocument>(wide.c_str(), &provider);
    unsigned error = 0;
    if (!document->Open(&error)) {
        std::printf("cannot open %s: error %u\n", path, error);
        return 1;
    }
    auto pane = std::make_unique<Folio::FolioDocumentPane>(document);
    HWND window =
        Folio::CreatePaneWindow(pane.get(), host, client, WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    WindowTiming::Pump();
    const int pages = static_cast<int>(pane->m_layout.size());

    // The engine's own document for the direct pass, opened the same way.
    FPDF_DOCUMENT direct = FPDF_LoadDocument(path, "");
    GetClientRect(window, &client);
    const double offsetX = std::max(0.0, (client.right / pane->m_zoom - pane->m_documentWidth) / 2);

    // Alternating passes, best of each; the pane's first pass also loads its pages, the engine's every pass.
    double panePass = 1e300, enginePass = 1e300, visiblePass = 1e300;
    for (int round = 0; round < 3; ++round) {
        pane->m_cache->Clear();
        pane->ScrollToY(pane->m_maxY);
        UpdateWindow(window);
        panePass = std::min(panePass, PanePass(*pane, window));
        enginePass = std::min(enginePass, EnginePass(direct, window, pane->m_zoom, offsetX, true));
        visiblePass = std::min(visiblePass, EnginePass(direct, window, pane->m_zoom, offsetX, false));
    }

    // The platform's share of paging: moving the vertical bar's thumb and drawing it, as each page step does.
    const double bar =
        WindowTiming::MedianMs(
            5, [] {},
            [&] {
                for (int i = 0; i < 50; ++i) {
                    SCROLLINFO info = {sizeof info, SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, (i % 2) * 500 + 100, 0};
                    SetScrollInfo(window, SB_VERT, &info, TRUE);
                }
            }) /
        50;

    // A page whose bitmap is cached, painted again.
    pane->ScrollToY(pane->m_layout[std::min(5, pages - 1)].top);
    UpdateWindow(window);
    const double repaint = WindowTiming::MedianMs(
        21, [&] { InvalidateRect(window, nullptr, FALSE); }, [&] { UpdateWindow(window); });

    std::printf("%s: %d pages at zoom %.3f in a %ld x %ld pane\n", path, pages, pane->m_zoom, client.right,
                client.bottom);
    std::printf("paging: pane %.2f ms per page; engine directly %.2f ms per whole page (the floor), %.2f ms per "
                "visible part only\n",
                panePass / pages, enginePass / pages, visiblePass / pages);
    std::printf("pane against the engine rendering only the visible part: %.3f x\n", panePass / visiblePass);
    std::printf("the scroll bar's thumb moved and drawn: %.2f ms a step; engine and bar together (the floor with the "
                "bar): %.3f x\n",
                bar, panePass / (enginePass + bar * pages));
    std::printf("RESULT folio.page_vs_engine %.3f x\n", panePass / enginePass);
    std::printf("RESULT folio.repaint_cached_ms %.2f ms\n", repaint);

    FPDF_CloseDocument(direct);
    pane->SetCurrentPageHandler(nullptr);
    DestroyWindow(window);
    pane.reset();
    document.reset();
    DestroyWindow(host);
    return 0;
}
