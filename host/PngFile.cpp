/*
 * Copies a window's pixels into a bitmap and has GDI+ write it as a PNG. The window is repainted
 * first, then copied through its window DC, and the given pop-ups are copied over it in list
 * order, so a later one covers an earlier one. The finished bitmap goes to SaveBitmapAsPng, which
 * starts GDI+, looks up the PNG encoder and saves.
 */
#include "PngFile.h"
#include <gdiplus.h>
#include <memory>
#include <vector>

namespace HOST {

namespace {
bool PngEncoder(CLSID& clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size is in bytes and exceeds count structures, because the strings they point to lie in
    // the same block; an array of count elements would be too small.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// GDI+ is started for one save and shut down after it.
struct CGdiplusSession
{
    ULONG_PTR token = 0;
    bool ok = false;
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        ok = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    ~CGdiplusSession()
    {
        // Only a startup that succeeded has a token to shut down.
        if (ok)
            Gdiplus::GdiplusShutdown(token);
    }
};
} // namespace

bool SaveWindowAsPng(HWND hwnd, const std::wstring& path)
{
    return SaveWindowAsPng(hwnd, std::vector<HWND>(), path);
}

bool SaveWindowAsPng(HWND hwnd, const std::vector<HWND>& overlays, const std::wstring& path)
{
    RECT wr;
    if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &wr))
        return false;
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    if (width <= 0 || height <= 0)
        return false;
    // RDW_UPDATENOW paints before the call returns, so the copy below does not pick up stale
    // content.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    HDC windowDc = GetWindowDC(hwnd);
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, windowDc);
    // Pop-up windows above it (a drop-down, a popup) are drawn in where they stand on the screen.
    for (HWND overlay : overlays) {
        RECT r;
        if (!IsWindow(overlay) || !IsWindowVisible(overlay) || !GetWindowRect(overlay, &r))
            continue;
        RedrawWindow(overlay, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC overlayDc = GetWindowDC(overlay);
        // Screen positions become positions in the bitmap: with the window's left at 100 and the
        // pop-up's at 150, it lands at x = 50. Parts beyond the window's edges are cut off.
        BitBlt(memory, r.left - wr.left, r.top - wr.top, r.right - r.left, r.bottom - r.top, overlayDc, 0, 0, SRCCOPY);
        ReleaseDC(overlay, overlayDc);
    }
    // The bitmap must be out of the DC before GDI+ reads it, and DeleteDC must not find it still
    // selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    const bool saved = SaveBitmapAsPng(bitmap, path);
    DeleteObject(bitmap);
    return saved;
}

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path)
{
    // Declared before the image so that it is destroyed after it: GDI+ objects must be gone before
    // GdiplusShutdown.
    CGdiplusSession gdiplus;
    CLSID png;
    if (!gdiplus.ok || !PngEncoder(png))
        return false;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
    return image && image->Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

} // namespace HOST
