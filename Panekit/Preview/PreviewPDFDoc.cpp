#include "PreviewPDFDoc.h"
#include <BCGCBProInc.h>
#include <algorithm>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "FileViewerSearchMgr.h"
#include "FolioDocument.h"
#include "FolioDocumentPane.h"
#include "FolioLibrary.h"
#include "Linecraft.h"
#include "PreviewPDFController.h"
#include "PreviewPDFHits.h"
#include "PreviewPDFView.h"
#include "ProgressHelper.h"
#include "Seekwell.h"
#include "VNCritSecLock.h"
#include "ViewerCommands.h"
#include "ViewerMessages.h"

IMPLEMENT_DYNCREATE(CPreviewPDFDoc, CDocument)

namespace {
const HRESULT E_NULL_OUT = static_cast<HRESULT>(0x80040602);
volatile LONG g_liveDocuments = 0;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// The PDF's text as the search read it: the text the meta data's offsets count in.
class CPdfSearchItem : public IFileViewerItem {
public:
    CPdfSearchItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path,
                   const CString& text)
        : m_item(item),
          m_path(path),
          m_text(text)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() override { return m_item; }
    CString GetPath() override { return m_path; }
    CString GetText() override { return m_text; }
    int GetLineCount() override
    {
        int lines = 1;
        for (int i = 0; i < m_text.GetLength(); ++i)
            lines += m_text[i] == L'\n';
        return lines;
    }
    bool IsNotice() override { return false; }

private:
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    CString m_path;
    CString m_text;
};

// The engine's open failure as the host view's fallback reads it.
HRESULT OpenFailure(unsigned error)
{
    switch (error) {
    case 2: // file
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case 4: // password
        return HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD);
    case 0:
        return E_INVALIDARG;
    default: // format, security, page or unknown
        return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CPreviewPDFDoc, CDocument)
    ON_COMMAND(ID_VIEWER_NEXT_HIT, OnNextHit)
    ON_COMMAND(ID_VIEWER_PREVIOUS_HIT, OnPreviousHit)
    ON_COMMAND_EX(ID_VIEWER_ZOOM_IN, OnZoom)
    ON_COMMAND_EX(ID_VIEWER_ZOOM_OUT, OnZoom)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_IN, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_OUT, OnUpdateZoom)
END_MESSAGE_MAP()

long CPreviewPDFDoc::LiveCount()
{
    return g_liveDocuments;
}

CPreviewPDFDoc::CPreviewPDFDoc()
{
    InterlockedIncrement(&g_liveDocuments);
    // The controller owns the document: its views going does not delete it.
    m_bAutoDelete = FALSE;
    m_searchMgr = boost::make_shared<CFileViewerSearchMgr>(static_cast<INTERNAL_IFC::IFileViewerDoc*>(this));
}

CPreviewPDFDoc::~CPreviewPDFDoc()
{
    m_searchMgr->CancelAll(true);
    m_searchMgr.reset();
    m_searchItem.reset();
    m_searchHits.reset();
    m_hitSource.reset();
    m_resultItem.reset();
    m_pdf.reset();
    delete m_hitPositions;
    m_hitPositions = nullptr;
    InterlockedDecrement(&g_liveDocuments);
}

CPreviewPDFView* CPreviewPDFDoc::GetPDFView() const
{
    return m_controller ? m_controller->GetPDFView() : nullptr;
}

Folio::FolioDocumentPane* CPreviewPDFDoc::GetPane() const
{
    CPreviewPDFView* view = GetPDFView();
    return view ? view->GetPane() : nullptr;
}

void CPreviewPDFDoc::DropHitLines()
{
    m_primaryHitLines.reset();
    m_secondaryHitLines.reset();
    m_mergedHitLines.reset();
}

