/*
 * Builds the main window and joins its parts: the document, the search session that fills it, the
 * task and notice lists, and the list, viewer and panes that show them. CreateMainWindow restores
 * placement and theme, and OnCreate makes the objects while the window is being created. Commands
 * the window doesn't handle pass to the contents pane and then to the list. The screenshot tour
 * drives the same commands from a timer and ends by destroying the window. The object deletes
 * itself after its window is gone, so it has to live on the heap.
 */
#include "MainWnd.h"
#include "ContentsPane.h"
#include "MenuBarTheme.h"
#include "SummaryWindow.h"
#include "ReportsPane.h"
#include "TaskWindows.h"
#include "FolioWindow.h"
#include <commctrl.h>
#include "FileCountCommand.h"
#include "ReportCommand.h"
#include "AppMessages.h"
#include <BCGCBProInc.h>
#include "CustomListWnd.h"
#include "HostSettler.h"
#include "Panekit.h"
#include "PngFile.h"
#include "Settler.h"
#include "VantrelApp.h"
#include "WindowPlacement.h"

namespace {
const UINT ID_TOOLS_COUNT_FILES = 40010;
const UINT ID_VIEW_FILTER_BAR = 40020;
// These two are the ends of the radio range in the View menu, so no other command of that menu may
// have a number between them.
const UINT ID_VIEW_THEME_LIGHT = CMainWnd::kLightThemeCommand;
const UINT ID_VIEW_THEME_DARK = CMainWnd::kDarkThemeCommand;
const wchar_t kThemeSection[] = L"Options";
const wchar_t kThemeKey[] = L"Theme";
const UINT ID_TOOLS_SEARCH_ERRORS = 40011;
const UINT ID_TOOLS_SAVE_REPORT = 40012;
// The list window's zoom commands and the grid's item commands, routed to the list.
const UINT ID_VIEW_ZOOM_IN = CCustomListWnd::kZoomInCommand;
const UINT ID_VIEW_ZOOM_OUT = CCustomListWnd::kZoomOutCommand;
const UINT ID_ITEM_OPEN = 32773;
const UINT ID_ITEM_DELETE = 32829;
const UINT ID_ITEM_RENAME = 32834;
const UINT ID_VIEW_RUNNING_TASKS = 40021;
const UINT ID_VIEW_SUMMARY = 40025;
const UINT ID_VIEW_NOTIFICATIONS = 40022;
const UINT ID_VIEW_PDF_PAGES = 40023;
const UINT ID_VIEW_PREVIEW = 40024;
const UINT ID_VIEW_REPORTS = 40140;
const wchar_t kPlacementSection[] = L"Window Settings";
const wchar_t kPlacementKey[] = L"MainWindow";
} // namespace

// The open, rename, delete and zoom commands have no entry here on purpose: OnCmdMsg hands them on
// to the list.
BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_TOOLS_COUNT_FILES, OnCountFiles)
    ON_COMMAND(ID_TOOLS_SEARCH_ERRORS, OnShowSearchErrors)
    ON_COMMAND(ID_TOOLS_SAVE_REPORT, OnSaveReport)
    ON_BN_CLICKED(IDOK, OnSearchClicked)
    ON_BN_CLICKED(IDCANCEL, OnStopClicked)
    ON_MESSAGE(HOST::WM_APP_RESULTS_ARRIVED, OnResultsArrived)
    ON_COMMAND(ID_VIEW_FILTER_BAR, OnToggleFilterBar)
    ON_COMMAND(ID_VIEW_THEME_LIGHT, OnLightTheme)
    ON_COMMAND(ID_VIEW_THEME_DARK, OnDarkTheme)
    ON_COMMAND(ID_VIEW_RUNNING_TASKS, OnViewRunningTasks)
    ON_COMMAND(ID_VIEW_SUMMARY, OnViewSummary)
    ON_COMMAND(ID_VIEW_NOTIFICATIONS, OnViewNotifications)
    ON_COMMAND(ID_VIEW_PDF_PAGES, OnViewPdfPages)
    ON_COMMAND(ID_VIEW_PREVIEW, OnViewPreview)
    ON_COMMAND(ID_VIEW_REPORTS, OnViewReports)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FILTER_BAR, OnUpdateToggleFilterBar)
    ON_MESSAGE(HOST::WM_APP_SELECTION_PUBLISHED, OnSelectionPublished)
    ON_MESSAGE(HOST::WM_APP_RESULTS_REMOVED, OnResultsRemoved)
    ON_MESSAGE(WM_APP_SPLITTER_MOVED, OnSplitterMoved)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

