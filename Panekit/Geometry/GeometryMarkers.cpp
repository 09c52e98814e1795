/*
 * Finds hidden marker buttons among a window's direct children and turns each marker's text into
 * constraints for the controls it encloses. The child list is taken once, and every marker is then
 * tested against that whole list using screen rectangles, so neither z-order nor dialog nesting
 * decides what a marker covers.
 */
#include "GeometryMarkers.h"

#include <cwchar>
#include <vector>

namespace Geometry {
namespace {

const wchar_t kMarkerPrefix[] = L"$Geometry:";
const size_t kMarkerPrefixLength = sizeof(kMarkerPrefix) / sizeof(wchar_t) - 1;

std::vector<HWND> ChildrenInZOrder(HWND window)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool LiesInside(HWND child, const RECT& outer)
{
    // The child is inside when clipping it to the outer rectangle leaves it unchanged; a partial
    // overlap shrinks it and fails.
    RECT rc{}, both{};
    GetWindowRect(child, &rc);
    IntersectRect(&both, &rc, &outer);
    return EqualRect(&both, &rc) != FALSE;
}

} // namespace

bool IsGeometryMarker(HWND hwnd)
{
    wchar_t className[16] = {};
    if (!GetClassNameW(hwnd, className, 16) || std::wcscmp(className, L"Button") != 0)
        return false;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    // The low three style bits are 0 for a plain push button. WS_VISIBLE is the control's own bit,
    // so a hidden parent does not turn its visible buttons into markers.
    if ((style & 0x7) == 0 || (style & WS_VISIBLE))
        return false;
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return std::wcsncmp(text, kMarkerPrefix, kMarkerPrefixLength) == 0;
}

void ForEachMarkedControl(HWND window, const std::function<void(UINT id, const CConstraint& constraint)>& add)
{
    const std::vector<HWND> children = ChildrenInZOrder(window);
    for (HWND marker : children) {
        if (!IsGeometryMarker(marker))
            continue;
        wchar_t text[512] = {};
        GetWindowTextW(marker, text, 512);
        const wchar_t* found = std::wcsstr(text, kMarkerPrefix);
        if (!found)
            continue;
        const wchar_t* anchor = found + kMarkerPrefixLength;
        RECT markerRect{};
        GetWindowRect(marker, &markerRect);
        for (HWND child : children) {
            // Markers are skipped as targets, so one nested inside another gets no constraint.
            if (child == marker || IsGeometryMarker(child) || !LiesInside(child, markerRect))
                continue;
            // Zeroed for each child because parsing only adds flags.
            CConstraint constraint{};
            ParseConstraint(constraint, anchor);
            add(static_cast<UINT>(GetDlgCtrlID(child)), constraint);
        }
    }
}

} // namespace Geometry
