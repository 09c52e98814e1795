// The preview's image extraction network: 1,000 generated JPEGs of 1024 x 768 through the network at 256
// pixels to the last final image, beside decoding and scaling the same files directly with the same decoder
// on as many threads as the network decodes on (its one "GDIImage" agent): the floor. Then the list's peak
// memory while 20,000 items at 512 pixels are shown page by page, as a scrolled thumbnail list asks for them.
#include "PreviewTestItems.h"

#include <psapi.h>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <BCGCBProInc.h>
#include "AppImageList.h"
#include "Panekit.h"
#include "PreviewImageList.h"

using namespace PreviewTest;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> BenchItem;

double Now()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pictures that differ from file to file: a gradient, a few blocks, some noise.
CString MakeJpeg(CPictureFolder& folder, int n)
{
    ATL::CImage image;
    image.Create(1024, 768, 24);
    auto* bits = static_cast<uint8_t*>(image.GetBits());
    const int pitch = image.GetPitch();
    uint32_t seed = 2654435761u * uint32_t(n + 1);
    for (int y = 0; y < 768; ++y) {
        uint8_t* row = bits + y * pitch;
        for (int x = 0; x < 1024; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            const bool block = ((x / 128 + y / 96 + n) % 5) == 0;
            row[x * 3 + 0] = uint8_t((block ? 40 : x / 4) + noise);
            row[x * 3 + 1] = uint8_t((block ? 200 : y / 3) + noise);
            row[x * 3 + 2] = uint8_t(((x + y + n * 17) / 8) + noise);
        }
    }
    CString name;
    name.Format(L"bench%04d.jpg", n);
    const CString path = folder.Path(name);
    image.Save(path);
    return path;
}

// What the list does with a decoded picture for a cell: the background, the picture blended in at its
// place, the cell made opaque.
HBITMAP ScaleIntoCell(HBITMAP picture, int cell, COLORREF back)
{
    BITMAP info = {};
    GetObjectW(picture, sizeof(info), &info);
    const double s = std::min(1.0, std::min(double(cell) / info.bmWidth, double(cell) / std::abs(info.bmHeight)));
    const int dw = int(info.bmWidth * s), dh = int(std::abs(info.bmHeight) * s);
    const int x = (cell - dw) / 2, y = (cell - dh) / 2;
    ATL::CImage dest;
    dest.Create(cell, cell, 32, ATL::CImage::createAlphaChannel);
    HDC dc = dest.GetDC();
    HBRUSH brush = CreateSolidBrush(back);
    RECT all = {0, 0, cell, cell};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, cell - 2 * x, cell - 2 * y, source, 0, 0, info.bmWidth, std::abs(info.bmHeight), blend);
    SelectObject(source, old);
    DeleteDC(source);
    dest.ReleaseDC();
    GdiFlush();
    for (int row = 0; row < cell; ++row) {
        auto* pixel = static_cast<DWORD*>(dest.GetPixelAddress(0, row));
        for (int column = 0; column < cell; ++column)
            pixel[column] |= 0xFF000000u;
    }
    return dest.Detach();
}

double DirectMs(const std::vector<CString>& files, int threads)
{
    const COLORREF back = GetVisualManagerBackColor();
    std::atomic<size_t> next{0};
    const double start = Now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            for (size_t i = next++; i < files.size(); i = next++) {
                CPngImage png;
                if (!png.LoadFromFile(files[i]))
                    continue;
                HBITMAP cell = ScaleIntoCell(static_cast<HBITMAP>(png.GetSafeHandle()), 256, back);
                DeleteObject(cell);
            }
            CoUninitialize();
        });
    for (std::thread& worker : workers)
        worker.join();
    return Now() - start;
}

// Every item through the network at 256 pixels, until each has had its final image (its second notice).
double NetworkMs(const std::vector<CString>& files, CNoticeWindow& window)
{
    CPreviewImageList list;
    list.Initialise(2, 256, 256, nullptr);
    std::vector<BenchItem> items;
    for (const CString& file : files)
        items.push_back(MakeItem(file));
    window.notices.clear();
    const double start = Now();
    for (const BenchItem& item : items)
        list.RequestImage(item, window.hwnd);
    const double end = start + 600000;
    for (;;) {
        Pump();
        std::map<LPARAM, int> seen;
        for (const auto& notice : window.notices)
            ++seen[notice.item];
        size_t finals = 0;
        for (const auto& entry : seen)
            finals += entry.second >= 2;
        if (finals >= items.size() || Now() > end)
            break;
        Sleep(1);
    }
    return Now() - start;
}

