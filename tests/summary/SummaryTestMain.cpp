// The library is loaded with the program and its resources are in MFC's chain, as in a host after
// PANEKIT::InitializeUILib.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "Panekit.h"

CWinApp g_testApp(L"SummaryTests");

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    const int result = RUN_ALL_TESTS();
    PANEKIT::TerminateUILib();
    return result;
}
