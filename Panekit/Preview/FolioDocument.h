#pragma once
// A PDF file opened through the engine: its page sizes, its page cache and the highlights fetched per page.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include "FolioHighlight.h"
#include "fpdfview.h"

namespace Folio {

class FolioDocumentPage;

class FolioDocument {
public:
    // path may be null; provider is never null and outlives the document. Nothing is opened here.
    FolioDocument(const wchar_t* path, IHighlightDocument* provider);
    ~FolioDocument();
    FolioDocument(const FolioDocument&) = delete;
    FolioDocument& operator=(const FolioDocument&) = delete;

    // True when open; error gets 0 for an empty path, the engine's error code for a file it cannot load.
    // A second call on an open document returns true at once and leaves error untouched.
    bool Open(unsigned* error);
    // The path as the engine is given it.
    static std::string Utf8Path(const std::wstring& path);
    // A page's size in points as the layout takes it (whole points; letter size when the engine has none).
    static std::pair<float, float> PageSize(FPDF_DOCUMENT document, int index);
    // Empty when the document is not open or the page cannot be loaded (not cached then). A page with
    // highlights has its text loaded on a worker meanwhile unless textOnWorker is false (loaded when wanted).
    std::shared_ptr<FolioDocumentPage> GetDocumentPage(int index, bool textOnWorker = true);
    // Fetches a page's raw highlights of kind 3 or 4 once; runs with the library mutex held.
    void LoadPageHighlights(int kind, const std::shared_ptr<FolioDocumentPage>& page);

    std::wstring m_path;
    std::string m_utf8Path; // as the engine opened it
    std::unordered_map<int, std::shared_ptr<FolioDocumentPage>> m_pages;
    FPDF_DOCUMENT m_document = nullptr;
    std::vector<std::pair<float, float>> m_pageSizes;
    int m_pageCount = 0;
    std::shared_ptr<CHighlightRect> m_currentHighlight;
    IHighlightDocument* m_provider;
    std::vector<bool> m_secondaryFetched;
    std::vector<bool> m_primaryFetched;
};

} // namespace Folio
