/*
 * Answers the screen's DPI per axis, asking the system anew at each call unless an environment
 * variable overrides it.
 */
#include "ScreenDpi.h"
#include <windows.h>
#include <cwchar>

namespace PANEKIT {

namespace {
int DpiOverride()
{
    wchar_t text[16] = {};
    DWORD length = GetEnvironmentVariableW(L"PANEKIT_DPI", text, 16);
    // A length of 16 or more means the value did not fit, so it is ignored.
    if (length == 0 || length >= 16)
        return 0;
    int dpi = _wtoi(text);
    return dpi > 0 ? dpi : 0;
}

int ScreenCaps(int index)
{
    if (int dpi = DpiOverride())
        return dpi;
    HDC screen = GetDC(nullptr);
    int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
}
} // namespace

int GetScreenDpiX()
{
    return ScreenCaps(LOGPIXELSX);
}

int GetScreenDpiY()
{
    return ScreenCaps(LOGPIXELSY);
}

} // namespace PANEKIT