// The process's memory in use (its working set: the pages it has touched and still holds).
double ProcessMb()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return double(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

// Items at 512 pixels, a page of 8 shown at a time (what a 512-pixel thumbnail list shows on a large screen):
// each page is requested (again and again, as a list repaints) until its images are final, then the next.
// cellLimit 0 keeps the list's own cap. Returns the peak of the process's working set above what it used before
// the list was made.
double ListPeakMb(const std::vector<CString>& files, CNoticeWindow& window, int total, int cellLimit, int* finalsOut,
                  double* msOut)
{
    // The code the list runs (GDI+, the imaging component, the shell) loaded first: it is not the list's memory.
    {
        CPreviewImageList warm;
        warm.Initialise(0, 64, 64, nullptr);
        const BenchItem item = MakeItem(files[0]);
        warm.RequestImage(item, window.hwnd);
        const double deadline = Now() + 10000;
        while (warm.GetImageStage(item) != 2 && Now() < deadline) {
            Pump();
            Sleep(2);
        }
    }
    Pump();
    const double before = ProcessMb();
    std::atomic<bool> stop{false};
    std::atomic<double> peak{0};
    std::thread sampler([&] {
        while (!stop) {
            const double now = ProcessMb() - before;
            if (now > peak)
                peak = now;
            Sleep(5);
        }
    });
    const double start = Now();
    int finals = 0;
    {
        CPreviewImageList list;
        list.SetCellLimit(cellLimit);
        list.Initialise(3, 512, 512, nullptr);
        const int page = 8;
        std::vector<BenchItem> items;
        for (int i = 0; i < total; ++i)
            items.push_back(MakeItem(files[size_t(i) % files.size()]));
        for (int first = 0; first < total; first += page) {
            const int last = std::min(total, first + page);
            const double deadline = Now() + 20000;
            for (;;) {
                int done = 0;
                for (int i = first; i < last; ++i) {
                    list.RequestImage(items[i], window.hwnd);
                    done += list.GetImageStage(items[i]) == 2;
                }
                Pump();
                if (done == last - first || Now() > deadline) {
                    finals += done;
                    break;
                }
                Sleep(2);
            }
            window.notices.clear();
            if ((first / page) % 300 == 0) {
                std::printf("  %d items, %.1f MB above the start\n", first, ProcessMb() - before);
                std::fflush(stdout);
            }
        }
    }
    *msOut = Now() - start;
    stop = true;
    sampler.join();
    *finalsOut = finals;
    return peak;
}

} // namespace

CWinApp g_benchApp(L"PreviewBench");

int main(int argc, char** argv)
{
    // "memory": the memory figure alone.
    const bool memoryOnly = argc > 1 && std::string(argv[1]) == "memory";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    CNoticeWindow window;
    CPictureFolder folder;

    std::vector<CString> files;
    std::vector<CString> variants;
    double direct = 0, direct2 = 0, network = 0;
    if (!memoryOnly) {
        for (int i = 0; i < 16; ++i)
            variants.push_back(MakeJpeg(folder, i));
        for (int i = 0; i < 1000; ++i) {
            if (i < 16) {
                files.push_back(variants[i]);
                continue;
            }
            CString name;
            name.Format(L"copy%04d.jpg", i);
            const CString path = folder.Path(name);
            CopyFileW(variants[size_t(i) % variants.size()], path, FALSE);
            folder.Track(path);
            files.push_back(path);
        }
        // Warm the file cache and the codecs once.
        DirectMs(std::vector<CString>(files.begin(), files.begin() + 20), 1);
        direct = DirectMs(files, 1);
        direct2 = DirectMs(files, 2);
        network = NetworkMs(files, window);
        std::printf("direct: decode and scale on 1 thread %.0f ms, on 2 threads %.0f ms; network %.0f ms\n", direct,
                    direct2, network);
        std::fflush(stdout);
    }
    // Then memory: small pictures, so that the cells dominate.
    std::vector<CString> small;
    for (int i = 0; i < 64; ++i) {
        CString name;
        name.Format(L"small%02d.png", i);
        small.push_back(folder.Picture(name, 320, 240, RGB(i * 4, 255 - i * 4, 128)));
    }
    int finals = 0;
    double listMs = 0;
    // The floor: the same work with the list held to a few cells, so that what remains is the network's
    // own (its threads, the decoder, the shell, the cells on their way to the UI thread).
    // Two pages' worth, so that a page's own images never push each other out.
    const int floorCells = 16;
    const double floorPeak = ListPeakMb(small, window, 2000, floorCells, &finals, &listMs);
    const double floorOwn = floorPeak - floorCells * (512.0 * 512 * 4 + 512.0 * 512 / 8) / (1024.0 * 1024.0);
    std::printf("floor: 2000 items with %d cells, peak %.1f MB, of which %.1f MB not cells\n", floorCells, floorPeak,
                floorOwn);
    const double peak = ListPeakMb(small, window, 20000, 0, &finals, &listMs);
    const double capMb = double(CPreviewImageList::kCellBytesCap) / (1024.0 * 1024.0);
    std::printf("list: 20000 items at 512 px, %d final, %.0f ms; working set peak %.1f MB above the start; cell cap "
                "%.0f MB (goal under %.1f MB)\n",
                finals, listMs, peak, capMb, capMb * 1.1);

    if (!memoryOnly) {
        std::printf("RESULT preview.thumbnails_1000_ms %.0f ms\n", network);
        std::printf("RESULT preview.thumbnails_vs_direct %.2f x\n", network / direct);
    }
    // The list's own memory: the peak less what the network needs whatever the cells.
    std::printf("RESULT preview.list_peak_mb %.1f MB\n", peak - floorOwn);
    CoUninitialize();
    return 0;
}
