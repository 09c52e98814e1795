// The PDF engine's memory over many documents: one 26-page manual opened, every page rendered and its
// text read, and closed, again and again; the growth of the process's memory per document.
#include "fpdf_text.h"
#include "fpdfview.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
double CommittedKb()
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof(c);
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return double(c.PagefileUsage) / 1024.0;
}

bool LoadRenderClose(const char* path, bool render, bool text)
{
    FPDF_DOCUMENT doc = FPDF_LoadDocument(path, "");
    if (!doc)
        return false;
    std::vector<unsigned char> memory(120 * 170 * 4);
    for (int i = 0, pages = FPDF_GetPageCount(doc); i < pages; ++i) {
        FPDF_PAGE page = FPDF_LoadPage(doc, i);
        if (render) {
            FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(120, 170, FPDFBitmap_BGRx, memory.data(), 480);
            FPDFBitmap_FillRect(bitmap, 0, 0, 120, 170, 0xFFFFFFFF);
            FS_MATRIX m = {0.2f, 0, 0, 0.2f, 0, 0};
            FS_RECTF all = {0, 0, 120, 170};
            FPDF_RenderPageBitmapWithMatrix(bitmap, page, &m, &all, 0);
            FPDFBitmap_Destroy(bitmap);
        }
        if (text)
            FPDFText_ClosePage(FPDFText_LoadPage(page));
        FPDF_ClosePage(page);
    }
    FPDF_CloseDocument(doc);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const char* path = BENCH_LEAK_PDF;
    const int documents = argc > 1 ? atoi(argv[1]) : 100;
    if (!*path) {
        printf("the documentation PDF is not installed\n");
        return 0;
    }
    FPDF_LIBRARY_CONFIG config = {};
    config.version = 2;
    FPDF_InitLibraryWithConfig(&config);
    struct Phase {
        const char* name;
        bool render, text;
    };
    const Phase phases[] = {{"open", false, false},
                            {"open+text", false, true},
                            {"open+render", true, false},
                            {"open+render+text", true, true}};
    double leak = 0;
    for (const Phase& p : phases) {
        for (int i = 0; i < 5; ++i)
            LoadRenderClose(path, p.render, p.text);
        double before = CommittedKb();
        DWORD start = GetTickCount();
        for (int i = 0; i < documents; ++i)
            if (!LoadRenderClose(path, p.render, p.text))
                return 1;
        DWORD ms = GetTickCount() - start;
        double kb = (CommittedKb() - before) / documents;
        printf("%-18s %d documents: %.1f ms a document, %.1f KB a document\n", p.name, documents,
               double(ms) / documents, kb);
        leak = kb;
    }
    FPDF_DestroyLibrary();
    printf("RESULT pdf.leak_kb_per_doc %.1f KB\n", leak < 0 ? 0.0 : leak);
    return 0;
}
