// The program's entry, for a build whose MFC subset brings no entry library of its own.
#include <afxwin.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    return AfxWinMain(instance, previous, commandLine, show);
}