HRESULT CPreviewPDFDoc::OpenPdfDocument(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                                        const CString& path, const boost::shared_ptr<ITextLineList>& hitSource)
{
    HRESULT hr = S_OK;
    try {
        LoadLineColors();
        DropHitLines();
        m_searchHits.reset();
        delete m_hitPositions;
        m_hitPositions = nullptr;
        auto pdf = std::make_shared<Folio::FolioDocument>(static_cast<LPCWSTR>(path), this);
        // The pane's worker opens its own copy of the file for the first page while this one opens, and draws
        // the page an item shown again was left at.
        if (CPreviewPDFView* view = GetPDFView())
            if (Folio::FolioDocumentPane* pane = view->GetPane())
                pane->OpenAhead(Folio::FolioDocument::Utf8Path(pdf->m_path), view->SavedViewState(item).get());
        unsigned error = 0;
        if (!pdf->Open(&error)) {
            // Nothing of the previous file stays: the views drop its pages and the host shows this item
            // through another controller.
            m_pdf.reset();
            m_resultItem.reset();
            m_hitSource.reset();
            m_searchItem.reset();
            m_path.Empty();
            if (CPreviewPDFView* view = GetPDFView())
                view->DestroyDocumentPane();
            if (m_controller)
                if (CWnd* strip = m_controller->GetLocationView())
                    strip->SendMessage(WM_APP_SETTINGS_CHANGED, 0, 0);
            return OpenFailure(error);
        }
        m_pdf = pdf;
        m_resultItem = item;
        m_path = path;
        m_searchItem.reset();
        // Before the hits are read: an item shown again goes back to its place, and its page is drawn meanwhile.
        if (CPreviewPDFView* view = GetPDFView())
            view->PlaceNextDocument();
        SetResultItem(hitSource);
        RerunLastSearch();
        NotifyViews(0);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    // Drawing held for a placement that a failure on the way left unfinished comes back.
    if (CPreviewPDFView* view = GetPDFView())
        view->EndPlacement();
    return hr;
}

void CPreviewPDFDoc::LoadLineColors()
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    GetConfigDataMgr(&config);
    if (!config)
        return;
    const int d1 = config->GetInt(L"TextTab Settings", L"OriginalLineColor", 0);
    const int d2 = config->GetInt(L"TextTab Settings", L"SecondaryLineColor", 0);
    m_originalLineColor = static_cast<COLORREF>(config->GetInt(L"PreviewTabSettings", L"OriginalLineColor", d1));
    m_secondaryLineColor = static_cast<COLORREF>(config->GetInt(L"PreviewTabSettings", L"SecondaryLineColor", d2));
}

void CPreviewPDFDoc::SetResultItem(const boost::shared_ptr<ITextLineList>& hitSource)
{
    if (hitSource == m_hitSource && m_hitPositions)
        return;
    delete m_hitPositions;
    m_hitPositions = nullptr;
    if (hitSource) {
        m_hitPositions = new CPreviewPDFHits();
        static_cast<void>(m_hitPositions->LoadMetaData(hitSource));
    }
    m_hitSource = hitSource;
}

void CPreviewPDFDoc::RerunLastSearch()
{
    static_cast<void>(m_searchMgr->RepeatLastSearch());
    ApplySearchResult(m_searchMgr->GetCurrentSearchId());
}

boost::shared_ptr<ITextLineList> CPreviewPDFDoc::GetHitList(int kind)
{
    if (!m_resultItem)
        return boost::shared_ptr<ITextLineList>();
    if (kind == Folio::kHighlightPrimary)
        return m_hitSource;
    if (kind == Folio::kHighlightSecondary)
        return m_searchHits;
    return boost::shared_ptr<ITextLineList>();
}

int CPreviewPDFDoc::GetShownHitKind()
{
    if (m_primaryShown && m_secondaryShown)
        return Folio::kHighlightBoth;
    if (m_primaryShown)
        return Folio::kHighlightPrimary;
    if (m_secondaryShown)
        return Folio::kHighlightSecondary;
    return 0;
}

