/*
 * Maps a child's progress linearly into the slice of its parent's range that scale and offset
 * describe.
 */
#include "WorkGroupData.h"

CWorkGroupData::CWorkGroupData(double scale, double offset, INTERNAL_IFC::IParentProgress* parent,
                               INTERNAL_IFC::IParentProgress* root)
    : m_scale(scale), m_offset(offset), m_parent(parent), m_root(root)
{
}

double CWorkGroupData::GetFraction(int64_t position, int64_t total)
{
    // Scale 0.5 and offset 0.25: position 5 of 10 gives 0.5 x 0.5 + 0.25 = 0.5.
    const double f = total >= 1 ? static_cast<double>(position) / static_cast<double>(total) : 1.0;
    return f * m_scale + m_offset;
}