BOOL CMainWnd::CreateMainWindow(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, bool fixedPlacement)
{
    // Set before CreateEx, because OnCreate runs inside that call and hands m_config to the
    // document and the viewer's host.
    m_config = config;
    m_fixedPlacement = fixedPlacement;
    RECT rect = {60, 40, 60 + 960, 40 + 640};
    // Taken over only together with a stored rectangle that fits; with a refused one the window
    // opens at its default 960 by 640, not maximized.
    bool maximized = false;
    if (m_config) {
        RECT stored;
        // A placement stored on a monitor that is gone now is moved onto the nearest one.
        if (HOST::ParsePlacement(m_config->GetString(kPlacementSection, kPlacementKey, L""), stored, maximized) &&
            HOST::FitPlacementToWorkAreas(stored, HOST::MonitorWorkAreas()))
            rect = stored;
        else
            maximized = false;
    }
    // The theme the user chose last, before any window is drawn in the other.
    const bool dark = m_config && m_config->GetString(kThemeSection, kThemeKey, L"") == L"Dark";
    // The manager is switched only when the one in use is of the other kind.
    if (dark != (CBCGPVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CBCGPVisualManagerDark)) != FALSE))
        CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                                   : RUNTIME_CLASS(CBCGPVisualManager));
    LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // WM_CREATE is handled within this call, so the child windows exist when it returns. FALSE
    // here also covers a failure in OnCreate.
    if (!CreateEx(0, windowClass, L"Vantrel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect, nullptr, 0))
        return FALSE;
    // A popup belongs to the bar once it is appended, and the bar to the window once it is set, so
    // the menus are destroyed with the window.
    HMENU tools = ::CreatePopupMenu();
    ::AppendMenuW(tools, MF_STRING, ID_TOOLS_COUNT_FILES, L"&Count files...");
    ::AppendMenuW(tools, MF_STRING, ID_TOOLS_SEARCH_ERRORS, L"Search &errors...");
    ::AppendMenuW(tools, MF_STRING, ID_TOOLS_SAVE_REPORT, L"Save &report...");
    HMENU items = ::CreatePopupMenu();
    ::AppendMenuW(items, MF_STRING, ID_ITEM_OPEN, L"&Open");
    ::AppendMenuW(items, MF_STRING, ID_EDIT_COPY, L"&Copy");
    ::AppendMenuW(items, MF_STRING, ID_EDIT_CUT, L"Cu&t");
    ::AppendMenuW(items, MF_STRING, ID_ITEM_RENAME, L"&Rename");
    ::AppendMenuW(items, MF_STRING, ID_ITEM_DELETE, L"&Delete");
    HMENU view = ::CreatePopupMenu();
    ::AppendMenuW(view, MF_STRING, ID_VIEW_FILTER_BAR, L"&Filter bar");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_ZOOM_IN, L"Zoom &in");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_ZOOM_OUT, L"Zoom &out");
    ::AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(view, MF_STRING, ID_VIEW_RUNNING_TASKS, L"Running &tasks");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_SUMMARY, L"S&ummary");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_NOTIFICATIONS, L"&Notifications");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_PDF_PAGES, L"PDF pa&ges");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_PREVIEW, L"&Preview");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_REPORTS, L"&Reports");
    ::AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(view, MF_STRING, ID_VIEW_THEME_LIGHT, L"&Light theme");
    ::AppendMenuW(view, MF_STRING, ID_VIEW_THEME_DARK, L"&Dark theme");
    ::CheckMenuRadioItem(view, ID_VIEW_THEME_LIGHT, ID_VIEW_THEME_DARK, dark ? ID_VIEW_THEME_DARK : ID_VIEW_THEME_LIGHT,
                         MF_BYCOMMAND);
    HOST::CContentsPane::AppendMenuItems(view, items);
    HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), L"&File");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    // Alt+T belongs to "Containing text".
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"T&ools");
    ::SetMenu(GetSafeHwnd(), bar);
    // Comes after SetMenu, since it is given the window alone and must find the bar on it.
    HOST::ThemeMenuBar(GetSafeHwnd());
    // Maximizing is left to the show command and the window keeps the stored rectangle as its
    // normal one, so that restoring it gives the former size.
    if (maximized)
        AfxGetApp()->m_nCmdShow = SW_SHOWMAXIMIZED;
    LogMessage(L"Vantrel host: main window shown");
    return TRUE;
}

