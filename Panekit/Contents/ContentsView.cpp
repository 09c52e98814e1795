// The contents view's data, its screen pass (compose, lay out, draw the visible band off-screen, scroll
// sizes), its printing pass and the resets that drop cached trees.
#include "ContentsView.h"
#include <afxpriv.h>
#include <algorithm>
#include <climits>
#include <boost/make_shared.hpp>
#include <ppl.h>
#include "AppImageList.h"
#include "AppMessages.h"
#include "ErrorReport.h"
#include "KeywordColorButton.h"
#include "LibraryGlobals.h"
#include "PaintboxFactories.h"
#include "resultitemwrapper.h"

using namespace INTERNAL_IFC;

IMPLEMENT_DYNCREATE(CContentsView, CBCGPScrollView)

namespace {

// Id of the language text used as the footer's format; it receives the current page and the page
// count.
const int kFooterText = 369;
// A narrower window is laid out as if it were this wide.
const int kMinClientWidth = 100;

// The glyph is dereferenced unchecked, so callers must pass one that exists.
int Height(IGlyph* glyph)
{
    CMeasurement m;
    return glyph->GetHeight(m).m_value;
}

// Items composed beyond the visible band, above and below it, in client heights.
const int kBandMargin = 1;

// The renderer takes its band in the DC's device coordinates (it takes the viewport origin off itself).
CRect ToDevice(CDC* dc, const CRect& logical)
{
    CRect device = logical;
    dc->LPtoDP(&device);
    return device;
}

SIZE MakeSize(LONG cx, LONG cy)
{
    SIZE s = {cx, cy};
    return s;
}

bool SameSize(const SIZE& a, const SIZE& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

} // namespace

CContentsView::CContentsView()
{
    EnableActiveAccessibility();
}

CContentsView::~CContentsView()
{
    // The button may never have been given a window, hence the test of its handle.
    if (m_keywordButton && m_keywordButton->GetSafeHwnd())
        m_keywordButton->DestroyWindow();
}

// Touches no window, because CreateContentViewer calls it before the view's window is created.
// Without a document the view counts as inactive and the expansion default stays as it was.
void CContentsView::SetContentDocument(IContentViewDocument* document)
{
    m_document = document;
    m_active = document ? document->IsActive() : false;
    if (document)
        m_expandedDefault = document->IsExpanded();
}

// A document set through SetContentDocument goes before the one MFC attached to the view. The
// result is null when there is neither, or when the MFC document lacks the interface.
IContentViewDocument* CContentsView::Document()
{
    if (m_document)
        return m_document;
    return dynamic_cast<IContentViewDocument*>(GetDocument());
}

boost::shared_ptr<IConfigDataMgr> CContentsView::Config()
{
    IContentViewDocument* document = Document();
    return document ? document->GetConfig() : boost::shared_ptr<IConfigDataMgr>();
}

void CContentsView::GetSelectedLine(LinePtr* line)
{
    if (line)
        *line = m_selectedLine;
}

void CContentsView::GetSelectedItem(ItemPtr* item)
{
    if (item)
        *item = m_selectedItem;
}

void CContentsView::OnInitialUpdate()
{
    CBCGPScrollView::OnInitialUpdate();
    const SIZE zero = MakeSize(0, 0);
    // m_sizes repeats what SetScrollSizes was last given. Both are put back together, so that the
    // comparison in SetScrollSizesIfChanged stays true to the window's real state.
    const bool standard = SameSize(m_sizes[0], zero) && SameSize(m_sizes[1], CScrollView::sizeDefault) &&
                          SameSize(m_sizes[2], CScrollView::sizeDefault);
    if (!standard) {
        m_sizes[0] = zero;
        m_sizes[1] = CScrollView::sizeDefault;
        m_sizes[2] = CScrollView::sizeDefault;
        SetScrollSizes(MM_TEXT, zero, CScrollView::sizeDefault, CScrollView::sizeDefault);
        ApplyPendingScroll();
    }
    PlaceKeywordButton();
}

void CContentsView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // DrawScreen calls this for its memory DC as well, which gives the off-screen picture the same
    // scroll origin and text background mode as the window.
    CBCGPScrollView::OnPrepareDC(dc, info);
    if (dc && !dc->IsPrinting())
        dc->SetBkMode(OPAQUE);
}

void CContentsView::OnDraw(CDC* dc)
{
    // A draw that starts while another is under way returns at once, because both would work on
    // the same layout manager, trees and off-screen bitmap.
    if (m_drawing)
        return;
    ++m_drawing;
    try {
        if (dc->IsPrinting())
            DrawPrintPage(dc);
        else
            DrawScreen(dc);
    } catch (...) {
        // Without this step an exception would leave the count raised, and the view would never
        // draw again.
        --m_drawing;
        throw;
    }
    --m_drawing;
}

