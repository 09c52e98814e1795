#pragma once
// One loaded page of a Folio document: renders it into a bitmap and resolves and draws its highlights.
#include <windows.h>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include "FolioHighlight.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdfview.h"

namespace Folio {

class FolioDocument;

// A page's text loaded on a worker thread from a document of the worker's own, so that it needs neither the
// library mutex nor the shown document while that renders; closes all three when destroyed.
struct CPageTextSource {
    CPageTextSource() = default;
    ~CPageTextSource();
    CPageTextSource(const CPageTextSource&) = delete;
    CPageTextSource& operator=(const CPageTextSource&) = delete;
    FPDF_DOCUMENT document = nullptr;
    FPDF_PAGE page = nullptr;
    FPDF_TEXTPAGE text = nullptr;
};

struct CViewRect {
    double left;
    double top;
    double right;
    double bottom;
};

// Maps a rectangle in PDF page space (relative to the page box's lower-left corner) into page view space of a
// page displayed at width x height after rotation quarter turns.
CViewRect PageRectToView(double x0, double y0, double x1, double y1, float width, float height, int rotation);

// Renders page at zoom into w x h top-down 32-bit pixels, white first: the one way every whole page is drawn.
// Does not lock; the caller holds whatever guards page's document.
void RenderPagePixels(FPDF_PAGE page, void* pixels, int w, int h, double zoom);
// Only the rows [top, bottom) of the page (none when that is empty): the other pixels are left as they are.
void RenderPagePixelRows(FPDF_PAGE page, void* pixels, int w, int h, double zoom, int top, int bottom);

// Reading order: rounded top first, then rounded left.
extern const std::function<bool(const std::shared_ptr<CHighlightRect>&, const std::shared_ptr<CHighlightRect>&)>
    CompareHighlightPosition;

class FolioDocumentPage {
public:
    // Loads the page; with the library mutex held by the caller. A page that failed keeps a null handle.
    FolioDocumentPage(int index, FolioDocument* document);
    // With the library mutex held by the caller.
    ~FolioDocumentPage();
    FolioDocumentPage(const FolioDocumentPage&) = delete;
    FolioDocumentPage& operator=(const FolioDocumentPage&) = delete;

    // The whole page at zoom as a top-down 32-bit DIB section on dc, or null. Takes the library mutex. A spare
    // section of exactly that size (may be null) is drawn into and returned instead of a new one; the caller
    // deletes a spare that does not fit. Spares are the caller's own top-down sections: GDI's description of
    // one does not always say which way up it is.
    HBITMAP RenderToBitmap(HDC dc, double zoom, HBITMAP spare = nullptr);
    // The size of RenderToBitmap's bitmap at zoom, for this page or for a page of width x height points.
    SIZE BitmapSize(double zoom) const { return BitmapSize(m_width, m_height, zoom); }
    static SIZE BitmapSize(double width, double height, double zoom)
    {
        return SIZE{static_cast<int>(width * zoom), static_cast<int>(height * zoom)};
    }
    // Kind 3 the primary list, 4 the secondary list, any other the merged list; the caller holds the mutex.
    HighlightList& GetHighlightList(int kind);
    void ResolveHighlight(const std::shared_ptr<CHighlightRect>& raw, HighlightList& out);
    // Starts loading the page's text from the file at utf8Path on a worker, unless it is loaded or loading.
    void StartTextLoad(const std::string& utf8Path);
    // True while a text load started by StartTextLoad has not been taken.
    bool IsTextLoading() const { return m_textLoad.valid(); }
    // Takes this page's text loaded from a copy of its file elsewhere, unless its own is loaded or loading.
    void AdoptTextSource(std::unique_ptr<CPageTextSource> source);
    // The page has highlights still to be placed from its text.
    bool WantsText() const { return !m_rawPrimary.empty() || !m_rawSecondary.empty(); }
    // True when a highlight of the merged list meets the visible part (page view space). Takes the library mutex.
    bool HasHighlightsIn(const CViewRect& visible);
    // dc holds the part visible (page view space) of the page at zoom, at its origin, or in area when one is
    // given (nothing is drawn outside it). Takes the library mutex.
    void DrawHighlights(HDC dc, const CViewRect& visible, double zoom, const RECT* area = nullptr);

    FPDF_PAGE m_page = nullptr;
    FPDF_TEXTPAGE m_textPage = nullptr;
    FPDF_DOCUMENT m_pdf = nullptr;
    FolioDocument* m_document = nullptr;
    int m_index = -1;
    int m_rotation = -1;
    float m_width = 0;
    float m_height = 0;
    HighlightList m_primary;
    HighlightList m_secondary;
    HighlightList m_merged;
    HighlightList m_rawPrimary;
    HighlightList m_rawSecondary;

private:
    // The text page for the resolution under way: the worker's when one was started, else loaded here.
    FPDF_TEXTPAGE TextPage();
    void CloseTextPage();

    std::future<std::unique_ptr<CPageTextSource>> m_textLoad;
    std::unique_ptr<CPageTextSource> m_textSource;
};

} // namespace Folio
