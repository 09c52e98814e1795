#pragma once
// The command line after the program's own name, as WinMain receives it.
#include <windows.h>

inline LPWSTR AfxMainCommandLineArgs() {
    LPWSTR p = ::GetCommandLineW();
    if (p == NULL) return const_cast<LPWSTR>(L"");
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

int __stdcall AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