// Draws the clipped part of the window into a bitmap and copies it over in one step, which avoids
// flicker. The logical clip box serves the drawing, its device copy the bitmap's size and the
// final copy.
void CContentsView::DrawScreen(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    CRect deviceClip = clip;
    dc->LPtoDP(&deviceClip);
    PlaceKeywordButton();
    CBrush& back = CBCGPVisualManager::GetInstance()->GetBackgroundBrush(this);
    CDC memory;
    // The off-screen bitmap is kept from paint to paint while it is large enough (making one of the window's
    // size costs about as much as drawing a page).
    if (deviceClip.Width() > m_offscreenSize.cx || deviceClip.Height() > m_offscreenSize.cy) {
        // The size is zeroed along with the bitmap, so a failed creation below leads to direct
        // drawing now and to another attempt at the next paint.
        m_offscreen.DeleteObject();
        m_offscreenSize = CSize(0, 0);
        CRect client;
        GetClientRect(&client);
        // The bitmap covers at least the whole client area: a clip of 200 x 50 in a window of 800
        // x 600 makes one of 800 x 600, which later and larger clips can reuse.
        const CSize size(std::max(deviceClip.Width(), client.Width()), std::max(deviceClip.Height(), client.Height()));
        if (size.cx > 0 && size.cy > 0 && m_offscreen.CreateCompatibleBitmap(dc, size.cx, size.cy))
            m_offscreenSize = size;
    }
    CBitmap& bitmap = m_offscreen;
    const bool offscreen =
        deviceClip.Width() > 0 && deviceClip.Height() > 0 && m_offscreenSize.cx > 0 && memory.CreateCompatibleDC(dc);
    // With an empty clip, no bitmap or no memory DC, the page is drawn straight to the target DC.
    if (!offscreen) {
        dc->FillRect(&clip, &back);
        ComposeAndDraw(dc);
        return;
    }
    OnPrepareDC(&memory);
    // Puts the clip's top left corner at the bitmap's origin: with a clip that starts at device
    // row 300, that row lands in bitmap row 0.
    memory.OffsetViewportOrg(-deviceClip.left, -deviceClip.top);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.IntersectClipRect(&clip);
    memory.FillRect(&clip, &back);
    ComposeAndDraw(&memory);
    // BitBlt reads its source position in the memory DC's logical coordinates, so the scroll
    // origin, and any shift ComposeAndDraw added to it, has to go before the copy from 0, 0.
    memory.SetViewportOrg(0, 0);
    memory.SetWindowOrg(0, 0);
    memory.SetMapMode(MM_TEXT);
    memory.SelectClipRgn(nullptr);
    // The target needs plain device coordinates for the copy too; its caller gets the mapping back
    // through RestoreDC.
    const int saved = dc->SaveDC();
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetMapMode(MM_TEXT);
    dc->BitBlt(deviceClip.left, deviceClip.top, deviceClip.Width(), deviceClip.Height(), &memory, 0, 0, SRCCOPY);
    dc->RestoreDC(saved);
    // The bitmap outlives this memory DC and must not stay selected in it: GDI does not delete a
    // bitmap that is selected in a DC.
    memory.SelectObject(old);
}

void CContentsView::GetShownItems(IContentViewDocument* document, std::vector<ItemPtr>& items, bool* contents,
                                  int* lastLine)
{
    // The outputs are cleared first, so a missing document, a missing list or an empty list gives
    // no items, false and 0.
    items.clear();
    *contents = false;
    if (lastLine)
        *lastLine = 0;
    INTERNAL_RESULT_LIST::IResultList* list = document ? document->GetResultList() : nullptr;
    if (list)
        list->GetItems(&items);
    if (items.empty())
        return;
    // The last item answers for the whole list: whether its search had a text decides contents,
    // and the number of its last text line becomes lastLine. lastLine may be null, as in printing.
    CResultItemWrapper last(items.back());
    boost::shared_ptr<IResultMgr> manager = last.GetResultMgr();
    boost::shared_ptr<ISearchParms> parms;
    if (manager && SUCCEEDED(manager->GetSearchParms(&parms)) && parms)
        *contents = !parms->GetSearchText().IsEmpty();
    if (lastLine) {
        boost::shared_ptr<IHitSource> lines = last.GetTextLines();
        ITextLineList::LinePtr line;
        if (lines && lines->GetCount() > 0 && SUCCEEDED(lines->GetAt(&line, lines->GetCount() - 1)) && line)
            *lastLine = line->GetLineNumber();
    }
}

