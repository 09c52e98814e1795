#pragma once
// The host's main frame: the search bar (look in, file names, containing text, expression type, Search and
// Stop), the results in the library's file list inside the splitter the viewer and preview panes share, and a
// status line with the counts.
#include <afxwin.h>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "HostOptions.h"
#include "PaneDocuments.h"
#include "PreviewPane.h"
#include "SearchSession.h"
#include "ViewerApp.h"
#include <memory>

class CLookInCombo;
class CRegLoadedCombo;
class CExpressionComboBox;
namespace HOST {
class CComboHistory;
class CContentsPane;
} // namespace HOST

class CMainWnd : public CWnd
{
public:
    // The search bar's controls (Search is IDOK, Stop IDCANCEL), the splitter and the status line.
    enum {
        kLookInLabelId = 1001,
        kNamesLabelId,
        kTextLabelId,
        kTypeLabelId,
        kLookInId = 1010,
        kNamesId,
        kTextId,
        kTypeId,
        kMatchCaseId,
        kResultsId = 1100,
        kStatusId
    };
    // View > Light theme and Dark theme.
    static const UINT kLightThemeCommand = 40030;
    static const UINT kDarkThemeCommand = 40031;
    // Switches the library's drawing to the dark or the light theme and keeps the choice.
    void SetTheme(bool dark);
    // The smallest window the user can drag it to.
    static const int kMinWindowWidth = 460;
    static const int kMinWindowHeight = 320;
    // Creates the window at the place its configuration holds; a screenshot run stores no placement.
    BOOL CreateMainWindow(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, bool fixedPlacement);
    // Fills the search bar from the command line; starts the search or shows the generated results.
    void ApplyOptions(const HOST::HostOptions& options);
    // Searches the samples, then writes a PNG of each window shown into folder and closes the application.
    void StartScreenshotTour(const std::wstring& folder);

