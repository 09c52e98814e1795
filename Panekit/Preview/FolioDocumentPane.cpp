/*
 * Shows a paged document in a child window: pages are stacked in one centred column, scrolled and
 * zoomed over, and composed off screen at a paint, with highlights drawn on top. Layout, scroll
 * positions and visible sizes are in document units; multiplying by m_zoom gives client pixels.
 * Page bitmaps come from a least-recently-used cache trimmed to a byte budget, or from one worker
 * thread that opens its own copy of the file and draws the first page ahead. The worker draws into
 * pixels lent by the window's thread, and its events tell when they may be read, reused or freed.
 * Highlight lists are read under the reader library's mutex.
 */
#include "FolioDocumentPane.h"
#include <windowsx.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include "FolioDocument.h"
#include "FolioDocumentPage.h"

namespace Folio {

namespace {
const UINT_PTR kRefreshTimer = 100;
// Milliseconds. A paint stops the timer at its start and sets it again at its end, so it fires
// once painting has rested this long.
const UINT kRefreshDelay = 300;
// Cache budgets in bytes, at four bytes a pixel. The scaled budget is 31,021,056 at 100 percent
// and 46,531,584 at 150 percent; the minimum takes over only below a scale of about 0.14.
const uint64_t kMinimumBudget = 4194304;
const uint64_t kBudgetPerScale = 1938816ull * 16;
// Pixels along the document's smaller side at the current zoom. Up to here a page is rendered
// whole and cached; beyond it just the part in view is drawn, anew at each paint. A document 612
// wide and taller than that is drawn whole at zoom 5 (3060) and in parts at zoom 6 (3672).
const double kWholePageLimit = 3072;

// Falls back to 96 without a screen DC, which OnCreate turns into a scale of 100 percent.
int GetScreenDpi(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return 96;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Paint's clipping and RenderPage's
// copying both place their edges with this, so the two agree to the pixel.
int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

// A top-down 32-bit DIB section of w x h on dc, with its pixels.
HBITMAP CreateSection(HDC dc, int w, int h, void** pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down: the returned pointer is the top row, and rows
    // follow each other at w * 4 bytes, as the PDF renderer is told in RenderPage.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
    // The pixels belong to the bitmap and go with it when it is deleted.
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}
} // namespace

// Page bitmap cache

uint64_t PageBitmapCache::SizeOf(HBITMAP bitmap)
{
    // Null, or a handle GDI cannot describe, counts as 0 bytes. An 800 x 1000 bitmap counts as
    // 3,200,000; abs copes with either sign of the height.
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info))
        return 0;
    return static_cast<uint64_t>(info.bmWidth) * static_cast<uint64_t>(std::abs(info.bmHeight)) * 4;
}

// Finding a page also makes it the most recently used, which is what shields it from Trim. The
// cache keeps ownership of the returned bitmap.
HBITMAP PageBitmapCache::Get(int index)
{
    auto found = m_bitmaps.find(index);
    if (found == m_bitmaps.end())
        return nullptr;
    if (!m_order.empty() && m_order.back() != index) {
        RemoveFromOrder(index);
        m_order.push_back(index);
    }
    return found->second;
}

// The cache takes ownership. emplace leaves an existing entry as it is, so a page is added only
// after Get has found nothing for it, as RenderPage does.
void PageBitmapCache::Add(int index, HBITMAP bitmap)
{
    m_bitmaps.emplace(index, bitmap);
    m_order.push_back(index);
}

void PageBitmapCache::RemoveFromOrder(int index)
{
    m_order.erase(std::remove(m_order.begin(), m_order.end(), index), m_order.end());
}

// Evicts from the least recently used end until the pages fit the budget. With a budget of 31 MB
// and three pages of 12 MB, the total of 36 drops the oldest page and stops at 24. Evicted bitmaps
// become spares, whose bytes are not counted here.
void PageBitmapCache::Trim()
{
    if (m_bitmaps.empty())
        return;
    uint64_t total = 0;
    for (const auto& entry : m_bitmaps)
        total += SizeOf(entry.second);
    while (total > m_budget) {
        if (m_order.empty())
            break;
        const int index = m_order.front();
        // Get may move index to the back of the order; RemoveFromOrder below takes it out wherever
        // it then stands.
        HBITMAP bitmap = Get(index);
        if (!bitmap)
            break;
        // The min keeps the unsigned total from wrapping below zero.
        total -= std::min(total, SizeOf(bitmap));
        AddSpare(bitmap);
        m_bitmaps.erase(index);
        RemoveFromOrder(index);
    }
}

// Takes ownership. Beyond kSpares the oldest spare is deleted, so the handle passed in must no
// longer be selected into a DC or written to by the worker.
void PageBitmapCache::AddSpare(HBITMAP bitmap)
{
    m_spares.push_back(bitmap);
    if (m_spares.size() > kSpares) {
        DeleteObject(m_spares.front());
        m_spares.erase(m_spares.begin());
    }
}

// Searches from the newest spare for one of exactly this size and hands it over: the caller then
// owns it. Its old pixels are still in it.
HBITMAP PageBitmapCache::TakeSpare(int width, int height)
{
    for (auto at = m_spares.rbegin(); at != m_spares.rend(); ++at) {
        BITMAP info = {};
        if (GetObjectW(*at, sizeof info, &info) && info.bmWidth == width && std::abs(info.bmHeight) == height) {
            HBITMAP spare = *at;
            // A reverse iterator's base() lies one element past the one it refers to. With spares
            // A, B, C and at on B, at.base() is C and next(at).base() is B, the one to erase.
            m_spares.erase(std::next(at).base());
            return spare;
        }
    }
    return nullptr;
}

// Empties the cache for another document but keeps the last used page's bitmap as a spare, so a
// first page of the same size needs no new section. Earlier spares stay too.
void PageBitmapCache::DropPages()
{
    if (m_order.empty())
        return;
    const int last = m_order.back();
    auto kept = m_bitmaps.find(last);
    if (kept != m_bitmaps.end()) {
        AddSpare(kept->second);
        // Erased before the loop below, which would otherwise delete the bitmap just made a spare.
        m_bitmaps.erase(kept);
    }
    for (const auto& entry : m_bitmaps)
        DeleteObject(entry.second);
    m_bitmaps.clear();
    m_order.clear();
}

// Deletes the spares along with the pages, unlike DropPages. SetZoom uses it, since at another
// zoom the page sizes change.
void PageBitmapCache::Clear()
{
    for (HBITMAP spare : m_spares)
        DeleteObject(spare);
    m_spares.clear();
    for (const auto& entry : m_bitmaps)
        DeleteObject(entry.second);
    m_bitmaps.clear();
    m_order.clear();
}

// Pane

FolioDocumentPane::FolioDocumentPane(const std::shared_ptr<FolioDocument>& document) : m_document(document)
{
    // The handlers must be in place before the window is created, because PaneWindowProc looks
    // them up from WM_NCCREATE on. They capture this, so the pane has to stay at its address while
    // the window lives.
    RegisterMessageHandlers();
}

FolioDocumentPane::~FolioDocumentPane()
{
    SetCursor(GetReaderResources().waitCursor);
    // First, while the cache still exists: this waits until the worker lets go of the lent pixels
    // and hands the bitmaps to the cache. It also releases a worker still waiting for its page,
    // without which joining the thread on the next line would not end.
    DropPrerender();
    m_prerenderWorker.reset();
    m_layout.clear();
    m_visiblePages.clear();
    m_cache.reset();
    if (m_composed)
        DeleteObject(m_composed);
    m_document.reset();
    m_window = nullptr;
}

// Does nothing without a module handle; CreatePaneWindow then supplies one and calls this again.
// No background brush is set, as Paint fills the whole client area itself.
void RegisterPaneClass(CLibraryState& state)
{
    if (!state.instance)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the second press of a double click arrives as another WM_LBUTTONDOWN and
    // selects like the first.
    wc.style = 0;
    wc.lpfnWndProc = &FolioDocumentPane::PaneWindowProc;
    wc.hInstance = state.instance;
    wc.hCursor = GetReaderResources().arrowCursor;
    wc.lpszClassName = kPaneClassName;
    RegisterClassExW(&wc);
}

