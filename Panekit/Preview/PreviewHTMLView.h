#pragma once
// The browser view of the HTML page preview: loads the master page (one frame per page, each on the
// placeholder first), requests the pages that lie on its vertical centre line and the one below, puts each
// ready page's file into its frame with a one-line script statement, sizes each frame to its page, shows
// itself once the first page has loaded and then asks the host view to size it.
#include <atomic>
#include <vector>
#include <mshtml.h>
#include "BaseHtmlView.h"

class CPreviewHTMLController;
class CPreviewHTMLDoc;

class CPreviewHTMLView : public CBaseHtmlView {
    DECLARE_DYNCREATE(CPreviewHTMLView)
public:
    CPreviewHTMLView();
    ~CPreviewHTMLView() override;

    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    void OnDocumentComplete(LPCTSTR url) override;
    void OnDocumentScroll() override;

    HRESULT InitMaster();
    HRESULT GetVisiblePages(std::vector<int>* pages);
    void RequestVisiblePages();
    void SetPageSource(int page);
    void SizePageFrame(int page);
    HRESULT GetPageScrollRect(int page, IHTMLDocument2* master, RECT* rect);
    HRESULT GetPageFrame(int page, IHTMLDocument2* master, IHTMLWindow2** frame);
    HRESULT GetElementByTagName(const CString& tag, IHTMLDocument3* document, IHTMLElement2** element);
    CPreviewHTMLDoc* GetDocument() const;

    bool IsPageLoaded() const { return m_loaded.load(); }
    void SetOwner(CPreviewHTMLController* owner) { m_owner = owner; }
    // The content flags of the base view, cleared before a new master page.
    void ClearContentFlags()
    {
        m_documentReady = false;
        m_loadedFromStream = false;
    }

    // The text of a single-quoted script string that holds value.
    static CString QuoteScriptString(const CString& value);

protected:
    afx_msg LRESULT OnPageReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPostInit(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPreviewShow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_masterReady{false};
    std::vector<bool> m_pagesSet;
    CPreviewHTMLController* m_owner = nullptr;
};
