#pragma once
// Writes what a window shows to a PNG file.
#include <windows.h>
#include <string>
#include <vector>

namespace HOST {
// Copies the window (frame included) off the display and writes it as a PNG; false when that fails.
bool SaveWindowAsPng(HWND hwnd, const std::wstring& path);
// The same with the given pop-up windows drawn over it where they stand.
bool SaveWindowAsPng(HWND hwnd, const std::vector<HWND>& overlays, const std::wstring& path);
// Writes a bitmap (not selected into a DC) as a PNG; false when that fails.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);
} // namespace HOST
