// The PDF engine: every page of a real manual rendered at 150 dpi through the FPDF_* layer beside
// poppler's Splash renderer called directly in the same program, and a word searched page by page.
#include "fpdf_text.h"
#include "fpdfview.h"

#include <poppler/Error.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both renderers take their scale from this value, the layer as a zoom of 150/72 and poppler as
// its dpi arguments, so a change here keeps them comparable.
const double kDpi = 150;

// Milliseconds from an arbitrary origin, so only the difference of two calls means anything.
double Now()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

std::wstring Widen(const char* s)
{
    // The length -1 makes the count include the terminating null: "abc" gives 4, and the resize
    // below trims the string back to 3.
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// One pass through the layer, as the preview pane renders a whole page: caller memory, white fill,
// zoom matrix, clip, the pane's flags. Returns milliseconds; sink collects a pixel so nothing is skipped.
double LayerPass(FPDF_DOCUMENT doc, std::vector<unsigned char>& memory, unsigned& sink)
{
    const int pages = FPDF_GetPageCount(doc);
    const float zoom = static_cast<float>(kDpi / 72);
    const double t0 = Now();
    for (int i = 0; i < pages; ++i) {
        FPDF_PAGE page = FPDF_LoadPage(doc, i);
        FS_SIZEF size;
        FPDF_GetPageSizeByIndexF(doc, i, &size);
        // Points become whole pixels by truncation: a page of 595 x 842 points is drawn at 1239 x
        // 1754.
        const int w = static_cast<int>(size.width * zoom), h = static_cast<int>(size.height * zoom);
        // The bitmap draws straight into this buffer, so it may be resized only while no bitmap
        // exists. The capacity stays between pages and passes, so later pages seldom allocate.
        memory.resize(static_cast<size_t>(w) * h * 4);
        FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, memory.data(), w * 4);
        FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
        FS_MATRIX m = {zoom, 0, 0, zoom, 0, 0};
        FS_RECTF clip = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        FPDF_RenderPageBitmapWithMatrix(bitmap, page, &m, &clip, FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
        FPDFBitmap_Destroy(bitmap);
        FPDF_ClosePage(page);
        sink += memory[memory.size() / 2];
    }
    return Now() - t0;
}

double PopplerPass(PDFDoc& doc, SplashOutputDev& out, unsigned& sink)
{
    const int pages = doc.getNumPages();
    const double t0 = Now();
    for (int i = 1; i <= pages; ++i) {
        // Poppler counts pages from 1, the FPDF calls from 0.
        doc.displayPage(&out, i, kDpi, kDpi, 0, false, true, false);
        SplashBitmap* b = out.getBitmap();
        sink += b->getDataPtr()[b->getRowSize() * (b->getHeight() / 2)];
    }
    return Now() - t0;
}

double SearchPass(FPDF_DOCUMENT doc, const char16_t* word, int& hits)
{
    const int pages = FPDF_GetPageCount(doc);
    // Reset in each pass, so that repeated rounds report the hits of one pass and not their sum.
    hits = 0;
    const double t0 = Now();
    for (int i = 0; i < pages; ++i) {
        FPDF_PAGE page = FPDF_LoadPage(doc, i);
        FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
        // Case must match but whole words are not asked for: "the" is also found in "other", but
        // not in "The".
        FPDF_SCHHANDLE s = FPDFText_FindStart(text, reinterpret_cast<FPDF_WIDESTRING>(word), FPDF_MATCHCASE, 0);
        while (FPDFText_FindNext(s)) {
            // The count comes first because it builds the list of rectangles that FPDFText_GetRect
            // then indexes.
            const int n = FPDFText_CountRects(text, FPDFText_GetSchResultIndex(s), FPDFText_GetSchCount(s));
            double l, t, r, b;
            for (int k = 0; k < n; ++k)
                FPDFText_GetRect(text, k, &l, &t, &r, &b);
            // A match counts once, however many rectangles it covers.
            ++hits;
        }
        // Closed in reverse order of opening, since the search reads the text page and the text
        // page reads the page.
        FPDFText_FindClose(s);
        FPDFText_ClosePage(text);
        FPDF_ClosePage(page);
    }
    return Now() - t0;
}

} // namespace

int main()
{
    const char* path = BENCH_PDF;
    if (!*path) {
        std::printf("no benchmark PDF (the gri-pdf-doc package is not installed)\n");
        return 0;
    }
    FPDF_LIBRARY_CONFIG config = {};
    config.version = 2;
    FPDF_InitLibraryWithConfig(&config);
    FPDF_DOCUMENT doc = FPDF_LoadDocument(path, "");
    if (!doc) {
        std::printf("cannot open %s: error %lu\n", path, FPDF_GetLastError());
        return 1;
    }
    const int pages = FPDF_GetPageCount(doc);

    // Poppler reads this global while it opens and draws documents, so it is set before the PDFDoc
    // is made.
    globalParams = std::make_unique<GlobalParams>();
    // Poppler's messages are dropped, which keeps console output out of the timings.
    setErrorCallback([](ErrorCategory, Goffset, const char*) {});
    std::wstring wide = Widen(path);
    PDFDoc direct(&wide[0], static_cast<int>(wide.size()));
    SplashColor paper = {0xFF, 0xFF, 0xFF, 0xFF};
    SplashOutputDev out(splashModeXBGR8, 4, false, paper, true);
    // Prepares the device's fonts for this document, and so comes before the first displayPage.
    out.startDoc(&direct);

    // Alternating passes, best of each: the first of each warms its font cache.
    std::vector<unsigned char> memory;
    unsigned sink = 0;
    // Larger than any real pass, so the first round always replaces it.
    double layer = 1e300, poppler = 1e300;
    for (int round = 0; round < 3; ++round) {
        layer = std::min(layer, LayerPass(doc, memory, sink));
        poppler = std::min(poppler, PopplerPass(direct, out, sink));
    }
    int hits = 0;
    double search = 1e300;
    for (int round = 0; round < 2; ++round)
        search = std::min(search, SearchPass(doc, u"the", hits));

    std::printf("%s: %d pages at %.0f dpi\n", path, pages, kDpi);
    std::printf("render: layer %.1f ms per page, poppler directly %.1f ms per page (the floor)\n", layer / pages,
                poppler / pages);
    std::printf("search of \"the\": %d hits, %.2f ms per page (text layout included)\n", hits, search / pages);
    // Both totals cover the same pages, so their ratio is also the ratio per page: 1.05 means the
    // layer takes 5 % longer.
    std::printf("RESULT pdf.render_vs_poppler %.3f x\n", layer / poppler);
    std::printf("RESULT pdf.render_ms_per_page %.2f ms\n", layer / pages);
    std::printf("RESULT pdf.search_ms_per_page %.2f ms\n", search / pages);
    std::printf("(goal: pdf.render_vs_poppler <= 1.1; checksum %u)\n", sink & 1);

    // Documents are closed while the library is still initialised.
    FPDF_CloseDocument(doc);
    FPDF_DestroyLibrary();
    return 0;
}
