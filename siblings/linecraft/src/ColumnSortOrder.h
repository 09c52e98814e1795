/*
 * Holds a column type and a direction, both fixed at construction. The order counts as sorted
 * whenever its type is not CT_NONE, whatever the direction.
 */
#pragma once
#include "SortOrder.h"

namespace LINECRAFT {

class CColumnSortOrder : public INTERNAL_IFC::ISortOrder
{
public:
    CColumnSortOrder(COLUMN::ColumnType type, bool ascending) : m_type(type), m_ascending(ascending) {}

    COLUMN::ColumnType GetColumnType() const override { return m_type; }
    bool IsAscending() const override { return m_ascending; }
    bool IsSorted() const override { return m_type != COLUMN::CT_NONE; }

private:
    const COLUMN::ColumnType m_type;
    const bool m_ascending;
};

} // namespace LINECRAFT
