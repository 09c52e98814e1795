// The library is loaded with the program; tests run with a profile folder of their own, an application
// object, and the library's resources in MFC's chain, as in a host after PANEKIT::InitializeUILib.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "Panekit.h"

namespace {
void UseFreshProfileFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"panekit-tests-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(GetTickCount());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", folder.c_str());
}
} // namespace

// An MFC program has its application object; tests set its main window where they need one.
CWinApp g_testApp(L"PanekitTests");

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    UseFreshProfileFolder();
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    return RUN_ALL_TESTS();
}
