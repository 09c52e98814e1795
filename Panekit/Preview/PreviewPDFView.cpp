/*
 * Hosts a page pane over the document's PDF and keeps the pane, its window and the result item in
 * step. CreateDocumentPane either reuses the pane's window through PlaceInPaneWindow or destroys
 * the pane and builds a new one; PlaceNextDocument can do the placing early, and the later
 * CreateDocumentPane then only finishes it. The saved state belongs to m_item, so it is written
 * before the item or the pane changes. Hit lines are one-based with 50 to a page, while pages and
 * the lines given to ScrollToLine and GetLineRect are zero-based.
 */
#include "PreviewPDFView.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "FileViewerFindPDF.h"
#include "FolioDocument.h"
#include "FolioDocumentPane.h"
#include "FolioLibrary.h"
#include "LibraryGlobals.h"
#include "PreviewPDFController.h"
#include "PreviewPDFDoc.h"
#include "PreviewPDFHits.h"
#include "StaticSplitter.h"
#include "ViewerMessages.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CPreviewPDFView, CView)

namespace {
const HRESULT E_NO_PDF_PANE = static_cast<HRESULT>(0x8004060D);

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}
} // namespace

BEGIN_MESSAGE_MAP(CPreviewPDFView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_APP_POST_INIT, OnPostInit)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_RESET_HIGHLIGHTS, OnResetHighlights)
    ON_MESSAGE(WM_APP_SAVE_PDF_VIEW_STATE, OnSavePdfViewState)
END_MESSAGE_MAP()

CPreviewPDFView::CPreviewPDFView() = default;

CPreviewPDFView::~CPreviewPDFView()
{
    // The pane goes first, because destroying it saves the view state under m_item.
    DestroyDocumentPane();
    m_item.reset();
}

CPreviewPDFDoc* CPreviewPDFView::GetPDFDocument() const
{
    return dynamic_cast<CPreviewPDFDoc*>(m_pDocument);
}

