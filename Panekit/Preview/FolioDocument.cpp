/*
 * Opens a PDF through the engine, keeps its page sizes and hands out cached page objects with
 * their highlights attached. Open must succeed before GetDocumentPage gives anything but an empty
 * pointer. Opening, page loading and closing hold the library mutex, which is not recursive, so a
 * caller must not hold it already. PageSize and LoadPageHighlights take no lock and count on the
 * caller for it.
 */
#include "FolioDocument.h"
#include <cmath>
#include "FolioDocumentPage.h"
#include "FolioLibrary.h"

namespace Folio {

FolioDocument::FolioDocument(const wchar_t* path, IHighlightDocument* provider)
    : m_path(path ? path : L""),
      m_provider(provider)
{
    InitReaderLibrary();
}

FolioDocument::~FolioDocument()
{
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    // Dropping a page whose last reference is the cache closes its engine handle, so the cache is
    // emptied before the document those handles belong to.
    m_pages.clear();
    m_pageSizes.clear();
    if (m_document)
        FPDF_CloseDocument(m_document);
    m_document = nullptr;
}

bool FolioDocument::Open(unsigned* error)
{
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    if (m_document)
        return true;
    if (error)
        *error = 0;
    if (m_path.empty())
        return false;
    const std::string utf8 = Utf8Path(m_path);
    FPDF_DOCUMENT document = FPDF_LoadDocument(utf8.c_str(), "");
    if (!document) {
        // The engine keeps just its latest error, so it is read before another engine call can
        // replace it.
        if (error)
            *error = static_cast<unsigned>(FPDF_GetLastError());
        return false;
    }
    m_document = document;
    m_utf8Path = utf8;
    m_pageCount = FPDF_GetPageCount(document);
    // A negative count would turn into a huge size_t in the reserve and assign calls below.
    if (m_pageCount < 0)
        m_pageCount = 0;
    m_pageSizes.clear();
    m_pageSizes.reserve(static_cast<size_t>(m_pageCount));
    for (int i = 0; i < m_pageCount; ++i)
        m_pageSizes.push_back(PageSize(document, i));
    m_primaryFetched.assign(static_cast<size_t>(m_pageCount), false);
    m_secondaryFetched.assign(static_cast<size_t>(m_pageCount), false);
    return true;
}

std::pair<float, float> FolioDocument::PageSize(FPDF_DOCUMENT document, int index)
{
    FS_SIZEF size = {};
    // Rounds up to whole points: 595.28 by 841.89 becomes 596 by 842.
    if (FPDF_GetPageSizeByIndexF(document, index, &size))
        return {std::ceil(size.width), std::ceil(size.height)};
    return {612.0f, 792.0f};
}

std::string FolioDocument::Utf8Path(const std::wstring& path)
{
    std::string utf8;
    // The size includes the terminating null, so 1 means an empty path and 0 a failed conversion;
    // both give an empty string. For "ab" it is 3, trimmed to 2 at the end.
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
        utf8.resize(static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &utf8[0], size, nullptr, nullptr);
        utf8.resize(static_cast<size_t>(size - 1));
    }
    return utf8;
}

std::shared_ptr<FolioDocumentPage> FolioDocument::GetDocumentPage(int index, bool textOnWorker)
{
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    if (!m_document)
        return std::shared_ptr<FolioDocumentPage>();
    std::shared_ptr<FolioDocumentPage> page;
    auto found = m_pages.find(index);
    if (found != m_pages.end()) {
        page = found->second;
    } else {
        // An index outside the document never reaches the engine or the size and flag vectors.
        if (index < 0 || index >= m_pageCount)
            return page;
        page = std::make_shared<FolioDocumentPage>(index, this);
        // A page that failed to load is not cached, so the next request tries it again.
        if (!page->m_page)
            return std::shared_ptr<FolioDocumentPage>();
        m_pages.emplace(index, page);
    }
    LoadPageHighlights(kHighlightPrimary, page);
    LoadPageHighlights(kHighlightSecondary, page);
    // The page's text is wanted as soon as it is drawn with highlights; a worker loads it while the page
    // renders. Two at most run, so that scrolling through many pages does not open the file many times over.
    if (textOnWorker && page->WantsText() && !page->IsTextLoading()) {
        int loading = 0;
        for (const auto& entry : m_pages)
            loading += entry.second->IsTextLoading() ? 1 : 0;
        // With two loads running, this page starts none; a later request may, or TextPage loads
        // the text itself.
        if (loading < 2)
            page->StartTextLoad(m_utf8Path);
    }
    return page;
}

void FolioDocument::LoadPageHighlights(int kind, const std::shared_ptr<FolioDocumentPage>& page)
{
    std::vector<bool>& fetched = kind == kHighlightPrimary ? m_primaryFetched : m_secondaryFetched;
    const size_t at = static_cast<size_t>(page->m_index);
    if (at >= fetched.size() || fetched[at])
        return;
    HighlightList raw;
    // The provider is called with the library mutex held, so it must not call back into a method
    // that takes it.
    if (m_provider)
        m_provider->GetHighlights(page->m_index, kind, &raw);
    if (kind == kHighlightPrimary) {
        page->m_rawPrimary = std::move(raw);
        page->m_primary.clear();
    } else {
        page->m_rawSecondary = std::move(raw);
        page->m_secondary.clear();
    }
    // The merged list was built from the lists just replaced; emptying it makes GetHighlightList
    // build it anew.
    page->m_merged.clear();
    // Set even when the provider gave nothing, so an empty page is not asked about again. Clearing
    // the flag makes the next GetDocumentPage fetch afresh.
    fetched[at] = true;
}

} // namespace Folio
