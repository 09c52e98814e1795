/*
 * Turns a row's index into a made-up search result by hashing it, so that one index gives the same
 * row on every run. The fields are cut from different bits of the one hash. MakeSyntheticItems
 * wraps a range of such rows as result items.
 */
#include "SyntheticResults.h"

namespace HOST {

namespace {
// The SplitMix64 step: neighbouring indexes give values that look unrelated. The unsigned
// arithmetic wraps around on purpose.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

SyntheticRow MakeSyntheticRow(uint64_t index)
{
    static const wchar_t* kinds[] = {L"txt", L"md", L"cpp", L"xml", L"pdf", L"docx", L"log", L"csv"};
    static const wchar_t* words[] = {L"report", L"invoice", L"notes", L"budget", L"minutes", L"draft", L"plan",
                                     L"summary"};
    uint64_t r = Mix(index);
    SyntheticRow row;
    wchar_t text[96];
    // The index keeps the names distinct: index 42 gives a name with -0000042 before its dot.
    swprintf(text, 96, L"%ls-%07llu.%ls", words[r % 8], (unsigned long long)index, kinds[(r >> 3) % 8]);
    row.name = text;
    // At most 8 * 1000 = 8000 different folders.
    swprintf(text, 96, L"C:\\Synthetic\\%ls\\%03llu", words[(r >> 6) % 8], (unsigned long long)((r >> 9) % 1000));
    row.folder = text;
    row.size = (r >> 20) % 5000000;
    // Spread over 2020-2026, to the second.
    ULARGE_INTEGER t;
    // A FILETIME counts steps of 100 ns, ten million to the second; 220000000 seconds are about
    // 2546 days.
    t.QuadPart = 132223104000000000ull + ((r >> 12) % 220000000ull) * 10000000ull;
    row.modified.dwLowDateTime = t.LowPart;
    row.modified.dwHighDateTime = t.HighPart;
    row.hits = uint32_t((r >> 40) % 50);
    return row;
}

} // namespace HOST

#include <map>
#include <boost/make_shared.hpp>
#include "ResultItem.h"

namespace HOST {

std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> MakeSyntheticItems(uint64_t first, uint64_t count)
{
    std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>> folders;
    // The names of all the rows in one store, in order, as a search keeps them.
    const auto texts = std::make_shared<SEEKWELL::CResultTexts>();
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> items;
    items.reserve(size_t(count));
    for (uint64_t i = first; i < first + count; ++i) {
        SyntheticRow row = MakeSyntheticRow(i);
        // A reference to the map's own slot, so a container made below is found by the next row of
        // that folder.
        boost::shared_ptr<INTERNAL_IFC::IContainer>& folder = folders[row.folder];
        if (!folder)
            folder = boost::make_shared<SEEKWELL::CResultContainer>(row.folder, false, nullptr, texts);
        SEEKWELL::FoundItem found;
        found.path = row.folder + L"\\" + row.name;
        found.size = row.size;
        found.modified = row.modified;
        found.attributes = FILE_ATTRIBUTE_NORMAL;
        found.hits = row.hits;
        items.push_back(boost::make_shared<SEEKWELL::CResultItem>(found, folder, nullptr, true));
    }
    return items;
}

} // namespace HOST
