#pragma once
// The document of the HTML page preview: writes the master page (one frame per page) and the placeholder page
// into the page source's folder, answers the view's questions about pages, and extracts requested pages on one
// background task, newest request first, telling the view by WM_APP_PREVIEW_PAGE_READY.
// Nothing in the library gives it a page source yet: its open step answers S_FALSE, so the host view never
// keeps the HTML page controller.
#include <afxwin.h>
#include <atomic>
#include <concrt.h>
#include <list>
#include <string>
#include <boost/shared_ptr.hpp>
#include "ExternalHTMLDoc.h"
#include "VNCriticalSection.h"
#include "WorkProgress.h"

// One page request: its zero-based page and its hits as XML (empty when it has none).
class CPageRequest {
public:
    CPageRequest(int page, const CString& hits) : page(page), hits(hits) {}
    int page;
    CString hits;
};

class CPreviewHTMLDoc : public CDocument, public INTERNAL_IFC::IRunningStatus {
public:
    // RequestPage: the page is queued for extraction.
    static constexpr HRESULT S_PAGE_QUEUED = 0x00042101;
    static constexpr HRESULT E_NO_STRUCTURE = static_cast<HRESULT>(0x80040602);

    CPreviewHTMLDoc();
    ~CPreviewHTMLDoc() override;

    HRESULT LoadDocument();
    HRESULT RequestPage(int page);
    HRESULT GetPageInfo(int page, CString* id, CString* uri);
    int GetPageCount();
    int GetPageFromUri(const CString& uri);
    CString GetPageId(int page);
    HRESULT CreateMasterHtml(CString* uri, CWnd* notifyWindow);
    HRESULT WritePlaceholderHtml(const std::wstring& folder);
    HRESULT StartExtraction();
    HRESULT StopExtraction();
    void ClearSource();
    void NextRequest(boost::shared_ptr<CPageRequest>& request,
                     boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc>& externalDocument);
    static void __cdecl ExtractionTask(void* document);
    bool IsCancelled() override { return m_stop.load(); }

    // The page source, as an open step gives it (none does yet).
    void SetExternalDocument(const boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc>& externalDocument);
    // The lock that guards the page source; the view takes it around its own calls of the source.
    CVNCriticalSection& GetLock() { return m_lock; }
    boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> GetExternalDocument();

    // The folder, trimmed, with one backslash before the name (none when the folder is empty).
    static std::wstring CombinePath(const std::wstring& folder, const std::wstring& name);

protected:
    afx_msg void OnIgnoredCommand() {}
    DECLARE_MESSAGE_MAP()

private:
    void RunExtraction();
    static HRESULT WriteFile(const std::wstring& path, const std::string& text, const wchar_t* openStep,
                             const wchar_t* writeStep);

    std::atomic<bool> m_stop{false};
    boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> m_external;
    CWnd* m_notify = nullptr;
    Concurrency::event m_running;
    Concurrency::event m_finished;
    Concurrency::event m_wake;
    CVNCriticalSection m_lock;
    std::list<boost::shared_ptr<CPageRequest>> m_queue;
};