// Reads the list again when the list object or its change count differs from the last reading. The
// document must not be null.
void CContentsView::UpdateShownItems(IContentViewDocument* document)
{
    INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
    const unsigned changes = list ? list->GetChangeCount() : 0;
    // taken marks that a reading has been made at all, so even a missing list, which counts as 0
    // changes, is read once.
    if (m_shown.taken && list == m_shown.list && changes == m_shown.changeCount)
        return;
    GetShownItems(document, m_shown.items, &m_shown.contents, &m_shown.lastLine);
    m_shown.list = list;
    m_shown.changeCount = changes;
    m_shown.taken = true;
    // heights and tops run parallel to items, so they are worthless once the items have been
    // replaced.
    DropHeights();
}

// Returns -1 while the heights are not measured or when the item is not shown. The search is
// linear in the number of items.
int CContentsView::GetItemTop(const ItemPtr& item) const
{
    if (!m_shown.measured)
        return -1;
    auto at = std::find(m_shown.items.begin(), m_shown.items.end(), item);
    return at == m_shown.items.end() ? -1 : m_shown.tops[static_cast<size_t>(at - m_shown.items.begin())];
}

// Keeps the items and marks their heights as stale; MeasureShownItems fills them in again at the
// next paint. The width restarts at 0 because ComposeShownItem can only raise it.
void CContentsView::DropHeights()
{
    m_shown.measured = false;
    m_shown.width = 0;
}

// Gives every shown item a height without composing it. It needs a layout manager that has been
// laid out, since the units of the estimate come from there.
void CContentsView::MeasureShownItems()
{
    if (m_shown.measured || !m_screenLayout)
        return;
    const CFileGraphic::HeightUnits units = CFileGraphic::GetHeightUnits(*m_screenLayout);
    const int count = static_cast<int>(m_shown.items.size());
    // Sized before the workers start: each of them writes the elements of its own block, and the
    // vector must not reallocate meanwhile.
    m_shown.heights.assign(static_cast<size_t>(count), 0);
    // Estimating reads every hit line of every item: spread over the workers in blocks of items (the items and
    // their lists are only read).
    const int block = 2048;
    const bool contents = m_shown.contents, expandedDefault = m_expandedDefault;
    auto estimate = [this, &units, count, contents, expandedDefault](int b) {
        const int end = std::min(count, (b + 1) * block);
        for (int i = b * block; i < end; ++i)
            m_shown.heights[static_cast<size_t>(i)] =
                CFileGraphic::EstimateHeight(m_shown.items[static_cast<size_t>(i)], units, contents, expandedDefault);
    };
    // Rounds up, so a partly filled last block counts: 5000 items give 3 blocks, the last covering
    // 4096 to 4999. A single block runs on this thread.
    const int blocks = (count + block - 1) / block;
    if (blocks > 1)
        Concurrency::parallel_for(0, blocks, 1, estimate);
    else if (blocks == 1)
        estimate(0);
    // Items whose tree stands have their height.
    if (!m_screenGraphics.empty()) {
        // A standing tree's real height replaces the estimate, which saves the page from shifting
        // when that item is next composed.
        for (size_t i = 0; i < m_shown.items.size(); ++i) {
            boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_shown.items[i]);
            if (boost::shared_ptr<IComposition> standing = graphic ? graphic->GetStandingTree(contents) : nullptr)
                m_shown.heights[i] = Height(boost::dynamic_pointer_cast<IGlyph>(standing).get());
        }
    }
    RebuildTops();
    m_shown.measured = true;
}

// tops has one entry more than heights, the last being the height of the whole page: heights 30,
// 50, 20 give 0, 30, 80, 100. It must run after a change in heights and before the next use of
// GetItemTop or ShownItemAt.
void CContentsView::RebuildTops()
{
    const size_t count = m_shown.heights.size();
    m_shown.tops.resize(count + 1);
    int running = 0;
    for (size_t i = 0; i < count; ++i) {
        m_shown.tops[i] = running;
        running += m_shown.heights[i];
    }
    m_shown.tops[count] = running;
}

// Finds the item at a page position by binary search over the items' ends. With tops 0, 30, 80,
// 100, y = 29 gives item 0, y = 30 gives item 1, and y = 100 or more gives the last item. An empty
// page also returns 0, so callers have to check the count themselves.
size_t CContentsView::ShownItemAt(int y) const
{
    const size_t count = m_shown.heights.size();
    if (count == 0)
        return 0;
    // The first item ending past y.
    auto at = std::upper_bound(m_shown.tops.begin() + 1, m_shown.tops.end(), y);
    const size_t index = static_cast<size_t>(at - (m_shown.tops.begin() + 1));
    return std::min(index, count - 1);
}

