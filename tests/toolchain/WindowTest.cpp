// A real window under Wine: created, painted, captured to PNG and checked by its pixels.
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

const COLORREF kBackground = RGB(240, 240, 250);
const COLORREF kBar = RGB(30, 90, 200);
const COLORREF kMark = RGB(220, 40, 40);

// Draws a fixed layout in client coordinates: a bar across the top, a square mark below it on the
// left, and a line of text to the right of the mark. The test samples points by these same
// numbers, so moving a shape here means changing them there.
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH back = CreateSolidBrush(kBackground);
        FillRect(dc, &rc, back);
        DeleteObject(back);
        RECT bar = {10, 10, rc.right - 10, 40};
        HBRUSH barBrush = CreateSolidBrush(kBar);
        FillRect(dc, &bar, barBrush);
        DeleteObject(barBrush);
        RECT mark = {10, 60, 50, 100};
        HBRUSH markBrush = CreateSolidBrush(kMark);
        FillRect(dc, &mark, markBrush);
        DeleteObject(markBrush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT text = {60, 60, rc.right - 10, 100};
        DrawTextW(dc, L"Panekit toolchain under Wine", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // Ends the paint begun above; BeginPaint has already validated the region, without which
        // WM_PAINT would keep coming.
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreatePaintedWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PaintProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ToolchainPaintWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Toolchain", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                40, 40, 360, 160, nullptr, nullptr, wc.hInstance, nullptr);
    // Sends WM_PAINT straight to the window procedure, so the first painting is done before the
    // handle is returned.
    UpdateWindow(hwnd);
    return hwnd;
}

} // namespace

TEST(ToolchainWindow, PaintsWhatItsPaintHandlerDraws)
{
    HWND hwnd = CreatePaintedWindow();
    ASSERT_NE(nullptr, hwnd);
    PumpFor(100);

    const Image image = CaptureWindow(hwnd);
    ASSERT_FALSE(image.Empty());
    // Client coordinates inside the window image.
    POINT origin = {0, 0};
    // Yields the screen position of the client area's top left corner.
    ClientToScreen(hwnd, &origin);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The captured image covers the whole window with its frame and caption, so these offsets turn
    // client coordinates into image coordinates.
    const int ox = origin.x - wr.left, oy = origin.y - wr.top;

    // Client point (20, 25) lies in the bar, which spans y 10 to 40; (30, 80) lies in the mark,
    // and (5, 110) is left of and below both.
    EXPECT_TRUE(ColorNear(kBar, image.At(ox + 20, oy + 25))) << std::hex << image.At(ox + 20, oy + 25);
    EXPECT_TRUE(ColorNear(kMark, image.At(ox + 30, oy + 80)));
    EXPECT_TRUE(ColorNear(kBackground, image.At(ox + 5, oy + 110)));

    // Some pixels of the text are dark.
    int dark = 0;
    // Scans the text's rectangle from x = 60, to the right of the mark that ends at 50. The
    // background's red is 240, so a value under 100 can only come from the lettering.
    for (int y = oy + 60; y < oy + 100; ++y)
        for (int x = ox + 60; x < ox + 300; ++x)
            if (GetRValue(image.At(x, y)) < 100)
                ++dark;
    // A low threshold, because the exact number of dark pixels depends on the font and its
    // smoothing.
    EXPECT_GT(dark, 20);

    EXPECT_TRUE(SaveWindowPng(hwnd, PngPath(L"toolchain-window.png")));
    DestroyWindow(hwnd);
}