int CMainWnd::OnCreate(LPCREATESTRUCT create)
{
    // Returning -1 makes Windows give up the creation, and CreateEx then fails.
    if (CWnd::OnCreate(create) == -1)
        return -1;
    NONCLIENTMETRICSW metrics{};
    // The call checks the structure's size, so it has to be filled in before.
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    // The document over the results, the search that fills it and the host the viewer talks to.
    m_document.reset(new HOST::CHostDocument(m_config));
    // The handle is already attached while WM_CREATE is handled, so it can be given out here.
    m_document->SetNotifyWindow(GetSafeHwnd());
    m_tasks.reset(new HOST::CRunningTasks);
    m_notices.reset(new HOST::CNotificationDoc);
    // The session works on the document, the tasks and the notices, so those three are made first.
    // The contents document gets the session as a plain pointer and must not use it after the
    // session is gone.
    m_session.reset(new HOST::CSearchSession(m_document, m_tasks, m_notices));
    m_contents.reset(new HOST::CContentsDocument(m_document, m_session.get()));
    m_paneApp.reset(new HOST::CPaneApp(m_document));
    m_viewerApp.reset(new HOST::CViewerApp(GetSafeHwnd(), m_config, m_document));
    // The windows follow the objects above, so that each one finds its document when it is made.
    CreateSearchBar();
    CreateResultList();
    CreateViewer();
    CreateContentsPane();
    UpdateStatus();
    UpdateButtons();
    // The status line follows the search's counts and the filter's.
    SetTimer(kStatusTimer, 250, nullptr);
    return 0;
}

void CMainWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutChildren(cx, cy);
}

void CMainWnd::ApplyOptions(const HOST::HostOptions& options)
{
    // A count of 0 is a valid request for an empty list; the default of -1 means it was not asked
    // for. Generated rows win over a search when both are given.
    if (options.synthetic >= 0) {
        ShowSyntheticResults(options.synthetic);
        return;
    }
    if (!options.search)
        return;
    // The option says to ignore case where the field says to match it, hence the negation.
    SetSearchFields(options.searchFolder, options.names, options.text, options.type, !options.ignoreCase);
    StartSearch();
}

void CMainWnd::StartScreenshotTour(const std::wstring& folder)
{
    m_screenshotFolder = folder;
    std::wstring app;
    if (SUCCEEDED(SETTLER::GetAppPath(app))) {
        // The last argument turns case matching off, so "Invoice" is found as well.
        SetSearchFields(app + L"\\samples", L"", L"invoice", 0, false);
        StartSearch();
    }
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
    // A timer repeats until it is killed. The tour handles messages while it waits, so a second
    // tick would start another tour inside this one.
    KillTimer(kScreenshotTimer);
    TakeScreenshots();
}