// The pane travels as the creation parameter, which PaneWindowProc picks up at WM_NCCREATE. If the
// library has no instance yet, the executable's module is used and the class registered under it,
// since a class is looked up by name and instance. Returns null when the window cannot be made.
HWND CreatePaneWindow(FolioDocumentPane* pane, HWND parent, const RECT& rect, DWORD exStyle, DWORD style)
{
    CLibraryState& state = InitReaderLibrary();
    if (!state.instance) {
        state.instance = GetModuleHandleW(nullptr);
        RegisterPaneClass(state);
    }
    return CreateWindowExW(exStyle, kPaneClassName, L"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, state.instance, pane);
}

LRESULT CALLBACK FolioDocumentPane::PaneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pane pointer is stored here, so messages sent earlier, such as WM_GETMINMAXINFO, find
    // none and take the default path. WM_NCCREATE itself has no handler and must reach
    // DefWindowProcW, whose TRUE lets the creation go on.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* pane = reinterpret_cast<FolioDocumentPane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (pane) {
        auto found = pane->m_handlers.find(message);
        if (found != pane->m_handlers.end())
            return found->second(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void FolioDocumentPane::RegisterMessageHandlers()
{
    // Messages given this handler are swallowed: they return 0 and do not reach DefWindowProcW.
    auto nothing = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    m_handlers[WM_CREATE] = [this](HWND w, UINT, WPARAM, LPARAM) { return OnCreate(w); };
    m_handlers[WM_DESTROY] = nothing;
    m_handlers[WM_SIZE] = [this](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
        // The bars are written from m_visibleWidth and m_visibleHeight, so these are brought up to
        // date first.
        UpdateVisibleArea(w);
        UpdateScrollBars();
        return 0;
    };
    m_handlers[WM_PAINT] = [this](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even for an empty rectangle, because they are what validates
        // the window; otherwise WM_PAINT would keep coming. Paint composes the whole client area,
        // and the DC clips the copy to what needs painting.
        HDC dc = BeginPaint(w, &ps);
        if (!IsRectEmpty(&ps.rcPaint))
            Paint(w, dc);
        EndPaint(w, &ps);
        return 0;
    };
    // Nothing is erased: Paint covers the client area in a single copy, and erasing first would
    // flicker.
    m_handlers[WM_ERASEBKGND] = nothing;
    m_handlers[WM_SETREDRAW] = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // The owner holds drawing while it places the next document: its zoom and place are final now, and
        // the page can be drawn while the owner finishes.
        if (wp)
            PlaceFinal();
        return DefWindowProcW(w, m, wp, lp);
    };
    m_handlers[WM_SETCURSOR] = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // TRUE stops further cursor handling. Over the scroll bars or another window the default
        // procedure chooses the cursor.
        if (reinterpret_cast<HWND>(wp) == w && LOWORD(lp) == HTCLIENT) {
            UpdateCursor();
            return TRUE;
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    m_handlers[WM_NOTIFY] = nothing;
    m_handlers[WM_CONTEXTMENU] = nothing;
    m_handlers[WM_NCDESTROY] = [this](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        // The last message a window gets. From here the methods that test m_window, such as
        // Invalidate and UpdateScrollBars, do nothing.
        m_window = nullptr;
        return 0;
    };
    m_handlers[WM_TIMER] = [this](HWND w, UINT, WPARAM wp, LPARAM) -> LRESULT {
        // Windows timers repeat; killing it on arrival makes it fire once per SetTimer.
        KillTimer(w, wp);
        if (wp == kRefreshTimer)
            OnRefreshTimer(w);
        return 0;
    };
    m_handlers[WM_HSCROLL] = [this](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        OnScroll(SB_HORZ, wp);
        return 0;
    };
    m_handlers[WM_VSCROLL] = [this](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        OnScroll(SB_VERT, wp);
        return 0;
    };
    m_handlers[WM_MOUSEMOVE] = nothing;
    m_handlers[WM_LBUTTONDOWN] = [this](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        // The macros keep the sign of the coordinates, which can be negative on a window reaching
        // left of or above its origin.
        SelectHighlightAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    };
    m_handlers[WM_LBUTTONUP] = nothing;
    m_handlers[WM_MOUSEWHEEL] = [this](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
        OnMouseWheel(wp, lp);
        return 0;
    };
    m_handlers[WM_MOUSEHWHEEL] = [this](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        OnMouseHWheel(wp);
        return 0;
    };
}

LRESULT FolioDocumentPane::OnCreate(HWND window)
{
    m_window = window;
    // At 144 dpi this is 150, so s is 1.5 and the smallest zoom 0.75.
    m_dpiPercent = MulDiv(100, GetScreenDpi(window), 96);
    const double s = m_dpiPercent / 100.0;
    const uint64_t scaled = static_cast<uint64_t>(s * static_cast<double>(kBudgetPerScale));
    // The cache exists from here on. Code that can run without it tests m_cache and then draws
    // uncached.
    m_cache.reset(new PageBitmapCache(std::max(kMinimumBudget, scaled)));
    // Scales the member in place, so it is meant to run once per pane; ShowDocument computes the
    // limit afresh from kMaxZoom instead.
    m_maxZoom = m_maxZoom * s;
    m_minZoom = s * 0.5;
    StartView(window, TRUE);
    EnableWindow(window, TRUE);
    return 0;
}

// Puts another document, or none when document is null, into the existing window. The worker's
// copy is opened here but gets its page only once the owner turns drawing back on (PlaceFinal); a
// paint that comes first gives the waiting worker up.
void FolioDocumentPane::ShowDocument(const std::shared_ptr<FolioDocument>& document)
{
    // Everything a new pane starts from, in the window as it stands: remaking the window, its scroll bars and
    // the parent's exposed area cost more than drawing the new first page.
    if (m_window)
        KillTimer(m_window, kRefreshTimer);
    // A copy opened ahead for this very file is kept.
    if (!document || !OpenedAheadFor(document->m_utf8Path))
        DropPrerender();
    // After DropPrerender, which may have added spares. The bitmaps show the old document, but one
    // of them can be drawn over.
    if (m_cache)
        m_cache->DropPages();
    m_layout.clear();
    m_visiblePages.clear();
    m_currentPage = -1;
    // A choice put off for the old document must not be made in the new one.
    m_pendingHighlight.set = false;
    m_document = document;
    m_documentHeight = m_documentWidth = 0;
    m_visibleHeight = m_visibleWidth = 0;
    m_scrollX = m_scrollY = 0;
    m_minX = m_minY = m_maxX = m_maxY = 0;
    const double s = m_dpiPercent / 100.0;
    m_maxZoom = kMaxZoom * s;
    m_minZoom = s * 0.5;
    m_zoom = 1.0;
    if (!m_window)
        return;
    // The bars are drawn with the page: drawing each as it is set costs a few ms apiece on a shown window.
    StartView(m_window, FALSE);
    if (!document || !document->m_document)
        DropPrerender();
    else if (!m_prerenderJob)
        OpenPrerender(document->m_utf8Path, CPageRequest());
    // Armed only with a job in hand. PlaceFinal or the next Paint disarms it, whichever comes
    // first.
    m_prerenderArmed = m_prerenderJob != nullptr;
    // RDW_FRAME repaints the scroll bars as well, which StartView set without drawing them.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void FolioDocumentPane::StartView(HWND window, BOOL redraw)
{
    // Before LayoutPages, because the bars narrow the client area that the fitted zoom is computed
    // from. SIF_DISABLENOSCROLL then keeps an unneeded bar in place but disabled, so the client
    // size does not jump.
    ShowScrollBar(window, SB_BOTH, TRUE);
    if (redraw) {
        SCROLLINFO info = {sizeof info, SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
        SetScrollInfo(window, SB_VERT, &info, TRUE);
        SetScrollInfo(window, SB_HORZ, &info, TRUE);
    }
    // Layout first: it sets the zoom and the document size from which UpdateVisibleArea derives
    // the visible size and the scroll limits.
    LayoutPages(window);
    UpdateVisibleArea(window);
    // The bar's range is inclusive and its largest position is max - page + 1. A document 2000
    // high with 500 visible has a max of 1999 and so a largest position of 1500, which is m_maxY.
    SCROLLINFO v = {sizeof v,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    static_cast<int>(m_minY),
                    static_cast<int>(m_documentHeight) - 1,
                    static_cast<UINT>(m_visibleHeight),
                    static_cast<int>(m_scrollY),
                    0};
    SetScrollInfo(window, SB_VERT, &v, redraw);
    SCROLLINFO h = {sizeof h,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    static_cast<int>(m_minX),
                    static_cast<int>(m_documentWidth) - 1,
                    static_cast<UINT>(m_visibleWidth),
                    static_cast<int>(m_scrollX),
                    0};
    SetScrollInfo(window, SB_HORZ, &h, redraw);
}

double FolioDocumentPane::BoundZoom(double zoom) const
{
    if (zoom > m_maxZoom)
        return m_maxZoom;
    return std::max(zoom, m_minZoom);
}

// Stacks the pages with one unit of space above, between and below them, centred on the widest,
// then fits the zoom to the client width. Pages of 600 x 800 and 400 x 500 give a document of 600
// x 1303, the first page at (0, 1)-(600, 801) and the second at (100, 802)-(500, 1302).
void FolioDocumentPane::LayoutPages(HWND window)
{
    m_layout.clear();
    m_documentWidth = 0;
    m_documentHeight = 1;
    // The sizes come from the document's own list, so no page object is needed for the layout.
    const std::vector<std::pair<float, float>> sizes =
        m_document ? m_document->m_pageSizes : std::vector<std::pair<float, float>>();
    for (const auto& size : sizes) {
        m_documentWidth = std::max<double>(m_documentWidth, size.first);
        m_documentHeight += size.second + 1.0;
    }
    double y = 1;
    for (const auto& size : sizes) {
        const double left = (m_documentWidth - size.first) / 2;
        m_layout.push_back(CLayoutRect{left, y, left + size.first, y + size.second});
        y += size.second + 1.0;
    }
    RECT client = {};
    GetClientRect(window, &client);
    // Leaves two pixels at 100 percent, more on denser screens. A client width of 1226 over a
    // document 612 wide gives 1224 / 612 = 2.0. Without pages, or in a very narrow window, the
    // result is below 0.1 and the zoom becomes 1.0.
    const double z = m_documentWidth > 0 ? (client.right - MulDiv(2, m_dpiPercent, 100)) / m_documentWidth : 0;
    m_zoom = z < 0.1 ? 1.0 : BoundZoom(z);
}

// Turns the client size into document units. A client 900 high at zoom 1.5 shows 600 units; of a
// document 1303 high that leaves m_maxY at 703. When a direction fits entirely its limit is 0 and
// the scroll position returns to the minimum. m_zoom must be set and not zero.
void FolioDocumentPane::UpdateVisibleArea(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    m_clientWidth = client.right - client.left;
    m_clientHeight = client.bottom - client.top;
    m_visibleHeight = std::min(m_clientHeight / m_zoom, m_documentHeight);
    m_visibleWidth = std::min(m_clientWidth / m_zoom, m_documentWidth);
    m_maxY = m_documentHeight - m_visibleHeight;
    m_maxX = m_documentWidth - m_visibleWidth;
    if (m_clientHeight / m_zoom >= m_documentHeight)
        m_scrollY = m_minY;
    if (m_clientWidth / m_zoom >= m_documentWidth)
        m_scrollX = m_minX;
}

void FolioDocumentPane::UpdateScrollBars()
{
    if (!m_window)
        return;
    // The two zeros for the range are ignored, as SIF_RANGE is not given: the range set by
    // StartView stands, since it is in document units and does not change with the zoom.
    SCROLLINFO v = {sizeof v, SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                    0,        static_cast<UINT>(m_visibleHeight),       static_cast<int>(m_scrollY),
                    0};
    SetScrollInfo(m_window, SB_VERT, &v, TRUE);
    SCROLLINFO h = {sizeof h, SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                    0,        static_cast<UINT>(m_visibleWidth),        static_cast<int>(m_scrollX),
                    0};
    SetScrollInfo(m_window, SB_HORZ, &h, TRUE);
}

void FolioDocumentPane::Invalidate()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

namespace {
void SetBarPosition(HWND window, int bar, double position)
{
    if (!window)
        return;
    // The bar holds whole units while m_scrollX and m_scrollY keep the fraction, so scrolling by
    // small steps does not lose ground to rounding.
    SCROLLINFO info = {sizeof info, SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, static_cast<int>(position), 0};
    SetScrollInfo(window, bar, &info, TRUE);
}
} // namespace

// Callers may pass positions outside the document; they are held to the limits here. When that
// leaves the position where it was, there is neither a repaint nor a call to m_viewChanged, which
// otherwise runs last and sees the new state.
void FolioDocumentPane::ScrollToY(double y)
{
    const double bounded = y < m_minY ? m_minY : std::min(m_maxY, y);
    if (bounded == m_scrollY)
        return;
    m_scrollY = bounded;
    SetBarPosition(m_window, SB_VERT, m_scrollY);
    Invalidate();
    if (m_viewChanged)
        m_viewChanged();
}

void FolioDocumentPane::ScrollToX(double x)
{
    const double bounded = x < m_minX ? m_minX : std::min(m_maxX, x);
    if (bounded == m_scrollX)
        return;
    m_scrollX = bounded;
    SetBarPosition(m_window, SB_HORZ, m_scrollX);
    Invalidate();
    if (m_viewChanged)
        m_viewChanged();
}

// Moves both ways with one repaint and one call to m_viewChanged, where ScrollToX followed by
// ScrollToY could make two.
void FolioDocumentPane::ScrollTo(double x, double y)
{
    const double bx = x < m_minX ? m_minX : std::min(m_maxX, x);
    const double by = y < m_minY ? m_minY : std::min(m_maxY, y);
    bool changed = false;
    if (bx != m_scrollX) {
        m_scrollX = bx;
        SetBarPosition(m_window, SB_HORZ, m_scrollX);
        changed = true;
    }
    if (by != m_scrollY) {
        m_scrollY = by;
        SetBarPosition(m_window, SB_VERT, m_scrollY);
        changed = true;
    }
    if (!changed)
        return;
    Invalidate();
    if (m_viewChanged)
        m_viewChanged();
}

void FolioDocumentPane::OnScroll(int bar, WPARAM wParam)
{
    const bool vertical = bar == SB_VERT;
    const double scroll = vertical ? m_scrollY : m_scrollX;
    const double minimum = vertical ? m_minY : m_minX;
    const double maximum = vertical ? m_maxY : m_maxX;
    const double client = vertical ? m_clientHeight : m_clientWidth;
    // Both targets clamp, so the steps below may overshoot the ends freely.
    auto to = [&](double position) { vertical ? ScrollToY(position) : ScrollToX(position); };
    // The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals
    // SB_LINEUP), so one switch serves both bars. Steps are a share of the client size in document
    // units: 800 pixels at zoom 2 give a line step of 4 units, which is 8 pixels at whatever zoom.
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        if (scroll > minimum)
            to(scroll - client * 0.01 / m_zoom);
        break;
    case SB_LINEDOWN:
        if (maximum > scroll)
            to(scroll + client * 0.01 / m_zoom);
        break;
    case SB_PAGEUP:
        if (scroll > minimum)
            to(scroll - client * 0.95 / m_zoom);
        break;
    case SB_PAGEDOWN:
        if (maximum > scroll)
            to(scroll + client * 0.95 / m_zoom);
        break;
    case SB_THUMBTRACK: {
        // The position packed in wParam has just 16 bits. Asking for the track position gives 32,
        // which documents higher than 65535 units need.
        SCROLLINFO info = {sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (m_window && GetScrollInfo(m_window, bar, &info))
            to(info.nTrackPos);
        break;
    }
    default:
        break;
    }
}

void FolioDocumentPane::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    if (!m_window || !IsWindowEnabled(m_window))
        return;
    // Positive when the wheel turns away from the user. Only its sign is used, so a message moves
    // one step however large its delta.
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const WORD keys = GET_KEYSTATE_WPARAM(wParam);
    if (keys & MK_CONTROL) {
        // Wheel messages carry screen coordinates, while SetZoom wants the anchor in client pixels
        // so that the point under the cursor stays put.
        POINT anchor = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(m_window, &anchor);
        if (delta < 0 && m_zoom > m_minZoom)
            SetZoom(m_zoom / 1.25, anchor);
        else if (delta > 0 && m_maxZoom > m_zoom)
            SetZoom(m_zoom * 1.25, anchor);
    } else if (keys & MK_SHIFT) {
        if (delta < 0 && m_maxX > m_scrollX)
            ScrollToX(m_scrollX + m_clientWidth * 0.05 / m_zoom);
        else if (delta > 0 && m_scrollX > m_minX)
            ScrollToX(m_scrollX - m_clientWidth * 0.05 / m_zoom);
    } else {
        if (delta < 0 && m_maxY > m_scrollY)
            ScrollToY(m_scrollY + m_clientHeight * 0.05 / m_zoom);
        else if (delta > 0 && m_scrollY > m_minY)
            ScrollToY(m_scrollY - m_clientHeight * 0.05 / m_zoom);
    }
}

void FolioDocumentPane::OnMouseHWheel(WPARAM wParam)
{
    if (!m_window || !IsWindowEnabled(m_window))
        return;
    // The signs run opposite to the vertical wheel's: a positive delta means a tilt to the right.
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta > 0 && m_maxX > m_scrollX)
        ScrollToX(m_scrollX + m_clientWidth * 0.05 / m_zoom);
    else if (delta < 0 && m_scrollX > m_minX)
        ScrollToX(m_scrollX - m_clientWidth * 0.05 / m_zoom);
}

// Zooms while keeping the document point under anchor (client pixels) where it is. Returns false,
// changing nothing, when the bounded zoom equals the present one.
bool FolioDocumentPane::SetZoom(double zoom, const POINT& anchor)
{
    const double z = zoom < 0.1 ? 1.0 : BoundZoom(zoom);
    if (z == m_zoom)
        return false;
    // The page bitmaps were rendered at the old zoom and cannot serve the new one.
    if (m_cache && !m_cache->m_bitmaps.empty())
        m_cache->Clear();
    // A worker still waiting for the page and zoom (the owner holds drawing while it sets them) is kept.
    if (m_prerenderIndex >= 0)
        DropPrerender();
    const double z0 = m_zoom;
    // The same sums as UpdateVisibleArea, done at the new zoom because the scroll position below
    // is clamped with the new limits.
    m_visibleHeight = std::min(m_clientHeight / z, m_documentHeight);
    m_visibleWidth = std::min(m_clientWidth / z, m_documentWidth);
    m_maxY = m_documentHeight - m_visibleHeight;
    m_maxX = m_documentWidth - m_visibleWidth;
    m_zoom = z;
    // The anchor shows scroll + anchor / zoom, which has to come out the same before and after.
    // With scroll 100, anchor 300 and zoom 1 to 2, the new scroll is 100 + 300 - 150 = 250, and
    // 250 + 300 / 2 is again 400. Near the document's ends the clamp wins and the point shifts.
    m_scrollY = std::min(m_maxY, std::max(m_minY, m_scrollY + anchor.y / z0 - anchor.y / z));
    m_scrollX = std::min(m_maxX, std::max(m_minX, m_scrollX + anchor.x / z0 - anchor.x / z));
    UpdateScrollBars();
    Invalidate();
    if (m_viewChanged)
        m_viewChanged();
    return true;
}

// Records the first page in view with its bitmap size and rows, so that OpenAhead can later have
// it drawn before the document is shown. The rectangle is in pixels at the present zoom, not in
// document units. With no page in view the page fields keep their defaults.
std::shared_ptr<FolioViewState> FolioDocumentPane::GetViewState() const
{
    auto state = std::make_shared<FolioViewState>();
    const CPageRequest page = RequestInView();
    if (page.index >= 0) {
        state->page = page.index;
        state->pageWidth = page.width;
        state->pageHeight = page.height;
        state->pageRowTop = page.bandTop;
        state->pageRowBottom = page.bandBottom;
    }
    state->left = m_scrollX * m_zoom;
    state->top = m_scrollY * m_zoom;
    state->right = (m_scrollX + m_visibleWidth) * m_zoom;
    state->bottom = (m_scrollY + m_visibleHeight) * m_zoom;
    state->zoom = m_zoom;
    return state;
}

// Looks just among the pages of the last paint. Edges count as inside; the one-unit gaps between
// pages do not overlap them, and a point in a gap gives -1.
int FolioDocumentPane::PageAtPoint(double x, double y) const
{
    for (int index : m_visiblePages) {
        if (index < 0 || static_cast<size_t>(index) >= m_layout.size())
            continue;
        const CLayoutRect& r = m_layout[static_cast<size_t>(index)];
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return index;
    }
    return -1;
}

void FolioDocumentPane::SelectHighlightAt(int x, int y)
{
    // Undoes the centring that Paint applies to a document smaller than the window. In a client
    // 1000 wide at zoom 1, a document 600 wide starts at 200, so a click at x = 250 is document x
    // 50.
    const double offsetX = std::max(0.0, (m_clientWidth / m_zoom - m_documentWidth) / 2);
    const double offsetY = std::max(0.0, (m_clientHeight / m_zoom - m_documentHeight) / 2);
    const double dx = x / m_zoom + m_scrollX - offsetX;
    const double dy = y / m_zoom + m_scrollY - offsetY;
    const int page = PageAtPoint(dx, dy);
    if (page == -1 || !m_document)
        return;
    // A choice put off earlier is made now; left pending, it would replace the clicked highlight
    // at the next paint.
    ChoosePendingHighlight();
    std::shared_ptr<FolioDocumentPage> object = m_document->GetDocumentPage(page, false);
    if (!object)
        return;
    {
        std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
        const CLayoutRect& r = m_layout[static_cast<size_t>(page)];
        const double px = dx - r.left, py = dy - r.top;
        // Where highlights overlap, the first in list order is taken. A click that hits none
        // leaves the current highlight as it was.
        for (const auto& h : object->GetHighlightList(kHighlightBoth))
            if (px >= h->left && px <= h->right && py >= h->top && py <= h->bottom) {
                m_document->m_currentHighlight = h;
                break;
            }
    }
    Invalidate();
}

std::shared_ptr<CHighlightRect> FolioDocumentPane::GoToPageHighlight(int kind, int page, bool first)
{
    // An immediate choice replaces one still put off. When the page has no highlight of this kind,
    // the result is null and the current highlight stays.
    m_pendingHighlight.set = false;
    std::shared_ptr<CHighlightRect> result = ChoosePageHighlight(kind, page, first);
    if (result)
        Invalidate();
    return result;
}

void FolioDocumentPane::GoToPageHighlightWhenWanted(int kind, int page, bool first)
{
    // With a worker about to draw the page, its text is loaded when the paint waits for the drawing.
    if (m_document)
        m_document->GetDocumentPage(page, !m_prerenderJob);
    // Just the latest request is remembered. It is carried out by the next paint, click or call to
    // CurrentHighlight, whichever comes first.
    m_pendingHighlight.set = true;
    m_pendingHighlight.kind = kind;
    m_pendingHighlight.page = page;
    m_pendingHighlight.first = first;
    Invalidate();
}

// Makes a choice that was put off before answering, so callers see the same highlight the next
// paint will show.
std::shared_ptr<CHighlightRect> FolioDocumentPane::CurrentHighlight()
{
    ChoosePendingHighlight();
    return m_document ? m_document->m_currentHighlight : nullptr;
}

void FolioDocumentPane::ChoosePendingHighlight()
{
    if (!m_pendingHighlight.set)
        return;
    // Cleared first, so the request is tried once, even if the page turns out to have no
    // highlight.
    m_pendingHighlight.set = false;
    ChoosePageHighlight(m_pendingHighlight.kind, m_pendingHighlight.page, m_pendingHighlight.first);
}

std::shared_ptr<CHighlightRect> FolioDocumentPane::ChoosePageHighlight(int kind, int page, bool first)
{
    std::shared_ptr<CHighlightRect> result;
    std::shared_ptr<FolioDocumentPage> object = m_document ? m_document->GetDocumentPage(page, false) : nullptr;
    if (!object)
        return result;
    {
        // GetHighlightList requires the mutex, and the reference it returns is used under the same
        // lock.
        std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
        const HighlightList& list = object->GetHighlightList(kind);
        if (!list.empty()) {
            result = first ? list.front() : list.back();
            m_document->m_currentHighlight = result;
        }
    }
    return result;
}

std::shared_ptr<CHighlightRect> FolioDocumentPane::GoToAdjacentHighlight(int kind,
                                                                         const std::shared_ptr<CHighlightRect>& current,
                                                                         bool forward)
{
    std::shared_ptr<CHighlightRect> result;
    if (!current || !m_document)
        return result;
    m_pendingHighlight.set = false;
    std::shared_ptr<FolioDocumentPage> object = m_document->GetDocumentPage(static_cast<int>(current->page), false);
    if (!object)
        return result;
    {
        std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
        const HighlightList& list = object->GetHighlightList(kind);
        // Compares pointers, not positions: current must be an object out of this page's list of
        // the same kind. Otherwise, and at either end of the list, the result is null. The search
        // does not go on to another page.
        auto at = std::find(list.begin(), list.end(), current);
        if (at != list.end()) {
            if (forward && at + 1 != list.end())
                result = *(at + 1);
            else if (!forward && at != list.begin())
                result = *(at - 1);
        }
        if (result)
            m_document->m_currentHighlight = result;
    }
    if (result)
        Invalidate();
    return result;
}

void FolioDocumentPane::ReloadHighlights(bool primary, bool secondary)
{
    if (m_document) {
        std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
        // The page count is held at 0 or above, since a negative one would turn into a huge
        // size_t. Clearing the flags marks the pages as not fetched; nothing is fetched here.
        const size_t pages = static_cast<size_t>(std::max(0, m_document->m_pageCount));
        if (secondary)
            m_document->m_secondaryFetched.assign(pages, false);
        if (primary)
            m_document->m_primaryFetched.assign(pages, false);
    }
    Invalidate();
}

void FolioDocumentPane::UpdateCursor()
{
    SetCursor(GetReaderResources().arrowCursor);
}

// Painting

void FolioDocumentPane::Paint(HWND window, HDC dc)
{
    KillTimer(window, kRefreshTimer);
    // Before ChoosePendingHighlight, which may ask the same page for its highlights: the text the
    // worker loaded is then already in the page's hands. Both come before any drawing, so this
    // paint shows the new choice.
    ReadyHighlightsDrawnAhead();
    ChoosePendingHighlight();
    if (m_prerenderArmed) {
        // Painted without drawing held first: the page is drawn here, and the waiting worker is given up.
        m_prerenderArmed = false;
        if (m_prerenderIndex < 0)
            DropPrerender();
    }
    std::set<int> drawn;
    int candidate = -1;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        RECT client = {};
        GetClientRect(window, &client);
        const int w = client.right - client.left, h = client.bottom - client.top;
        // The composing bitmap is kept from paint to paint while the client size stays.
        if (m_composed && (m_composedSize.cx != w || m_composedSize.cy != h)) {
            DeleteObject(m_composed);
            m_composed = nullptr;
        }
        if (!m_composed) {
            // A section of the same kind as the page bitmaps, so that highlights blend on it as on those.
            void* bits = nullptr;
            // An empty client area gives no bitmap, and then nothing is drawn.
            m_composed = w > 0 && h > 0 ? CreateSection(dc, w, h, &bits) : nullptr;
            m_composedSize = SIZE{w, h};
        }
        if (m_composed) {
            HGDIOBJ old = SelectObject(memory, m_composed);
            const double viewWidth = w / m_zoom, viewHeight = h / m_zoom;
            // The current page is the last one in view whose top is at or above the middle of the
            // view. Scrolled to 500 with 700 units in view, the middle is 850, so a page starting
            // at 802 is already the current one.
            const double centreY = viewHeight * 0.5 + m_scrollY;
            const double offsetX = std::max(0.0, (viewWidth - m_documentWidth) * 0.5);
            const double offsetY = std::max(0.0, (viewHeight - m_documentHeight) * 0.5);
            const double visLeft = m_scrollX, visRight = m_scrollX + m_visibleWidth;
            const double visTop = m_scrollY, visBottom = m_scrollY + m_visibleHeight;
            // One page's portion in view, as left, top, right, bottom: source in units from the
            // page's corner, destination in client pixels.
            struct Part {
                int index;
                double source[4];
                double destination[4];
            };
            std::vector<Part> parts;
            for (size_t i = 0; i < m_layout.size(); ++i) {
                const CLayoutRect& r = m_layout[i];
                // Touching the view's edge is enough, which can give a part without height or
                // width; the page still counts as visible.
                if (!(r.top <= visBottom && r.bottom >= visTop && r.left <= visRight && r.right >= visLeft))
                    continue;
                const double p[4] = {std::max(r.left, visLeft), std::max(r.top, visTop), std::min(r.right, visRight),
                                     std::min(r.bottom, visBottom)};
                // For a page from 1 to 801 in a view scrolled to 500, 400 units high at zoom 2,
                // the source runs from 499 to 800 and the destination from 0 to 602 pixels.
                parts.push_back(Part{static_cast<int>(i),
                                     {p[0] - r.left, p[1] - r.top, p[2] - r.left, p[3] - r.top},
                                     {(p[0] + offsetX - m_scrollX) * m_zoom, (p[1] + offsetY - m_scrollY) * m_zoom,
                                      (p[2] + offsetX - m_scrollX) * m_zoom, (p[3] + offsetY - m_scrollY) * m_zoom}});
                if (centreY >= r.top)
                    candidate = static_cast<int>(i);
            }
            // The background around the parts; the parts cover the rest.
            for (const Part& part : parts)
                ExcludeClipRect(memory, Round(part.destination[0]), Round(part.destination[1]),
                                Round(part.destination[0]) + Round(part.destination[2] - part.destination[0]),
                                Round(part.destination[1]) + Round(part.destination[3] - part.destination[1]));
            // The areas cut out above are rounded exactly as RenderPage rounds its copies, so
            // neither a seam nor an overlap shows. The clipping must be lifted again before the
            // pages are drawn.
            FillRect(memory, &client, GetReaderResources().background);
            SelectClipRgn(memory, nullptr);
            for (const Part& part : parts) {
                RenderPage(memory, part.index, part.source, part.destination);
                drawn.insert(part.index);
            }
            BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
            // Selected out so that the bitmap outlives this DC and can be deleted when the client
            // size changes.
            SelectObject(memory, old);
        }
        DeleteDC(memory);
        // Only now that the parts are drawn, so that a bitmap in use by this paint is not taken
        // away under it. The pages just painted are the most recently used and go last.
        if (m_cache)
            m_cache->Trim();
    }
    SetTimer(window, kRefreshTimer, kRefreshDelay, nullptr);
    // Last, since it may call back into the owner, who then finds the paint finished. A candidate
    // of -1 leaves the current page alone.
    UpdateVisiblePages(candidate, drawn);
}

// Draws one page's part, trying in turn the cached bitmap, the one the worker drew ahead, a new
// whole rendering, and, above kWholePageLimit or when those fail, a rendering of the part by
// itself.
void FolioDocumentPane::RenderPage(HDC dc, int index, const double source[4], const double destination[4])
{
    std::shared_ptr<FolioDocumentPage> page = m_document ? m_document->GetDocumentPage(index) : nullptr;
    if (!page)
        return;
    HBITMAP whole = nullptr;
    if (static_cast<int64_t>(std::min(m_documentWidth, m_documentHeight) * m_zoom) <= kWholePageLimit && m_cache) {
        whole = m_cache->Get(index);
        bool partial = false;
        // Rounded as in the copy further down, so that TakePrerender judges the very rows that
        // will be read.
        const int rowTop = Round(source[1] * m_zoom);
        const int rowBottom = rowTop + Round(destination[3] - destination[1]);
        // A partial bitmap is still being filled by the worker and stays with its job, so it is
        // used for this paint but not cached. A later paint takes it over once complete.
        if (!whole && (whole = TakePrerender(index, rowTop, rowBottom, &partial)) != nullptr && !partial)
            m_cache->Add(index, whole);
        if (!whole) {
            const SIZE size = page->BitmapSize(m_zoom);
            HBITMAP spare = m_cache->TakeSpare(size.cx, size.cy);
            whole = page->RenderToBitmap(dc, m_zoom, spare);
            // The spare was taken out of the cache, so when it was not the one drawn into, nobody
            // else would delete it.
            if (spare && spare != whole)
                DeleteObject(spare);
            if (whole)
                m_cache->Add(index, whole);
        }
    }
    const int w = Round(destination[2] - destination[0]);
    const int h = Round(destination[3] - destination[1]);
    const CViewRect visible = {source[0], source[1], source[2], source[3]};
    // A cached page goes straight from its bitmap into the composed area and its highlights are drawn there,
    // held to the page's part: the same pixels as through a part of its own, without making and copying one.
    if (whole && w > 0 && h > 0) {
        HDC wholeDc = CreateCompatibleDC(dc);
        if (wholeDc) {
            const RECT area = {Round(destination[0]), Round(destination[1]), Round(destination[0]) + w,
                               Round(destination[1]) + h};
            HGDIOBJ oldWhole = SelectObject(wholeDc, whole);
            BitBlt(dc, area.left, area.top, w, h, wholeDc, Round(source[0] * m_zoom), Round(source[1] * m_zoom),
                   SRCCOPY);
            SelectObject(wholeDc, oldWhole);
            DeleteDC(wholeDc);
            if (page->HasHighlightsIn(visible))
                page->DrawHighlights(dc, visible, m_zoom, &area);
            return;
        }
    }
    // Reached when there is no whole bitmap or the direct copy had no DC. The part is put together
    // in a section of its own, which also keeps its highlights inside it.
    HDC part = CreateCompatibleDC(dc);
    if (!part)
        return;
    void* pixels = nullptr;
    HBITMAP section = w > 0 && h > 0 ? CreateSection(dc, w, h, &pixels) : nullptr;
    if (!section) {
        DeleteDC(part);
        return;
    }
    HGDIOBJ old = SelectObject(part, section);
    if (whole) {
        HDC wholeDc = CreateCompatibleDC(dc);
        if (wholeDc) {
            HGDIOBJ oldWhole = SelectObject(wholeDc, whole);
            BitBlt(part, 0, 0, w, h, wholeDc, Round(source[0] * m_zoom), Round(source[1] * m_zoom), SRCCOPY);
            SelectObject(wholeDc, oldWhole);
            DeleteDC(wholeDc);
        }
    } else {
        // Wraps the section's own pixels, so the renderer draws straight into what is copied to
        // dc. Destroying this wrapper does not free them; deleting the section does.
        FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, pixels, w * 4);
        if (bitmap) {
            FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
            {
                // The shown document is shared, so it is rendered under the library mutex. Filling
                // the background above touches just this bitmap and needs no lock.
                std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
                const int bw = FPDFBitmap_GetWidth(bitmap), bh = FPDFBitmap_GetHeight(bitmap);
                const float z = static_cast<float>(m_zoom);
                // Scales by the zoom and moves the part's corner to pixel (0, 0). At zoom 6 with
                // the source starting at (100, 200), the shift is (-600, -1200).
                const FS_MATRIX matrix = {
                    z, 0, 0, z, static_cast<float>(-(m_zoom * source[0])), static_cast<float>(-(m_zoom * source[1]))};
                const FS_RECTF clip = {0, 0, static_cast<float>(bw), static_cast<float>(bh)};
                FPDF_RenderPageBitmapWithMatrix(bitmap, page->m_page, &matrix, &clip,
                                                FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
            }
            FPDFBitmap_Destroy(bitmap);
        }
    }
    // Outside the lock above, because DrawHighlights takes the same mutex, which is not recursive.
    page->DrawHighlights(part, visible, m_zoom);
    BitBlt(dc, Round(destination[0]), Round(destination[1]), w, h, part, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(part, old);
    DeleteObject(section);
    DeleteDC(part);
}

// What the owner's thread hands the worker once the page and zoom are final, and what it hands back.
struct FolioDocumentPane::CPrerenderJob {
    // The events are manual-reset: once set they stay set, so several paints can wait on the same
    // one. A handle that could not be made is null, and OpenPrerender then does not post the job.
    explicit CPrerenderJob(const std::string& file)
        : path(file),
          go(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          finished(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          complete(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          textReady(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    CPrerenderJob(const CPrerenderJob&) = delete;
    CPrerenderJob& operator=(const CPrerenderJob&) = delete;
    // The pane and the worker share the job, and whichever lets go last closes the handles.
    ~CPrerenderJob()
    {
        if (go)
            CloseHandle(go);
        if (finished)
            CloseHandle(finished);
        if (complete)
            CloseHandle(complete);
        if (textReady)
            CloseHandle(textReady);
    }
    const std::string path;
    // Drawn as soon as the copy is open, when set before the job is posted: the page and zoom the file was last
    // left at, which its place mostly turns out to show again.
    CPageRequest ahead;
    // Set once page is written, or to give the job up (cancelled).
    HANDLE go;
    // Read before drawing ahead and again after go. A rendering that has begun runs to its end.
    std::atomic<bool> cancelled{false};
    // Written by the owner before it sets go and read by the worker after waiting for it; that
    // order stands in for a lock.
    CPageRequest page;
    // Set when page's rows in view are in its pixels (drawn) or will not be; the worker then draws the rest of
    // the page and sets complete, after which it no longer touches either request's pixels.
    HANDLE finished;
    // Stored before finished is set, so it is settled for whoever has waited for that event.
    std::atomic<bool> drawn{false};
    HANDLE complete;
    bool counted = false; // the owner's: counted among the pages drawn ahead
    // The page's text for its highlights, loaded from the copy once the page is drawn when the owner wants it
    // (textWanted) and has not started on it itself; whoever comes first claims it. textReady is set once text is
    // written by the worker's claim.
    static constexpr int kTextUnclaimed = 0, kWorkersText = 1, kOwnersText = 2;
    std::atomic<bool> textWanted{false};
    std::atomic<int> textClaim{kTextUnclaimed};
    HANDLE textReady;
    // The worker writes it before setting textReady, and the owner moves it out after waiting. It
    // is null if no memory could be had.
    std::unique_ptr<CPageTextSource> text;

    // Runs on the worker thread: opens the copy, draws the page last left if one was named, waits
    // for the final page, draws its rows in view and then the others, and finally loads the text
    // if wanted. finished and complete are set on every path, also when the file does not open,
    // because the owner waits for them without a time limit.
    void Run()
    {
        FPDF_DOCUMENT document = FPDF_LoadDocument(path.c_str(), "");
        FPDF_PAGE loaded = nullptr;
        int loadedIndex = -1;
        bool aheadDrawn = false;
        if (document && ahead.index >= 0 && !cancelled) {
            // Only at the size the owner's layout will give the page, which this copy's sizes tell.
            const std::pair<float, float> size = FolioDocument::PageSize(document, ahead.index);
            const SIZE bitmap = FolioDocumentPage::BitmapSize(size.first, size.second, ahead.zoom);
            // The pixels were allocated from the stored width and height. If the file has changed
            // and the page now comes out at another size, it is not drawn into them.
            if (bitmap.cx == ahead.width && bitmap.cy == ahead.height &&
                (loaded = FPDF_LoadPage(document, ahead.index)) != nullptr) {
                loadedIndex = ahead.index;
                RenderPagePixelRows(loaded, ahead.pixels, ahead.width, ahead.height, ahead.zoom, ahead.bandTop,
                                    ahead.bandBottom);
                aheadDrawn = true;
            }
        }
        // Has no time limit, so a posted job must have go set in the end, by StartPrerender or by
        // DropPrerender.
        WaitForSingleObject(go, INFINITE);
        if (document && !cancelled) {
            // The owner accepted the rows drawn ahead and passed on the same pixels, so they are
            // ready as they are.
            if (aheadDrawn && page.pixels == ahead.pixels && page.SameAs(ahead)) {
                drawn = true;
            } else {
                // A page loaded ahead is reused when just its zoom or rows differ, and closed when
                // another page is wanted.
                if (loaded && loadedIndex != page.index) {
                    FPDF_ClosePage(loaded);
                    loaded = nullptr;
                }
                if (!loaded)
                    loaded = FPDF_LoadPage(document, page.index);
                if (loaded)
                    RenderPagePixelRows(loaded, page.pixels, page.width, page.height, page.zoom, page.bandTop,
                                        page.bandBottom);
                drawn = loaded != nullptr;
            }
        }
        SetEvent(finished);
        // The rows out of view, for the page cache; the fonts are loaded by now.
        if (drawn) {
            // The rows above the band, then those below. For a height of 1600 and a band of 598 to
            // 1202 these are 0 to 598 and 1202 to 1600. The band itself is left alone, since the
            // owner may be copying from it.
            RenderPagePixelRows(loaded, page.pixels, page.width, page.height, page.zoom, 0, page.bandTop);
            RenderPagePixelRows(loaded, page.pixels, page.width, page.height, page.zoom, page.bandBottom, page.height);
        }
        SetEvent(complete);
        int unclaimed = kTextUnclaimed;
        // textWanted is tested first so that unwanted text stays unclaimed. The exchange succeeds
        // for one side only, so the text is not loaded by both.
        if (drawn && loaded && textWanted && textClaim.compare_exchange_strong(unclaimed, kWorkersText)) {
            // The text keeps the copy open: the owner's page closes it with the text.
            std::unique_ptr<CPageTextSource> source(new (std::nothrow) CPageTextSource());
            if (source) {
                source->text = FPDFText_LoadPage(loaded);
                source->page = loaded;
                source->document = document;
                // The handles now belong to source, which closes them when destroyed; nulling them
                // here keeps the closing below from doing it a second time.
                loaded = nullptr;
                document = nullptr;
            }
            text = std::move(source);
            // Set even when text is null, as the owner may already be waiting.
            SetEvent(textReady);
        }
        // The copy is closed after the page is handed over.
        if (loaded)
            FPDF_ClosePage(loaded);
        // After the page, which must be closed before its document.
        if (document)
            FPDF_CloseDocument(document);
    }
};

// One thread that runs the pane's jobs in turn.
struct FolioDocumentPane::CPrerenderWorker {
    // Auto-reset, so the thread goes back to sleep after each wake-up. Without the event no thread
    // is started, and Running tells the pane to do without.
    CPrerenderWorker() : wake(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        InitializeSRWLock(&lock);
        if (wake)
            thread = CreateThread(nullptr, 0, &CPrerenderWorker::Main, this, 0, nullptr);
    }
    CPrerenderWorker(const CPrerenderWorker&) = delete;
    CPrerenderWorker& operator=(const CPrerenderWorker&) = delete;
    ~CPrerenderWorker()
    {
        if (thread) {
            // quit is read under the lock by the thread, so it is set under it. The join lasts
            // until a running job returns, so a job still waiting for go has to be released first,
            // which the pane does with DropPrerender.
            AcquireSRWLockExclusive(&lock);
            quit = true;
            ReleaseSRWLockExclusive(&lock);
            SetEvent(wake);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        if (wake)
            CloseHandle(wake);
    }
    bool Running() const { return thread != nullptr; }
    // There is room for a single job: posting over one not yet picked up would drop it, and its
    // events would stay unset. OpenPrerender prevents this by dropping the previous job, and
    // waiting for it, first.
    void Post(const std::shared_ptr<CPrerenderJob>& job)
    {
        AcquireSRWLockExclusive(&lock);
        next = job;
        ReleaseSRWLockExclusive(&lock);
        SetEvent(wake);
    }
    static DWORD WINAPI Main(void* self)
    {
        auto* worker = static_cast<CPrerenderWorker*>(self);
        for (;;) {
            WaitForSingleObject(worker->wake, INFINITE);
            AcquireSRWLockExclusive(&worker->lock);
            // Both are taken under one lock, because two SetEvent calls in quick succession can
            // wake the thread just once. The job is run before quit is obeyed, so its events still
            // get set.
            const bool quit = worker->quit;
            std::shared_ptr<CPrerenderJob> job = std::move(worker->next);
            worker->next.reset();
            ReleaseSRWLockExclusive(&worker->lock);
            if (job)
                job->Run();
            if (quit)
                return 0;
        }
    }

    HANDLE wake;
    HANDLE thread = nullptr;
    SRWLOCK lock;
    bool quit = false;
    std::shared_ptr<CPrerenderJob> next;
};

// True while the copy is open or opening for exactly this path and the worker still waits for its
// page. Once a page has been handed over, the job belongs to the view it was started for.
bool FolioDocumentPane::OpenedAheadFor(const std::string& utf8Path) const
{
    return m_prerenderJob && m_prerenderIndex < 0 && m_prerenderJob->path == utf8Path;
}

void FolioDocumentPane::OpenAhead(const std::string& utf8Path, const FolioViewState* place)
{
    // Keeps a repaint of the document still shown from handing its page to this job; ShowDocument
    // arms it again for the new one.
    m_prerenderArmed = false;
    CPageRequest ahead;
    // An incomplete place, or a page too large to be drawn whole, gives no request ahead: the
    // worker then opens the copy and waits.
    if (place && place->page >= 0 && place->pageWidth > 0 && place->pageHeight > 0 && place->zoom > 0 &&
        std::min(place->pageWidth, place->pageHeight) <= kWholePageLimit) {
        ahead.index = place->page;
        ahead.width = place->pageWidth;
        ahead.height = place->pageHeight;
        ahead.zoom = place->zoom;
        ahead.bandTop = place->pageRowTop;
        ahead.bandBottom = place->pageRowBottom;
    }
    OpenPrerender(utf8Path, ahead);
}

void FolioDocumentPane::PlaceFinal()
{
    // Drawing can be turned on many times; only the first after ShowDocument hands the page to the
    // worker.
    if (!m_prerenderArmed)
        return;
    m_prerenderArmed = false;
    StartPrerender();
}

// Gives up the previous job and posts one for utf8Path. Where it returns early m_prerenderJob
// stays null, and the page is simply drawn when painted.
void FolioDocumentPane::OpenPrerender(const std::string& utf8Path, CPageRequest ahead)
{
    DropPrerender();
    if (!m_window || !m_cache || utf8Path.empty())
        return;
    if (!m_prerenderWorker)
        m_prerenderWorker = std::make_unique<CPrerenderWorker>();
    if (!m_prerenderWorker->Running())
        return; // no thread to be had: the page is drawn when it is painted
    auto job = std::make_shared<CPrerenderJob>(utf8Path);
    if (!job->go || !job->finished || !job->complete || !job->textReady)
        return;
    if (ahead.index >= 0) {
        // Settled before Post, because the worker reads ahead without waiting for go. Without a
        // bitmap the request is emptied.
        m_aheadBitmap = PageBitmap(ahead.width, ahead.height, &ahead.pixels);
        job->ahead = m_aheadBitmap ? ahead : CPageRequest();
    }
    m_prerenderWorker->Post(job);
    m_prerenderJob = job;
}

// A bitmap of this size with its pixels, from the spares or new, owned by the caller; null with
// null pixels on failure.
HBITMAP FolioDocumentPane::PageBitmap(int width, int height, void** pixels)
{
    *pixels = nullptr;
    HBITMAP bitmap = m_cache ? m_cache->TakeSpare(width, height) : nullptr;
    DIBSECTION held = {};
    // GetObjectW fills a whole DIBSECTION just for sections; another kind of bitmap returns a
    // smaller size and has no pixels to lend.
    if (bitmap && GetObjectW(bitmap, sizeof held, &held) == sizeof held && held.dsBm.bmBits) {
        // GDI may still have drawing to this bitmap queued; it has to be done before the worker
        // writes to the pixels directly.
        GdiFlush();
        *pixels = held.dsBm.bmBits;
        return bitmap;
    }
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = CreateSection(nullptr, width, height, pixels);
    if (bitmap && *pixels)
        return bitmap;
    if (bitmap)
        DeleteObject(bitmap);
    *pixels = nullptr;
    return nullptr;
}

void FolioDocumentPane::RowsInView(int index, int height, int* top, int* bottom) const
{
    *top = *bottom = 0;
    if (index < 0 || static_cast<size_t>(index) >= m_layout.size())
        return;
    const CLayoutRect& r = m_layout[static_cast<size_t>(index)];
    // For a page from 1 to 801, scrolled to 301 with 300 units in view at zoom 2, the rows are 600
    // to 1200, widened below to 598 and 1202.
    const double first = (std::max(r.top, m_scrollY) - r.top) * m_zoom;
    const double last = (std::min(r.bottom, m_scrollY + m_visibleHeight) - r.top) * m_zoom;
    // Two rows either way for the paint's rounding of the part it copies.
    *top = std::max(0, static_cast<int>(std::floor(first)) - 2);
    *bottom = std::min(height, static_cast<int>(std::ceil(last)) + 2);
    // A page with no rows in view gets its whole height, so the band handed to the worker is not
    // empty.
    if (*bottom <= *top) {
        *top = 0;
        *bottom = height;
    }
}

// Describes the first page that meets the view vertically, without its pixels, which the caller
// adds. With no such page, or one that comes out less than a pixel wide or high, the request is
// returned as constructed, and callers test its index.
FolioDocumentPane::CPageRequest FolioDocumentPane::RequestInView() const
{
    CPageRequest request;
    const double visTop = m_scrollY, visBottom = m_scrollY + m_visibleHeight;
    int index = -1;
    for (size_t i = 0; i < m_layout.size() && index < 0; ++i)
        if (m_layout[i].top <= visBottom && m_layout[i].bottom >= visTop)
            index = static_cast<int>(i);
    if (index < 0 || !m_document || static_cast<size_t>(index) >= m_document->m_pageSizes.size())
        return request;
    // The size RenderToBitmap gives the page, which need not be loaded.
    const std::pair<float, float>& page = m_document->m_pageSizes[static_cast<size_t>(index)];
    const SIZE size = FolioDocumentPage::BitmapSize(page.first, page.second, m_zoom);
    if (size.cx <= 0 || size.cy <= 0)
        return request;
    request.index = index;
    request.width = size.cx;
    request.height = size.cy;
    request.zoom = m_zoom;
    RowsInView(index, request.height, &request.bandTop, &request.bandBottom);
    return request;
}

void FolioDocumentPane::StartPrerender()
{
    // A job gets its page once; m_prerenderIndex is 0 or above from then on.
    if (!m_prerenderJob || m_prerenderIndex >= 0)
        return;
    // The same limit as in RenderPage, which would not ask for a whole bitmap above it.
    if (!m_window || !m_cache || !m_document || !m_document->m_document ||
        static_cast<int64_t>(std::min(m_documentWidth, m_documentHeight) * m_zoom) > kWholePageLimit)
        return DropPrerender();
    CPageRequest request = RequestInView();
    if (request.index < 0)
        return DropPrerender();
    HBITMAP bitmap = nullptr;
    // The page in view is the one drawn ahead: its bitmap becomes the job's, and passing on the
    // same pixels is how the worker knows that it has nothing to redraw. Otherwise m_aheadBitmap
    // is held until the worker is done, as it may still be drawing there.
    if (m_aheadBitmap && request.SameAs(m_prerenderJob->ahead)) {
        // The page the worker drew as soon as its copy opened.
        bitmap = m_aheadBitmap;
        m_aheadBitmap = nullptr;
        request.pixels = m_prerenderJob->ahead.pixels;
    } else if ((bitmap = PageBitmap(request.width, request.height, &request.pixels)) == nullptr) {
        return DropPrerender();
    }
    // Written before go is set, and not changed afterwards, since the worker reads it from then on
    // without a lock.
    m_prerenderJob->page = request;
    SetEvent(m_prerenderJob->go);
    m_prerenderIndex = request.index;
    // Kept with the index so that TakePrerender can refuse the bitmap for another page or zoom.
    m_prerenderZoom = m_zoom;
    m_prerenderBitmap = bitmap;
}

void FolioDocumentPane::FetchPageDrawnAhead()
{
    // Loaded while the worker draws: the page fetches its highlights, whose text the worker loads once the page
    // is drawn unless the paint comes first.
    if (!m_prerenderJob || m_prerenderIndex < 0 || !m_document)
        return;
    const std::shared_ptr<FolioDocumentPage> page = m_document->GetDocumentPage(m_prerenderIndex, false);
    // Asked for only when highlights wait to be placed. If the flag comes after the worker has
    // looked, the text stays unclaimed and the paint claims it.
    if (page && page->WantsText())
        m_prerenderJob->textWanted = true;
}

void FolioDocumentPane::ReadyHighlightsDrawnAhead()
{
    if (!m_prerenderJob || m_prerenderIndex < 0 || !m_document)
        return;
    std::shared_ptr<FolioDocumentPage> page = m_document->GetDocumentPage(m_prerenderIndex, false);
    if (!page)
        return;
    // The worker's text when it claimed it (it has drawn the page by then); else the text is loaded here from the
    // shown document, beside the drawing. A later paint while the worker draws the rest of the page finds the
    // claim already the pane's. A worker of its own, opening the file a third time beside the drawing, slowed
    // the drawing by more than it saved.
    int claim = CPrerenderJob::kTextUnclaimed;
    // A failed exchange writes the present claim into claim, which tells the worker's claim from
    // the pane's own of an earlier paint. Only the worker's is waited for.
    if (m_prerenderJob->textWanted &&
        !m_prerenderJob->textClaim.compare_exchange_strong(claim, CPrerenderJob::kOwnersText) &&
        claim == CPrerenderJob::kWorkersText) {
        WaitForSingleObject(m_prerenderJob->textReady, INFINITE);
        page->AdoptTextSource(std::move(m_prerenderJob->text));
    }
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    // Called for its effect, the returned list not being needed here. The mutex is taken for it,
    // after the wait above, so that nobody is held up meanwhile.
    page->GetHighlightList(kHighlightBoth);
}

// The page's bitmap from the worker, or null when there is none for this page and zoom. With
// partial set it still belongs to the job and can be read in its band only; otherwise the caller
// owns it and the job is over.
HBITMAP FolioDocumentPane::TakePrerender(int index, int rowTop, int rowBottom, bool* partial)
{
    *partial = false;
    if (!m_prerenderJob || index != m_prerenderIndex || m_zoom != m_prerenderZoom)
        return nullptr;
    WaitForSingleObject(m_prerenderJob->finished, INFINITE);
    const bool drawn = m_prerenderJob->drawn;
    // Paints that take the bitmap in part come through here repeatedly, but the page is counted
    // once.
    if (drawn && !m_prerenderJob->counted) {
        m_prerenderJob->counted = true;
        ++m_pagesDrawnAhead;
    }
    // The rows in view are drawn first: a paint of those alone does not wait for the rest.
    const CPageRequest& page = m_prerenderJob->page;
    // With a band of 598 to 1202, a paint of rows 600 to 1200 goes ahead at once, while one of 700
    // to 1300 waits for the rest. The zero wait merely asks whether the worker is done.
    if (drawn && WaitForSingleObject(m_prerenderJob->complete, 0) != WAIT_OBJECT_0 && rowTop >= page.bandTop &&
        rowBottom <= page.bandBottom) {
        *partial = true;
        return m_prerenderBitmap;
    }
    // After this the worker no longer touches the pixels, so both bitmaps may change hands.
    WaitForSingleObject(m_prerenderJob->complete, INFINITE);
    HBITMAP bitmap = m_prerenderBitmap;
    m_prerenderBitmap = nullptr;
    m_prerenderIndex = -1;
    // The worker only closes its copy from here.
    m_prerenderJob.reset();
    KeepAheadBitmap();
    if (drawn)
        return bitmap;
    // The file could not be opened again: drawn from the shown document instead.
    if (m_cache)
        m_cache->AddSpare(bitmap);
    else
        DeleteObject(bitmap);
    return nullptr;
}

// Ends the job, if there is one, and returns both bitmaps to the spares. It blocks until the
// worker is done with the pixels, so a rendering under way is waited out.
void FolioDocumentPane::DropPrerender()
{
    if (m_prerenderJob) {
        // Set before go, so that the worker, once awake, sees it and does not read a page that was
        // not written.
        m_prerenderJob->cancelled = true;
        SetEvent(m_prerenderJob->go);
        // The bitmaps are the worker's until it lets the pixels go.
        WaitForSingleObject(m_prerenderJob->complete, INFINITE);
        m_prerenderJob.reset();
    }
    KeepAheadBitmap();
    if (m_prerenderBitmap) {
        if (m_cache)
            m_cache->AddSpare(m_prerenderBitmap);
        else
            DeleteObject(m_prerenderBitmap);
    }
    m_prerenderBitmap = nullptr;
    m_prerenderIndex = -1;
}

// To be called only once the worker has set complete or there is no job, because a spare may be
// drawn over or deleted at once.
void FolioDocumentPane::KeepAheadBitmap()
{
    if (!m_aheadBitmap)
        return;
    if (m_cache)
        m_cache->AddSpare(m_aheadBitmap);
    else
        DeleteObject(m_aheadBitmap);
    m_aheadBitmap = nullptr;
}

void FolioDocumentPane::UpdateVisiblePages(int current, const std::set<int>& pages)
{
    bool changed = false;
    if (current != -1 && current != m_currentPage) {
        m_currentPage = current;
        changed = true;
    }
    if (pages != m_visiblePages)
        m_visiblePages = pages;
    // After both members are updated, so the owner's callback sees the new current page together
    // with the new visible pages.
    if (changed && m_currentPageChanged)
        m_currentPageChanged();
}

void FolioDocumentPane::OnRefreshTimer(HWND)
{
    // Asks the document again for the pages on screen once painting has rested; the pages returned
    // are not used here, and nothing is repainted.
    if (m_document)
        for (int index : m_visiblePages)
            m_document->GetDocumentPage(index);
    UpdateCursor();
}

} // namespace Folio
