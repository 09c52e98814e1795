// The library is loaded with the program and its resources are in MFC's chain, as in the host.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <objbase.h>
#include "Panekit.h"

CWinApp g_testApp(L"ContentsTests");

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ::CoInitialize(nullptr);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    const int result = RUN_ALL_TESTS();
    PANEKIT::TerminateUILib();
    ::CoUninitialize();
    return result;
}
