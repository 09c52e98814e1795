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