BOOL CPreviewPDFView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The pane's window covers the view, so the view's own painting is kept off it.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// The pane's drawing held while the next document is placed; when it comes back, only what changed is drawn.
struct CPreviewPDFView::CHeldRedraw {
    HWND window;
    SCROLLINFO bars[2];
    SCROLLBARINFO faces[2];
    LONG style;
    explicit CHeldRedraw(HWND w) : window(w), bars(), faces(), style(0)
    {
        // Read before drawing is switched off, so that the kept bars are those on the screen,
        // which the destructor compares with.
        Read(bars, faces, style);
        ::SendMessage(window, WM_SETREDRAW, FALSE, 0);
    }
    void Read(SCROLLINFO (&info)[2], SCROLLBARINFO (&face)[2], LONG& bits) const
    {
        bits = ::GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
        for (int bar = 0; bar < 2; ++bar) {
            info[bar] = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            ::GetScrollInfo(window, bar == 0 ? SB_HORZ : SB_VERT, &info[bar]);
            face[bar] = SCROLLBARINFO{};
            face[bar].cbSize = sizeof(SCROLLBARINFO);
            // A size of 0 marks a bar whose looks could not be read. LooksTheSame then answers
            // false, so a bar with new values is drawn rather than skipped.
            if (!::GetScrollBarInfo(window, bar == 0 ? OBJID_HSCROLL : OBJID_VSCROLL, &face[bar]))
                face[bar].cbSize = 0;
        }
    }
    // The bar's pixels are those on the screen: the same place, thumb and states.
    static bool LooksTheSame(const SCROLLBARINFO& was, const SCROLLBARINFO& now)
    {
        return was.cbSize && now.cbSize && ::EqualRect(&was.rcScrollBar, &now.rcScrollBar) &&
               was.dxyLineButton == now.dxyLineButton && was.xyThumbTop == now.xyThumbTop &&
               was.xyThumbBottom == now.xyThumbBottom &&
               std::equal(std::begin(was.rgstate), std::end(was.rgstate), std::begin(now.rgstate));
    }
    ~CHeldRedraw()
    {
        ::SendMessage(window, WM_SETREDRAW, TRUE, 0);
        SCROLLINFO now[2];
        SCROLLBARINFO looks[2];
        LONG bits = 0;
        Read(now, looks, bits);
        // A bar came or went, which changes the client area as well, so the window is redrawn
        // whole with its frame.
        if (bits != style) {
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
            return;
        }
        // Drawing held and resumed leaves the whole frame to be painted, both bars at a few ms apiece: that
        // is taken back, and only a bar that changed is drawn, by itself. It is set back and forth so that
        // it sees its change.
        ::RedrawWindow(window, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
        bool drawn = false;
        for (int bar = 0; bar < 2; ++bar) {
            if (now[bar].nMin == bars[bar].nMin && now[bar].nMax == bars[bar].nMax &&
                now[bar].nPage == bars[bar].nPage && now[bar].nPos == bars[bar].nPos)
                continue;
            // A change too small to move the thumb by a pixel is not drawn (a thumb drawn is a few ms).
            if (LooksTheSame(faces[bar], looks[bar]))
                continue;
            const int kind = bar == 0 ? SB_HORZ : SB_VERT;
            // SIF_DISABLENOSCROLL greys a bar that has nothing to scroll; without it the call
            // would remove the bar.
            bars[bar].fMask = now[bar].fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            ::SetScrollInfo(window, kind, &bars[bar], FALSE);
            ::SetScrollInfo(window, kind, &now[bar], TRUE);
            drawn = true;
        }
        // Drawing is said to be on once more: a theme that paints the bars in its own colours paints them
        // over the system's then, and not only when the page paints.
        if (drawn)
            ::SendMessage(window, WM_SETREDRAW, TRUE, 0);
    }
};

void CPreviewPDFView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // Runs inside the window procedure: the failure is logged here and the controller finds no pane.
    HRESULT hr = S_OK;
    try {
        CreateDocumentPane();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    static_cast<void>(hr);
}

void CPreviewPDFView::CreateDocumentPane()
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    if (!doc)
        return;
    const std::shared_ptr<Folio::FolioDocument> pdf = doc->GetPdfDocument();
    if (PaneWindowTakes(pdf)) {
        // A held placement of this same document is the one PlaceNextDocument made, and it stands.
        // Otherwise the document is placed now, and may go to its first hit.
        if (!m_heldPlacement || m_pane->m_document != pdf)
            PlaceInPaneWindow(*doc, pdf, true);
        // The hits are read by now: the page being drawn takes its highlights and starts on its text.
        m_pane->FetchPageDrawnAhead();
        // Drawing resumes last, when the place is final, so the steps on the way to it are not
        // shown.
        EndPlacement();
        return;
    }
    DestroyDocumentPane();
    auto* pane = new Folio::FolioDocumentPane(doc->GetPdfDocument());
    pane->SetCurrentPageHandler([this]() { UpdatePageLabel(); });
    // Set before the window is made, because UpdatePageLabel does nothing while m_pane is null.
    m_pane = pane;
    m_item = doc->GetResultItem();
    HWND window = nullptr;
    // Without an open PDF no window is tried, and the null window leads to the throw below.
    if (pane->m_document && pane->m_document->m_document) {
        CRect client;
        GetClientRect(&client);
        const RECT rect = {0, 0, client.Width(), client.Height()};
        window = Folio::CreatePaneWindow(pane, GetSafeHwnd(), rect, WS_EX_NOPARENTNOTIFY,
                                         WS_CHILD | WS_VISIBLE | WS_DISABLED);
    }
    if (!window) {
        // Read before the cleanup, which may change the thread's last error.
        const DWORD error = ::GetLastError();
        m_pane = nullptr;
        pane->SetCurrentPageHandler(nullptr);
        delete pane;
        throw CCP_Exception(E_NO_PDF_PANE, L"Creating pdf pane", error, false, __LINE__);
    }
    pane->SetViewChangedHandler([this]() { RepaintLocationView(); });
    // A saved place wins over the first hit. An item with neither stays where the new pane starts.
    if (!RestoreViewState())
        static_cast<void>(GoToFirstHit(doc->GetShownHitKind(), false));
}

void CPreviewPDFView::PlaceNextDocument()
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    // A null document gives a null PDF, which PaneWindowTakes refuses, so doc is not dereferenced
    // below without one.
    const std::shared_ptr<Folio::FolioDocument> pdf = doc ? doc->GetPdfDocument() : nullptr;
    // Without a place of its own the item goes to its first hit, which needs the hits: placed with the views.
    if (PaneWindowTakes(pdf) && SavedViewState(doc->GetResultItem()))
        PlaceInPaneWindow(*doc, pdf, false);
}

bool CPreviewPDFView::PaneWindowTakes(const std::shared_ptr<Folio::FolioDocument>& pdf) const
{
    return m_pane && m_pane->m_window && ::IsWindow(m_pane->m_window) && pdf && pdf->m_document;
}

