// The entry of an MFC program built without -municode, console or windowed: the C runtime calls main.
#include "EntryArgs.h"

int main() {
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    ::GetStartupInfoW(&si);
    int nCmdShow = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
    return AfxWinMain(::GetModuleHandleW(NULL), NULL, AfxMainCommandLineArgs(), nCmdShow);
}