// Composes one item, records its real height and widens the page if needed. Returns true when the
// height differs from the recorded one; tops is then out of date, and the caller calls
// RebuildTops, which lets a loop over many items do it once.
bool CContentsView::ComposeShownItem(size_t index, boost::shared_ptr<IComposition>* tree)
{
    boost::shared_ptr<IComposition> composed;
    GetItemComposition(composed, m_shown.items[index], m_screenGraphics, m_screenLayout, m_screenComposer,
                       m_shown.contents);
    // An item that yields no glyph counts with height 0.
    IGlyph* glyph = dynamic_cast<IGlyph*>(composed.get());
    const int height = glyph ? Height(glyph) : 0;
    if (glyph && glyph->ContributesTo(GLYPH_AXIS_X)) {
        CMeasurement w;
        glyph->GetWidth(w);
        m_shown.width = std::max(m_shown.width, w.m_value);
    }
    if (tree)
        *tree = composed;
    if (height == m_shown.heights[index])
        return false;
    m_shown.heights[index] = height;
    return true;
}

// Returns the item's graphic and composes it outside a paint if it has none, for instance because
// the item lies beyond the band composed so far. The result is null when the item is not shown or
// the view has not been painted since its layout was last dropped.
boost::shared_ptr<CFileGraphic> CContentsView::ScreenGraphicFor(const ItemPtr& item)
{
    if (boost::shared_ptr<CFileGraphic> found = FindScreenGraphic(item))
        return found;
    if (!item || !GetSafeHwnd() || !m_layoutParms.valid || !m_screenLayout || !m_screenComposer || !m_shown.measured)
        return boost::shared_ptr<CFileGraphic>();
    auto at = std::find(m_shown.items.begin(), m_shown.items.end(), item);
    if (at == m_shown.items.end())
        return boost::shared_ptr<CFileGraphic>();
    const size_t index = static_cast<size_t>(at - m_shown.items.begin());
    CClientDC dc(this);
    OnPrepareDC(&dc);
    try {
        boost::shared_ptr<ISearchTermMgr> terms = GetSearchTermMgr();
        // Lays out with the values of the last paint, so that the new tree wraps and truncates
        // like the trees already on the page.
        m_screenLayout->Layout(&dc, this, &m_layoutParms.client, m_layoutParms.wordWrap, m_layoutParms.separators,
                               m_layoutParms.lastLine, m_layoutParms.truncate, &m_layoutParms.options, &terms);
        boost::shared_ptr<IComposition> tree;
        if (ComposeShownItem(index, &tree))
            RebuildTops();
        // Placed where it stands on the page without drawing anything: line positions for navigation.
        boost::shared_ptr<IRenderer> placer;
        if (tree && SUCCEEDED(PAINTBOX::CreateContentsViewRenderer(&placer)) && placer) {
            const RECT nowhere = {0, INT_MIN / 2, 0, INT_MIN / 2 + 1};
            placer->Begin(&dc, this, &nowhere);
            // Read after RebuildTops, because composing may have changed the item's height and
            // with it the tops of the items below.
            POINT top = {0, m_shown.tops[index]};
            placer->SetPosition(&top);
            boost::dynamic_pointer_cast<IGlyph>(tree)->Draw(placer.get());
        }
    }
    REPORTING_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"")
    m_screenLayout->EndLayout();
    // Later items may have moved, so the window is painted again.
    Invalidate(FALSE);
    return FindScreenGraphic(item);
}

