// The file list document over a million synthetic results: sort by name, size and location and a filter by a
// text, each run as the document runs it (the host's preparation as an action behind the progress dialog,
// then the order), beside std::sort of the same keys in a plain vector, the floor of any sort.
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include "FileListDoc.h"
#include "Linecraft.h"
#include "Panekit.h"
#include "ResultFixture.h"

using namespace ResultFixture;

CWinApp g_benchApp(L"FileListDocBench");

namespace {

const int kRows = 1000000;
const int kRuns = 3;

template <class F> double BestMs(F&& run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i)
    {
        auto start = std::chrono::steady_clock::now();
        run();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

} // namespace

int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_HIDE);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    std::vector<ItemPtr> items = SyntheticItems(kRows);
    CHostDocument host;
    CFileListDoc* doc = new CFileListDoc;
    doc->SetHost(&host, nullptr, nullptr);

    // The floor: the same keys, already in a plain vector, sorted by std::sort; only the sort is timed.
    std::vector<std::wstring> names;
    std::vector<uint64_t> sizes;
    std::vector<std::wstring> locations;
    std::vector<CString> plainNames;
    for (const ItemPtr& item : items)
    {
        auto file = static_cast<CItem*>(item.get());
        names.push_back(CHostDocument::FoldedKey(file->name));
        sizes.push_back(file->size);
        locations.push_back(CHostDocument::FoldedKey(file->container->GetLocationText()));
        plainNames.push_back(file->name);
    }
    auto sortOnly = [](auto keys) {
        double best = 1e30;
        for (int i = 0; i < kRuns; ++i)
        {
            auto copy = keys;
            auto start = std::chrono::steady_clock::now();
            std::sort(copy.begin(), copy.end());
            best = std::min(best,
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    double floorName = sortOnly(names);
    double floorSize = sortOnly(sizes);
    double floorLocation = sortOnly(locations);

    auto sortBy = [&](COLUMN::ColumnType type) {
        return BestMs([&] {
            host.SetItems(items);
            if (doc->SortWithProgress(type, true) != S_OK)
                std::printf("sort %d failed\n", static_cast<int>(type));
        });
    };
    // SetItems is part of each run; timed alone, it is taken off.
    double reset = BestMs([&] { host.SetItems(items); });
    double sortName = sortBy(COLUMN::CT_NAME) - reset;
    double sortSize = sortBy(COLUMN::CT_SIZE) - reset;
    double sortLocation = sortBy(COLUMN::CT_LOCATION) - reset;

    // Where the time of a sort by size goes: the host's two steps called directly, without the document.
    double prepareOnly = BestMs([&] {
        host.SetItems(items);
        host.PrepareSort(COLUMN::CT_SIZE, nullptr);
    }) - reset;
    double applyOnly = BestMs([&] {
        host.SetItems(items);
        host.PrepareSort(COLUMN::CT_SIZE, nullptr);
        host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, true));
    }) - reset - prepareOnly;
    double rowsOnly = BestMs([&] { std::vector<ItemPtr> rows = host.Rows(); });
    std::printf("by size: host prepare %.1f ms (rows copy %.1f ms), host apply %.1f ms, reset %.1f ms\n", prepareOnly,
                rowsOnly, applyOnly, reset);

    host.SetItems(items);
    host.filterText = L"_q";
    double filter = BestMs([&] {
        if (doc->ApplyFilter(true) != S_OK)
            std::printf("filter failed\n");
    });
    double floorFilter = BestMs([&] {
        std::vector<CString> kept;
        for (const CString& name : plainNames)
        {
            CString lower = name;
            lower.MakeLower();
            if (lower.Find(L"_q") >= 0)
                kept.push_back(name);
        }
    });

    std::printf("rows %d, best of %d runs\n", kRows, kRuns);
    std::printf("sort by name      %8.1f ms   std::sort of the names     %8.1f ms\n", sortName, floorName);
    std::printf("sort by size      %8.1f ms   std::sort of the sizes     %8.1f ms\n", sortSize, floorSize);
    std::printf("sort by location  %8.1f ms   std::sort of the locations %8.1f ms\n", sortLocation, floorLocation);
    std::printf("filter by text    %8.1f ms   scan of the names          %8.1f ms\n", filter, floorFilter);
    std::printf("RESULT doc.sort_name_vs_floor %.3f x\n", sortName / floorName);
    std::printf("RESULT doc.sort_name_ms %.1f ms\n", sortName);
    std::printf("RESULT doc.sort_size_ms %.1f ms\n", sortSize);
    std::printf("RESULT doc.sort_location_ms %.1f ms\n", sortLocation);
    std::printf("RESULT doc.filter_ms %.1f ms\n", filter);
    delete doc;
    return 0;
}