void CMainWnd::TakeScreenshots()
{
    m_tourRunning = true;
    std::wstring path = m_screenshotFolder + L"\\main-window.png";
    // Paints what is still pending, so that the picture shows the finished window.
    UpdateWindow();
    bool saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), path), path);
    // The call stands to the left of the && so that its pictures are taken even when an earlier
    // one failed; the same holds for the steps below.
    saved = TakeViewerScreenshots() && saved;
    saved = TakeContentsScreenshots() && saved;
    saved = LogScreenshot(HOST::TakeReportsScreenshots(this, m_paneApp.get(), m_session.get(), m_screenshotFolder,
                                                       kLightThemeCommand, kDarkThemeCommand),
                          m_screenshotFolder + L"\\reports-text.png") &&
            saved;
    // The search bar at a small window and at a large one; the window goes back to its size after.
    CRect normal;
    // Kept as screen coordinates, which is what SetWindowPos takes for a top-level window.
    GetWindowRect(&normal);
    for (SIZE size : {SIZE{500, 330}, SIZE{1600, 1000}}) {
        // At the screen's corner, so that the large size is on the screen whole.
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER);
        // Lets the messages that the new size brought be handled before the window is pictured.
        PumpFor(200);
        UpdateWindow();
        // The size becomes part of the name: search-bar-500x330.png and search-bar-1600x1000.png.
        const std::wstring sizedPath = m_screenshotFolder + L"\\search-bar-" + std::to_wstring(size.cx) + L"x" +
                                       std::to_wstring(size.cy) + L".png";
        saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), sizedPath), sizedPath) && saved;
        // The viewer's find bar in the narrow pane of the small window.
        if (size.cx == 500 && m_viewer) {
            const std::wstring barPath = m_screenshotFolder + L"\\find-bar-narrow.png";
            saved = LogScreenshot(HOST::SaveWindowAsPng(m_viewer->GetSafeHwnd(), barPath), barPath) && saved;
        }
    }
    SetWindowPos(nullptr, normal.left, normal.top, normal.Width(), normal.Height(), SWP_NOZORDER);
    PumpFor(200);
    // The dark theme as View > Dark theme turns it on, then back to the light one.
    SendMessage(WM_COMMAND, ID_VIEW_THEME_DARK, 0);
    // The command also writes the theme to the settings, so they hold "Light" once the tour has
    // switched back.
    PumpFor(300);
    UpdateWindow();
    const std::wstring darkPath = m_screenshotFolder + L"\\main-window-dark.png";
    saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), darkPath), darkPath) && saved;
    // The "-dark" suffix keeps these apart from the light pictures of the same windows taken
    // further down.
    saved =
        LogScreenshot(HOST::TakeTaskWindowScreenshots(this, m_tasks, m_notices, m_config, m_screenshotFolder, L"-dark"),
                      m_screenshotFolder + L"\\running-tasks-dark.png") &&
        saved;
    SendMessage(WM_COMMAND, ID_VIEW_THEME_LIGHT, 0);
    PumpFor(200);
    TakeListScreenshots(&saved);
    saved = LogScreenshot(HOST::TakeSummaryScreenshots(this, m_document, m_session.get(), m_screenshotFolder,
                                                       kLightThemeCommand, kDarkThemeCommand),
                          m_screenshotFolder + L"\\summary.png") &&
            saved;
    saved = LogScreenshot(HOST::TakeTaskWindowScreenshots(this, m_tasks, m_notices, m_config, m_screenshotFolder, L""),
                          m_screenshotFolder + L"\\running-tasks.png") &&
            saved;
    saved = LogScreenshot(HOST::TakeFolioScreenshots(this, m_document.get(), ID_VIEW_THEME_LIGHT, ID_VIEW_THEME_DARK,
                                                     m_screenshotFolder),
                          m_screenshotFolder + L"\\pdf-pages.png") &&
            saved;
    saved = TakePdfPreviewScreenshots() && saved;
    saved = TakePreviewScreenshots() && saved;
    saved = TakeShellPreviewScreenshot() && saved;
    // The same window over a million generated rows, scrolled to the end.
    HOST::HostOptions synthetic;
    // From here the list shows generated rows, so the pictures that need the search's results are
    // taken above.
    synthetic.synthetic = 1000000;
    ApplyOptions(synthetic);
    // Rows count from 0, so 999999 is the last of the million.
    if (m_fileList)
        if (CBCGPGridCtrl* grid = dynamic_cast<CBCGPGridCtrl*>(static_cast<CCustomListWnd*>(m_fileList)->GetListCtrl()))
            grid->EnsureVisible(999999);
    // The grid moves its scroll bar after the scroll, from its queue: the picture shows the bar at the end.
    PumpFor(100);
    // RDW_UPDATENOW paints before the call returns, so no further pumping is needed for the
    // picture.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::wstring rowsPath = m_screenshotFolder + L"\\million-rows.png";
    saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), rowsPath), rowsPath) && saved;
    // The same in the dark theme: the grid's scroll bars with it.
    SendMessage(WM_COMMAND, ID_VIEW_THEME_DARK, 0);
    PumpFor(300);
    UpdateWindow();
    const std::wstring darkRowsPath = m_screenshotFolder + L"\\million-rows-dark.png";
    saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), darkRowsPath), darkRowsPath) && saved;
    SendMessage(WM_COMMAND, ID_VIEW_THEME_LIGHT, 0);
    PumpFor(200);
    // A report over the million rows runs long enough to be seen, beside two searches in the tasks list.
    saved = LogScreenshot(HOST::TakeLongReportScreenshots(this, m_paneApp.get(), m_session.get(), m_tasks, m_notices,
                                                          m_config, m_screenshotFolder, kLightThemeCommand,
                                                          kDarkThemeCommand),
                          m_screenshotFolder + L"\\reports-progress.png") &&
            saved;
    // The long action behind the progress dialog, pictured while it runs.
    std::wstring progressPath = m_screenshotFolder + L"\\progress-dialog.png";
    // Success is judged by whether the file exists afterwards, so one left by an earlier run has
    // to go first. The error list's picture works the same way.
    DeleteFileW(progressPath.c_str());
    // Zeroed, so that the path is an empty string if the folder can't be read.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    HOST::CountFiles(this, windows, progressPath, m_tasks.get());
    saved = LogScreenshot(GetFileAttributesW(progressPath.c_str()) != INVALID_FILE_ATTRIBUTES, progressPath) && saved;
    std::wstring errorsPath = m_screenshotFolder + L"\\search-errors.png";
    DeleteFileW(errorsPath.c_str());
    ShowSearchErrors(errorsPath);
    saved = LogScreenshot(GetFileAttributesW(errorsPath.c_str()) != INVALID_FILE_ATTRIBUTES, errorsPath) && saved;
    // One failed picture is enough for exit code 1, so a script that runs the tour can tell.
    GetVantrelApp().SetExitCode(saved ? 0 : 1);
    // The object is deleted within this call, so no member may be touched after it.
    DestroyWindow();
}

