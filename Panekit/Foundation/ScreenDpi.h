#pragma once
// The screen's DPI as the library's windows use it. PANEKIT_DPI (a positive number) stands in for both axes,
// so that a test or a demo can run as at 150% without touching the system's settings.
namespace PANEKIT {
int GetScreenDpiX();
int GetScreenDpiY();
} // namespace PANEKIT
