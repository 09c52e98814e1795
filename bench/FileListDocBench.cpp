// The file list document over a million of the host's own results (host/HostDocument.cpp): sort by name, size and
// location and a filter by a typed text, each run as the list runs it (the host's preparation as an action behind
// the progress dialog, then the order). Each round pairs the product with its floor on the same keys: std::sort of
// the folded names, the sizes and the folder texts already in a plain vector, and a scan of the kept names. The
// figures are the medians of the rounds.
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include "FileListDoc.h"
#include "HostDocument.h"
#include "Linecraft.h"
#include "Panekit.h"
#include "ResultItem.h"
#include "Settler.h"
#include "SyntheticResults.h"

CWinApp g_benchApp(L"FileListDocBench");

namespace {

const int kRows = 1000000;
const int kRounds = 5;

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class F> double TimeMs(F&& run)
{
    auto start = std::chrono::steady_clock::now();
    run();
    return Ms(start);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::wstring Folded(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return std::wstring(lower.GetString(), size_t(lower.GetLength()));
}

// A figure and its floor, round by round.
struct Paired {
    std::vector<double> product, floor;
    void Add(double p, double f)
    {
        product.push_back(p);
        floor.push_back(f);
    }
    double Product() const { return Median(product); }
    double Floor() const { return Median(floor); }
};

} // namespace

int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_HIDE);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    const std::vector<ItemPtr> items = HOST::MakeSyntheticItems(0, kRows);
    HOST::CHostDocument host(config);
    host.AddItems(items);
    CFileListDoc* doc = new CFileListDoc;
    doc->SetHost(&host, &host, &host);

    // The floors' keys: what each sort orders, already made, in plain vectors.
    std::vector<std::wstring> names, locations;
    std::vector<uint64_t> sizes;
    names.reserve(kRows);
    locations.reserve(kRows);
    sizes.reserve(kRows);
    for (const ItemPtr& item : items) {
        auto* file = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        names.push_back(Folded(file->GetName()));
        sizes.push_back(file->GetSize());
        locations.push_back(Folded(item->GetContainer()->GetLocationText()));
    }
    auto sortOnly = [](auto keys) { return TimeMs([&] { std::sort(keys.begin(), keys.end()); }); };

    Paired byName, bySize, byLocation, filter;
    auto sortBy = [&](COLUMN::ColumnType type) {
        // From the order found, as after a search.
        host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        return TimeMs([&] {
            if (doc->SortWithProgress(type, true) != S_OK)
                std::printf("sort %d failed\n", static_cast<int>(type));
        });
    };
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> name;
    host.GetColumn(COLUMN::CT_NAME, &name);
    CString readName;
    size_t kept = 0;
    for (int round = 0; round < kRounds; ++round) {
        byName.Add(sortBy(COLUMN::CT_NAME), sortOnly(names));
        bySize.Add(sortBy(COLUMN::CT_SIZE), sortOnly(sizes));
        byLocation.Add(sortBy(COLUMN::CT_LOCATION), sortOnly(locations));

        // A text typed in the name column's filter box, over the whole list.
        host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        name->SetFilterText(L"");
        host.ApplyFilter(false, nullptr);
        name->SetFilterText(L"invoice");
        const double product = TimeMs([&] {
            if (doc->ApplyFilter(true) != S_OK)
                std::printf("filter failed\n");
        });
        // Its floor: the names, already folded in a vector, scanned for the text.
        const double floor = TimeMs([&] {
            kept = 0;
            for (const std::wstring& n : names)
                kept += n.find(L"invoice") != std::wstring::npos ? 1 : 0;
        });
        filter.Add(product, floor);
        if (size_t(host.GetResultList()->GetCount()) != kept)
            std::printf("filter shows %d rows, expected %zu\n", host.GetResultList()->GetCount(), kept);
        name->SetFilterText(L"");
        host.ApplyFilter(false, nullptr);
    }
    // Where the time of a sort goes: the host's preparation called directly (no action, no dialog), its order
    // applied; and the platform's part, the items' sizes read through their interface and the names' sort keys
    // made, on one thread.
    Paired prepareSize, prepareName;
    std::vector<double> readSizes, nameKeys;
    for (int round = 0; round < kRounds; ++round) {
        host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        const double prepare = TimeMs([&] { host.PrepareSort(COLUMN::CT_SIZE, nullptr); });
        prepareSize.Add(prepare, TimeMs([&] { host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, true)); }));
        host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        const double prepareN = TimeMs([&] { host.PrepareSort(COLUMN::CT_NAME, nullptr); });
        prepareName.Add(prepareN, TimeMs([&] { host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, true)); }));
        uint64_t total = 0;
        readSizes.push_back(TimeMs([&] {
            for (const ItemPtr& item : items)
                total += dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get())->GetSize();
        }));
        nameKeys.push_back(TimeMs([&] {
            BYTE key[512];
            for (const std::wstring& n : names)
                total += LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE | SORT_DIGITSASNUMBERS,
                                       n.c_str(), int(n.size()), reinterpret_cast<LPWSTR>(key), sizeof(key), nullptr,
                                       nullptr, 0);
        }));
        if (total == 0)
            std::printf("nothing read\n");
    }

    // The second click on the sorted column: the order turned round.
    host.Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
    doc->SortWithProgress(COLUMN::CT_NAME, true);
    std::vector<double> turns;
    for (int round = 0; round < kRounds; ++round)
        turns.push_back(TimeMs([&] { doc->SortWithProgress(COLUMN::CT_NAME, round % 2 != 0); }));

    std::printf("rows %d, median of %d paired rounds (the floor: the same keys in a plain vector)\n", kRows, kRounds);
    std::printf("sort by name      %8.1f ms   std::sort of the folded names %8.1f ms\n", byName.Product(),
                byName.Floor());
    std::printf("sort by size      %8.1f ms   std::sort of the sizes        %8.1f ms\n", bySize.Product(),
                bySize.Floor());
    std::printf("sort by location  %8.1f ms   std::sort of the folder texts %8.1f ms\n", byLocation.Product(),
                byLocation.Floor());
    std::printf("filter by text    %8.1f ms   scan of the folded names      %8.1f ms (%zu rows kept)\n",
                filter.Product(), filter.Floor(), kept);
    std::printf("second click (turned round) %.1f ms\n", Median(turns));
    std::printf("by size: host's preparation %.1f ms, its order applied %.1f ms; a million sizes read %.1f ms\n",
                prepareSize.Product(), prepareSize.Floor(), Median(readSizes));
    std::printf("by name: host's preparation %.1f ms, its order applied %.1f ms; a million sort keys made on one "
                "thread %.1f ms\n",
                prepareName.Product(), prepareName.Floor(), Median(nameKeys));
    std::printf("RESULT doc.sort_name_ms %.1f ms\n", byName.Product());
    std::printf("RESULT doc.sort_name_floor_ms %.1f ms\n", byName.Floor());
    std::printf("RESULT doc.name_keys_one_thread_ms %.1f ms\n", Median(nameKeys));
    std::printf("RESULT doc.sort_size_ms %.1f ms\n", bySize.Product());
    std::printf("RESULT doc.sort_size_floor_ms %.1f ms\n", bySize.Floor());
    std::printf("RESULT doc.sort_location_ms %.1f ms\n", byLocation.Product());
    std::printf("RESULT doc.sort_location_floor_ms %.1f ms\n", byLocation.Floor());
    std::printf("RESULT doc.filter_ms %.1f ms\n", filter.Product());
    std::printf("RESULT doc.filter_floor_ms %.1f ms\n", filter.Floor());
    std::printf("RESULT doc.sort_turn_ms %.1f ms\n", Median(turns));
    delete doc;
    return 0;
}
