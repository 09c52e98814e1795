#pragma once
// The host's answers to the contents view, the summary, the preview and the reports, over its document and
// its search session: the shown results, the current search's statistics and state, the search terms and
// the configuration.
#include <windows.h>
#include <atomic>
#include "ContentView.h"
#include "HostDocument.h"
#include "PreviewViewerApp.h"
#include "ReportViewerApp.h"
#include "SearchSession.h"

namespace HOST {

class CContentsDocument : public IContentViewDocument, public ISearchStatsDocument {
public:
    CContentsDocument(const boost::shared_ptr<CHostDocument>& document, CSearchSession* session);

    void SetActive(bool active) { m_active = active; }
    void SetExpanded(bool expanded);
    void SetSummarySuppressed(bool suppressed) { m_summarySuppressed = suppressed; }
    int GetLastNotice() const { return m_lastNotice; }

    // IContentViewDocument
    int GetChangeCount() override;
    bool IsLineView() override { return false; }
    bool GetWordWrap() override { return m_wordWrap; }
    void SetWordWrap(bool wrap) override;
    // The view's own defaults stand: the host has no display options of its own.
    void GetViewOptions(CContentsViewOptions*) override {}
    // The font zoom of "Window Settings" / "ContentsFontZoom".
    void Zoom(int step) override;
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_document->GetResultList(); }
    bool IsSearchRunning() override { return m_document->IsSearchRunning(); }
    bool IsResultListReady() override { return m_document->GetResultList() != nullptr; }
    bool IsExpanded() override { return m_expanded; }
    bool IsActive() override { return m_active; }
    // With no result shown, the view shows what the current search came to.
    bool HasMessage() override;
    CString GetMessageTitle() override;
    CString GetMessageDetails() override;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_document->GetConfig(); }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    void Notify(int code) override { m_lastNotice = code; }

    // ISearchStatsDocument: the current search's statistics
    void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) override;
    void* GetStatisticsContext() override;
    // Once the current search has ended.
    bool IsSummaryAvailable() override;
    bool IsSummarySuppressed() override { return m_summarySuppressed; }

private:
    boost::shared_ptr<CHostDocument> m_document;
    CSearchSession* m_session;
    std::atomic<int> m_ownChanges{0};
    bool m_wordWrap = false, m_expanded = false, m_active = true, m_summarySuppressed = false;
    int m_lastNotice = 0;
};

// The host application as the preview and the reports reach it.
class CPaneApp : public IPreviewViewerApp, public IReportViewerApp {
public:
    explicit CPaneApp(const boost::shared_ptr<CHostDocument>& document, IPreviewColorTarget* colorTarget = nullptr)
        : m_document(document),
          m_colorTarget(colorTarget)
    {
    }
    void SetWordWrap(bool wrap) { m_wordWrap = wrap; }
    int GetLastNotice() const { return m_lastNotice; }

    // IPreviewViewerApp
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    // The host keeps no find history for the preview.
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return nullptr; }
    void NotifyApp(int code) override { m_lastNotice = code; }
    IPreviewColorTarget* GetColorTarget() override { return m_colorTarget; }

    // IReportViewerApp
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_document->GetConfig(); }
    void GetItemSource(boost::shared_ptr<IFileListDocument>* source) override;
    bool GetWordWrap() override { return m_wordWrap; }

private:
    boost::shared_ptr<CHostDocument> m_document;
    IPreviewColorTarget* m_colorTarget;
    bool m_wordWrap = false;
    int m_lastNotice = 0;
};

} // namespace HOST
