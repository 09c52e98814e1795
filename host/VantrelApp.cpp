#include "VantrelApp.h"
#include <shellapi.h>
#include "MainWnd.h"
#include "Panekit.h"
#include "Settler.h"

namespace {
CVantrelApp g_app;
} // namespace

CVantrelApp& GetVantrelApp()
{
    return g_app;
}

CVantrelApp::CVantrelApp() : CWinApp(L"Vantrel") {}

bool CVantrelApp::ParseCommandLine()
{
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool ok = true;
    for (int i = 1; args && i < count; ++i) {
        std::wstring arg = args[i];
        if (arg == L"--screenshots" && i + 1 < count)
            m_screenshotFolder = args[++i];
        else if (arg.compare(0, 14, L"--screenshots=") == 0)
            m_screenshotFolder = arg.substr(14);
        else
            ok = false;
    }
    LocalFree(args);
    return ok;
}

BOOL CVantrelApp::InitInstance()
{
    CWinApp::InitInstance();
    if (!ParseCommandLine()) {
        MessageBoxW(nullptr, L"Usage: VantrelHost [--screenshots FOLDER]", L"Vantrel", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!m_screenshotFolder.empty())
        CreateDirectoryW(m_screenshotFolder.c_str(), nullptr);

    PANEKIT::InitializeUILib(&m_panekitLibrary);
    if (FAILED(SETTLER::CreateConfigDataMgr(std::wstring(), m_config)))
        // A store in memory only: nothing to read, so nothing that can fail.
        static_cast<void>(SETTLER::CreateBlankConfigDataMgr(m_config));

    CMainWnd* frame = new CMainWnd;
    if (!frame->CreateMainWindow(m_config, !m_screenshotFolder.empty())) {
        delete frame;
        MessageBoxW(nullptr, L"The main window could not be created.", L"Vantrel", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow == SW_HIDE ? SW_SHOWNORMAL : m_nCmdShow);
    frame->UpdateWindow();
    if (!m_screenshotFolder.empty())
        frame->StartScreenshotTour(m_screenshotFolder);
    return TRUE;
}

int CVantrelApp::ExitInstance()
{
    int base = CWinApp::ExitInstance();
    return m_exitCode != 0 ? m_exitCode : base;
}
