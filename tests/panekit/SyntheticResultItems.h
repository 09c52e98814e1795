#pragma once
// The host's generated rows (name, folder, size, date, hits) as the search engine's result items, one
// container per folder: a million of them for the file list's benchmark, a few hundred for its tests.
#include <map>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>

#include "ResultItem.h"
#include "SyntheticResults.h"

namespace GridFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// count of the host's generated rows (name, folder, size, date, hits) as contents-searched result items.
inline std::vector<ItemPtr> SyntheticResults(int count, int first = 0)
{
    std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>> folders;
    std::vector<ItemPtr> items;
    items.reserve(count);
    for (int i = first; i < first + count; ++i) {
        HOST::SyntheticRow row = HOST::MakeSyntheticRow(uint64_t(i));
        boost::shared_ptr<INTERNAL_IFC::IContainer>& folder = folders[row.folder];
        if (!folder)
            folder = boost::make_shared<SEEKWELL::CResultContainer>(row.folder, false, nullptr);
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

} // namespace GridFixture
