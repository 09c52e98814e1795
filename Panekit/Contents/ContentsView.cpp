// The contents view's data, its screen pass (compose, lay out, draw the visible band off-screen, scroll
// sizes), its printing pass and the resets that drop cached trees.
#include "ContentsView.h"
#include <afxpriv.h>
#include <algorithm>
#include <boost/make_shared.hpp>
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

const int kFooterText = 369;
const int kMinClientWidth = 100;

int Height(IGlyph* glyph)
{
    CMeasurement m;
    return glyph->GetHeight(m).m_value;
}

// The running height of glyphs [0, index) and whether [prev, y] meets [a, b].
bool Meets(int prev, int y, int a, int b)
{
    return (prev >= a && prev < b) || (y > a && y <= b) || (prev <= a && a < y);
}

// The first glyph from start on whose span meets [a, b], with the running height starting at 0 at start;
// the glyphs' count when none does. *before receives the running height before it.
size_t FindMeeting(const std::vector<boost::shared_ptr<IGlyph>>& glyphs, size_t start, int a, int b, int* before)
{
    int running = 0;
    for (size_t i = start; i < glyphs.size(); ++i) {
        const int h = glyphs[i]->ContributesTo(GLYPH_AXIS_Y) ? Height(glyphs[i].get()) : 0;
        if (Meets(running, running + h, a, b)) {
            if (before)
                *before = running;
            return i;
        }
        running += h;
    }
    if (before)
        *before = running;
    return glyphs.size();
}

boost::shared_ptr<IComposition> GetVisibleComposition(const std::vector<boost::shared_ptr<IGlyph>>& glyphs,
                                                      const RECT& band)
{
    int y0 = 0;
    const size_t first = FindMeeting(glyphs, 0, band.top, band.bottom, &y0);
    boost::shared_ptr<IComposition> composition;
    (void)PAINTBOX::CreateBlankComposition(&composition);
    boost::shared_ptr<IGlyph> positioner;
    (void)PAINTBOX::CreatePositioner(&positioner, 0, y0, CMeasurement::Absolute);
    composition->Add(positioner);
    if (first >= glyphs.size())
        return composition;
    const int bottom = band.bottom - y0;
    size_t last = FindMeeting(glyphs, first, bottom + 5, bottom + 10, nullptr);
    if (last >= glyphs.size())
        last = glyphs.size() - 1;
    for (size_t i = first; i <= last; ++i)
        composition->Add(glyphs[i]);
    return composition;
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
    if (m_keywordButton && m_keywordButton->GetSafeHwnd())
        m_keywordButton->DestroyWindow();
}

void CContentsView::SetContentDocument(IContentViewDocument* document)
{
    m_document = document;
    m_active = document ? document->IsActive() : false;
    if (document)
        m_expandedDefault = document->IsExpanded();
}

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
    CBCGPScrollView::OnPrepareDC(dc, info);
    if (dc && !dc->IsPrinting())
        dc->SetBkMode(OPAQUE);
}

void CContentsView::OnDraw(CDC* dc)
{
    if (m_drawing)
        return;
    ++m_drawing;
    try {
        if (dc->IsPrinting())
            DrawPrintPage(dc);
        else
            DrawScreen(dc);
    } catch (...) {
        --m_drawing;
        throw;
    }
    --m_drawing;
}

void CContentsView::DrawScreen(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    CRect deviceClip = clip;
    dc->LPtoDP(&deviceClip);
    PlaceKeywordButton();
    CBrush& back = CBCGPVisualManager::GetInstance()->GetBackgroundBrush(this);
    CDC memory;
    CBitmap bitmap;
    const bool offscreen = deviceClip.Width() > 0 && deviceClip.Height() > 0 && memory.CreateCompatibleDC(dc) &&
                           bitmap.CreateCompatibleBitmap(dc, deviceClip.Width(), deviceClip.Height());
    if (!offscreen) {
        dc->FillRect(&clip, &back);
        ComposeAndDraw(dc);
        return;
    }
    OnPrepareDC(&memory);
    memory.OffsetViewportOrg(-deviceClip.left, -deviceClip.top);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.IntersectClipRect(&clip);
    memory.FillRect(&clip, &back);
    ComposeAndDraw(&memory);
    memory.SetViewportOrg(0, 0);
    memory.SetWindowOrg(0, 0);
    memory.SetMapMode(MM_TEXT);
    memory.SelectClipRgn(nullptr);
    const int saved = dc->SaveDC();
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetMapMode(MM_TEXT);
    dc->BitBlt(deviceClip.left, deviceClip.top, deviceClip.Width(), deviceClip.Height(), &memory, 0, 0, SRCCOPY);
    dc->RestoreDC(saved);
    memory.SelectObject(old);
}

