#pragma once
// Anchor strings of the layout engine: "X+Y", "CX+CY", "X[0.5]+CX[0.5]", "MX", ...
#include <windows.h>
#include <cstdint>

namespace Geometry {

// Anchor flag bits of a constraint.
enum : uint16_t {
    GEO_CX = 0x0001,      // width += width change x factor CX
    GEO_CY = 0x0002,      // height += height change x factor CY
    GEO_X = 0x0004,       // left += width change x factor X
    GEO_Y = 0x0008,       // top += height change x factor Y
    GEO_CENTER_X = 0x0010, // left += width change / 2
    GEO_CENTER_Y = 0x0020, // top += height change / 2
    GEO_PROP_CX = 0x0100, // width scaled with the client width
    GEO_PROP_CY = 0x0200, // height scaled with the client height
    GEO_PROP_X = 0x0400,  // left scaled with the client width
    GEO_PROP_Y = 0x0800,  // top scaled with the client height
    GEO_PROP_PENDING = 0x8000 // "M" seen in the current token; only while parsing
};

// The parsed anchor of one control; zero-fill it before parsing.
struct CConstraint {
    uint16_t m_flags;
    float m_factorX;
    float m_factorY;
    float m_factorCX;
    float m_factorCY;
    // Save and restore the control's text and combo edit selection around each move.
    BYTE m_restoreText;
};

// Fills constraint from an anchor string. FALSE when a token starts with "C" (after an optional "M") followed
// by neither "X" nor "Y"; the bits of the tokens before it stay set.
BOOL ParseConstraint(CConstraint& constraint, const wchar_t* anchor);

} // namespace Geometry
