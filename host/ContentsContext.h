#pragma once
// The hit lines of the results the contents view shows, and the lines around each, which it shows while an item
// is expanded: found in the result's file the first time the item is shown (the search keeps no lines).
#include <boost/shared_ptr.hpp>
#include "ResultList.h"

namespace HOST {

// Hit lines for each searched file that has none yet, and lines before and after each hit line; files over
// sizeLimit bytes, binary files and files that cannot be read are left as they are. Returns how many items
// got their lines.
int AddSurroundingLines(INTERNAL_RESULT_LIST::IResultList* items, int around, int maxItems, uint64_t sizeLimit);

} // namespace HOST