long CPreviewPDFDoc::GetHighlights(int page, int kind, Folio::HighlightList* out)
{
    if (!out)
        return E_NULL_OUT;
    if ((kind == Folio::kHighlightPrimary && !m_primaryShown) ||
        (kind == Folio::kHighlightSecondary && !m_secondaryShown))
        return S_FALSE;
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<ITextLineList> list = GetHitList(kind);
        if (!m_hitPositions || !list)
            return S_FALSE;
        const COLORREF color = kind == Folio::kHighlightSecondary ? m_secondaryLineColor : m_originalLineColor;
        PreviewPDFHitPositions hits;
        CProgressHelper progress;
        hr = m_hitPositions->GetHitPositions(page, color, list, hits, &progress);
        ThrowIfFailed(hr, L"Getting hit positions for pdf", __LINE__);
        for (const auto& hit : hits) {
            for (const auto& part : hit->m_parts) {
                // A rectangle text that is not four pieces leaves the rectangle empty.
                double rect[4] = {0, 0, 0, 0};
                if (part->m_segment)
                    static_cast<void>(ParseFragmentRect(*part->m_segment, rect));
                out->push_back(
                    std::make_shared<Folio::CHighlightRect>(static_cast<uint32_t>(page), rect[0], rect[1], rect[2],
                                                            rect[3], std::wstring(static_cast<LPCWSTR>(part->m_text)),
                                                            static_cast<uint32_t>(part->m_offset), hit->m_color));
            }
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

boost::shared_ptr<std::vector<int>> CPreviewPDFDoc::BuildHitLines(int kind, boost::shared_ptr<std::vector<int>>& cache)
{
    if (cache)
        return cache;
    boost::shared_ptr<ITextLineList> list = GetHitList(kind);
    auto result = boost::make_shared<std::vector<int>>();
    if (m_pdf && m_hitPositions && list) {
        const int pages = m_pdf->m_pageCount;
        const COLORREF color = kind == Folio::kHighlightSecondary ? m_secondaryLineColor : m_originalLineColor;
        CProgressHelper progress;
        // Each page is placed with the lines that begin on it: walking every line for every page made the hit
        // lines of a long PDF cost pages x lines.
        std::vector<boost::shared_ptr<ITextLineList>> perPage = LinesByPage(list, pages);
        for (int p = 0; p < pages; ++p) {
            const boost::shared_ptr<ITextLineList>& lines = perPage.empty() ? list : perPage[static_cast<size_t>(p)];
            if (!lines || AppendPageRowLines(p, lines, *result))
                continue;
            PreviewPDFHitPositions parts;
            if (FAILED(m_hitPositions->GetHitPositions(p, color, lines, parts, &progress)))
                continue;
            AppendPreviewPDFHitLines(p, PageHeight(p), parts, *result);
        }
        std::sort(result->begin(), result->end());
    }
    cache = result;
    return cache;
}

double CPreviewPDFDoc::PageHeight(int page) const
{
    return page >= 0 && static_cast<size_t>(page) < m_pdf->m_pageSizes.size()
               ? m_pdf->m_pageSizes[static_cast<size_t>(page)].second
               : 0;
}

bool CPreviewPDFDoc::AppendPageRowLines(int page, const boost::shared_ptr<ITextLineList>& lines, std::vector<int>& out)
{
    // Read straight from the page's block where it has the search's own form: parsing every page with hits as
    // XML was most of the cost.
    std::vector<std::pair<double, double>> rows;
    if (!m_hitPositions->GetHitRows(page, lines, rows))
        return false;
    for (const auto& row : rows)
        out.push_back(PreviewPDFHitLine(page, PageHeight(page), row.first, row.second));
    return true;
}

std::vector<boost::shared_ptr<ITextLineList>> CPreviewPDFDoc::LinesByPage(const boost::shared_ptr<ITextLineList>& list,
                                                                          int pages)
{
    std::vector<boost::shared_ptr<ITextLineList>> perPage;
    boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset> offsets;
    if (pages <= 0 || !m_hitPositions || FAILED(m_hitPositions->GetPageOffsets(offsets)) || !offsets)
        return perPage;
    std::vector<int64_t> starts;
    for (int p = 0; p < pages; ++p) {
        int64_t start = -1;
        offsets->GetPageStart(p + 1, &start);
        // A table without every page, or out of order, cannot tell the lines apart: every page gets them all.
        if (start < 0 || (!starts.empty() && start < starts.back()))
            return perPage;
        starts.push_back(start);
    }
    perPage.resize(static_cast<size_t>(pages));
    for (int i = 0; i < list->GetCount(); ++i) {
        ITextLineList::LinePtr line;
        if (FAILED(list->GetAt(&line, i)) || !line)
            continue;
        const int64_t position = line->GetFilePosition();
        const auto after = std::upper_bound(starts.begin(), starts.end(), position);
        const size_t page = after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin() - 1);
        if (!perPage[page])
            perPage[page] = LINECRAFT::CreateTextLineList();
        perPage[page]->Add(line);
    }
    return perPage;
}

int CPreviewPDFDoc::GetFirstHitLine(int kind)
{
    auto front = [](const boost::shared_ptr<std::vector<int>>& lines) {
        return lines && !lines->empty() ? lines->front() : 0;
    };
    if (kind == 2)
        return GetFirstHitLine(GetShownHitKind());
    if (kind == Folio::kHighlightBoth) {
        if (m_mergedHitLines)
            return front(m_mergedHitLines);
        const int primary = GetFirstHitLine(Folio::kHighlightPrimary);
        const int secondary = GetFirstHitLine(Folio::kHighlightSecondary);
        return primary && secondary ? std::min(primary, secondary) : std::max(primary, secondary);
    }
    if (kind != Folio::kHighlightPrimary && kind != Folio::kHighlightSecondary)
        return 0;
    boost::shared_ptr<std::vector<int>>& cache =
        kind == Folio::kHighlightPrimary ? m_primaryHitLines : m_secondaryHitLines;
    boost::shared_ptr<ITextLineList> list = GetHitList(kind);
    if (cache || !m_pdf || !m_hitPositions || !list)
        return front(BuildHitLines(kind, cache));
    const int pages = m_pdf->m_pageCount;
    const std::vector<boost::shared_ptr<ITextLineList>> perPage = LinesByPage(list, pages);
    if (perPage.empty())
        return front(BuildHitLines(kind, cache));
    // A page's lines all lie within the page's own 50, so the first page with any has the first.
    for (int p = 0; p < pages; ++p) {
        const boost::shared_ptr<ITextLineList>& lines = perPage[static_cast<size_t>(p)];
        if (!lines)
            continue;
        std::vector<int> found;
        if (!AppendPageRowLines(p, lines, found))
            return front(BuildHitLines(kind, cache));
        if (!found.empty())
            return *std::min_element(found.begin(), found.end());
    }
    return 0;
}

boost::shared_ptr<std::vector<int>> CPreviewPDFDoc::GetHitLines(int kind)
{
    switch (kind) {
    case Folio::kHighlightBoth:
        if (!m_mergedHitLines) {
            auto merged = boost::make_shared<std::vector<int>>();
            boost::shared_ptr<std::vector<int>> primary = BuildHitLines(Folio::kHighlightPrimary, m_primaryHitLines);
            boost::shared_ptr<std::vector<int>> secondary =
                BuildHitLines(Folio::kHighlightSecondary, m_secondaryHitLines);
            merged->insert(merged->end(), primary->begin(), primary->end());
            merged->insert(merged->end(), secondary->begin(), secondary->end());
            std::sort(merged->begin(), merged->end());
            m_mergedHitLines = merged;
        }
        return m_mergedHitLines;
    case 2:
        return GetHitLines(GetShownHitKind());
    case Folio::kHighlightPrimary:
        return BuildHitLines(Folio::kHighlightPrimary, m_primaryHitLines);
    case Folio::kHighlightSecondary:
        return BuildHitLines(Folio::kHighlightSecondary, m_secondaryHitLines);
    default:
        return boost::make_shared<std::vector<int>>();
    }
}

void CPreviewPDFDoc::SetSearchHitList(const boost::shared_ptr<ITextLineList>& hits)
{
    CVNCritSecLock lock(&m_lock);
    m_searchHits = hits;
    m_secondaryHitLines.reset();
    m_mergedHitLines.reset();
}

void CPreviewPDFDoc::RefreshHighlights(bool primary, bool secondary)
{
    if (m_controller && m_controller->HasSplitters() && GetPDFView() && m_hitPositions)
        m_hitPositions->ClearColorCache();
    HRESULT hr = S_OK;
    try {
        NotifyViews((primary ? 1 : 0) | (secondary ? 2 : 0));
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    static_cast<void>(hr);
}

void CPreviewPDFDoc::NotifyViews(WPARAM flags)
{
    // The PDF view first: it sends the page in view off to be drawn, which the other views need not wait for.
    std::vector<CView*> views;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* view = GetNextView(pos);
        if (dynamic_cast<CPreviewPDFView*>(view))
            views.insert(views.begin(), view);
        else
            views.push_back(view);
    }
    for (CView* view : views) {
        if (!view || !view->GetSafeHwnd())
            continue;
        // The PDF view's failure to make its pane comes back here as its exception, not through the window
        // procedure.
        if (auto* pdf = dynamic_cast<CPreviewPDFView*>(view))
            pdf->SettingsChanged(flags);
        else
            view->SendMessage(WM_APP_SETTINGS_CHANGED, flags, 0);
    }
}

COLORREF CPreviewPDFDoc::GetBackColor()
{
    return globalData.clrBarFace;
}

COLORREF CPreviewPDFDoc::GetTextColor()
{
    return globalData.clrWindowText;
}

int CPreviewPDFDoc::GetLineCount()
{
    return m_pdf ? m_pdf->m_pageCount * kPreviewPDFLinesPerPage : 0;
}

int64_t CPreviewPDFDoc::GetDocumentHeight()
{
    if (!m_controller || !GetPDFView())
        return -1;
    Folio::FolioDocumentPane* pane = GetPane();
    if (!pane)
        return 0;
    return static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(pane->m_documentHeight)) * pane->m_zoom);
}

