#include "MainWnd.h"
#include "FileCountCommand.h"
#include "Panekit.h"
#include "PngFile.h"
#include "Settler.h"
#include "VantrelApp.h"

namespace {
const UINT_PTR kScreenshotTimer = 1;

// Settler's log manager (number 2 of its global manager), the same one the library writes to.
boost::shared_ptr<INTERNAL_IFC::ILogMgr> GetLogMgr()
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    return global ? boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG))
                  : boost::shared_ptr<INTERNAL_IFC::ILogMgr>();
}

void LogMessage(const wchar_t* text)
{
    boost::shared_ptr<INTERNAL_IFC::ILogMgr> logMgr = GetLogMgr();
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = logMgr ? logMgr->GetLog() : nullptr;
    if (writer)
        writer->WriteLine(text);
}
const UINT ID_TOOLS_COUNT_FILES = 40010;
const wchar_t kPlacementSection[] = L"Window Settings";
const wchar_t kPlacementKey[] = L"MainWindow";

// "left,top,right,bottom,maximized"
bool ParsePlacement(const std::wstring& text, RECT& rect, bool& maximized)
{
    int values[5];
    if (swscanf(text.c_str(), L"%d,%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3], &values[4]) != 5)
        return false;
    rect = {values[0], values[1], values[2], values[3]};
    maximized = values[4] != 0;
    return rect.right - rect.left >= 200 && rect.bottom - rect.top >= 150;
}
} // namespace

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_TOOLS_COUNT_FILES, OnCountFiles)
END_MESSAGE_MAP()

BOOL CMainWnd::CreateMainWindow(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, bool fixedPlacement)
{
    m_config = config;
    m_fixedPlacement = fixedPlacement;
    RECT rect = {60, 40, 60 + 960, 40 + 640};
    bool maximized = false;
    if (!fixedPlacement && m_config) {
        RECT stored;
        if (ParsePlacement(m_config->GetString(kPlacementSection, kPlacementKey, L""), stored, maximized))
            rect = stored;
    }
    LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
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

std::vector<std::wstring> CMainWnd::StatusLines() const
{
    std::vector<std::wstring> lines;
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    lines.push_back(std::wstring(L"Library: Panekit loaded, ") +
                    (language ? L"language texts from Settler" : L"no language manager"));
    std::wstring folder;
    if (SUCCEEDED(SETTLER::GetAppPath(folder)))
        lines.push_back(L"Application folder: " + folder);
    if (SUCCEEDED(SETTLER::GetProfileFolder(folder)))
        lines.push_back(L"Configuration: " + folder + L"\\Vantrel.cfg");
    if (SUCCEEDED(SETTLER::GetLogFolder(folder)))
        lines.push_back(L"Log: " + folder + L"\\Vantrel.log");
    lines.push_back(std::wstring(L"Log manager: ") + (GetLogMgr() ? L"registered" : L"none"));
    return lines;
}

void CMainWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HDC hdc = dc.GetSafeHdc();
    RECT band = {0, 0, client.right, 56};
    HBRUSH bandBrush = CreateSolidBrush(RGB(0x2B, 0x57, 0x9A));
    FillRect(hdc, &band, bandBrush);
    DeleteObject(bandBrush);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW titleFont = metrics.lfMessageFont;
    titleFont.lfHeight = -22;
    titleFont.lfWeight = FW_BOLD;
    HFONT title = CreateFontIndirectW(&titleFont);
    HFONT body = CreateFontIndirectW(&metrics.lfMessageFont);
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(hdc, title);
    SetTextColor(hdc, RGB(255, 255, 255));
    RECT titleRect = {16, 0, client.right - 16, 56};
    DrawTextW(hdc, L"Vantrel", -1, &titleRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);

    SelectObject(hdc, body);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    int y = 76;
    for (const std::wstring& line : StatusLines()) {
        RECT lineRect = {16, y, client.right - 16, y + 20};
        DrawTextW(hdc, line.c_str(), -1, &lineRect, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        y += 22;
    }
    SelectObject(hdc, oldFont);
    DeleteObject(title);
    DeleteObject(body);
}

void CMainWnd::StartScreenshotTour(const std::wstring& folder)
{
    m_screenshotFolder = folder;
    // A moment for the display to take the window before it is copied.
    SetTimer(kScreenshotTimer, 400, nullptr);
}

void CMainWnd::OnTimer(UINT_PTR id)
{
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
    CWnd::OnDestroy();
    PostQuitMessage(0);
}

void CMainWnd::PostNcDestroy()
{
    // The main window owns itself, as a frame does.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
    delete this;
}