// One screen pass. The order matters: stale trees are dropped first, then the items are read and
// the layout manager is laid out, and only then are items measured, composed and drawn, since
// heights and trees depend on the fonts and the width of that layout.
void CContentsView::ComposeAndDraw(CDC* dc)
{
    IContentViewDocument* document = Document();
    if (!document)
        return;
    try {
        CRect client;
        GetClientRect(&client);
        if (client.right < kMinClientWidth)
            client.right = kMinClientWidth;
        // The part of the page that the window shows, in page coordinates.
        CRect logical = client;
        logical.OffsetRect(ScrollOffset());
        const int changes = document->GetChangeCount();
        const bool wrap = document->GetWordWrap();
        boost::shared_ptr<IConfigDataMgr> config = document->GetConfig();
        const int truncate = config ? config->GetInt(L"Options", L"CVTruncate", 0) : 0;
        const bool separators = config ? config->GetBool(L"Options", L"DrawLineSeparator", false) : false;
        // Standing trees hold wrapped or truncated lines, so a new width spoils them when either
        // is on; otherwise resizing keeps them. A changed document drops them in any case.
        const bool widthMatters = wrap || truncate != 0;
        if (changes != m_lastChangeCount || (widthMatters && client.right != m_lastClient.right))
            InvalidateFileGraphics(m_screenGraphics);
        m_lastChangeCount = changes;
        m_lastClient = client;
        if (!m_screenRenderer)
            (void)PAINTBOX::CreateContentsViewRenderer(&m_screenRenderer);
        if (!m_screenComposer)
            (void)PAINTBOX::CreateContentsViewComposer(&m_screenComposer);
        if (!m_screenLayout)
            (void)PAINTBOX::CreateContentsViewLayoutMgr(&m_screenLayout);

        UpdateShownItems(document);
        const bool wordWrap = m_shown.items.empty() ? true : wrap;

        m_screenComposition.reset();
        // The options start from the theme's colours. The document may then replace them, and the
        // zoom is applied last, to the font that results.
        CContentsViewOptions options;
        options.m_firstColor = globalData.clrBarFace;
        options.m_secondColor = globalData.clrBarFace;
        options.m_textColor = CBCGPVisualManager::GetInstance()->GetDlgTextColor(this);
        // The colour of the brush the background is filled with.
        LOGBRUSH fill = {};
        ::GetObjectW(CBCGPVisualManager::GetInstance()->GetBackgroundBrush(this).GetSafeHandle(), sizeof(fill), &fill);
        options.m_backColor = fill.lbColor;
        options.m_hitTextColor = options.m_textColor;
        document->GetViewOptions(&options);
        ApplyContentsFontZoom(options.m_font, config ? config->GetInt(L"Window Settings", L"ContentsFontZoom", 1) : 1);
        // Fonts carry their colours: a new theme (or new document colours) needs new fonts and trees.
        if (options.m_textColor != m_lastTextColor || options.m_backColor != m_lastBackColor) {
            InvalidateFileGraphics(m_screenGraphics);
            m_lastTextColor = options.m_textColor;
            m_lastBackColor = options.m_backColor;
        }
        // When the colours changed, InvalidateFileGraphics has just dropped the layout manager
        // made above, so it is made a second time.
        if (!m_screenLayout)
            (void)PAINTBOX::CreateContentsViewLayoutMgr(&m_screenLayout);
        boost::shared_ptr<ISearchTermMgr> terms = GetSearchTermMgr();
        m_screenLayout->Layout(dc, this, &client, wordWrap, separators, m_shown.lastLine, truncate, &options, &terms);
        // Kept for ScreenGraphicFor, which has to repeat this layout between paints.
        m_layoutParms.valid = true;
        m_layoutParms.client = client;
        m_layoutParms.wordWrap = wordWrap;
        m_layoutParms.separators = separators;
        m_layoutParms.lastLine = m_shown.lastLine;
        m_layoutParms.truncate = truncate;
        m_layoutParms.options = options;

        SIZE total, page = MakeSize(client.right, client.bottom), line;
        // A message takes the place of the items; they are neither measured nor composed in this
        // case.
        if (document->HasMessage()) {
            const CRect band = ToDevice(dc, logical);
            m_screenRenderer->Begin(dc, this, &band);
            m_messageTitle = document->GetMessageTitle();
            m_messageDetails = document->GetMessageDetails();
            if (!m_messageTitle.IsEmpty()) {
                boost::shared_ptr<IComposition> message, blank;
                m_screenComposer->ComposeMessage(message, m_screenLayout, m_messageTitle, m_messageDetails);
                (void)PAINTBOX::CreateBlankComposition(&blank);
                boost::shared_ptr<IGlyph> positioner;
                (void)PAINTBOX::CreatePositioner(&positioner, 0, 0, CMeasurement::Absolute);
                // The positioner goes in before the message and puts it at the page's origin.
                blank->Add(positioner);
                blank->Add(boost::dynamic_pointer_cast<IGlyph>(message));
                boost::dynamic_pointer_cast<IGlyph>(blank)->Draw(m_screenRenderer.get());
            }
            // A page as large as the window leaves nothing to scroll.
            total = MakeSize(client.Width(), client.Height());
            line = MakeSize(10, 10);
        } else {
            // Comes after Layout because the estimates use the units of the laid out fonts.
            MeasureShownItems();
            const size_t count = m_shown.items.size();
            const int margin = kBandMargin * client.Height();
            // Only the items in the band are composed; the rest keep the height last known or estimated. When a
            // composed item turns out taller or shorter than estimated, the item at the top of the window keeps
            // its place on the screen.
            int top = logical.top;
            size_t first = 0, last = 0;
            std::vector<boost::shared_ptr<IComposition>> trees;
            // Composing can change heights, and with them which items fall into the band, so the
            // band is worked out again until a round changes nothing, at most four times.
            for (int round = 0; count > 0 && round < 4; ++round) {
                // The anchor is the item at the window's top edge, and offset is how far into it
                // that edge lies. With top = 1020 and an anchor at 1000, offset is 20; if the
                // anchor moves to 1050, top becomes 1070 and the same text stays in place.
                const size_t anchor = ShownItemAt(top);
                const int offset = top - m_shown.tops[anchor];
                // A window at the page's end stays at its end.
                const bool atEnd = top > 0 && top >= m_shown.tops[count] - client.Height();
                // For a window of height 600 at top = 1000, the band runs from 400 to 2200.
                const int a = std::max(0, top - margin), b = top + client.Height() + margin;
                first = ShownItemAt(a);
                bool changed = false;
                trees.clear();
                for (last = first; last < count; ++last) {
                    // The first item of the band is composed whatever its position, so trees is
                    // not empty when there are items.
                    if (last > first && m_shown.tops[last] > b + 10)
                        break;
                    boost::shared_ptr<IComposition> tree;
                    changed = ComposeShownItem(last, &tree) || changed;
                    trees.push_back(tree);
                }
                if (!changed)
                    break;
                RebuildTops();
                // The lowest valid scroll position, or 0 for a page shorter than the window.
                const int limit = std::max(0, m_shown.tops[count] - client.Height());
                top = atEnd ? limit : std::max(0, std::min(m_shown.tops[anchor] + offset, limit));
            }
            int lineHeight = 10;
            if (boost::shared_ptr<IGlyph> feed = m_screenLayout->GetGlyph(GLYPH_POS_LINE_FEED))
                lineHeight = std::max(1, Height(feed.get()));
            // The width is that of the widest item composed so far, so the horizontal range can
            // grow as the user scrolls.
            total = MakeSize(m_shown.width, count > 0 ? m_shown.tops[count] : 0);
            line = MakeSize(10, lineHeight);
            if (top != logical.top) {
                // The page above the window changed height: the same item stays at the top of the window.
                if (SetScrollSizesIfChanged(total, page, line))
                    Invalidate(FALSE);
                // Set after the sizes, because a scroll position is limited to the current scroll
                // range.
                SetScrollPos(SB_VERT, top);
                // The DC was prepared for the old scroll position. If top went from 1000 to 1070,
                // the origin moves up by 70, and page row 1070 appears where row 1000 would have
                // been.
                dc->OffsetViewportOrg(0, logical.top - top);
                logical.OffsetRect(0, top - logical.top);
                // This paint may cover just a part of the window, while the move concerns all of
                // it.
                Invalidate(FALSE);
            }
            (void)PAINTBOX::CreateBlankComposition(&m_screenComposition);
            // Places the first composed item at its page position; the other trees follow below it
            // in order.
            boost::shared_ptr<IGlyph> positioner;
            (void)PAINTBOX::CreatePositioner(&positioner, 0, count > 0 ? m_shown.tops[first] : 0,
                                             CMeasurement::Absolute);
            m_screenComposition->Add(positioner);
            for (const auto& tree : trees)
                if (tree)
                    m_screenComposition->Add(boost::dynamic_pointer_cast<IGlyph>(tree));
            // Taken after the shift above, so that it matches the DC's new origin.
            const CRect band = ToDevice(dc, logical);
            m_screenRenderer->Begin(dc, this, &band);
            boost::dynamic_pointer_cast<IGlyph>(m_screenComposition)->Draw(m_screenRenderer.get());
        }
        // The page's size is known once the band is composed. New sizes call for one more paint;
        // when that paint finds them unchanged, the repainting ends.
        if (SetScrollSizesIfChanged(total, page, line))
            Invalidate(FALSE);
        else if (m_scrollPending) {
            // The sizes stayed as they were (an item of the same height): the remembered place still applies.
            ApplyPendingScroll();
            Invalidate(FALSE);
        }
    }
    REPORTING_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"")
    if (m_screenLayout)
        m_screenLayout->EndLayout();
}