    // The search bar's fields (also for tests and the tour).
    void SetSearchFields(const std::wstring& folder, const std::wstring& names, const std::wstring& text, int type,
                         bool matchCase);
    void StartSearch();
    void StopSearch();
    std::wstring StatusText() const;
    // The library's list window (INTERNAL_IFC::ICustomListWnd by dynamic_cast); null before creation.
    CWnd* FileList() const { return m_fileList; }
    // Fills the list with count generated results (the previous results go).
    void ShowSyntheticResults(long long count);
    // The list's own commands (filter row, zoom, the item commands) after the window's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The search bar's keys as a dialog's: Tab and Shift+Tab, the labels' mnemonics, Enter searches, Escape stops;
    // F2 renames in the list.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnViewRunningTasks();
    afx_msg void OnViewSummary();
    afx_msg void OnViewNotifications();
    afx_msg void OnViewPdfPages();
    afx_msg void OnViewPreview();
    afx_msg void OnViewReports();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnCountFiles();
    afx_msg void OnSaveReport();
    // The list of what the last search could not read; with pngPath, pictured there and closed.
    void ShowSearchErrors(const std::wstring& pngPath = std::wstring());
    afx_msg void OnShowSearchErrors() { ShowSearchErrors(); }
    afx_msg void OnSearchClicked();
    afx_msg void OnStopClicked();
    afx_msg LRESULT OnResultsArrived(WPARAM, LPARAM);
    afx_msg void OnToggleFilterBar();
    afx_msg void OnUpdateToggleFilterBar(CCmdUI* cmdUI);
    afx_msg void OnLightTheme();
    afx_msg void OnDarkTheme();
    afx_msg LRESULT OnSelectionPublished(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsRemoved(WPARAM, LPARAM);
    afx_msg LRESULT OnSplitterMoved(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    DECLARE_MESSAGE_MAP()

private:
    static const UINT_PTR kScreenshotTimer = 1;
    static const UINT_PTR kStatusTimer = 2;
    void OnSearchEnded();
    void CreateSearchBar();
    void CreateResultList();
    void LayoutChildren(int cx, int cy);
    // The width of a control's text in the window's font.
    int TextWidth(int id) const;
    void UpdateStatus();
    void UpdateButtons();
    // The controls that Tab visits, in order: the search bar's enabled ones, then the list.
    std::vector<HWND> TabOrder() const;
    // Moves the focus to the control whose label has this mnemonic letter; false when none has it.
    bool GoToMnemonic(wchar_t letter);
    bool IsInSearchBar(HWND window) const;
    std::wstring FieldText(int id) const;
    // The fields of the last search, as the configuration keeps them, back in the bar; and kept after a search.
    void RestoreLastSearch();
    void KeepLastSearch(const std::wstring& folder, const std::wstring& names, const std::wstring& text, int type,
                        bool matchCase);
    int SelectedType() const;
    // Lets the windows paint and their posted messages run for a while (bounded), before a picture.
    static void PumpFor(DWORD milliseconds);
    // The row of the last result of that file name in the document's list; -1 when there is none.
    int FindResultRow(const wchar_t* name) const;
    // Logs whether the picture at path was written; returns saved.
    static bool LogScreenshot(bool saved, const std::wstring& path);
    void TakeScreenshots();
    void TakeListScreenshots(bool* saved);
    void TellListResultsChanged();
    // The file viewer beside the result list: made once, shows the result selected in the list.
    void CreateViewer();
    void ShowResultInViewer(int row);
    // The viewer shows the first selected result, or says why it shows none.
    void UpdateViewerForSelection();
    std::wstring WhyViewerShowsNothing() const;
    // Pictures the viewer over the first result with hits, its find bar searching, in the light and dark themes.
    bool TakeViewerScreenshots();
    void SavePlacement();
    // The Preview pane (View > Preview) shows the first selected result; null while it is closed.
    HOST::CPreviewPane* PreviewPane() const;
    void UpdatePreviewForSelection();
    // A new set of results: the Preview pane drops its images and previews the next selection anew.
    void TellPreviewResultsReset();
    // Pictures the Preview pane over a photo and over a broken picture of the samples, light and dark.
    bool TakePreviewScreenshots();
    // Pictures the Preview pane over the samples' PDF result with its hits, light and dark.
    bool TakePdfPreviewScreenshots();
    // Pictures the Preview pane over a file that the tests' preview handler shows, registered for it only.
    bool TakeShellPreviewScreenshot();
    // The contents view beside the list, in place of the viewer while View > Contents view is checked.
    void CreateContentsPane();
    void OpenContentsLine(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int lineNumber);
    // The contents view while it is shown beside the list (a Tab stop after the list), else null.
    HWND ContentsTabStop() const;
    // Pictures the contents view over the selected results in both themes, and a print preview page.
    bool TakeContentsScreenshots();
    bool TakeContentsPreviewScreenshot();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    bool m_fixedPlacement = false;
    std::wstring m_screenshotFolder;
    HFONT m_font = nullptr;
    HWND m_status = nullptr;
    // What the status line shows; it draws it itself in the theme's colours.
    std::wstring m_statusText;
    COLORREF m_statusBack = 0;
    bool m_statusShown = false;
    // The search bar's fields and buttons in the toolkit's skins, so they follow the light and dark themes.
    std::vector<std::unique_ptr<CWnd>> m_skins;
    // The library's look-in, history and expression combos of the bar (among the skins), and the stored
    // histories of the first three.
    CLookInCombo* m_lookIn = nullptr;
    CRegLoadedCombo* m_names = nullptr;
    CRegLoadedCombo* m_text = nullptr;
    CExpressionComboBox* m_type = nullptr;
    boost::shared_ptr<HOST::CComboHistory> m_lookInHistory, m_namesHistory, m_textHistory;
    CWnd* m_splitter = nullptr;
    // The list's width as stored or last dragged; 0 until the first layout with a size.
    int m_listPaneWidth = 0;
    // The search bar's height at the current width (it takes a third row when narrow).
    int m_barHeight = 68;
    CWnd* m_fileList = nullptr;
    CWnd* m_viewer = nullptr;
    HOST::CContentsPane* m_contentsPane = nullptr;
    boost::shared_ptr<HOST::CHostDocument> m_document;
    // The running searches and long actions, and the notices of what they could not do.
    boost::shared_ptr<HOST::CRunningTasks> m_tasks;
    boost::shared_ptr<HOST::CNotificationDoc> m_notices;
    std::unique_ptr<HOST::CSearchSession> m_session;
    // What the contents view, the summary, the preview and the reports ask of the host.
    std::unique_ptr<HOST::CContentsDocument> m_contents;
    std::unique_ptr<HOST::CPaneApp> m_paneApp;
    boost::shared_ptr<HOST::CViewerApp> m_viewerApp;
    bool m_searchEndSeen = true;
    long long m_synthetic = -1;      // >= 0: the list shows that many generated rows
    std::wstring m_lastError;
    // The control that had the focus when the window was last deactivated; it gets it back.
    HWND m_lastFocus = nullptr;
    HWND m_previewPane = nullptr;
    // The screenshot tour has begun taking its pictures.
    bool m_tourRunning = false;
};