void CPreviewPDFView::PlaceInPaneWindow(CPreviewPDFDoc& doc, const std::shared_ptr<Folio::FolioDocument>& pdf,
                                        bool firstHit)
{
    // The last item's place is kept first, as when it goes. The scroll bars are set several times on the way to
    // the place; drawn once, when drawing resumes.
    EndPlacement();
    // The earlier hold must have ended by now: the assignment destroys the old object only after
    // the new one is built, and that destructor would switch drawing back on under the new hold.
    m_heldPlacement = std::make_unique<CHeldRedraw>(m_pane->m_window);
    // Has to run before m_item and the pane's document change, or the old position would be stored
    // with the new item.
    SaveViewState();
    m_item = doc.GetResultItem();
    m_pane->ShowDocument(pdf);
    if (!RestoreViewState() && firstHit)
        static_cast<void>(GoToFirstHit(doc.GetShownHitKind(), false));
    m_pane->PlaceFinal();
}

void CPreviewPDFView::EndPlacement()
{
    // The destructor of CHeldRedraw switches drawing back on and paints what changed; without a
    // hold this does nothing.
    m_heldPlacement.reset();
}

void CPreviewPDFView::DestroyDocumentPane()
{
    // Comes before the window is destroyed, since ending the hold sends messages to that window
    // and reads its scroll bars.
    EndPlacement();
    if (!m_pane)
        return;
    SaveViewState();
    Folio::FolioDocumentPane* pane = m_pane;
    // Cleared only after SaveViewState, which needs it, and before DestroyWindow, so that code run
    // by the window's closing messages finds no pane here.
    m_pane = nullptr;
    // Both handlers capture this view, so they are taken off before the pane is torn down.
    pane->SetCurrentPageHandler(nullptr);
    pane->SetViewChangedHandler(nullptr);
    if (pane->m_window && ::IsWindow(pane->m_window))
        ::DestroyWindow(pane->m_window);
    delete pane;
}