void CPreviewPDFDoc::ScrollToEnd()
{
    Folio::FolioDocumentPane* pane = GetPane();
    if (pane && pane->m_scrollY < pane->m_maxY)
        pane->ScrollToY(pane->m_maxY);
}

void CPreviewPDFDoc::GetLineRect(int line, RECT* rect)
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (CPreviewPDFView* view = GetPDFView())
        view->GetLineRect(line, rect);
}

void CPreviewPDFDoc::GetVisibleRect(RECT* rect)
{
    Folio::FolioDocumentPane* pane = GetPane();
    if (!rect || !pane)
        return;
    const double z = pane->m_zoom;
    rect->left = static_cast<LONG>(z * pane->m_scrollX);
    rect->top = static_cast<LONG>(z * pane->m_scrollY);
    rect->right = static_cast<LONG>(z * pane->m_visibleWidth + z * pane->m_scrollX);
    rect->bottom = static_cast<LONG>(z * pane->m_visibleHeight + z * pane->m_scrollY);
}

void CPreviewPDFDoc::ScrollToY(int64_t y)
{
    if (Folio::FolioDocumentPane* pane = GetPane())
        pane->ScrollToY(static_cast<double>(y) / pane->m_zoom);
}

void CPreviewPDFDoc::GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* lines)
{
    boost::shared_ptr<std::vector<int>> built = BuildHitLines(Folio::kHighlightPrimary, m_primaryHitLines);
    if (lines)
        *lines = built;
}

