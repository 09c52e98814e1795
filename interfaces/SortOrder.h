#pragma once
// The order of a result list: a column and a direction. Orders are values: made once, never changed.
#include "ColumnType.h"

namespace INTERNAL_IFC {

class ISortOrder
{
public:
    virtual ~ISortOrder() {}
    // CT_NONE (-1) when the list is unsorted.
    virtual COLUMN::ColumnType GetColumnType() const = 0;
    virtual bool IsAscending() const = 0;
    // False for the unsorted order.
    virtual bool IsSorted() const = 0;
};

} // namespace INTERNAL_IFC
