/*
 * Computes a control's place from its recorded rectangle and the change in client size, without
 * touching any window. Proportional scaling comes first, then centring and factor shares are
 * added, and the recorded values finally act as lower limits.
 */
#include "GeometryLayout.h"

#include <algorithm>
#include <cstdint>

namespace Geometry {
namespace {

int Scale(int value, int now, int recorded)
{
    // The product is formed in 64 bits so that it cannot overflow an int; callers rule out a
    // recorded size of 0.
    return static_cast<int>(static_cast<int64_t>(value) * now / recorded);
}

int Share(int change, float factor)
{
    // The cast drops the fraction towards zero: a change of 5 at factor 0.5 gives 2, and -5 gives
    // -2.
    return static_cast<int>(static_cast<float>(change) * factor);
}

} // namespace

CLayoutRect ComputeControlRect(const CBindCtlToConstraint& b, SIZE newClient, SIZE recordedClient)
{
    const CLayoutRect recorded{b.m_rect.left, b.m_rect.top, b.m_rect.right - b.m_rect.left,
                               b.m_rect.bottom - b.m_rect.top};
    CLayoutRect r = recorded;
    const int dx = newClient.cx - recordedClient.cx;
    const int dy = newClient.cy - recordedClient.cy;

    if (recordedClient.cx != 0) {
        if (b.m_flags & GEO_PROP_X)
            r.left = Scale(r.left, newClient.cx, recordedClient.cx);
        if (b.m_flags & GEO_PROP_CX)
            r.width = Scale(r.width, newClient.cx, recordedClient.cx);
    }
    if (recordedClient.cy != 0) {
        if (b.m_flags & GEO_PROP_Y)
            r.top = Scale(r.top, newClient.cy, recordedClient.cy);
        if (b.m_flags & GEO_PROP_CY)
            r.height = Scale(r.height, newClient.cy, recordedClient.cy);
    }
    if (b.m_flags & GEO_CENTER_X)
        r.left += dx / 2;
    if (b.m_flags & GEO_CENTER_Y)
        r.top += dy / 2;
    if (b.m_flags & GEO_CX)
        r.width += Share(dx, b.m_factorCX);
    if (b.m_flags & GEO_CY)
        r.height += Share(dy, b.m_factorCY);
    // Width 400 to 600 at factor 0.5 moves a recorded left of 100 to 200.
    if (b.m_flags & GEO_X)
        r.left += Share(dx, b.m_factorX);
    if (b.m_flags & GEO_Y)
        r.top += Share(dy, b.m_factorY);

    // With the client shrunk from 400 to 300, the same anchor gives 50, which is raised back to
    // 100.
    r.left = std::max(r.left, recorded.left);
    r.top = std::max(r.top, recorded.top);
    r.width = std::max(r.width, recorded.width);
    r.height = std::max(r.height, recorded.height);
    return r;
}

} // namespace Geometry