void CContentsView::GetShownItems(IContentViewDocument* document, std::vector<ItemPtr>& items, bool* contents,
                                  int* lastLine)
{
    items.clear();
    *contents = false;
    if (lastLine)
        *lastLine = 0;
    INTERNAL_RESULT_LIST::IResultList* list = document ? document->GetResultList() : nullptr;
    if (list)
        list->GetItems(&items);
    if (items.empty())
        return;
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
        CRect logical = client;
        logical.OffsetRect(ScrollOffset());
        const int changes = document->GetChangeCount();
        const bool wrap = document->GetWordWrap();
        boost::shared_ptr<IConfigDataMgr> config = document->GetConfig();
        const int truncate = config ? config->GetInt(L"Options", L"CVTruncate", 0) : 0;
        const bool separators = config ? config->GetBool(L"Options", L"DrawLineSeparator", false) : false;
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
        m_screenRenderer->Begin(dc, this, &logical);

        std::vector<ItemPtr> items;
        bool contents = false;
        int lastLine = 0;
        GetShownItems(document, items, &contents, &lastLine);
        const bool wordWrap = items.empty() ? true : wrap;

        m_screenComposition.reset();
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
        if (!m_screenLayout)
            (void)PAINTBOX::CreateContentsViewLayoutMgr(&m_screenLayout);
        boost::shared_ptr<ISearchTermMgr> terms = GetSearchTermMgr();
        m_screenLayout->Layout(dc, this, &client, wordWrap, separators, lastLine, truncate, &options, &terms);

        SIZE total, page = MakeSize(client.right, client.bottom), line;
        if (document->HasMessage()) {
            m_messageTitle = document->GetMessageTitle();
            m_messageDetails = document->GetMessageDetails();
            if (!m_messageTitle.IsEmpty()) {
                boost::shared_ptr<IComposition> message, blank;
                m_screenComposer->ComposeMessage(message, m_screenLayout, m_messageTitle, m_messageDetails);
                (void)PAINTBOX::CreateBlankComposition(&blank);
                boost::shared_ptr<IGlyph> positioner;
                (void)PAINTBOX::CreatePositioner(&positioner, 0, 0, CMeasurement::Absolute);
                blank->Add(positioner);
                blank->Add(boost::dynamic_pointer_cast<IGlyph>(message));
                boost::dynamic_pointer_cast<IGlyph>(blank)->Draw(m_screenRenderer.get());
            }
            total = MakeSize(client.Width(), client.Height());
            line = MakeSize(10, 10);
        } else {
            std::vector<boost::shared_ptr<IGlyph>> glyphs;
            glyphs.reserve(items.size());
            for (const ItemPtr& item : items) {
                boost::shared_ptr<IComposition> tree;
                GetItemComposition(tree, item, m_screenGraphics, m_screenLayout, m_screenComposer, contents);
                glyphs.push_back(boost::dynamic_pointer_cast<IGlyph>(tree));
            }
            CRect band = logical;
            band.top -= 2 * client.Height();
            band.bottom += 2 * client.Height();
            if (band.top < 0)
                band.top = 0;
            m_screenComposition = GetVisibleComposition(glyphs, band);
            boost::dynamic_pointer_cast<IGlyph>(m_screenComposition)->Draw(m_screenRenderer.get());
            int height = 0, width = 0;
            CMeasurement running(0, CMeasurement::Pen);
            for (const auto& glyph : glyphs) {
                if (glyph->ContributesTo(GLYPH_AXIS_Y))
                    height += Height(glyph.get());
                if (glyph->ContributesTo(GLYPH_AXIS_X)) {
                    CMeasurement w;
                    glyph->GetWidth(w);
                    if (w.m_relativity == CMeasurement::Absolute || w.m_relativity == CMeasurement::Composition)
                        running.m_value = w.m_value;
                    else if (w.m_relativity == CMeasurement::Pen)
                        running.m_value += w.m_value;
                    width = std::max(width, running.m_value);
                }
            }
            int lineHeight = 10;
            if (boost::shared_ptr<IGlyph> feed = m_screenLayout->GetGlyph(GLYPH_POS_LINE_FEED))
                lineHeight = std::max(1, Height(feed.get()));
            total = MakeSize(width, height);
            line = MakeSize(10, lineHeight);
        }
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
    m_scrollPending = false;
    ScrollToPosition(m_pendingScroll);
}

