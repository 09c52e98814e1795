#pragma once
// The document behind the reports viewer: the report list and the report in use, one run at a time on a
// worker thread of its own that has Seekwell's reports manager write into a temporary file, the run's end
// shown exactly once, and saving, copying and print preview of the finished report.
//
// A run's worker shares ownership of everything it touches (its parameters, progress, report, item source,
// items, search, configuration and stream), so the document may go while a run that ignores cancellation
// still works: such a thread is left to end on its own and its thread object is deleted when it has.
#include <afxwin.h>
#include <afxdocview.h>
#include <objidl.h>
#include <functional>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ActionProgress.h"
#include "ConfigDataMgr.h"
#include "ReportViewerApp.h"
#include "Reports.h"
#include "ReportsDocViews.h"
#include "SessionSearch.h"

// Commands of the reports viewer.
enum : UINT {
    ID_REPORT_DISABLED = 32813,
    ID_REPORT_FONT = 32814,
    ID_REPORT_SELECT_ALL = 32818,
    ID_REPORT_ZOOM_IN = 32952,
    ID_REPORT_ZOOM_OUT = 32953,
    ID_REPORT_COPY_REPORT = 34032,
    ID_REPORT_REFRESH = 34033,
    ID_REPORT_SAVE = 34034,
    ID_REPORT_PRINT_PREVIEW = 34035,
    ID_REPORT_OPTIONS = 34036,
};
// The container view's timers: 1 restarts the report in use, 2 the pending report.
enum : UINT_PTR { REPORT_TIMER_RESTART = 1, REPORT_TIMER_PENDING = 2 };

// What the worker thread of one run works on.
class CCreateReportParms {
public:
    boost::shared_ptr<CActionProgress> m_progress;
    // S_OK until the action returns; written by the worker before it finishes the progress.
    volatile HRESULT m_result = S_OK;
    std::function<long(INTERNAL_IFC::IWorkProgress*)> m_action;
};

UINT AFX_CDECL ReportThreadProc(LPVOID parameter);

class CReportsDoc : public CDocument {
    DECLARE_DYNCREATE(CReportsDoc)

public:
    CReportsDoc();
    ~CReportsDoc() override;

    // The host's interfaces, set by the control's factory; kept alive by the host while the control exists.
    IReportViewerApp* m_application;
    INTERNAL_IFC::ISearchSession* m_searchSession;
    // The report most recently started (one of the report list's), the report a restart waits with, and the
    // user's stop, which blocks new runs until a refresh; read and written by the control as well.
    IReport* m_reportInUse;
    IReport* m_pendingReport;
    bool m_stoppedByUser;

    // The run pipeline.
    HRESULT ChangeReport();
    HRESULT RestartReport(IReport* report);
    HRESULT StopReport(bool wait);
    HRESULT CreateReport(IReport* report);
    // S_FALSE for the id of an older run; S_OK and nothing done for a run already finished.
    HRESULT FinishReport(unsigned runId);
    IReportsContainer* GetContainerView();
    IReportsSelection* GetSelectionView();
    void GetItemSource(boost::shared_ptr<IFileListDocument>* source);
    // A run is alive from its start until its end was processed (or its thread has ended after a stop).
    bool IsRunning() const;
    const boost::shared_ptr<CActionProgress>& GetProgress() const { return m_progress; }
    unsigned GetLastFinishedRunId() const { return m_lastFinishedRunId; }
    IReportFormat* GetCurrentFormat() const { return m_currentFormat; }
    // What the last run's generation answered (E_PENDING before any run).
    HRESULT GetRunResult() const { return m_runParms ? HRESULT(m_runParms->m_result) : E_PENDING; }

    // The report list and the settings.
    std::vector<boost::shared_ptr<IReport>>* LoadReportList();
    LOGFONTW* GetContentsFont();
    void SetContentsFont(const LOGFONTW* font);
    int GetZoom();
    void SetZoom(int zoom);
    void ChangeZoom(int delta);

    // The output. Save, copy and print preview answer S_FALSE while a run is alive: the worker is still
    // writing the report stream.
    // The save dialog, then SaveReportToFile; S_FALSE when refused (no finished report) or cancelled.
    HRESULT SaveReport();
    // Writes the file beside the target first and puts it in the target's place only when it is complete,
    // so a failed save leaves the old file as it was.
    HRESULT SaveReportToFile(const CString& path);
    HRESULT CopyReportToClipboard();
    HRESULT ConvertReportToHtml(IStream** html);
    const CString& GetSavePath() const { return m_savePath; }
    void SetSavePath(const CString& path) { m_savePath = path; }
    IStream* GetReportStream() const { return m_reportStream; }

    // Command handlers (public so that the control and tests reach them as the routing would).
    afx_msg void OnFont();
    afx_msg void OnEditCopy();
    afx_msg void OnSelectAll();
    afx_msg void OnStop();
    afx_msg void OnRefresh();
    afx_msg void OnCopyReport();
    afx_msg void OnSaveReport();
    afx_msg void OnPrintPreview();
    afx_msg void OnReportOptions();
    afx_msg BOOL OnZoomCommand(UINT id);
    afx_msg BOOL OnFileCommand(UINT id);
    afx_msg void OnUpdateDisabled(CCmdUI* cmdUI);
    afx_msg void OnUpdateNeedsFinishedReport(CCmdUI* cmdUI);

protected:
    // The options dialog of the report in use, its style and format; IDOK stores the list and runs again.
    virtual INT_PTR RunReportOptionsDialog(IReport* report, IReportStyle* style, IReportFormat* format);
    // The save dialog; IDOK with the chosen path, -1 when the dialog itself failed.
    virtual INT_PTR RunSaveDialog(const CString& extension, const CString& proposed, const CString& filter,
                                  CString* chosen);
    virtual INT_PTR RunFontDialog(LOGFONTW* font, int* pointTenths);
    // The document's own manager (UI thread only); runs and conversions make theirs with Seekwell.
    virtual HRESULT MakeReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                   boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* mgr);
    // A new temporary file name and its stream; a failure names the step that failed.
    virtual HRESULT CreateTempStream(CString* path, IStream** stream, const wchar_t** failedStep);
    // The HTML conversion behind the progress dialog: S_FALSE when the user cancelled.
    virtual HRESULT RunConversion(const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action);

    DECLARE_MESSAGE_MAP()

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig();
    HRESULT CreateReportSteps(IReport* report);
    HRESULT FinishReportSteps(unsigned runId);
    boost::shared_ptr<IReport> SharedReport(IReport* report);
    void FollowFormatInSavePath(IReport* report);
    HRESULT ShowContainerMessage(const CString& text);
    void ReleaseStreams();
    HRESULT ConvertReportToHtmlSteps(IStream** html);
    void ApplyToTextView();
    // Leaves a thread that did not end to delete its own thread object once it has.
    void DetachReportThread();

    IReportFormat* m_currentFormat;
    std::vector<boost::shared_ptr<IReport>> m_reportList;
    CString m_tempReportPath;
    IStream* m_reportStream;
    IStream* m_htmlStream;
    LOGFONTW* m_contentsFont;
    boost::shared_ptr<INTERNAL_IFC::IReportsMgr> m_reportsMgr;
    CString m_savePath;
    boost::shared_ptr<CActionProgress> m_progress;
    boost::shared_ptr<CCreateReportParms> m_runParms;
    CWinThread* m_reportThread;
    unsigned m_lastFinishedRunId;
};
