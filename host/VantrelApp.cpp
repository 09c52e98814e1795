#include "VantrelApp.h"
#include <afxole.h>
#include <shellapi.h>
#include "MainWnd.h"
#include "Panekit.h"
#include "ScriptedSearch.h"
#include "Settler.h"

namespace {
CVantrelApp g_app;
} // namespace

CVantrelApp& GetVantrelApp()
{
    return g_app;
}

CVantrelApp::CVantrelApp() : CWinApp(L"Vantrel") {}

bool CVantrelApp::ParseCommandLine(std::wstring& error)
{
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool ok = args && HOST::ParseHostOptions(count, args, m_options, error);
    LocalFree(args);
    return ok;
}

BOOL CVantrelApp::InitInstance()
{
    CWinApp::InitInstance();
    std::wstring error;
    if (!ParseCommandLine(error)) {
        std::wstring text = error + L"\n\n" + HOST::kHostUsage;
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        if (err && err != INVALID_HANDLE_VALUE)
            HOST::WriteStd(STD_ERROR_HANDLE, text + L"\r\n");
        else
            MessageBoxW(nullptr, text.c_str(), L"Vantrel", MB_OK | MB_ICONINFORMATION);
        SetExitCode(2);
        return FALSE;
    }
    const std::wstring& screenshots = m_options.screenshotFolder;
    if (m_options.print) {
        // A search from a script: no window, the results on standard output.
        SetExitCode(HOST::PrintSearchResults(m_options));
        return FALSE;
    }
    if (!screenshots.empty())
        CreateDirectoryW(screenshots.c_str(), nullptr);

    // Dragging results out and the shell's data objects need OLE on the UI thread.
    if (!AfxOleInit()) {
        MessageBoxW(nullptr, L"OLE could not be initialised.", L"Vantrel", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    PANEKIT::InitializeUILib(&m_panekitLibrary);
    if (FAILED(SETTLER::CreateConfigDataMgr(std::wstring(), m_config)))
        // A store in memory only: nothing to read, so nothing that can fail.
        static_cast<void>(SETTLER::CreateBlankConfigDataMgr(m_config));

    CMainWnd* frame = new CMainWnd;
    if (!frame->CreateMainWindow(m_config, !screenshots.empty())) {
        delete frame;
        MessageBoxW(nullptr, L"The main window could not be created.", L"Vantrel", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow == SW_HIDE ? SW_SHOWNORMAL : m_nCmdShow);
    frame->UpdateWindow();
    if (!screenshots.empty())
        frame->StartScreenshotTour(screenshots);
    else
        frame->ApplyOptions(m_options);
    return TRUE;
}

int CVantrelApp::ExitInstance()
{
    int base = CWinApp::ExitInstance();
    return m_exitCodeSet ? m_exitCode : base;
}
