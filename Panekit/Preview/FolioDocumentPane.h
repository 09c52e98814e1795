#pragma once
// The child window that shows a Folio document's pages stacked from top to bottom, with scroll bars, wheel
// scrolling, zoom about the pointer, the document's highlights, and a cache of whole-page bitmaps.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "FolioHighlight.h"
#include "FolioLibrary.h"

namespace Folio {

class FolioDocument;

// Whole pages rendered at the zoom current when each was made, within a byte budget, least recently used
// dropped first. A bitmap counts width x height x 4 bytes.
class PageBitmapCache {
public:
    explicit PageBitmapCache(uint64_t budget) : m_budget(budget) {}
    ~PageBitmapCache() { Clear(); }
    PageBitmapCache(const PageBitmapCache&) = delete;
    PageBitmapCache& operator=(const PageBitmapCache&) = delete;

    HBITMAP Get(int index);
    void Add(int index, HBITMAP bitmap);
    void Trim();
    void Clear();
    // Drops every page, keeping the last one drawn as the spare: the next document's first page mostly has
    // its size, and a bitmap drawn into again costs less than a new one.
    void DropPages();
    void RemoveFromOrder(int index);
    static uint64_t SizeOf(HBITMAP bitmap);

    uint64_t m_budget;
    std::map<int, HBITMAP> m_bitmaps;
    std::vector<int> m_order; // least recently used first
    // The last bitmaps trimmed or dropped, most recent last, kept to draw the next pages into (pages mostly
    // share a size, and documents shown in turn one of two); not counted against the budget, deleted by Clear.
    static constexpr size_t kSpares = 2;
    std::vector<HBITMAP> m_spares;
    // A spare of width x height, handed over (null when there is none).
    HBITMAP TakeSpare(int width, int height);
    void AddSpare(HBITMAP bitmap);
};

// The visible area in pixels at the recorded zoom.
struct FolioViewState {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double zoom = 1;
    // The first page in view, the size of its bitmap at zoom and the rows of it in view; -1 and 0 without one.
    int page = -1;
    int pageWidth = 0;
    int pageHeight = 0;
    int pageRowTop = 0;
    int pageRowBottom = 0;
};

struct CLayoutRect {
    double left;
    double top;
    double right;
    double bottom;
};

class FolioDocumentPane {
public:
    explicit FolioDocumentPane(const std::shared_ptr<FolioDocument>& document);
    // Does not destroy the window: the owner clears the current-page handler and destroys it first.
    ~FolioDocumentPane();
    FolioDocumentPane(const FolioDocumentPane&) = delete;
    FolioDocumentPane& operator=(const FolioDocumentPane&) = delete;

    void SetViewChangedHandler(std::function<void()> handler) { m_viewChanged = std::move(handler); }
    void SetCurrentPageHandler(std::function<void()> handler) { m_currentPageChanged = std::move(handler); }

    void ScrollToX(double x);
    void ScrollToY(double y);
    void ScrollTo(double x, double y);
    // True when the zoom changed; the document point under anchor (client pixels) stays in place.
    bool SetZoom(double zoom, const POINT& anchor);
    std::shared_ptr<FolioViewState> GetViewState() const;
    std::shared_ptr<CHighlightRect> GoToPageHighlight(int kind, int page, bool first);
    // As GoToPageHighlight, but the page only starts loading now and its highlight is chosen when it is next
    // wanted (the first paint, or CurrentHighlight): the page's text it needs is loaded meanwhile.
    void GoToPageHighlightWhenWanted(int kind, int page, bool first);
    // The current highlight, one chosen for later found now.
    std::shared_ptr<CHighlightRect> CurrentHighlight();
    std::shared_ptr<CHighlightRect> GoToAdjacentHighlight(int kind, const std::shared_ptr<CHighlightRect>& current,
                                                          bool forward);
    void ReloadHighlights(bool primary, bool secondary);
    // Shows document from its start, fitted to the width, as a new pane on this window would.
    void ShowDocument(const std::shared_ptr<FolioDocument>& document);
    // The file the owner is about to show (its path as FolioDocument::Utf8Path gives it): the worker opens a
    // copy of its own meanwhile, and with the place the file was left at (null when none) draws the page that
    // was in view there, which the owner's placement then mostly takes. ShowDocument of another file gives the
    // copy up.
    void OpenAhead(const std::string& utf8Path, const FolioViewState* place);
    // The owner's place for the document ShowDocument took is final (drawing still held): the page in view is
    // drawn ahead from now on, not only once drawing resumes.
    void PlaceFinal();
    // The owner's highlights for the document are ready: the page being drawn ahead is loaded with them now.
    void FetchPageDrawnAhead();

    static LRESULT CALLBACK PaneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Redraws the whole client area into dc.
    void Paint(HWND window, HDC dc);
    int PageAtPoint(double x, double y) const;
    void SelectHighlightAt(int x, int y);

