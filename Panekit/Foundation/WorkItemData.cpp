/*
 * Maps a child's progress into one of several equal parts of its parent's range.
 */
#include "WorkItemData.h"

CWorkItemData::CWorkItemData(double index, double count, INTERNAL_IFC::IParentProgress* parent,
                             INTERNAL_IFC::IParentProgress* root)
    : m_index(index), m_count(count), m_parent(parent), m_root(root)
{
}

double CWorkItemData::GetFraction(int64_t position, int64_t total)
{
    const double f = total >= 1 ? static_cast<double>(position) / static_cast<double>(total) : 1.0;
    // Index counts from 0: index 2 of 4 at position 5 of 10 gives (0.5 + 2) / 4 = 0.625.
    return m_count > 0 ? (f + m_index) / m_count : 1.0;
}
