#include "MainWnd.h"
#include <commctrl.h>
#include "FileCountCommand.h"
#include "HostSettler.h"
#include "Panekit.h"
#include "PngFile.h"
#include "Settler.h"
#include "VantrelApp.h"
#include "WindowPlacement.h"

namespace {
const UINT ID_TOOLS_COUNT_FILES = 40010;
const wchar_t kPlacementSection[] = L"Window Settings";
const wchar_t kPlacementKey[] = L"MainWindow";
} // namespace

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_TOOLS_COUNT_FILES, OnCountFiles)
    ON_BN_CLICKED(IDOK, OnSearchClicked)
    ON_BN_CLICKED(IDCANCEL, OnStopClicked)
    ON_MESSAGE(HOST::WM_APP_RESULTS_ARRIVED, OnResultsArrived)
    ON_NOTIFY(LVN_GETDISPINFOW, 1100, OnGetDispInfo)
    ON_NOTIFY(LVN_ITEMCHANGED, 1100, OnResultItemChanged)
END_MESSAGE_MAP()

BOOL CMainWnd::CreateMainWindow(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, bool fixedPlacement)
{
    m_config = config;
    m_fixedPlacement = fixedPlacement;
    RECT rect = {60, 40, 60 + 960, 40 + 640};
    bool maximized = false;
    if (!fixedPlacement && m_config) {
        RECT stored;
        // A placement stored on a monitor that is gone now is moved onto the nearest one.
        if (HOST::ParsePlacement(m_config->GetString(kPlacementSection, kPlacementKey, L""), stored, maximized) &&
            HOST::FitPlacementToWorkAreas(stored, HOST::MonitorWorkAreas()))
            rect = stored;
        else
            maximized = false;
    }
    LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CreateEx(0, windowClass, L"Vantrel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect, nullptr, 0))
        return FALSE;
    HMENU tools = ::CreatePopupMenu();
    ::AppendMenuW(tools, MF_STRING, ID_TOOLS_COUNT_FILES, L"&Count files...");
    HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"&Tools");
    ::SetMenu(GetSafeHwnd(), bar);
    if (maximized)
        AfxGetApp()->m_nCmdShow = SW_SHOWMAXIMIZED;
    LogMessage(L"Vantrel host: main window shown");
    return TRUE;
}

int CMainWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    // The document over the results, the search that fills it and the host the viewer talks to.
    m_document.reset(new HOST::CHostDocument(m_config));
    m_document->SetNotifyWindow(GetSafeHwnd());
    m_session.reset(new HOST::CSearchSession(m_document));
    m_viewerApp.reset(new HOST::CViewerApp(GetSafeHwnd(), m_config, m_document));
    CreateSearchBar();
    CreateResultList();
    CreateViewer();
    UpdateStatus();
    UpdateButtons();
    return 0;
}

void CMainWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutChildren(cx, cy);
}

void CMainWnd::ApplyOptions(const HOST::HostOptions& options)
{
    if (options.synthetic >= 0) {
        m_synthetic = options.synthetic;
        ListView_SetItemCountEx(m_list, int(std::min<long long>(m_synthetic, INT_MAX)), LVSICF_NOINVALIDATEALL);
        UpdateStatus();
        return;
    }
    if (!options.search)
        return;
    SetSearchFields(options.searchFolder, options.names, options.text, options.type, !options.ignoreCase);
    StartSearch();
}

void CMainWnd::StartScreenshotTour(const std::wstring& folder)
{
    m_screenshotFolder = folder;
    std::wstring app;
    SETTLER::GetAppPath(app);
    SetSearchFields(app + L"\\samples", L"", L"invoice", 0, false);
    StartSearch();
    // Without a search (no samples folder), the pictures are taken after a moment for the display.
    if (!m_session->IsRunning())
        SetTimer(kScreenshotTimer, 400, nullptr);
}

void CMainWnd::OnTimer(UINT_PTR id)
{
    if (id == kStatusTimer) {
        UpdateStatus();
        return;
    }
    if (id != kScreenshotTimer) {
        CWnd::OnTimer(id);
        return;
    }
    KillTimer(kScreenshotTimer);
    TakeScreenshots();
}

void CMainWnd::TakeScreenshots()
{
    std::wstring path = m_screenshotFolder + L"\\main-window.png";
    bool saved = HOST::SaveWindowAsPng(GetSafeHwnd(), path);
    LogMessage((std::wstring(saved ? L"Screenshot written: " : L"Screenshot failed: ") + path).c_str());
    saved = TakeViewerScreenshots() && saved;
    // The same window over a million generated rows, scrolled to the end.
    HOST::HostOptions synthetic;
    synthetic.synthetic = 1000000;
    ApplyOptions(synthetic);
    ListView_EnsureVisible(m_list, 999999, FALSE);
    UpdateWindow();
    std::wstring rowsPath = m_screenshotFolder + L"\\million-rows.png";
    saved = HOST::SaveWindowAsPng(GetSafeHwnd(), rowsPath) && saved;
    LogMessage((L"Screenshot written: " + rowsPath).c_str());
    // The long action behind the progress dialog, pictured while it runs.
    std::wstring progressPath = m_screenshotFolder + L"\\progress-dialog.png";
    DeleteFileW(progressPath.c_str());
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    HOST::CountFiles(this, windows, progressPath);
    bool progressSaved = GetFileAttributesW(progressPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    LogMessage((std::wstring(progressSaved ? L"Screenshot written: " : L"Screenshot failed: ") + progressPath).c_str());
    saved = saved && progressSaved;
    GetVantrelApp().SetExitCode(saved ? 0 : 1);
    DestroyWindow();
}

void CMainWnd::SavePlacement()
{
    if (m_fixedPlacement || !m_config)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(GetSafeHwnd(), &placement))
        return;
    const RECT& r = placement.rcNormalPosition;
    wchar_t text[96];
    swprintf(text, 96, L"%ld,%ld,%ld,%ld,%d", r.left, r.top, r.right, r.bottom, placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
    m_config->SetString(kPlacementSection, kPlacementKey, text);
}

void CMainWnd::OnCountFiles()
{
    HOST::RunFileCountCommand(this);
}

void CMainWnd::OnClose()
{
    SavePlacement();
    CWnd::OnClose();
}

void CMainWnd::OnDestroy()
{
    // The search thread posts to this window: it ends before the window does.
    if (m_session) {
        m_session->Stop();
        m_session->Wait();
    }
    if (m_document)
        m_document->SetNotifyWindow(nullptr);
    CWnd::OnDestroy();
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    PostQuitMessage(0);
}

void CMainWnd::PostNcDestroy()
{
    // The viewer control's window went with this one; its object is the host's to delete.
    delete m_viewer;
    m_viewer = nullptr;
    // The main window owns itself, as a frame does.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
    delete this;
}