void CContentsView::GetItemComposition(boost::shared_ptr<IComposition>& composition, const ItemPtr& item,
                                       FileGraphicMap& map, const boost::shared_ptr<ILayoutMgr>& layout,
                                       const boost::shared_ptr<IContentsViewComposer>& composer, bool withLines)
{
    auto found = map.find(item);
    if (found == map.end()) {
        if (auto* cacheFace = dynamic_cast<IContainerItemCache*>(item.get())) {
            if (IItemPropertyCache* cache = cacheFace->GetCache()) {
                int64_t value = 0;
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

void CContentsView::ResetLayout()
{
    m_printGlyphs.Clear();
    m_printGlyphsBuilt = false;
    m_screenGraphics.clear();
    m_printGraphics.clear();
    m_selectedLine.reset();
    m_selectedItem.reset();
    m_screenComposition.reset();
    m_pageComposition.reset();
    m_screenLayout.reset();
    m_printLayout.reset();
    m_terms.reset();
    m_currentPage = 0;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CContentsView::InvalidateFileGraphics(FileGraphicMap& map)
{
    for (auto& entry : map)
        entry.second->InvalidateAll();
    m_screenLayout.reset();
    m_printLayout.reset();
    m_terms.reset();
}

void CContentsView::SetExpanded(bool expanded)
{
    m_expandedDefault = expanded;
    for (auto& entry : m_screenGraphics)
        entry.second->SetExpanded(expanded);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- printing ------------------------------------------------------------------------------------------------

BOOL CContentsView::OnPreparePrinting(CPrintInfo* info)
{
    info->SetMinPage(1);
    return DoPreparePrinting(info);
}

void CContentsView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    CBCGPScrollView::OnBeginPrinting(dc, info);
    ResetLayout();
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // The printer's page (a memory DC standing for a printer: its bitmap), as the print loop measures it.
    const CSize page = AfxGetPrinterPageSize(dc->m_hAttribDC ? dc->m_hAttribDC : dc->GetSafeHdc());
    m_printRect.left = dpiX / 2;
    m_printRect.top = dpiY / 2;
    m_printRect.right = page.cx - dpiX / 2;
    m_printRect.bottom = page.cy - dpiY / 2;
    CountPages(dc, info);
}

void CContentsView::CountPages(CDC* dc, CPrintInfo* info)
{
    if (m_printGlyphsBuilt && m_printLayout)
        return;
    BuildPrintGlyphs(dc);
    m_printGlyphsBuilt = true;
    m_pageCount = m_printGlyphs.CountPages(m_printRect.bottom - m_printRect.top);
    if (info)
        info->SetMaxPage(static_cast<UINT>(m_pageCount));
}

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
    CountPages(dc, info);
    m_currentPage = static_cast<int>(info->m_nCurPage);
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
        m_printRenderer->PushComposition();
        int footerHeight = 0;
        if (boost::shared_ptr<IGlyph> font = m_printLayout->GetGlyph(GLYPH_FONT_HIT_LINE)) {
            font->Draw(m_printRenderer.get());
            footerHeight = Height(font.get());
        }
        // Centred on the page: the text's own width is measured in the footer's font.
        const UINT align = dc->SetTextAlign(TA_CENTER | TA_TOP | TA_NOUPDATECP);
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
    ResetLayout();
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_APP_REFRESH, 0, 0);
}

void CContentsView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view)
{
    CBCGPScrollView::OnEndPrintPreview(dc, info, point, view);
}