bool CContentsView::SetScrollSizesIfChanged(SIZE total, SIZE page, SIZE line)
{
    // Skipping equal sizes matters, since the callers repaint on true and would otherwise do so
    // without end.
    if (SameSize(total, m_sizes[0]) && SameSize(page, m_sizes[1]) && SameSize(line, m_sizes[2]))
        return false;
    m_sizes[0] = total;
    m_sizes[1] = page;
    m_sizes[2] = line;
    SetScrollSizes(MM_TEXT, total, page, line);
    ApplyPendingScroll();
    return true;
}

void CContentsView::ApplyPendingScroll()
{
    if (!m_scrollPending)
        return;
    // Cleared before scrolling, so the place is applied once even if the scroll leads back here.
    m_scrollPending = false;
    ScrollToPosition(m_pendingScroll);
}

// Looks up the item's graphic in the given map, makes it on first use and has it compose the tree.
// Screen and print pass their own maps, layout managers and composers, so the trees of one do not
// replace those of the other.
void CContentsView::GetItemComposition(boost::shared_ptr<IComposition>& composition, const ItemPtr& item,
                                       FileGraphicMap& map, const boost::shared_ptr<ILayoutMgr>& layout,
                                       const boost::shared_ptr<IContentsViewComposer>& composer, bool withLines)
{
    auto found = map.find(item);
    if (found == map.end()) {
        if (auto* cacheFace = dynamic_cast<IContainerItemCache*>(item.get())) {
            if (IItemPropertyCache* cache = cacheFace->GetCache()) {
                int64_t value = 0;
                // A stored expansion state wins; the view's default is written for items that have
                // none, before their graphic is made.
                if (!cache->GetValue(ITEMPROP_EXPANDED, &value)) {
                    value = m_expandedDefault ? 1 : 0;
                    cache->SetValue(ITEMPROP_EXPANDED, &value);
                }
            }
        }
        found = map.insert(std::make_pair(item, boost::shared_ptr<CFileGraphic>(new CFileGraphic(item)))).first;
    }
    found->second->Compose(composition, this, layout, composer, withLines);
}

