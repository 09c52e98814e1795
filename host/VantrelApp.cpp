#include "VantrelApp.h"
#include "Seekwell.h"
#include <afxole.h>
#include <shellapi.h>
#include "HostSettler.h"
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
    OpenConfiguration();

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

void CVantrelApp::OpenConfiguration()
{
    const std::wstring& screenshots = m_options.screenshotFolder;
    HRESULT hr = E_FAIL;
    if (screenshots.empty()) {
        hr = SETTLER::CreateConfigDataMgr(std::wstring(), m_config);
    } else {
        // The tour runs on a copy of the demo's own settings beside its pictures: the user's settings are
        // neither read nor changed, and every run starts from the same columns, zoom and window size.
        std::wstring app;
        const std::wstring copy = screenshots + L"\\" + HOST::kDemoConfigName;
        if (SUCCEEDED(SETTLER::GetAppPath(app)) &&
            ::CopyFileW((app + HOST::kDemoConfigPath).c_str(), copy.c_str(), FALSE))
            hr = SETTLER::CreateConfigDataMgr(copy, m_config);
        else
            LogMessage((L"Vantrel host: the demo settings could not be copied to " + copy).c_str());
    }
    if (FAILED(hr))
        // A store in memory only: nothing to read, so nothing that can fail.
        static_cast<void>(SETTLER::CreateBlankConfigDataMgr(m_config));
}

int CVantrelApp::ExitInstance()
{
    int base = CWinApp::ExitInstance();
    PANEKIT::TerminateUILib();
    // The meta data the searches wrote for PDF results is of no use once the results are gone.
    SEEKWELL::DeletePdfMetaDataFiles();
    return m_exitCodeSet ? m_exitCode : base;
}
