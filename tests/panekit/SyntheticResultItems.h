#pragma once
// The host's generated rows (name, folder, size, date, hits) as the search engine's result items, one
// container per folder: a million of them for the file list's benchmark, a few hundred for its tests.
#include <string>
#include <vector>

#include "ResultItem.h"
#include "SyntheticResults.h"

namespace GridFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// count of the host's generated rows (name, folder, size, date, hits) as contents-searched result items.
inline std::vector<ItemPtr> SyntheticResults(int count, int first = 0)
{
    return HOST::MakeSyntheticItems(uint64_t(first), uint64_t(count));
}

} // namespace GridFixture