// Drops the cached trees, items, selection and layout managers of both the screen and the printer;
// renderers and composers are kept. Printing calls it at its start and its end.
void CContentsView::ResetLayout()
{
    m_printGlyphs.Clear();
    m_printGlyphsBuilt = false;
    m_screenGraphics.clear();
    m_printGraphics.clear();
    m_shown = ShownItems();
    m_layoutParms.valid = false;
    m_selectedLine.reset();
    m_selectedItem.reset();
    m_screenComposition.reset();
    m_pageComposition.reset();
    m_screenLayout.reset();
    m_printLayout.reset();
    m_terms.reset();
    // Page 0 makes DrawPrintPage return until OnPrint sets a real page.
    m_currentPage = 0;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Milder than ResetLayout: the graphics, the items and the selection stay, while the trees and
// heights become stale. Both layout managers go, whichever map is passed, so a caller that goes on
// to lay out must create its own again.
void CContentsView::InvalidateFileGraphics(FileGraphicMap& map)
{
    for (auto& entry : map)
        entry.second->InvalidateAll();
    DropHeights();
    m_layoutParms.valid = false;
    m_screenLayout.reset();
    m_printLayout.reset();
    m_terms.reset();
}

// Sets the default for items without a graphic and the state of those that have one on the screen.
// Heights depend on the expansion and are measured again at the next paint.
void CContentsView::SetExpanded(bool expanded)
{
    m_expandedDefault = expanded;
    for (auto& entry : m_screenGraphics)
        entry.second->SetExpanded(expanded);
    DropHeights();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- printing ------------------------------------------------------------------------------------------------

BOOL CContentsView::OnPreparePrinting(CPrintInfo* info)
{
    // The last page is not known yet: it depends on the printer's DC, so CountPages sets it later.
    info->SetMinPage(1);
    return DoPreparePrinting(info);
}

void CContentsView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    CBCGPScrollView::OnBeginPrinting(dc, info);
    // Starts from empty caches, so that nothing from an earlier print run or another printer is
    // reused.
    ResetLayout();
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // The printer's page (a memory DC standing for a printer: its bitmap), as the print loop measures it.
    const CSize page = AfxGetPrinterPageSize(dc->m_hAttribDC ? dc->m_hAttribDC : dc->GetSafeHdc());
    // Leaves margins of half an inch. At 600 dpi a page of 4960 x 7016 gives a rectangle from 300,
    // 300 to 4660, 6716.
    m_printRect.left = dpiX / 2;
    m_printRect.top = dpiY / 2;
    m_printRect.right = page.cx - dpiX / 2;
    m_printRect.bottom = page.cy - dpiY / 2;
    CountPages(dc, info);
}

void CContentsView::CountPages(CDC* dc, CPrintInfo* info)
{
    // The layout manager is tested too, because InvalidateFileGraphics drops it without clearing
    // the flag; the glyphs are then built anew.
    if (m_printGlyphsBuilt && m_printLayout)
        return;
    BuildPrintGlyphs(dc);
    m_printGlyphsBuilt = true;
    m_pageCount = m_printGlyphs.CountPages(m_printRect.bottom - m_printRect.top);
    if (info)
        info->SetMaxPage(static_cast<UINT>(m_pageCount));
}

// Composes all items, not just a band as on the screen, since the page count depends on the height
// of the whole list. Clearing first keeps a second build from appending to the glyphs of the
// first.
void CContentsView::BuildPrintGlyphs(CDC* dc)
{
    m_printGlyphs.Clear();
    IContentViewDocument* document = Document();
    if (!document)
        return;
    try {
        if (!m_printRenderer)
            (void)PAINTBOX::CreateContentsViewRenderer(&m_printRenderer);
        if (!m_printComposer)
            (void)PAINTBOX::CreateContentsViewComposer(&m_printComposer);
        if (!m_printLayout)
            (void)PAINTBOX::CreateContentsViewPrintLayoutMgr(&m_printLayout);
        const RECT noBand = {-1, -1, -1, -1};
        m_printRenderer->Begin(dc, this, &noBand);
        CContentsViewOptions options;
        options.m_firstColor = RGB(220, 220, 255);
        options.m_secondColor = RGB(220, 220, 255);
        // Paper takes the system's window colours instead of those of the current theme.
        options.m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
        options.m_backColor = ::GetSysColor(COLOR_WINDOW);
        options.m_hitTextColor = options.m_textColor;
        document->GetViewOptions(&options);
        // A font without a height is the library's, as on the screen (without its zoom): a height of 0 would
        // be each device's own default, the printer's for the layout and the screen's in the preview.
        if (options.m_font.lfHeight == 0)
            ApplyContentsFontZoom(options.m_font, 0);
        std::vector<ItemPtr> items;
        bool contents = false;
        GetShownItems(document, items, &contents, nullptr);
        boost::shared_ptr<IConfigDataMgr> config = document->GetConfig();
        const int truncate = config ? config->GetInt(L"Options", L"CVTruncate", 0) : 0;
        boost::shared_ptr<ISearchTermMgr> terms = GetSearchTermMgr();
        // Printing wraps at the print rectangle whatever the document's wrap setting says, and
        // draws no line separators.
        m_printLayout->Layout(dc, this, &m_printRect, true, false, -1, truncate, &options, &terms);
        for (const ItemPtr& item : items) {
            boost::shared_ptr<IComposition> tree;
            GetItemComposition(tree, item, m_printGraphics, m_printLayout, m_printComposer, contents);
            m_printGlyphs.Flatten(tree);
        }
    }
    REPORTING_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"")
}

