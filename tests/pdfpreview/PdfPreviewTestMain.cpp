// The library loaded with the program, an application object, a profile folder of its own and COM on the
// main thread, as in a host after PANEKIT::InitializeUILib.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <objbase.h>
#include <string>
#include "Panekit.h"

CWinApp g_testApp(L"PdfPreviewTests");

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring profile =
        std::wstring(temp) + L"pdfpreview-tests-profile-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(profile.c_str(), nullptr);
    SetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", profile.c_str());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    const int rc = RUN_ALL_TESTS();
    // The PDF page component and GDI+ are shut down by the library's own step, not at exit.
    PANEKIT::TerminateUILib();
    CoUninitialize();
    return rc;
}
