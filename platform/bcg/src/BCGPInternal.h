#pragma once
// Drawing helpers shared by the toolkit's sources.
#include "BCGCBProInc.h"
#include <string>

namespace bcgp {
void FillColor(HDC hdc, const RECT& rc, COLORREF clr);
void FrameColor(HDC hdc, const RECT& rc, COLORREF clr, int width = 1);
void LineColor(HDC hdc, int x1, int y1, int x2, int y2, COLORREF clr);
// A 32-bit top-down DIB section; bits receives its pixels (may be NULL).
HBITMAP CreateDib32(int cx, int cy, DWORD** bits);
// Any bitmap as a new 32-bit premultiplied DIB; bMap3dColors: RGB(192,192,192) becomes transparent in
// bitmaps that carry no alpha.
HBITMAP ToDib32(HBITMAP hbm, BOOL bMap3dColors, COLORREF clrTransparent = RGB(192, 192, 192));
HBITMAP IconToDib32(HICON hIcon, CSize* pSize);
CSize BitmapSize(HBITMAP hbm);
// Draws a 32-bit premultiplied DIB with per-pixel alpha; bGray: desaturated and faded.
void DrawDib32(HDC hdc, int x, int y, HBITMAP hbm, int sx, int sy, int cx, int cy, BOOL bGray, BYTE alpha,
               int dcx = -1, int dcy = -1);
// The font a window uses (WM_GETFONT), else the toolkit's regular font.
HFONT WindowFont(HWND hwnd);
// The visual manager of the moment.
inline CBCGPVisualManager* VM() { return CBCGPVisualManager::GetInstance(); }
// Whether pWnd's nearest dialog/form ancestor (or pWnd itself) asked for the visual manager look.
BOOL IsVisualManagerStyleParent(HWND hwnd);
// The theme's colours for the children of a dialog or form view (WM_CTLCOLOR*).
HBRUSH ThemedCtlColor(CWnd* pHost, CDC* pDC, CWnd* pWnd, UINT nCtlColor, HBRUSH hbr, BOOL bControlsStyle);
// Draws the scroll bars of this thread's windows in the theme's colours while the theme has them
// (CBCGPVisualManager::GetScrollBarColors); called on each theme switch, before the redraw.
void UpdateScrollBarSkin();
} // namespace bcgp
