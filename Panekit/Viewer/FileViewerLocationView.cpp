/*
 * Maps a document onto a scaled strip and turns mouse positions on it back into scroll positions.
 * Painting drives the geometry: OnDraw has UpdateLayout rebuild the layout if the client size or
 * document height changed, then copies the cached picture and draws the box on top. The message
 * handlers mark the layout stale by setting its documentHeight to 0 and ask for a repaint. That 0
 * also makes HasGeometry false, so mouse input moves nothing until the next paint. MoveBoxTo is
 * the way back from box to document, shared by click, drag and wheel.
 */
#include "FileViewerLocationView.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include "AppMessages.h"

IMPLEMENT_DYNCREATE(CFileViewerLocationView, CView)

BEGIN_MESSAGE_MAP(CFileViewerLocationView, CView)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_HITS_CHANGED, OnHitsChanged)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnHitsChanged)
    ON_MESSAGE(WM_APP_VISIBLE_LINES_CHANGED, OnVisibleLinesChanged)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Distances from the client edges, in pixels.
const int STRIP_MARGIN_X = 20;
const int STRIP_MARGIN_Y = 5;
const int BOX_INSET = 2;
const int MIN_BOX_HEIGHT = 10;

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

} // namespace

CFileViewerLocationView::CFileViewerLocationView() : m_layout(new CLayout)
{
    m_boxBrush.CreateSolidBrush(BOX_COLOR);
}

CFileViewerLocationView::~CFileViewerLocationView() = default;

INTERNAL_IFC::IFileViewerDoc* CFileViewerLocationView::ViewerDoc()
{
    // The cast result is kept once it succeeds. It is null for a document without the interface,
    // so OnDraw and the mouse handlers test it before they call helpers that use the pointer
    // unchecked.
    if (!m_document)
        m_document = dynamic_cast<INTERNAL_IFC::IFileViewerDoc*>(GetDocument());
    return m_document;
}

void CFileViewerLocationView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    MakePensAndBrushes();
}

void CFileViewerLocationView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CFileViewerLocationView::MakePensAndBrushes()
{
    INTERNAL_IFC::IFileViewerDoc* doc = ViewerDoc();
    const COLORREF text = doc ? doc->GetTextColor() : ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF primary = doc ? doc->GetOriginalLineColor() : text;
    const COLORREF secondary = doc ? doc->GetSecondaryLineColor() : text;
    // An MFC GDI object must be empty before a new handle is created in it, or the old handle
    // would leak. On the first call there is nothing to delete, which does no harm.
    m_framePen.DeleteObject();
    m_primaryPen.DeleteObject();
    m_secondaryPen.DeleteObject();
    m_primaryBrush.DeleteObject();
    m_secondaryBrush.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 1, text);
    m_primaryPen.CreatePen(PS_SOLID, 1, primary);
    m_secondaryPen.CreatePen(PS_SOLID, 1, secondary);
    m_primaryBrush.CreateSolidBrush(primary);
    m_secondaryBrush.CreateSolidBrush(secondary);
}

void CFileViewerLocationView::Redraw()
{
    if (m_hWnd)
        CWnd::Invalidate(FALSE);
}

LRESULT CFileViewerLocationView::OnRefresh(WPARAM, LPARAM)
{
    m_layout->documentHeight = 0;
    Redraw();
    return 1;
}

LRESULT CFileViewerLocationView::OnHitsChanged(WPARAM, LPARAM)
{
    // Settings changes arrive here too, so the colours are read again; the cached picture still
    // shows the old marks and has to go with its layout.
    MakePensAndBrushes();
    m_layout->documentHeight = 0;
    Redraw();
    return 1;
}

LRESULT CFileViewerLocationView::OnVisibleLinesChanged(WPARAM rebuild, LPARAM)
{
    INTERNAL_IFC::IFileViewerDoc* doc = ViewerDoc();
    // A plain scroll keeps the layout and its cached picture, and the repaint moves just the box.
    // A rebuild is needed when the sender asks for one or the height differs.
    if (rebuild != 0 || (doc && m_layout->documentHeight != doc->GetDocumentHeight()))
        m_layout->documentHeight = 0;
    Redraw();
    return 1;
}

BOOL CFileViewerLocationView::OnEraseBkgnd(CDC*)
{
    // OnDraw covers the whole client area in one copy, so erasing first would only cause flicker.
    return TRUE;
}

