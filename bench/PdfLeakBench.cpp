// The PDF engine's memory over many documents: one 26-page manual opened, every page rendered and its
// text read, and closed, again and again; the growth of the process's memory per document. Beside the
// memory committed, the bytes the heaps hold for live blocks: committed growth with no live growth is
// the heaps' own slack, live growth is a leak.
#include "fpdf_text.h"
#include "fpdfview.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Memory {
    double committedKb, workingSetKb, liveKb;
};

// Sums the live blocks of every heap of the process; takes no heap memory of its own while it walks.
double LiveHeapKb()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    double bytes = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes / 1024.0;
}

Memory Measure()
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof(c);
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return {double(c.PagefileUsage) / 1024.0, double(c.WorkingSetSize) / 1024.0, LiveHeapKb()};
}

// Milliseconds of processor time the process has used (less shaken by other work on the machine than
// the clock).
double CpuMs()
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](const FILETIME& f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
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

// The floor: the same loop reading the file's bytes into memory and letting them go, without the engine.
bool ReadClose(const char* path, bool, bool)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> bytes(GetFileSize(file, nullptr));
    DWORD read = 0;
    const bool ok = ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size();
    CloseHandle(file);
    return ok;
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
        bool (*run)(const char*, bool, bool);
        bool render, text;
    };
    const Phase phases[] = {{"read the bytes", &ReadClose, false, false},
                            {"open", &LoadRenderClose, false, false},
                            {"open+text", &LoadRenderClose, false, true},
                            {"open+render", &LoadRenderClose, true, false},
                            {"open+render+text", &LoadRenderClose, true, true}};
    double leak = 0, floor = 0;
    for (const Phase& p : phases) {
        // The first documents fill the caches that live as long as the library (fonts, character maps).
        for (int i = 0; i < 5; ++i)
            p.run(path, p.render, p.text);
        const Memory before = Measure();
        const double cpu = CpuMs();
        const DWORD start = GetTickCount();
        for (int i = 0; i < documents; ++i)
            if (!p.run(path, p.render, p.text))
                return 1;
        const DWORD ms = GetTickCount() - start;
        const double cpuMs = CpuMs() - cpu;
        const Memory after = Measure();
        const double kb = (after.committedKb - before.committedKb) / documents;
        printf("%-18s %d documents: %.1f ms a document (%.1f ms of processor), %.1f KB committed a document "
               "(working set %+.1f, live heap blocks %+.1f)\n",
               p.name, documents, double(ms) / documents, cpuMs / documents, kb,
               (after.workingSetKb - before.workingSetKb) / documents, (after.liveKb - before.liveKb) / documents);
        if (p.run == &ReadClose)
            floor = kb;
        leak = kb;
    }
    FPDF_DestroyLibrary();
    printf("RESULT pdf.leak_kb_per_doc %.1f KB\n", leak < 0 ? 0.0 : leak);
    printf("RESULT pdf.leak_kb_per_doc_floor %.1f KB\n", floor < 0 ? 0.0 : floor);
    return 0;
}
