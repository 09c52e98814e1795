// The entry of a windowed Unicode MFC program: the application object does the rest.
#include "EntryArgs.h"

extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, AfxMainCommandLineArgs(), nCmdShow);
}