void CMainWnd::OnViewSummary()
{
    HOST::OpenSummaryWindow(this, m_document, m_session.get());
}

void CMainWnd::OnViewReports()
{
    HOST::OpenReportsWindow(this, m_paneApp.get(), m_session.get(), m_tasks.get(), m_notices.get());
}

void CMainWnd::OnViewRunningTasks()
{
    HOST::OpenRunningTasksWindow(this, m_tasks.get());
}

void CMainWnd::OnViewNotifications()
{
    HOST::OpenNotificationsWindow(this, m_notices.get());
}

void CMainWnd::OnViewPdfPages()
{
    // The rows of a synthetic list are not the document's results, so no document is passed while
    // they are shown.
    if (!HOST::OpenPdfResultWindow(this, m_synthetic >= 0 ? nullptr : m_document.get()))
        ::MessageBoxW(GetSafeHwnd(), L"Search for something a PDF holds and pick the PDF in the results.", L"PDF pages",
                      MB_OK | MB_ICONINFORMATION);
}

// The pane is remembered by its handle because the user can close it at any time; a kept pointer
// would then dangle. FromHandlePermanent gives only an object that MFC has attached to the window,
// not a temporary wrapper, so the cast holds.
HOST::CPreviewPane* CMainWnd::PreviewPane() const
{
    return ::IsWindow(m_previewPane) ? static_cast<HOST::CPreviewPane*>(CWnd::FromHandlePermanent(m_previewPane))
                                     : nullptr;
}