    HWND m_window = nullptr;
    int m_dpiPercent = 100;
    std::shared_ptr<FolioDocument> m_document;
    std::unique_ptr<PageBitmapCache> m_cache;
    std::vector<CLayoutRect> m_layout;
    std::set<int> m_visiblePages;
    int m_currentPage = -1;
    double m_documentHeight = 0;
    double m_documentWidth = 0;
    double m_visibleHeight = 0;
    double m_visibleWidth = 0;
    double m_scrollY = 0;
    double m_scrollX = 0;
    double m_clientHeight = 0;
    double m_clientWidth = 0;
    double m_minY = 0;
    double m_maxY = 0;
    double m_minX = 0;
    double m_maxX = 0;
    double m_minZoom = 0.5;
    static constexpr double kMaxZoom = 8.0; // at 96 DPI
    double m_maxZoom = kMaxZoom;
    double m_zoom = 1.0;
    // Pages painted from a worker's rendering rather than rendered when painted.
    int m_pagesDrawnAhead = 0;
    std::function<void()> m_viewChanged;
    std::function<void()> m_currentPageChanged;
    std::map<UINT, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>> m_handlers;

private:
    void RegisterMessageHandlers();
    LRESULT OnCreate(HWND window);
    // Lays out the document's pages and sets the zoom and both scroll bars for its start.
    void StartView(HWND window, BOOL redraw);
    void LayoutPages(HWND window);
    void UpdateVisibleArea(HWND window);
    void UpdateScrollBars();
    void OnScroll(int bar, WPARAM wParam);
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    void OnMouseHWheel(WPARAM wParam);
    void RenderPage(HDC dc, int index, const double source[4], const double destination[4]);
    // A page drawn whole into pixels of width x height at zoom, the rows [bandTop, bandBottom) in view first.
    struct CPageRequest {
        int index = -1;
        void* pixels = nullptr;
        int width = 0, height = 0;
        double zoom = 0;
        int bandTop = 0, bandBottom = 0;
        bool SameAs(const CPageRequest& other) const
        {
            return index == other.index && width == other.width && height == other.height && zoom == other.zoom &&
                   bandTop == other.bandTop && bandBottom == other.bandBottom;
        }
    };
    // The first page in view, rendered whole on a worker from a document of its own while the rest of the
    // preview is made ready: the worker opens its document when the owner opens the file (OpenAhead) or else
    // when ShowDocument runs, draws the page the file was left at as soon as it is open (OpenAhead's place), and
    // otherwise renders once the owner's place is final (PlaceFinal, or drawing back on).
    struct CPrerenderJob;
    void OpenPrerender(const std::string& utf8Path, CPageRequest ahead);
    // A page bitmap of width x height, a spare of the cache's when one fits, with its pixels; null on failure.
    HBITMAP PageBitmap(int width, int height, void** pixels);
    // The first page in view at the current zoom, its bitmap's size and its rows in view; index -1 without one.
    CPageRequest RequestInView() const;
    // The rows of page index's bitmap (height rows) that the view shows, with a margin: [*top, *bottom); all of
    // them when it shows none.
    void RowsInView(int index, int height, int* top, int* bottom) const;
    // The bitmap given to the worker for the page it drew ahead, when its placement did not take it: a spare.
    void KeepAheadBitmap();
    // A job waits with its copy of this file, not yet given a page.
    bool OpenedAheadFor(const std::string& utf8Path) const;
    void StartPrerender();
    // The prerendered bitmap of page index at the current zoom, waited for and handed over; null when there is
    // none for that page and zoom. While the worker still draws the rows out of view, a paint of rows [rowTop,
    // rowBottom) within those it drew first gets the bitmap lent (partial), not handed over.
    HBITMAP TakePrerender(int index, int rowTop, int rowBottom, bool* partial);
    // Waits for a prerender under way and keeps its bitmap as a spare.
    void DropPrerender();
    void UpdateVisiblePages(int current, const std::set<int>& pages);
    void OnRefreshTimer(HWND window);
    void UpdateCursor();
    double BoundZoom(double zoom) const;
    void Invalidate();

    std::shared_ptr<CHighlightRect> ChoosePageHighlight(int kind, int page, bool first);
    void ChoosePendingHighlight();
    // The highlights of the page a worker is drawing, made ready before the paint waits for its bitmap: from
    // the text the worker loaded when it came to it first, else from the shown document's.
    void ReadyHighlightsDrawnAhead();

    struct CPendingHighlight {
        bool set = false;
        int kind = 0;
        int page = 0;
        bool first = true;
    } m_pendingHighlight;
    HBITMAP m_composed = nullptr;
    SIZE m_composedSize = {0, 0};
    bool m_prerenderArmed = false; // ShowDocument ran; not yet drawn
    int m_prerenderIndex = -1;
    double m_prerenderZoom = 0;
    HBITMAP m_prerenderBitmap = nullptr;
    HBITMAP m_aheadBitmap = nullptr;
    std::shared_ptr<CPrerenderJob> m_prerenderJob;
    // The worker lives as long as the pane, so no document waits for a thread to be made.
    struct CPrerenderWorker;
    std::unique_ptr<CPrerenderWorker> m_prerenderWorker;
};

// Registers the pane's window class for the state's instance; nothing while that is null.
void RegisterPaneClass(CLibraryState& state);
// The owner's steps: starts the component, registers the class for the host executable when no instance is
// set, and creates the pane's window as a child of parent with the pane as its creation parameter.
HWND CreatePaneWindow(FolioDocumentPane* pane, HWND parent, const RECT& rect, DWORD exStyle, DWORD style);

} // namespace Folio
