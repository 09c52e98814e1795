// The host's own application object serves the window tests; they run with a profile folder of their own and
// the library brought up as the host brings it up.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxole.h>
#include "Panekit.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vantrel-host-tests-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", folder.c_str());
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    AfxOleInit();
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    return RUN_ALL_TESTS();
}