void CMainWnd::OnViewPreview()
{
    // An open pane is brought to the front instead of opening a second one.
    if (HOST::CPreviewPane* pane = PreviewPane()) {
        pane->ShowWindow(SW_SHOW);
        pane->SetForegroundWindow();
        return;
    }
    HOST::CPreviewPane* pane = HOST::CPreviewPane::Open(this, m_document.get(), m_document.get(), m_paneApp.get());
    // After a failed open the handle is null, and the next command tries again.
    m_previewPane = pane ? pane->GetSafeHwnd() : nullptr;
    // A new pane is told of the selection at once; otherwise it would wait for the next change.
    UpdatePreviewForSelection();
}

void CMainWnd::UpdatePreviewForSelection()
{
    HOST::CPreviewPane* pane = PreviewPane();
    if (!pane)
        return;
    pane->SelectionChanged();
}

void CMainWnd::SavePlacement()
{
    // With a fixed placement the stored one stays as the user left it.
    if (m_fixedPlacement || !m_config)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(GetSafeHwnd(), &placement))
        return;
    // The normal rectangle is reported even while the window is maximized or minimized, so the
    // restored size is what gets stored.
    const RECT& r = placement.rcNormalPosition;
    wchar_t text[96];
    // The default window gives "60,40,1020,680,0", the last number being 1 when maximized. Four
    // numbers of up to 11 characters with their commas, the flag and the terminator take 50 of the
    // 96.
    swprintf(text, 96, L"%ld,%ld,%ld,%ld,%d", r.left, r.top, r.right, r.bottom, placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
    m_config->SetString(kPlacementSection, kPlacementKey, text);
}

void CMainWnd::OnCountFiles()
{
    HOST::RunFileCountCommand(this, m_tasks.get());
}

void CMainWnd::OnSaveReport()
{
    HOST::RunSaveReportCommand(this, m_config, m_document, m_session.get(), m_tasks.get(), m_notices.get());
}

void CMainWnd::OnClose()
{
    // Saved first, since the default handling destroys the window. DestroyWindow called directly,
    // as the tour does, does not come through here and saves nothing.
    SavePlacement();
    CWnd::OnClose();
}

void CMainWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    HWND focus = ::GetFocus();
    // The focus is still on the child while the window is being deactivated. Focus outside the
    // window is not recorded, so the last good one stays.
    if (state == WA_INACTIVE && focus && ::IsChild(GetSafeHwnd(), focus))
        m_lastFocus = focus;
    CWnd::OnActivate(state, other, minimized);
}

void CMainWnd::OnSetFocus(CWnd*)
{
    // As a dialog does: the focus goes back into the window, where it was, or to the text to search for.
    HWND target = m_lastFocus && ::IsWindow(m_lastFocus) && ::IsChild(GetSafeHwnd(), m_lastFocus) &&
                          ::IsWindowEnabled(m_lastFocus) && ::IsWindowVisible(m_lastFocus)
                      ? m_lastFocus
                      : ::GetDlgItem(GetSafeHwnd(), kTextId);
    // A control that holds the focus in a child of its own, such as the edit box of a combo box,
    // is left alone.
    if (target && ::GetFocus() != target && !::IsChild(target, ::GetFocus()))
        ::SetFocus(target);
}

void CMainWnd::OnDestroy()
{
    // The search thread posts to this window: it ends before the window does.
    if (m_session) {
        m_session->Stop();
        m_session->Wait();
    }
    // The document is shared and can outlive this window, so it must not keep the handle.
    if (m_document)
        m_document->SetNotifyWindow(nullptr);
    CWnd::OnDestroy();
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    // Ends the message loop and with it the program.
    PostQuitMessage(0);
}

void CMainWnd::PostNcDestroy()
{
    // The viewer control's window went with this one; its object is the host's to delete.
    delete m_viewer;
    // The pointer is cleared with the object, since more of the window's teardown follows.
    m_viewer = nullptr;
    // The main window owns itself, as a frame does.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
    // Has to be the last statement, as no member exists after it.
    delete this;
}

