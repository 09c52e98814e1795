#pragma once
// The arithmetic of one bound control: where its anchors put it for a client size.
#include "GeometryConstraint.h"

namespace Geometry {

// One control bound to its constraint, with its rectangle when the layout was recorded.
struct CBindCtlToConstraint {
    UINT m_id;
    RECT m_rect; // in the parent's client coordinates
    uint16_t m_flags;
    float m_factorX;
    float m_factorY;
    float m_factorCX;
    float m_factorCY;
    BYTE m_restoreText;
};

// A control's place as left, top, width and height.
struct CLayoutRect {
    int left;
    int top;
    int width;
    int height;
};

// The rectangle that the binding's anchors give for a new client size, from the recorded one. A control never
// moves left of or above its recorded place, nor becomes smaller than recorded.
CLayoutRect ComputeControlRect(const CBindCtlToConstraint& binding, SIZE newClient, SIZE recordedClient);

} // namespace Geometry
