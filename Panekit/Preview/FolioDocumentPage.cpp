/*
 * Renders one PDF page to a bitmap and finds and draws its highlights. Raw highlights hold a text
 * and a rough area; on first need GetHighlightList searches the page text for them and keeps exact
 * rectangles in view coordinates, which are points from the top left with y downwards. The text
 * comes from a worker's own copy of the document or, failing that, from the shown page.
 * RenderToBitmap, HasHighlightsIn and DrawHighlights lock the library mutex themselves; the list
 * and text methods take no lock.
 */
#include "FolioDocumentPage.h"
#include <gdiplus.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <system_error>
#include "FolioDocument.h"
#include "FolioLibrary.h"

namespace Folio {

namespace {
const COLORREF kCurrentFill = 0x4FB180;
const int kFillAlpha = 0x41;

// COLORREF keeps red in the low byte and GDI+ keeps blue there, so the two swap: 0x4FB180 with
// alpha 0x41 gives 0x4180B14F.
Gdiplus::ARGB ToArgb(COLORREF c, unsigned alpha)
{
    return (alpha << 24) | ((c & 0xFFu) << 16) | (((c >> 8) & 0xFFu) << 8) | ((c >> 16) & 0xFFu);
}

long RoundHalfAway(double v)
{
    return std::lround(v);
}
} // namespace

const std::function<bool(const std::shared_ptr<CHighlightRect>&, const std::shared_ptr<CHighlightRect>&)>
    CompareHighlightPosition = [](const std::shared_ptr<CHighlightRect>& a, const std::shared_ptr<CHighlightRect>& b) {
        // Rounding puts highlights of one text line on the same key: tops 99.8 and 100.2 both
        // become 100, and left decides. Comparing whole numbers also keeps the order consistent
        // for std::sort, which a tolerance test would not.
        const long at = RoundHalfAway(a->top), bt = RoundHalfAway(b->top);
        if (at != bt)
            return at < bt;
        return RoundHalfAway(a->left) < RoundHalfAway(b->left);
    };

// Turns a rectangle from PDF coordinates (y upwards) into view coordinates. The rotation counts
// clockwise quarter turns, and width and height are those of the page as shown. On an upright page
// 792 high, y from 700 to 720 becomes top 72 and bottom 92. With rotation 1, the rectangle (100,
// 700)-(200, 720) becomes left 700, top 100, right 720, bottom 200. Any other rotation value
// returns the input unchanged, without flipping it.
CViewRect PageRectToView(double x0, double y0, double x1, double y1, float width, float height, int rotation)
{
    const double w = width, h = height;
    double ax, ay, bx, by;
    switch (rotation) {
    case 0:
        ax = x0, ay = h - y0, bx = x1, by = h - y1;
        break;
    case 1:
        ax = y0, ay = x0, bx = y1, by = x1;
        break;
    case 2:
        ax = w - x0, ay = y0, bx = w - x1, by = y1;
        break;
    case 3:
        ax = w - y0, ay = h - x0, bx = w - y1, by = h - x1;
        break;
    default:
        return CViewRect{x0, y0, x1, y1};
    }
    // Flipping an axis swaps the corners, so they are put in order again.
    return CViewRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Leaves m_page null when there is no open document or the engine cannot load the page;
// GetDocumentPage takes that as failure.
FolioDocumentPage::FolioDocumentPage(int index, FolioDocument* document)
{
    if (!document || !document->m_document)
        return;
    m_document = document;
    m_pdf = document->m_document;
    m_page = FPDF_LoadPage(m_pdf, index);
    if (!m_page)
        return;
    if (index >= 0 && static_cast<size_t>(index) < document->m_pageSizes.size()) {
        m_width = document->m_pageSizes[static_cast<size_t>(index)].first;
        m_height = document->m_pageSizes[static_cast<size_t>(index)].second;
    }
    m_index = index;
    m_rotation = FPDFPage_GetRotation(m_page);
}

FolioDocumentPage::~FolioDocumentPage()
{
    // A load still running is waited for: its document is closed with it.
    if (m_textLoad.valid())
        m_textLoad.wait();
    // A text page loaded from m_page has to be closed before m_page is.
    CloseTextPage();
    if (m_page)
        FPDF_ClosePage(m_page);
}

CPageTextSource::~CPageTextSource()
{
    // Closes in the reverse order of loading. A load that stopped partway leaves the later handles
    // null.
    if (text)
        FPDFText_ClosePage(text);
    if (page)
        FPDF_ClosePage(page);
    if (document)
        FPDF_CloseDocument(document);
}

void FolioDocumentPage::StartTextLoad(const std::string& utf8Path)
{
    if (m_textPage || m_textLoad.valid() || !m_page || utf8Path.empty())
        return;
    const int index = m_index;
    try {
        // The worker gets copies of the path and index and opens a document of its own, so it
        // touches no member of this page. Each step runs only if the one before succeeded; a null
        // text in the result tells TextPage that the load failed.
        m_textLoad = std::async(std::launch::async, [utf8Path, index]() {
            auto source = std::make_unique<CPageTextSource>();
            source->document = FPDF_LoadDocument(utf8Path.c_str(), "");
            source->page = source->document ? FPDF_LoadPage(source->document, index) : nullptr;
            source->text = source->page ? FPDFText_LoadPage(source->page) : nullptr;
            return source;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the text is loaded here when it is needed.
    }
}

void FolioDocumentPage::AdoptTextSource(std::unique_ptr<CPageTextSource> source)
{
    // A refused source is released with the parameter, which closes its handles.
    if (!source || !source->text || m_textPage || m_textLoad.valid())
        return;
    m_textSource = std::move(source);
    m_textPage = m_textSource->text;
}

// Returns the text page at hand, else the worker's result, else one loaded from m_page. While a
// worker is running this blocks until it finishes. May return null, and the next call then tries
// again.
FPDF_TEXTPAGE FolioDocumentPage::TextPage()
{
    if (m_textPage)
        return m_textPage;
    if (m_textLoad.valid()) {
        try {
            // get() rethrows what the worker threw and leaves the future invalid, so the result is
            // taken once.
            m_textSource = m_textLoad.get();
        } catch (const std::bad_alloc&) {
            m_textSource.reset();
        }
        if (m_textSource && m_textSource->text)
            return m_textPage = m_textSource->text;
        // The file could not be opened again (or the worker ran out of memory): the shown document's own text.
        m_textSource.reset();
    }
    m_textPage = m_page ? FPDFText_LoadPage(m_page) : nullptr;
    return m_textPage;
}

void FolioDocumentPage::CloseTextPage()
{
    // A text page from a source is owned by that source, and closing it here as well would close
    // it twice. Only one loaded from m_page is closed directly.
    if (m_textSource)
        m_textSource.reset();
    else if (m_textPage)
        FPDFText_ClosePage(m_textPage);
    m_textPage = nullptr;
}

// Returns spare itself when it can be drawn into again, so the caller must compare the handles
// before deleting the old one. A spare that does not fit is left to the caller, as it is when null
// is returned.
HBITMAP FolioDocumentPage::RenderToBitmap(HDC dc, double zoom, HBITMAP spare)
{
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    const SIZE size = BitmapSize(zoom);
    const int w = size.cx, h = size.cy;
    if (!m_page || w <= 0 || h <= 0)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, the order in which the engine writes
    // them.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
    void* pixels = nullptr;
    HBITMAP section = nullptr;
    DIBSECTION held = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
    // smaller size, and their pixels cannot be reached directly.
    if (spare && GetObjectW(spare, sizeof held, &held) == sizeof held && held.dsBm.bmBits && held.dsBm.bmWidth == w &&
        std::abs(held.dsBmih.biHeight) == h && held.dsBm.bmBitsPixel == 32) {
        // GDI may still have batched drawing on this bitmap, which must finish before its memory
        // is written directly.
        GdiFlush();
        section = spare;
        pixels = held.dsBm.bmBits;
    } else {
        section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    }
    if (!section)
        return nullptr;
    RenderPagePixels(m_page, pixels, w, h, zoom);
    return section;
}

void RenderPagePixels(FPDF_PAGE page, void* pixels, int w, int h, double zoom)
{
    RenderPagePixelRows(page, pixels, w, h, zoom, 0, h);
}

// Draws the rows from top up to but not including bottom. The buffer must still hold all h rows of
// w * 4 bytes, as row positions count from its start. The range is cut to the bitmap: with h 1000,
// rows 900 to 1200 become 900 to 1000.
void RenderPagePixelRows(FPDF_PAGE page, void* pixels, int w, int h, double zoom, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, h);
    if (bottom <= top)
        return;
    FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, pixels, w * 4);
    if (!bitmap)
        return;
    // The engine draws over what is there, and a reused bitmap still shows its old page, so the
    // rows start out white.
    FPDFBitmap_FillRect(bitmap, 0, top, w, bottom - top, 0xFFFFFFFF);
    const float z = static_cast<float>(zoom);
    // Scales without shifting, so bands drawn separately line up; the clip is in bitmap pixels.
    const FS_MATRIX matrix = {z, 0, 0, z, 0, 0};
    const FS_RECTF clip = {0, static_cast<float>(top), static_cast<float>(w), static_cast<float>(bottom)};
    FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, &clip, FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
    // Frees only the engine's wrapper; the pixels belong to the caller.
    FPDFBitmap_Destroy(bitmap);
}

// Resolves the raw highlights of the wanted kind, then returns that list or, for both kinds, the
// merged one. The raw list is emptied afterwards, so the text search is not repeated on each draw.
// The reference is to a member that a later fetch or resolve changes, so it is used under the
// mutex.
HighlightList& FolioDocumentPage::GetHighlightList(int kind)
{
    // One text page serves every raw highlight of the call: loading it is most of a highlight's cost.
    bool resolved = false;
    if ((kind == kHighlightBoth || kind == kHighlightPrimary) && !m_rawPrimary.empty()) {
        m_primary.clear();
        for (const auto& raw : m_rawPrimary)
            ResolveHighlight(raw, m_primary);
        m_rawPrimary.clear();
        m_merged.clear();
        resolved = true;
    }
    if ((kind == kHighlightBoth || kind == kHighlightSecondary) && !m_rawSecondary.empty()) {
        m_secondary.clear();
        for (const auto& raw : m_rawSecondary)
            ResolveHighlight(raw, m_secondary);
        m_rawSecondary.clear();
        m_merged.clear();
        resolved = true;
    }
    if (resolved)
        CloseTextPage();
    if (kind == kHighlightPrimary)
        return m_primary;
    if (kind == kHighlightSecondary)
        return m_secondary;
    if (m_merged.empty()) {
        m_merged.reserve(m_primary.size() + m_secondary.size());
        // The merged list shares its objects with the two lists, which lets DrawHighlights
        // recognise the current highlight by pointer.
        m_merged.insert(m_merged.end(), m_secondary.begin(), m_secondary.end());
        m_merged.insert(m_merged.end(), m_primary.begin(), m_primary.end());
        std::sort(m_merged.begin(), m_merged.end(), CompareHighlightPosition);
    }
    return m_merged;
}

// Searches the page for the raw text, matching case, and adds each occurrence whose centre lies in
// the raw area. One raw highlight can therefore give several rectangles, or none.
void FolioDocumentPage::ResolveHighlight(const std::shared_ptr<CHighlightRect>& raw, HighlightList& out)
{
    if (!raw || !m_page)
        return;
    if (!TextPage())
        return;
    FS_RECTF box = {0, 0, 0, 0};
    // The page box need not start at 0, so its left and bottom are subtracted below: with box.left
    // 10, x 110 becomes 100.
    FPDF_GetPageBoundingBox(m_page, &box);
    static_assert(sizeof(wchar_t) == sizeof(unsigned short), "UTF-16 wide strings");
    FPDF_SCHHANDLE search =
        FPDFText_FindStart(m_textPage, reinterpret_cast<FPDF_WIDESTRING>(raw->text.c_str()), FPDF_MATCHCASE, 0);
    if (search) {
        while (FPDFText_FindNext(search)) {
            const int start = FPDFText_GetSchResultIndex(search);
            const int count = FPDFText_GetSchCount(search);
            // This call also builds the rectangles that FPDFText_GetRect then reads by index, so
            // it must come first.
            const int n = FPDFText_CountRects(m_textPage, start, count);
            double left = 0, top = 0, right = 0, bottom = 0;
            for (int i = 0; i < n; ++i) {
                double l = 0, t = 0, r = 0, b = 0;
                if (!FPDFText_GetRect(m_textPage, i, &l, &t, &r, &b))
                    continue;
                // All zeros means no rectangle taken yet. The others widen it, with top the larger
                // y, so a match broken over two lines becomes one box around both.
                if (left == 0 && top == 0 && right == 0 && bottom == 0) {
                    left = l, top = t, right = r, bottom = b;
                } else {
                    left = std::min(left, l);
                    bottom = std::min(bottom, b);
                    right = std::max(right, r);
                    top = std::max(top, t);
                }
            }
            // Grows the box by one point on each side. On an upright page 792 high with its box at
            // 0, x 100 to 150 and y 700 to 712 become left 99, top 79, right 151, bottom 93, with
            // the centre at (125, 86).
            const CViewRect d = PageRectToView(left - 1 - box.left, bottom - 1 - box.bottom, right + 1 - box.left,
                                               top + 1 - box.bottom, m_width, m_height, m_rotation);
            const double cx = (d.left + d.right) / 2, cy = (d.top + d.bottom) / 2;
            if (cx < raw->left || cx > raw->right || cy < raw->top || cy > raw->bottom)
                continue;
            bool held = false;
            for (const auto& e : out)
                if (d.left - e->left >= -0.5 && e->right - d.right >= -0.5 && d.top - e->top >= -0.5 &&
                    e->bottom - d.bottom >= -0.5) {
                    held = true;
                    break;
                }
            if (held)
                continue;
            out.push_back(std::make_shared<CHighlightRect>(static_cast<uint32_t>(m_index), d.left, d.top, d.right,
                                                           d.bottom, raw->text, raw->index, raw->color));
        }
        FPDFText_FindClose(search);
    }
}

bool FolioDocumentPage::HasHighlightsIn(const CViewRect& visible)
{
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    // The first call may have to load and search the page text, so it can take much longer than
    // later ones. Rectangles that merely touch the visible area count.
    for (const auto& r : GetHighlightList(kHighlightBoth))
        if (r->top <= visible.bottom && r->bottom >= visible.top && r->left <= visible.right &&
            r->right >= visible.left)
            return true;
    return false;
}

// Draws the highlights that meet visible, a part of the page in points whose top left corner lands
// on the corner of area, or on 0, 0 without one.
void FolioDocumentPage::DrawHighlights(HDC dc, const CViewRect& visible, double zoom, const RECT* area)
{
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    std::lock_guard<std::mutex> lock(GetReaderResources().mutex);
    const HighlightList& list = GetHighlightList(kHighlightBoth);
    if (list.empty())
        return;
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok || !graphics)
        return;
    GdipSetPageUnit(graphics, UnitPixel);
    const double originX = area ? area->left : 0, originY = area ? area->top : 0;
    // The outlines reach several pixels beyond their highlight, so the clip keeps them inside the
    // area.
    if (area)
        GdipSetClipRectI(graphics, area->left, area->top, area->right - area->left, area->bottom - area->top,
                         CombineModeReplace);
    const std::shared_ptr<CHighlightRect> current = m_document ? m_document->m_currentHighlight : nullptr;
    for (const auto& r : list) {
        if (!(r->top <= visible.bottom && r->bottom >= visible.top && r->left <= visible.right &&
              r->right >= visible.left))
            continue;
        // With visible.top 100, zoom 1.5 and an area top of 20, a highlight at top 150 is drawn at
        // y 95.
        const REAL x = static_cast<REAL>((r->left - visible.left) * zoom + originX);
        const REAL y = static_cast<REAL>((r->top - visible.top) * zoom + originY);
        const REAL w = static_cast<REAL>((r->right - r->left) * zoom);
        const REAL h = static_cast<REAL>((r->bottom - r->top) * zoom);
        // Compares objects, not positions: an equal rectangle from a new search is not the current
        // one.
        const bool isCurrent = current && current == r;
        const COLORREF fill = isCurrent ? kCurrentFill : (r->color ? r->color->fill : 0);
        const COLORREF outline = r->color ? r->color->outline : 0;
        GpSolidFill* brush = nullptr;
        if (GdipCreateSolidFill(ToArgb(fill, kFillAlpha), &brush) != Ok || !brush)
            continue;
        GdipFillRectangle(graphics, brush, x, y, w, h);
        GpPen* pen = nullptr;
        if (GdipCreatePen1(ToArgb(outline, 0xFF), 2.0f, UnitWorld, &pen) == Ok && pen) {
            // The pen is 2 wide and centred 2 pixels outside the fill, so the outline leaves the
            // fill's edge clear. The dashed frame of the current highlight goes 2 pixels further
            // out.
            GdipDrawRectangle(graphics, pen, x - 2, y - 2, w + 4, h + 4);
            GdipDeletePen(pen);
        }
        if (isCurrent) {
            GpPen* dash = nullptr;
            if (GdipCreatePen1(ToArgb(outline, 0xFF), 1.0f, UnitWorld, &dash) == Ok && dash) {
                GdipSetPenDashStyle(dash, DashStyleDash);
                GdipDrawRectangle(graphics, dash, x - 4, y - 4, w + 8, h + 8);
                GdipDeletePen(dash);
            }
        }
        GdipDeleteBrush(brush);
    }
    GdipDeleteGraphics(graphics);
}

} // namespace Folio