void CPreviewPDFDoc::GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* lines)
{
    boost::shared_ptr<std::vector<int>> built = BuildHitLines(Folio::kHighlightSecondary, m_secondaryHitLines);
    if (lines)
        *lines = built;
}

int CPreviewPDFDoc::Zoom(int step)
{
    Folio::FolioDocumentPane* pane = GetPane();
    if (!pane)
        return 0;
    const double z = pane->m_zoom;
    const POINT anchor = {0, 0};
    if (step < 0 && z > pane->m_minZoom)
        pane->SetZoom(z / 1.25, anchor);
    else if (step > 0 && z < pane->m_maxZoom)
        pane->SetZoom(z * 1.25, anchor);
    return 1;
}

HRESULT CPreviewPDFDoc::LoadFileForSearch(boost::shared_ptr<IFileViewerItem>* item)
{
    if (item)
        item->reset();
    boost::shared_ptr<ITextLineList> hits;
    const HRESULT hr = m_host ? m_host->OpenItemFile(&hits) : E_FAIL;
    if (FAILED(hr))
        return hr;
    SetResultItem(hits);
    // The find bar searches the text the item's meta data places on the pages.
    if (!m_searchItem && m_pdf && !m_path.IsEmpty()) {
        CString text;
        if (SUCCEEDED(SEEKWELL::LoadPdfText(static_cast<LPCWSTR>(m_path), &text)))
            m_searchItem = boost::make_shared<CPdfSearchItem>(m_resultItem, m_path, text);
    }
    if (item)
        *item = m_searchItem;
    return hr;
}

void CPreviewPDFDoc::GetCurrentItem(boost::shared_ptr<IFileViewerItem>* item)
{
    *item = m_searchItem;
}

IFileListDocument* CPreviewPDFDoc::GetFileListDocument()
{
    return m_host ? m_host->GetFileListDocument() : nullptr;
}

IFileListContainer* CPreviewPDFDoc::GetFileListContainer()
{
    return m_host ? m_host->GetFileListContainer() : nullptr;
}

INTERNAL_IFC::IFileViewerSearchMgr* CPreviewPDFDoc::GetSearchMgr()
{
    return m_searchMgr.get();
}

void CPreviewPDFDoc::ApplySearchResult(int searchId)
{
    boost::shared_ptr<ITextLineList> hits;
    if (!INTERNAL_IFC::GetCurrentSearchHits(*m_searchMgr, searchId, &hits))
        return;
    SetSearchHitList(hits);
    Folio::FolioDocumentPane* pane = GetPane();
    if (pane && pane->m_document) {
        {
            std::lock_guard<std::mutex> hold(Folio::GetReaderResources().mutex);
            pane->m_document->m_secondaryFetched.assign(static_cast<size_t>(pane->m_document->m_pageCount), false);
        }
        if (pane->m_window)
            ::InvalidateRect(pane->m_window, nullptr, FALSE);
    }
}

