#pragma once
// Helpers shared by the windows tests.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestSupport.h"
#include "WindowsTestResource.h"

namespace WinTest {

// A visible top-level window of the default class, for children and as an owner.
inline bool CreateTop(CWnd& wnd, LPCTSTR title = _T("Test"), int w = 400, int h = 300) {
    return wnd.CreateEx(0, NULL, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, w, h, NULL,
                        NULL) != FALSE;
}

inline HWND CreateChild(HWND hParent, LPCTSTR cls, LPCTSTR text, DWORD style, int id, int x = 10, int y = 10,
                        int w = 100, int h = 24) {
    return ::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hParent,
                            (HMENU)(UINT_PTR)id, ::GetModuleHandle(NULL), NULL);
}

inline void Pump(DWORD ms = 50) { TestSupport::PumpFor(ms); }

}  // namespace WinTest
