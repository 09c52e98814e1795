#pragma once
// Hidden marker controls in a dialog template that give one anchor string to every control inside them:
// an invisible button-class control (a group box in practice) whose text begins with "$Geometry:".
#include <windows.h>
#include <functional>

#include "GeometryConstraint.h"

namespace Geometry {

// True for an invisible "Button" of any kind but a plain push button whose text begins with "$Geometry:".
bool IsGeometryMarker(HWND hwnd);
// For each marker among the window's children (in z-order), calls add with the id of every other child
// lying wholly inside it and the constraint parsed from the marker text after "$Geometry:".
void ForEachMarkedControl(HWND window, const std::function<void(UINT id, const CConstraint& constraint)>& add);

// Hands every marked control to the layout-managed window's AddControl hook; a control inside two markers
// ends with the second marker's constraint.
template <class TWnd>
void ApplyGroupBoxMarkers(TWnd* window)
{
    ForEachMarkedControl(window->GetSafeHwnd(), [window](UINT id, const CConstraint& constraint) {
        window->AddControl(id, constraint, window);
    });
}

} // namespace Geometry
