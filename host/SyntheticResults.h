#pragma once
// Generated results for benchmarks and for trying windows with a million rows: each row is computed
// from its index, so no memory grows with the count.
#include <windows.h>
#include <cstdint>
#include <string>

namespace HOST {

struct SyntheticRow {
    std::wstring name, folder;
    uint64_t size;
    FILETIME modified;
    uint32_t hits;
};

SyntheticRow MakeSyntheticRow(uint64_t index);

} // namespace HOST

// The same rows as result items of the host's document: count items from index first on, the items of one
// folder sharing one container.
#include <vector>
#include <boost/shared_ptr.hpp>
namespace INTERNAL_IFC {
class IContainerItem;
}
namespace HOST {
std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> MakeSyntheticItems(uint64_t first, uint64_t count);
} // namespace HOST
