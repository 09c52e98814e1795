#include "PrintPages.h"
#include "FontMgr.h"
#include "GlyphBrackets.h"
#include "GlyphExpandButton.h"
#include "GlyphFaces.h"
#include "PaintboxFactories.h"

using namespace INTERNAL_IFC;

namespace {
// Lines drawn just above the pen, closing what came before them.
bool DrawsAbovePen(IGlyph* glyph)
{
    return dynamic_cast<CGlyphBottomExpansion*>(glyph) || dynamic_cast<CGlyphDrawSeparatorLine*>(glyph);
}

bool DrawsFromCompositionOrigin(IGlyph* glyph)
{
    return dynamic_cast<CGlyphTopExpansion*>(glyph) || dynamic_cast<CGlyphBottomExpansion*>(glyph) ||
           dynamic_cast<CGlyphExpandButton*>(glyph);
}

// Draws a flattened glyph inside a context whose origin is where its composition began on the page.
class CGlyphAtOrigin : public IGlyph {
public:
    CGlyphAtOrigin(const boost::shared_ptr<IGlyph>& inner, int originY) : m_inner(inner), m_originY(originY) {}

    void Draw(IRenderer* renderer) override
    {
        POINT pen;
        renderer->GetPosition(pen);
        const POINT origin{pen.x, m_originY};
        renderer->SetPosition(&origin);
        renderer->PushComposition();
        renderer->SetPosition(&pen);
        m_inner->Draw(renderer);
        POINT after;
        renderer->GetPosition(after);
        renderer->PopComposition();
        renderer->SetPosition(&after);
    }
    bool ContributesTo(int axis) override { return m_inner->ContributesTo(axis); }
    CMeasurement& GetWidth(CMeasurement& width) override { return m_inner->GetWidth(width); }
    CMeasurement& GetHeight(CMeasurement& height) override { return m_inner->GetHeight(height); }

private:
    boost::shared_ptr<IGlyph> m_inner;
    int m_originY;
};
} // namespace

void CPrintPages::Clear()
{
    m_entries.clear();
    m_running.assign(1, 0);
}

void CPrintPages::Flatten(const boost::shared_ptr<IComposition>& tree)
{
    if (tree)
        Flatten(tree.get());
}

void CPrintPages::Flatten(IComposition* composition)
{
    const size_t origin = m_entries.size();
    std::vector<boost::shared_ptr<IGlyph>> children;
    composition->GetGlyphs(children);
    for (const auto& child : children) {
        if (!child)
            continue;
        if (auto* inner = dynamic_cast<IComposition*>(child.get())) {
            Flatten(inner);
            continue;
        }
        int height = child->ContributesTo(GLYPH_AXIS_Y) ? GlyphSize(*child, GLYPH_AXIS_Y).m_value : 0;
        m_entries.push_back(
            Entry{child, origin, DrawsFromCompositionOrigin(child.get()), DrawsAbovePen(child.get()), height});
        m_running.push_back(m_running.back() + height);
    }
}

std::vector<CPrintPages::Range> CPrintPages::Paginate(int height) const
{
    std::vector<Range> pages;
    const int limit = height + 1;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count;) {
        const size_t first = i;
        int running = 0;
        for (; i < count; ++i) {
            const Entry& entry = m_entries[i];
            const int before = running;
            const int after = running + entry.height;
            // The first glyph of a page is always placed, so that a page never stays empty.
            if (i > first) {
                if (after > limit) {
                    // The texts and fonts of a line come before the line feed that makes its height: they
                    // go to the next page with it.
                    while (i - 1 > first && m_entries[i - 1].height == 0 && !m_entries[i - 1].closing)
                        --i;
                    break;
                }
                // One pixel past the page only what is drawn above the pen (a closing bracket) stays.
                if (before >= limit && !(before == limit && entry.height == 0 && entry.closing))
                    break;
            }
            running = after;
        }
        bool onlyZeroHeight = true;
        for (size_t k = first; k < i && onlyZeroHeight; ++k)
            onlyZeroHeight = m_entries[k].height == 0;
        if (onlyZeroHeight && !pages.empty())
            pages.back().second = i;
        else
            pages.push_back(Range(first, i));
    }
    return pages;
}

boost::shared_ptr<IComposition> CPrintPages::GetPageComposition(const RECT& printRect, int page) const
{
    boost::shared_ptr<IComposition> composition;
    (void)PAINTBOX::CreateBlankComposition(&composition);
    boost::shared_ptr<IGlyph> top;
    (void)PAINTBOX::CreatePositioner(&top, 0, printRect.top, CMeasurement::Absolute);
    composition->Add(top);
    const std::vector<Range> pages = Paginate(printRect.bottom - printRect.top);
    if (page < 1 || page > static_cast<int>(pages.size()))
        return composition;
    const Range range = pages[page - 1];
    for (size_t i = range.first; i < range.second; ++i) {
        const Entry& entry = m_entries[i];
        if (!entry.anchored) {
            composition->Add(entry.glyph);
            continue;
        }
        // Where the composition began, in page coordinates (above the page when it began on an earlier one).
        int originY = printRect.top + RunningBefore(entry.origin) - RunningBefore(range.first);
        composition->Add(boost::shared_ptr<IGlyph>(new CGlyphAtOrigin(entry.glyph, originY)));
    }
    return composition;
}

void CPrintPages::DrawPage(IRenderer* renderer, CDC* dc, CWnd* wnd, const RECT& printRect, int page) const
{
    const RECT noBand{-1, -1, -1, -1};
    renderer->Begin(dc, wnd, &noBand);
    auto composition = GetPageComposition(printRect, page);
    // Only the page's height is clipped: the brackets and buttons stand left of the text, in the margin.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(-0x8000000, printRect.top, 0x8000000, printRect.bottom + 1);
    boost::dynamic_pointer_cast<IGlyph>(composition)->Draw(renderer);
    dc->RestoreDC(saved);
}

void ApplyContentsFontZoom(LOGFONTW& font, int zoom)
{
    if (font.lfHeight == 0) {
        LONG normal = PANEKIT::GetFontMgr()->GetLogFont().lfHeight;
        font.lfHeight = normal != 0 ? normal : -12;
    }
    if (font.lfHeight > 0)
        font.lfHeight += zoom;
    else
        font.lfHeight -= zoom;
}
