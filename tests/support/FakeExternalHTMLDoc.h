#pragma once
// An external HTML page document for tests of the HTML page preview: a number of pages, each made on its
// first request (as a real document extracts a page file), with the ids and addresses the preview expects.
#include <set>
#include <string>
#include "ExternalHTMLDoc.h"

class CFakeExternalHTMLDoc : public INTERNAL_IFC::IExternalHTMLDoc {
public:
    explicit CFakeExternalHTMLDoc(int pages, const std::wstring& folder = L"C:\\pages\\")
        : m_pages(pages),
          m_folder(folder)
    {
    }

    // The page the next ExtractPage makes (the request's own fields belong to the preview).
    int nextPage = 0;
    int extractions = 0;
    bool failExtraction = false;

    HRESULT Open(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const std::wstring&) override { return S_OK; }
    HRESULT ExtractPage(const boost::shared_ptr<CPageRequest>&, INTERNAL_IFC::IWorkProgress* progress) override
    {
        ++extractions;
        if (progress && progress->IsCancelled())
            return E_ABORT;
        if (failExtraction || nextPage < 0 || nextPage >= m_pages)
            return E_FAIL;
        m_ready.insert(nextPage);
        return S_OK;
    }
    HRESULT GetPageFromUri(const std::wstring& uri, int* page) override
    {
        for (int i = 0; i < m_pages; ++i)
            if (uri == Uri(i))
                return *page = i, S_OK;
        return S_FALSE;
    }
    HRESULT GetPageFromId(const std::wstring& id, int* page) override
    {
        for (int i = 0; i < m_pages; ++i)
            if (id == Id(i))
                return *page = i, S_OK;
        return S_FALSE;
    }
    HRESULT GetPageId(int page, std::wstring* id) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        *id = Id(page);
        return S_OK;
    }
    HRESULT GetPageUri(int page, std::wstring* uri) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        *uri = Uri(page);
        return S_OK;
    }
    HRESULT GetPageCount(int* count) override
    {
        *count = m_pages;
        return S_OK;
    }
    HRESULT CheckPage(int page) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        return m_ready.count(page) ? PAGE_READY : PAGE_NEEDS_EXTRACT;
    }

private:
    static std::wstring Id(int page) { return L"page" + std::to_wstring(page) + L"_content"; }
    std::wstring Uri(int page) const { return L"file:///" + m_folder + L"page" + std::to_wstring(page) + L".html"; }

    const int m_pages;
    const std::wstring m_folder;
    std::set<int> m_ready;
};