void CPreviewPDFDoc::SetSecondaryLineColor(COLORREF color)
{
    if (color == m_secondaryLineColor)
        return;
    m_secondaryLineColor = color;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    GetConfigDataMgr(&config);
    if (config)
        config->SetInt(L"PreviewTabSettings", L"SecondaryLineColor", static_cast<int>(color));
    RefreshHighlights(false, true);
}

void CPreviewPDFDoc::SetOriginalLineColor(COLORREF color)
{
    if (color == m_originalLineColor)
        return;
    m_originalLineColor = color;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    GetConfigDataMgr(&config);
    if (config)
        config->SetInt(L"PreviewTabSettings", L"OriginalLineColor", static_cast<int>(color));
    RefreshHighlights(true, false);
}

void CPreviewPDFDoc::ShowPrimaryHits(bool show)
{
    m_primaryShown = show;
    RefreshHighlights(true, false);
}

void CPreviewPDFDoc::ShowSecondaryHits(bool show)
{
    m_secondaryShown = show;
    RefreshHighlights(false, true);
}

void CPreviewPDFDoc::GoToHit(bool activate)
{
    if (CPreviewPDFView* view = GetPDFView())
        static_cast<void>(view->GoToFirstHit(Folio::kHighlightSecondary, activate));
}

int CPreviewPDFDoc::GetPrimaryHitCount()
{
    boost::shared_ptr<std::vector<int>> lines;
    GetPrimaryHitLines(&lines);
    return lines ? static_cast<int>(lines->size()) : 0;
}

int CPreviewPDFDoc::GetSecondaryHitCount()
{
    boost::shared_ptr<std::vector<int>> lines;
    GetSecondaryHitLines(&lines);
    return lines ? static_cast<int>(lines->size()) : 0;
}

void CPreviewPDFDoc::ReloadItem(bool force)
{
    const boost::shared_ptr<ITextLineList> current = m_host ? m_host->GetHits() : boost::shared_ptr<ITextLineList>();
    if (force || current != m_hitSource)
        RefreshHighlights(true, true);
}

BOOL CPreviewPDFDoc::ExecuteCommand(UINT id)
{
    return CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

void CPreviewPDFDoc::GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr)
{
    IPreviewViewerApp* app = m_host ? m_host->GetViewerApp() : nullptr;
    *termMgr = app ? app->GetSearchTermMgr() : boost::shared_ptr<ISearchTermMgr>();
}

void CPreviewPDFDoc::GetSearchHistory(boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>* history)
{
    IPreviewViewerApp* app = m_host ? m_host->GetViewerApp() : nullptr;
    *history = app ? app->GetSearchHistory() : boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>();
}

void CPreviewPDFDoc::NotifyApp(int code)
{
    if (IPreviewViewerApp* app = m_host ? m_host->GetViewerApp() : nullptr)
        app->NotifyApp(code);
}

void CPreviewPDFDoc::GetConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config)
{
    *config = m_host ? m_host->GetConfigDataMgr() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}

void CPreviewPDFDoc::GoToAdjacentHit(bool forward)
{
    CPreviewPDFView* view = GetPDFView();
    if (!view)
        return;
    view->GoToAdjacentHit(GetShownHitKind(), forward);
    if (CFrameWnd* frame = view->GetParentFrame())
        frame->SetActiveView(view, TRUE);
}

void CPreviewPDFDoc::OnNextHit()
{
    GoToAdjacentHit(true);
}

void CPreviewPDFDoc::OnPreviousHit()
{
    GoToAdjacentHit(false);
}

BOOL CPreviewPDFDoc::OnZoom(UINT id)
{
    Zoom(id == ID_VIEWER_ZOOM_IN ? 1 : -1);
    return TRUE;
}

void CPreviewPDFDoc::OnUpdateZoom(CCmdUI* cmdUI)
{
    Folio::FolioDocumentPane* pane = GetPane();
    const bool in = cmdUI->m_nID == ID_VIEWER_ZOOM_IN;
    cmdUI->Enable(pane && (in ? pane->m_zoom < pane->m_maxZoom : pane->m_zoom > pane->m_minZoom));
}