void CContentsView::OnPrint(CDC* dc, CPrintInfo* info)
{
    // Usually returns at once; it builds again if the print layout was dropped since the last
    // page.
    CountPages(dc, info);
    m_currentPage = static_cast<int>(info->m_nCurPage);
    // A page number beyond the last falls back to the first page. m_currentPage has to be set
    // before the base class call, which leads to OnDraw and from there to DrawPrintPage.
    if (info->m_nCurPage > info->GetMaxPage())
        m_currentPage = static_cast<int>(info->GetMinPage());
    CBCGPScrollView::OnPrint(dc, info);
}

void CContentsView::DrawPrintPage(CDC* dc)
{
    try {
        if (!m_printRenderer || !m_printLayout || m_currentPage < 1)
            return;
        m_pageComposition = m_printGlyphs.GetPageComposition(m_printRect, m_currentPage);
        m_printGlyphs.DrawPage(m_printRenderer.get(), dc, this, m_printRect, m_currentPage);
        CString footer;
        footer.Format(PANEKIT::GetLanguageText(kFooterText, L"<no language>"), m_currentPage, m_pageCount);
        // Push and pop enclose the footer, so its font does not carry over into later drawing.
        m_printRenderer->PushComposition();
        int footerHeight = 0;
        if (boost::shared_ptr<IGlyph> font = m_printLayout->GetGlyph(GLYPH_FONT_HIT_LINE)) {
            font->Draw(m_printRenderer.get());
            // The footer sits one line height below the print rectangle, in the bottom margin;
            // without the font glyph it starts right at the rectangle's edge.
            footerHeight = Height(font.get());
        }
        // Centred on the page: the text's own width is measured in the footer's font.
        const UINT align = dc->SetTextAlign(TA_CENTER | TA_TOP | TA_NOUPDATECP);
        // With a rectangle from 300 to 4660 the centre is 2480, the middle of a page 4960 wide.
        dc->TextOut((m_printRect.left + m_printRect.right) / 2, m_printRect.bottom + footerHeight, footer);
        dc->SetTextAlign(align);
        m_printRenderer->PopComposition();
    }
    REPORTING_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"")
    if (m_printLayout)
        m_printLayout->EndLayout();
}

void CContentsView::OnEndPrinting(CDC* dc, CPrintInfo* info)
{
    CBCGPScrollView::OnEndPrinting(dc, info);
    // Frees the print trees. The screen's caches go as well and are built again at the next paint.
    ResetLayout();
    // Posted, not sent, so the frame handles it after printing has finished here.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_APP_REFRESH, 0, 0);
}

void CContentsView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view)
{
    CBCGPScrollView::OnEndPrintPreview(dc, info, point, view);
}
