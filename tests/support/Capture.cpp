/*
 * Copies windows and device contexts into arrays of 32-bit pixels, for tests to check colours or
 * save as PNG files. CaptureWindow forces a repaint and passes the window's DC to CaptureDc, which
 * copies through a temporary bitmap stored top row first. An empty rectangle or an invalid window
 * gives a default Image instead of an error.
 */
#include "TestSupport.h"

#include <cstdlib>

namespace TestSupport {

// There is no range check, so x and y must lie inside the image. Pixels hold red in the high
// colour byte while COLORREF holds it in the low one: 0x00D13438 becomes RGB(0xD1, 0x34, 0x38).
COLORREF Image::At(int x, int y) const
{
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The limit is inclusive and applies to each channel alone: with tolerance 12, a red of 209
// accepts 197 to 221.
bool ColorNear(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

HBITMAP CreateTopDownDib(HDC hdc, int cx, int cy, void** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    // A negative height makes row 0 the top row, which the indexing in Image::At depends on. The
    // caller owns the bitmap, and bits stays valid only until it is deleted.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

Image CaptureDc(HDC hdc, const RECT& rc)
{
    Image image;
    image.width = rc.right - rc.left;
    image.height = rc.bottom - rc.top;
    if (image.width <= 0 || image.height <= 0)
        return {};

    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP dib = CreateTopDownDib(hdc, image.width, image.height, &bits);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, image.width, image.height, hdc, rc.left, rc.top, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    image.pixels.assign(px, px + static_cast<size_t>(image.width) * image.height);
    // The top byte carries no colour; clearing it lets equal colours compare equal as whole
    // pixels.
    for (auto& p : image.pixels)
        p &= 0x00FFFFFF;
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return image;
}

// Brings the window to the top, lets it and its children paint, then copies it off the display.
// Other programs' windows on the shared display can cover it: tests that capture take the display lock.
Image CaptureWindow(HWND hwnd)
{
    RECT wr;
    if (!GetWindowRect(hwnd, &wr))
        return {};
    if (!GetParent(hwnd))
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A window of this thread can paint and handle messages only if this thread pumps; one of
    // another thread has its own loop and just needs time.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        PumpFor(30);
    else
        Sleep(100);
    GdiFlush();
    HDC dc = GetWindowDC(hwnd);
    RECT rc = {0, 0, wr.right - wr.left, wr.bottom - wr.top};
    Image image = CaptureDc(dc, rc);
    ReleaseDC(hwnd, dc);
    return image;
}

bool SaveWindowPng(HWND hwnd, const std::wstring& path)
{
    return SavePng(CaptureWindow(hwnd), path);
}

bool SaveDcPng(HDC hdc, const RECT& rc, const std::wstring& path)
{
    return SavePng(CaptureDc(hdc, rc), path);
}

std::wstring PngPath(const std::wstring& fileName)
{
    wchar_t dir[MAX_PATH * 2] = {};
    // Zero means the variable is unset or empty; the folder is then "png" beside the running
    // program.
    if (!GetEnvironmentVariableW(L"PANEKIT_PNG_DIR", dir, MAX_PATH * 2)) {
        GetModuleFileNameW(nullptr, dir, MAX_PATH * 2);
        if (wchar_t* slash = wcsrchr(dir, L'\\'))
            *slash = 0;
        wcscat(dir, L"\\png");
    }
    CreateDirectoryW(dir, nullptr);
    return std::wstring(dir) + L"\\" + fileName;
}

} // namespace TestSupport