void CFileViewerLocationView::UpdateLayout()
{
    CRect client;
    GetClientRect(&client);
    const int64_t height = ViewerDoc()->GetDocumentHeight();
    // The test for 0 matters: a stale layout also holds 0, and an empty document would otherwise
    // match it and keep the old picture.
    if (height != 0 && height == m_layout->documentHeight && ::EqualRect(&client, &m_layout->client))
        return;

    std::unique_ptr<CLayout> layout(new CLayout);
    layout->client = client;
    layout->documentHeight = std::max<int64_t>(0, height);
    layout->strip = client;
    ::InflateRect(&layout->strip, -STRIP_MARGIN_X, -STRIP_MARGIN_Y);
    if (layout->documentHeight > 0) {
        // A short document gets a strip of at most half its height. With a client height of 410
        // and a document height of 10000, the strip runs from 5 to 405, usable is 398, scale is
        // 0.0398 and boxHeight is 16 (410 * 0.0398 = 16.3).
        const int64_t limit = std::min<int64_t>(Height(layout->strip), layout->documentHeight / 2);
        layout->strip.bottom = layout->strip.top + LONG(limit);
        // The lower bound of 1 keeps the scale above 0 even when the client is too small for the
        // margins.
        const double usable = std::max(1.0, double(Height(layout->strip) - 2));
        layout->scale = usable / double(layout->documentHeight);
        layout->boxHeight = std::max(MIN_BOX_HEIGHT, int(Height(client) * layout->scale));
    }
    // The new layout must be in place first, since PlaceBoxFromDocument works on m_layout.
    // Replacing it also drops the cached picture.
    m_layout = std::move(layout);
    PlaceBoxFromDocument();
}

void CFileViewerLocationView::PlaceBoxFromDocument()
{
    CLayout& layout = *m_layout;
    layout.box = layout.client;
    ::InflateRect(&layout.box, -BOX_INSET, -BOX_INSET);
    if (!HasGeometry())
        return;
    RECT visible = {};
    ViewerDoc()->GetVisibleRect(&visible);
    // At the very top the box keeps its inset position, slightly above the strip. With the strip
    // at 5 and a scale of 0.0398, a visible top of 5100 gives 5 + 1 + 202 = 208.
    if (visible.top > 0)
        layout.box.top = layout.strip.top + 1 + LONG(visible.top * layout.scale);
    // At the document's end the box reaches just past the strip, the same position that MoveBoxTo
    // takes as the end.
    if (int64_t(visible.bottom) >= layout.documentHeight)
        layout.box.bottom = layout.strip.bottom + BOX_INSET;
    else
        layout.box.bottom = layout.box.top + layout.boxHeight;
}