BOOL CMainWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The window's own map is asked first, then the contents pane, then the list; the first that
    // handles the command ends the search. Requests to update a menu item take the same way, so an
    // item is enabled by whoever would carry it out.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_contentsPane && m_contentsPane->GetSafeHwnd() && m_contentsPane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_fileList && m_fileList->GetSafeHwnd() && m_fileList->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainWnd::OnToggleFilterBar()
{
    // The cast also gives null when there is no list yet, and the command then does nothing.
    if (auto* list = dynamic_cast<INTERNAL_IFC::ICustomListWnd*>(m_fileList))
        list->ShowFilterBar(!list->IsFilterBarVisible());
}

void CMainWnd::OnLightTheme()
{
    SetTheme(false);
}

void CMainWnd::OnDarkTheme()
{
    SetTheme(true);
}

void CMainWnd::SetTheme(bool dark)
{
    CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                               : RUNTIME_CLASS(CBCGPVisualManager));
    // The menu bar's View menu shows which one is on.
    if (HMENU bar = ::GetMenu(GetSafeHwnd()))
        ::CheckMenuRadioItem(bar, ID_VIEW_THEME_LIGHT, ID_VIEW_THEME_DARK,
                             dark ? ID_VIEW_THEME_DARK : ID_VIEW_THEME_LIGHT, MF_BYCOMMAND);
    // CreateMainWindow reads this at the next start and takes anything other than "Dark" as light.
    if (m_config)
        m_config->SetString(kThemeSection, kThemeKey, dark ? L"Dark" : L"Light");
    // RDW_FRAME takes in the border and the menu bar, and RDW_ALLCHILDREN the controls, which the
    // window's own painting leaves out because it clips its children.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The summary page is composed in the theme's colours.
    HOST::NotifySummaryWindow(WM_APP_SETTINGS_CHANGED);
}

void CMainWnd::OnUpdateToggleFilterBar(CCmdUI* cmdUI)
{
    auto* list = dynamic_cast<INTERNAL_IFC::ICustomListWnd*>(m_fileList);
    cmdUI->Enable(list != nullptr);
    cmdUI->SetCheck(list && list->IsFilterBarVisible());
}

namespace {
// A timer procedure gets no pointer of the caller's, so the path, the window and the outcome pass
// through these variables.
std::wstring g_menuShot;
bool g_menuShotSaved = false;
HWND g_menuShotWindow = nullptr;

// Runs inside the menu's own loop: pictures the window with the menu open, then closes the menu.
int g_menuShotTries = 0;

void CALLBACK PictureOpenMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // "#32768" is the window class Windows uses for every popup menu.
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    const bool open = menu && ::IsWindowVisible(menu);
    // The menu may not be up at the first tick. At one tick per 200 ms the 25th comes after about
    // 5 seconds; the wait then ends without a picture and the saved mark stays false.
    if (!open && ++g_menuShotTries < 25)
        return;
    ::KillTimer(nullptr, id);
    if (open) {
        ::UpdateWindow(menu);
        // The menu is a window of its own: drawn over the main window where it stands.
        g_menuShotSaved = HOST::SaveWindowAsPng(g_menuShotWindow, {menu}, g_menuShot);
    }
    ::EndMenu();
}
} // namespace

namespace {
std::wstring g_columnsShot;
bool g_columnsShotSaved = false;

// Runs inside the Columns dialog's own loop: pictures it, then cancels it.
void CALLBACK PictureColumnsDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    // The active window of this thread, which is the dialog once it is up.
    HWND dialog = ::GetActiveWindow();
    wchar_t cls[16] = {};
    ::GetClassNameW(dialog, cls, 16);
    // "#32770" is the class of dialog windows. Until one is active the timer is left running, so
    // the next tick looks again.
    if (!dialog || wcscmp(cls, L"#32770") != 0)
        return;
    ::KillTimer(nullptr, id);
    ::UpdateWindow(dialog);
    // The cancel that follows is posted, so the dialog closes after this procedure has returned.
    g_columnsShotSaved = HOST::SaveWindowAsPng(dialog, g_columnsShot);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
} // namespace

