#pragma once
// The main window's stored placement: read back with its ranges checked and moved onto a monitor.
#include <windows.h>

#include <string>
#include <vector>

namespace HOST {

// Smallest stored size that is used; a smaller one gives the default placement.
const LONG kMinPlacementWidth = 200;
const LONG kMinPlacementHeight = 150;

// Reads "left,top,right,bottom,maximized"; false for another shape, a value outside int or a size below the minimum.
bool ParsePlacement(const std::wstring& text, RECT& rect, bool& maximized);

// Leaves a rectangle that lies partly on a work area and fits it; otherwise shrinks it to the work area it
// overlaps most (or the nearest one) and moves it inside. False when there is no work area or the size is
// below the minimum.
bool FitPlacementToWorkAreas(RECT& rect, const std::vector<RECT>& workAreas);

// The work areas of the monitors attached now.
std::vector<RECT> MonitorWorkAreas();

// Where a window of size cx x cy stands centred over owner, kept inside workArea.
POINT CenterOver(const RECT& owner, int cx, int cy, const RECT& workArea);

// A message box with the application's caption, centred over its owner window (not at the screen's corner).
int CenteredMessageBox(HWND owner, const std::wstring& text, UINT flags);

} // namespace HOST
