#pragma once
// The layout engine that keeps the controls of a resizable dialog or form view in place by anchor strings.
#include "GeometryConstraint.h"
#include "GeometryLayout.h"
#include "GeometryMarkers.h"
#include "GeometryResizeCtlList.h"

namespace Geometry {

// Implemented by every layout-managed window; reached by dynamic_cast from a dialog.
class IGeometryWnd {
public:
    virtual ~IGeometryWnd() = default;
    // Caps the client size that layout passes use; 0 in a dimension means no cap.
    virtual void SetMaxLayoutSize(SIZE size) = 0;
};

} // namespace Geometry