void CMainWnd::TakeListScreenshots(bool* saved)
{
    auto* list = dynamic_cast<CCustomListWnd*>(m_fileList);
    CBCGPGridCtrl* grid = list ? dynamic_cast<CBCGPGridCtrl*>(list->GetListCtrl()) : nullptr;
    // With no rows there is nothing to open a menu on or to filter by, so the whole set counts as
    // failed.
    if (!grid || grid->GetRowCount() == 0) {
        LogMessage(L"Screenshot failed: the result list is empty");
        *saved = false;
        return;
    }
    // The row context menu of the first result, open.
    // A file on disk (archive entries come first in the samples' results): its shell menu.
    int menuRow = 0;
    for (int i = 0; i < grid->GetRowCount(); ++i) {
        // The grid's row number is used as the index into the shown results, which works because
        // both have the same order.
        INTERNAL_RESULT_LIST::ItemPtr item = m_document->GetResultList()->GetItem(i);
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        // If no row is a file on disk, menuRow stays 0 and the first row's menu is pictured.
        if (attributes && attributes->GetItemKind() == INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM) {
            menuRow = i;
            break;
        }
    }
    grid->SetFocus();
    grid->SetCurSel(CBCGPGridItemID(menuRow, 0));
    // When the grid has no object for the row, the stand-by rectangle puts the point at x = 0 + 80
    // and y = (40 + 60) / 2 = 50.
    CRect row = grid->GetRow(menuRow) ? grid->GetRow(menuRow)->GetRect() : CRect(0, 40, 200, 60);
    CPoint point(row.left + 80, row.CenterPoint().y);
    // WM_CONTEXTMENU carries screen coordinates.
    grid->ClientToScreen(&point);
    g_menuShot = m_screenshotFolder + L"\\row-context-menu.png";
    // Reset before each use, as these outlive the call.
    g_menuShotSaved = false;
    g_menuShotTries = 0;
    g_menuShotWindow = GetSafeHwnd();
    // Set before the message is sent, because SendMessage returns only when the menu has closed;
    // the tick arrives in the menu's own loop. With no window the returned number is the timer's
    // id, and it is needed to stop the timer.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 200, &PictureOpenMenu);
    grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid->GetSafeHwnd()), MAKELPARAM(point.x, point.y));
    ::KillTimer(nullptr, timer);
    *saved = LogScreenshot(g_menuShotSaved, g_menuShot) && *saved;

    // The filter row open on a text: the first few letters of the first result's name.
    list->ShowFilterBar(true);
    // Negative when the list has no name column. The filter step is then skipped and its picture
    // counts as failed.
    const int nameColumn = list->GetColumnMgr()->IndexOfId(COLUMN::CT_NAME);
    CWnd* box = nameColumn >= 0 ? grid->GetFilterBarCtrl(nameColumn) : nullptr;
    if (box) {
        CString name = grid->GetRow(0) && grid->GetRow(0)->GetItem(nameColumn)
                           ? CString(grid->GetRow(0)->GetItem(nameColumn)->GetValue().bstrVal)
                           : CString();
        // Text from a row that is shown gives the filter something to match: "invoice.txt" is cut
        // to "invo".
        box->SetWindowText(name.Left(4));
        // The box filters after its timer; the list is repainted then.
        PumpFor(1500);
    }
    UpdateWindow();
    const std::wstring filterPath = m_screenshotFolder + L"\\filter-bar.png";
    *saved = LogScreenshot(box && HOST::SaveWindowAsPng(GetSafeHwnd(), filterPath), filterPath) && *saved;
    list->ShowFilterBar(false);
    // The Columns dialog of the header's menu, over the window.
    g_columnsShot = m_screenshotFolder + L"\\columns-dialog.png";
    g_columnsShotSaved = false;
    // The same arrangement as for the menu: the message below returns only after the dialog is
    // closed, so the timer has to be running first.
    UINT_PTR columnsTimer = ::SetTimer(nullptr, 0, 300, &PictureColumnsDialog);
    m_fileList->SendMessage(WM_APP_COLUMN_OPTIONS, 0, 0);
    ::KillTimer(nullptr, columnsTimer);
    *saved = LogScreenshot(g_columnsShotSaved, g_columnsShot) && *saved;
    // Back to every result.
    if (box)
        box->SetWindowText(L"");
    m_fileList->SendMessage(WM_APP_SHOW_FILTER_BAR, 0, 0);
}
