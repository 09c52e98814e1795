#pragma once
// The identity of a result list column; sort orders and column managers speak in these values.

namespace COLUMN {

enum ColumnType
{
    CT_NONE = -1,     // no column: an unsorted order
    CT_NAME = 0,
    CT_LOCATION = 1,
    CT_SIZE = 2,
    CT_MODIFIED = 3,
    CT_TYPE = 4,
    CT_HITS = 5,
    CT_FILLER = 99,   // takes the space left at the right; its value is always empty
};

} // namespace COLUMN