void CFileViewerLocationView::DrawMarks(CDC& dc, const boost::shared_ptr<std::vector<int>>& lines, CPen& pen,
                                        CBrush& brush)
{
    if (!lines)
        return;
    const CLayout& layout = *m_layout;
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    for (int line : *lines) {
        RECT rect = {};
        // Hit lines count from 1, GetLineRect from 0.
        ViewerDoc()->GetLineRect(line - 1, &rect);
        const double y = layout.strip.top + rect.top * layout.scale + 1.0;
        const double h = std::max(1.0, (rect.bottom - rect.top) * layout.scale);
        dc.Rectangle(layout.strip.left + 1, int(y), layout.strip.right - 1, int(y + h));
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CFileViewerLocationView::DrawPicture(CDC& dc)
{
    INTERNAL_IFC::IFileViewerDoc* doc = ViewerDoc();
    const CLayout& layout = *m_layout;
    dc.FillSolidRect(&layout.client, doc->GetBackColor());
    if (!HasGeometry() || doc->GetLineCount() <= 0)
        return;
    CPen* oldPen = dc.SelectObject(&m_framePen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&layout.strip);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    boost::shared_ptr<std::vector<int>> lines;
    if (doc->ArePrimaryHitsShown()) {
        doc->GetPrimaryHitLines(&lines);
        DrawMarks(dc, lines, m_primaryPen, m_primaryBrush);
    }
    if (doc->AreSecondaryHitsShown()) {
        // Emptied so that primary lines cannot be drawn again in the secondary colour. Secondary
        // marks come last and cover primary ones at the same place.
        lines.reset();
        doc->GetSecondaryHitLines(&lines);
        DrawMarks(dc, lines, m_secondaryPen, m_secondaryBrush);
    }
}

void CFileViewerLocationView::DrawBox(CDC& dc)
{
    const RECT& box = m_layout->box;
    const int width = Width(box), height = Height(box);
    if (width <= 0 || height <= 0)
        return;
    CPen* oldPen = dc.SelectObject(&m_framePen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&box);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    CDC fill;
    CBitmap bitmap;
    if (!fill.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return;
    CBitmap* old = fill.SelectObject(&bitmap);
    RECT inner = {0, 0, width, height};
    fill.FillRect(&inner, &m_boxBrush);
    // The constant alpha of 70 out of 255 lets the marks show through; the last 0 says that the
    // source has no alpha of its own.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, BOX_ALPHA, 0};
    dc.AlphaBlend(box.left, box.top, width, height, &fill, 0, 0, width, height, blend);
    fill.SelectObject(old);
}

void CFileViewerLocationView::OnDraw(CDC* dc)
{
    if (!ViewerDoc() || !dc)
        return;
    UpdateLayout();
    // Taken after UpdateLayout, which may have replaced the object that m_layout owns.
    CLayout& layout = *m_layout;
    const int width = Width(layout.client), height = Height(layout.client);
    if (width <= 0 || height <= 0)
        return;

    CDC memory;
    CBitmap offscreen;
    if (!memory.CreateCompatibleDC(dc) || !offscreen.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* oldOffscreen = memory.SelectObject(&offscreen);
    if (layout.picture) {
        CDC source;
        source.CreateCompatibleDC(dc);
        CBitmap* old = source.SelectObject(layout.picture.get());
        memory.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    } else {
        DrawPicture(memory);
        // The picture is saved before the box is drawn, so later paints can reuse it while the box
        // moves. If the bitmap cannot be made, picture stays empty and the next paint draws the
        // marks again.
        auto picture = boost::make_shared<CBitmap>();
        CDC target;
        if (target.CreateCompatibleDC(dc) && picture->CreateCompatibleBitmap(dc, width, height)) {
            CBitmap* old = target.SelectObject(picture.get());
            target.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
            target.SelectObject(old);
            layout.picture = picture;
        }
    }
    if (HasGeometry()) {
        // During a drag the box follows the mouse; placing it from the document would pull it away
        // from the pointer.
        if (!m_dragging)
            PlaceBoxFromDocument();
        DrawBox(memory);
    }
    dc->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back before both are destroyed.
    memory.SelectObject(oldOffscreen);
}

void CFileViewerLocationView::MoveBoxTo(int y)
{
    CLayout& layout = *m_layout;
    RECT& box = layout.box;
    y = std::max(y, BOX_INSET);
    // The bottom moves by the same distance as the top, so the box keeps its height.
    box.bottom += y - box.top;
    box.top = y;
    const LONG lowest = layout.strip.bottom + BOX_INSET;
    // A box pushed past the end is shifted back as a whole. With the strip's bottom at 405 the
    // limit is 407, so a box from 400 to 416 becomes 391 to 407 and then counts as the end of the
    // document.
    if (box.top > BOX_INSET && box.bottom > lowest) {
        const LONG top = std::max<LONG>(BOX_INSET, box.top - (box.bottom - lowest));
        box.bottom -= box.top - top;
        box.top = top;
    }
    Redraw();
    if (box.bottom > layout.strip.bottom) {
        ViewerDoc()->ScrollToEnd();
    } else {
        // A box above the strip's first pixel stands for the top of the document.
        const double y = std::max(0.0, (box.top - layout.strip.top - 1) / layout.scale);
        // The reverse of PlaceBoxFromDocument: with the strip at 5 and a scale of 0.0398, a box
        // top of 208 gives 202 / 0.0398, which is 5075. Callers check HasGeometry first, so the
        // scale is not 0.
        ViewerDoc()->ScrollToY(int64_t(y));
    }
}

void CFileViewerLocationView::OnLButtonDown(UINT flags, CPoint point)
{
    if (ViewerDoc() && HasGeometry() && point.y <= m_layout->strip.bottom) {
        if (!::PtInRect(&m_layout->box, point))
            MoveBoxTo(point.y - Height(m_layout->box) / 2);
        // Read after the move, because MoveBoxTo may have clamped the box. A click at 300 outside
        // a box 16 high centres it at 292 and gives an offset of 8.
        m_dragOffset = point.y - m_layout->box.top;
        m_dragging = true;
        SetCapture();
    }
    CView::OnLButtonDown(flags, point);
}

void CFileViewerLocationView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragging && ViewerDoc() && HasGeometry())
        MoveBoxTo(point.y - m_dragOffset);
    CView::OnMouseMove(flags, point);
}

void CFileViewerLocationView::OnLButtonUp(UINT flags, CPoint point)
{
    m_dragging = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CView::OnLButtonUp(flags, point);
}

BOOL CFileViewerLocationView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // A box at the document's top lies above the strip, so counting starts at the strip's top. One
    // notch down (delta -120) then moves it from 5 to 17 instead of losing part of the step.
    if (ViewerDoc() && HasGeometry())
        MoveBoxTo(std::max(m_layout->box.top, m_layout->strip.top) - delta / 10);
    return CView::OnMouseWheel(flags, delta, point);
}
