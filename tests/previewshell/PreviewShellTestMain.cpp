// The library is loaded with the program, in a single-threaded apartment as the host's UI thread is, with an
// application object and the library's resources in MFC's chain.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <objbase.h>
#include "Panekit.h"

CWinApp g_testApp(L"PreviewShellTests");

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring profile = std::wstring(temp) + L"panekit-previewshell-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(profile.c_str(), nullptr);
    SetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", profile.c_str());
    if (FAILED(OleInitialize(nullptr)))
        return 3;
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