void CPreviewPDFView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // Sizing can come before the pane exists. The move itself draws nothing; the one redraw after
    // it covers the window, its children and its frame.
    if (m_pane && m_pane->m_window) {
        ::SetWindowPos(m_pane->m_window, nullptr, 0, 0, cx, cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        ::RedrawWindow(m_pane->m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

void CPreviewPDFView::SettingsChanged(WPARAM flags)
{
    // The two bits are independent: 3 reloads both kinds of highlight, and 0 skips the reload but
    // still goes through CreateDocumentPane.
    if (m_pane && flags != 0)
        m_pane->ReloadHighlights((flags & 1) != 0, (flags & 2) != 0);
    CreateDocumentPane();
}

LRESULT CPreviewPDFView::OnSettingsChanged(WPARAM flags, LPARAM)
{
    HRESULT hr = S_OK;
    try {
        SettingsChanged(flags);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    static_cast<void>(hr);
    // The answer is 1 even after a failure, which is only logged.
    return 1;
}

LRESULT CPreviewPDFView::OnResetHighlights(WPARAM, LPARAM)
{
    if (m_pane && m_pane->m_document) {
        {
            // The flags are reset under the reader resources' mutex, and the inner block releases
            // it before the window is invalidated.
            std::lock_guard<std::mutex> hold(Folio::GetReaderResources().mutex);
            m_pane->m_document->m_secondaryFetched.assign(static_cast<size_t>(m_pane->m_document->m_pageCount), false);
        }
        if (m_pane->m_window)
            ::InvalidateRect(m_pane->m_window, nullptr, FALSE);
    }
    return 1;
}

LRESULT CPreviewPDFView::OnSavePdfViewState(WPARAM, LPARAM)
{
    SaveViewState();
    return 1;
}

IItemPropertyCache* CPreviewPDFView::ViewStateStore(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) const
{
    if (!item || !m_pane)
        return nullptr;
    // A cast across interfaces: an item that does not offer the cache interface gives null, and
    // its view state is then neither saved nor restored.
    auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get());
    return cache ? cache->GetCache() : nullptr;
}

bool CPreviewPDFView::SaveViewState()
{
    HRESULT hr = S_OK;
    try {
        IItemPropertyCache* properties = ViewStateStore();
        if (!properties)
            return false;
        auto state = boost::make_shared<CViewState>();
        state->m_state = m_pane->GetViewState();
        properties->SetObject(kViewStateProperty, state);
        return true;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    static_cast<void>(hr);
    return false;
}

std::shared_ptr<Folio::FolioViewState> CPreviewPDFView::SavedViewState(
    const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) const
{
    IItemPropertyCache* properties = ViewStateStore(item);
    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> object;
    if (!properties || !properties->GetObject(kViewStateProperty, &object))
        return nullptr;
    // The property holds a general object, so its type is checked; an object of another type
    // counts as no saved place.
    auto* saved = dynamic_cast<CViewState*>(object.get());
    return saved ? saved->m_state : nullptr;
}

bool CPreviewPDFView::RestoreViewState()
{
    HRESULT hr = S_OK;
    try {
        // A saved state is found only while m_pane is set, because ViewStateStore gives null
        // without a pane, so the lines below may use it.
        const std::shared_ptr<Folio::FolioViewState> saved = SavedViewState(m_item);
        if (!saved)
            return false;
        const Folio::FolioViewState s = *saved;
        // The zoom is set around the middle of the visible area. That can move the scroll
        // position, so the saved place is applied after it.
        const POINT anchor = {static_cast<LONG>(m_pane->m_visibleWidth * 0.5 + m_pane->m_scrollX),
                              static_cast<LONG>(m_pane->m_visibleHeight * 0.5 + m_pane->m_scrollY)};
        m_pane->SetZoom(s.zoom, anchor);
        // The saved corner is in zoomed units and ScrollTo takes unzoomed ones: left 300 and top
        // 1200 at zoom 1.5 become 200 and 800.
        m_pane->ScrollTo(s.left / s.zoom, s.top / s.zoom);
        return true;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    static_cast<void>(hr);
    return false;
}

double CPreviewPDFView::PageTop(int page) const
{
    if (!m_pane || page < 0 || static_cast<size_t>(page) >= m_pane->m_layout.size())
        return 0;
    return m_pane->m_layout[static_cast<size_t>(page)].top;
}

int CPreviewPDFView::PageCount() const
{
    return m_pane && m_pane->m_document ? m_pane->m_document->m_pageCount : 0;
}

float CPreviewPDFView::PageHeight(int page) const
{
    if (!m_pane || !m_pane->m_document || page < 0 ||
        static_cast<size_t>(page) >= m_pane->m_document->m_pageSizes.size())
        return 0;
    return m_pane->m_document->m_pageSizes[static_cast<size_t>(page)].second;
}

bool CPreviewPDFView::GoToFirstHit(int kind, bool focus)
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    if (!m_pane || !doc)
        return false;
    bool found = false;
    // The first line alone: the others are built once the page is on its way.
    const int first = doc->GetFirstHitLine(kind);
    if (first > 0) {
        ScrollToLine(first - 1);
        // The page is drawn, and its text read for the highlight to choose, while the rest of the preview loads.
        m_pane->PlaceFinal();
        m_pane->GoToPageHighlightWhenWanted(kind, (first - 1) / kPreviewPDFLinesPerPage, true);
        found = true;
    }
    if (focus)
        SetFocus();
    return found;
}

void CPreviewPDFView::ScrollToLine(int line)
{
    if (!m_pane || line < 0)
        return;
    // Lines shown above the target, fewer as the zoom grows and at most 10: zoom 1 gives 50 / 2 =
    // 25, held to 10, and zoom 4 gives 12 / 2 = 6.
    const int context = std::min(static_cast<int>(std::trunc(50.0 / m_pane->m_zoom)) / 2, 10);
    const int shown = std::max(line - context, 0);
    int page = 0, row = 0;
    // A line behind the last page lies on no page: nothing moves.
    if (!PreviewPDFLinePlace(shown, PageCount(), &page, &row))
        return;
    const double top = PageTop(page);
    const float rowHeight = PageHeight(page) / 50.0f;
    m_pane->ScrollToY(std::trunc(top + row * rowHeight));
}

int CPreviewPDFView::FindHitLine(int kind, int page, bool forward)
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    boost::shared_ptr<std::vector<int>> lines = doc ? doc->GetHitLines(kind) : boost::shared_ptr<std::vector<int>>();
    if (!lines || lines->empty())
        return -1;
    // The searches below need the lines in ascending order. Page p holds lines p * 50 + 1 to (p +
    // 1) * 50.
    auto pageOf = [](int line) { return (line - 1) / kPreviewPDFLinesPerPage; };
    if (forward) {
        auto next = std::upper_bound(lines->begin(), lines->end(), (page + 1) * kPreviewPDFLinesPerPage);
        return next != lines->end() ? pageOf(*next) : pageOf(lines->front());
    }
    auto after = std::upper_bound(lines->begin(), lines->end(), page * kPreviewPDFLinesPerPage);
    return after != lines->begin() ? pageOf(*(after - 1)) : pageOf(lines->back());
}

void CPreviewPDFView::GoToAdjacentHit(int kind, bool forward)
{
    if (!m_pane || !m_pane->m_document)
        return;
    std::shared_ptr<Folio::CHighlightRect> current = m_pane->CurrentHighlight();
    if (!current) {
        static_cast<void>(GoToFirstHit(kind, false));
        return;
    }
    std::shared_ptr<Folio::CHighlightRect> next = m_pane->GoToAdjacentHighlight(kind, current, forward);
    // No neighbour came back from the pane, so the hit lines name the next page with hits and a
    // highlight is chosen there.
    if (!next) {
        const int page = FindHitLine(kind, static_cast<int>(current->page), forward);
        if (page < 0)
            return;
        next = m_pane->GoToPageHighlight(kind, page, forward);
        if (!next)
            return;
    }
    // From here on positions are in zoomed units, so the sums below compare like with like; the
    // result is divided by the zoom again for ScrollToY.
    const double z = m_pane->m_zoom;
    const double top = z * m_pane->m_scrollY;
    const double bottom = top + z * m_pane->m_visibleHeight;
    // The highlight is to stay an eighth of the visible height away from the upper and lower
    // edges.
    const double margin = (bottom - top) * 0.125;
    const double pageTop = PageTop(static_cast<int>(next->page));
    const double hTop = (pageTop + next->top) * z;
    const double hBottom = (pageTop + next->bottom) * z;
    // Stays -1 when the highlight already lies within the margins, and then nothing scrolls.
    double y = -1;
    // With zoom 2, scroll 100 and visible height 400 the view spans 200 to 1000 with a margin of
    // 100. A highlight from 250 to 270 gives y = 150; one from 950 to 970 gives 200 + 70 = 270,
    // passed on as 135.
    if (hTop < top + margin)
        y = std::max(0.0, hTop - margin);
    else if (hBottom > bottom - margin)
        y = top + (hBottom - (bottom - margin));
    if (y >= 0)
        m_pane->ScrollToY(y / z);
}

void CPreviewPDFView::GetLineRect(int line, RECT* rect)
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!m_pane || line < 0)
        return;
    // A line on no page leaves the rectangle all zero. Otherwise only top and bottom are filled,
    // and left and right stay 0.
    int page = 0, row = 0;
    if (!PreviewPDFLinePlace(line, PageCount(), &page, &row))
        return;
    const double top = PageTop(page);
    const float h = PageHeight(page) / 50.0f;
    // Measured from the start of the layout, without the scroll position. Row 3 of an 800 high
    // page whose top is 0 spans 48 to 64, which at zoom 1.5 is 72 to 96.
    const double y = top + row * h;
    rect->top = static_cast<LONG>(y * m_pane->m_zoom);
    rect->bottom = static_cast<LONG>((y + h) * m_pane->m_zoom);
}

void CPreviewPDFView::UpdatePageLabel()
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    // The pane can report a page change while the document, controller or find bar is not there;
    // the label is then left as it is.
    if (!doc || !doc->GetPdfDocument() || !doc->m_controller || !m_pane)
        return;
    CFileViewerFindPDF* bar = doc->m_controller->GetFindBar();
    CWnd* label = bar ? bar->GetDlgItem(IDC_FIND_PAGE) : nullptr;
    if (!label)
        return;
    CString numbers;
    // The pane counts pages from zero, the label from one.
    numbers.Format(L" %d / %d", m_pane->m_currentPage + 1, doc->GetPdfDocument()->m_pageCount);
    const CString text = CString(PANEKIT::GetLanguageText(648)) + numbers;
    // The label paints itself on every new text: the same text is not set again.
    CString shown;
    label->GetWindowText(shown);
    if (shown != text)
        label->SetWindowText(text);
}

void CPreviewPDFView::RepaintLocationView()
{
    CPreviewPDFDoc* doc = GetPDFDocument();
    // The strip is looked up only when the controller has its splitters. The pane calls this on
    // each change of view, so a missing strip is passed over quietly.
    if (!doc || !doc->m_controller || !doc->m_controller->HasSplitters())
        return;
    if (CWnd* strip = doc->m_controller->GetLocationView())
        strip->Invalidate(TRUE);
}
