#pragma once
// Counts as the user's locale writes them (its thousands separator and grouping).
#include <cstdint>
#include <string>

namespace HOST {

std::wstring GroupedNumber(uint64_t value);

} // namespace HOST
