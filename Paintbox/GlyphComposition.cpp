/*
 * Draws, measures and notifies a list of child glyphs as one glyph. Measure computes the width,
 * height and widest extent together on demand; Add carries valid sums on, and Invalidate drops
 * them here and in every parent above. Draw records where the composition started and ended, and
 * the next Draw relies on that to skip it when it is out of view.
 */
#include "GlyphComposition.h"
#include "GlyphLineComposition.h"
#include "PaintboxRenderer.h"

using INTERNAL_IFC::IComposition;
using INTERNAL_IFC::IGlyph;

namespace {
// Adds one child's measurement to a running sum: absolute and composition-relative values reset it,
// pen-relative ones add, view-relative ones are ignored.
void Accumulate(CMeasurement& running, const CMeasurement& size)
{
    switch (size.m_relativity) {
    case CMeasurement::Absolute:
    case CMeasurement::Composition:
        running = size;
        break;
    case CMeasurement::Pen:
        running.m_value += size.m_value;
        break;
    default:
        break;
    }
}
} // namespace

void CGlyphComposition::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    POINT pen;
    renderer->GetPosition(pen);
    // The recorded position describes this composition only while it starts where it did last
    // time. At a new start it is drawn regardless, which records the position afresh.
    if (pen.x == m_start.x && pen.y == m_start.y && !renderer->IsVisible(this))
        return;
    renderer->PushComposition();
    m_start = pen;
    for (const auto& child : m_children)
        child->Draw(renderer);
    renderer->PopComposition();
    // Read after the pop, so it is the position from which the next sibling goes on.
    renderer->GetPosition(m_end);
}

void CGlyphComposition::Add(const boost::shared_ptr<IGlyph>& glyph)
{
    m_children.push_back(glyph);
    // Sizes known before the child came are carried on by it, so that a composer that asks for the width
    // after every piece it adds does not add up the whole line each time.
    if (m_width.valid && m_height.valid && m_extent.valid) {
        Append(m_width, *glyph, GLYPH_AXIS_X);
        Append(m_height, *glyph, GLYPH_AXIS_Y);
        if (glyph->ContributesTo(GLYPH_AXIS_X))
            Accumulate(m_running, GlyphSize(*glyph, GLYPH_AXIS_X));
        // The extent keeps the largest sum reached, even if a later child moves the pen back.
        if (m_running.m_value > m_extent.value.m_value)
            m_extent.value = m_running;
    } else {
        m_height.valid = m_width.valid = m_extent.valid = false;
    }
    // The parent's sums include this composition's old size, so they are dropped even when the
    // sums here were carried on.
    if (m_parent)
        m_parent->Invalidate();
    // Gives the child its way up, so that a later change inside it invalidates the sums here.
    if (auto* composition = dynamic_cast<IComposition*>(glyph.get()))
        composition->SetParent(this);
    if (auto observer = boost::dynamic_pointer_cast<INTERNAL_IFC::IObserver>(glyph))
        m_observers.push_back(observer);
}

void CGlyphComposition::Invalidate()
{
    m_height.valid = m_width.valid = m_extent.valid = false;
    if (m_parent)
        m_parent->Invalidate();
}

void CGlyphComposition::GetGlyphs(std::vector<boost::shared_ptr<IGlyph>>& glyphs)
{
    glyphs.resize(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i)
        glyphs[i] = m_children[i];
}

// Has to give what a full Measure would. From a width of 30, an absolute child of 50 makes it 50,
// and a pen-relative one of 8 then makes it 58. A placing child that does not contribute sets the
// sum to 0.
void CGlyphComposition::Append(Cached& cache, IGlyph& child, int axis)
{
    const CMeasurement size = GlyphSize(child, axis);
    if (size.m_relativity == CMeasurement::Absolute || size.m_relativity == CMeasurement::Composition) {
        // The sum now starts at this child.
        cache.value = child.ContributesTo(axis) ? size : CMeasurement(0, CMeasurement::Composition);
        return;
    }
    if (child.ContributesTo(axis) && size.m_relativity == CMeasurement::Pen)
        cache.value.m_value += size.m_value;
}

void CGlyphComposition::Measure()
{
    if (m_width.valid && m_height.valid && m_extent.valid)
        return;
    for (int axis : {GLYPH_AXIS_X, GLYPH_AXIS_Y}) {
        // The sum starts at the last child that places the pen itself; what comes before it cannot matter.
        size_t start = 0;
        // Searched from the back to find the last placing child; if there is none, start stays 0
        // and all children are summed.
        for (size_t i = m_children.size(); i-- > 0;) {
            CMeasurement::Relativity relativity = GlyphSize(*m_children[i], axis).m_relativity;
            if (relativity == CMeasurement::Absolute || relativity == CMeasurement::Composition) {
                start = i;
                break;
            }
        }
        CMeasurement running(0, CMeasurement::Pen);
        for (size_t i = start; i < m_children.size(); ++i) {
            if (m_children[i]->ContributesTo(axis))
                Accumulate(running, GlyphSize(*m_children[i], axis));
        }
        // A sum of pen-relative sizes alone is a distance from the start of the composition, so it
        // is marked as such.
        if (running.m_relativity == CMeasurement::Pen)
            running.m_relativity = CMeasurement::Composition;
        Cached& cache = axis == GLYPH_AXIS_X ? m_width : m_height;
        cache.value = running;
        cache.valid = true;
    }
    CMeasurement running(0, CMeasurement::Pen);
    CMeasurement maximum(0, CMeasurement::Pen);
    // Unlike the width, the extent needs all children. Pen-relative 40, absolute 10 and
    // pen-relative 5 give a width of 15 but an extent of 40.
    for (const auto& child : m_children) {
        if (child->ContributesTo(GLYPH_AXIS_X))
            Accumulate(running, GlyphSize(*child, GLYPH_AXIS_X));
        if (running.m_value > maximum.m_value)
            maximum = running;
    }
    // Kept so that Add can go on from the last child without walking the list again.
    m_running = running;
    m_extent.value = maximum;
    m_extent.valid = true;
}

CMeasurement& CGlyphComposition::GetAdvanceWidth(CMeasurement& width)
{
    Measure();
    return width = m_width.value;
}

CMeasurement& CGlyphComposition::GetAdvanceHeight(CMeasurement& height)
{
    Measure();
    return height = m_height.value;
}

CMeasurement& CGlyphComposition::GetGlyphWidth(CMeasurement& width)
{
    Measure();
    width = m_extent.value;
    // As a pen-relative size it is added to a sum that takes it in; a composition-relative one
    // would restart that sum.
    if (width.m_relativity == CMeasurement::Composition)
        width.m_relativity = CMeasurement::Pen;
    return width;
}

CMeasurement& CGlyphComposition::GetGlyphHeight(CMeasurement& height)
{
    Measure();
    height = m_height.value;
    if (height.m_relativity == CMeasurement::Composition)
        height.m_relativity = CMeasurement::Pen;
    return height;
}

// Looks at direct children only, not at lines nested deeper, and answers the first match or null.
IComposition* CGlyphComposition::FindLine(int id)
{
    for (const auto& child : m_children) {
        auto* line = dynamic_cast<CGlyphLineComposition*>(child.get());
        if (line && line->GetLineId() == id)
            return line;
    }
    return nullptr;
}

int CGlyphComposition::LineFromPoint(const POINT* point)
{
    for (const auto& child : m_children) {
        auto* line = dynamic_cast<CGlyphLineComposition*>(child.get());
        if (!line)
            continue;
        POINT start, end;
        line->GetStartPosition(start);
        line->GetEndPosition(end);
        // Only y is compared, and both ends are inclusive: with lines at 0 to 16 and 16 to 32, a
        // point at 16 belongs to the first.
        if (start.y <= point->y && point->y <= end.y)
            return line->GetLineId();
    }
    return -1;
}

long CGlyphComposition::Notify(void* sender, unsigned int code)
{
    return Notify(sender, code, boost::shared_ptr<INTERNAL_IFC::IUnknownParms>());
}

// Answers 1 only if every observer it reached answered 1; a different answer does not stop the
// rest from being notified.
long CGlyphComposition::Notify(void*, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms)
{
    long result = 1;
    const auto* click = dynamic_cast<const CNotifyPoint*>(parms.get());
    for (const auto& observer : m_observers) {
        if (auto* graphic = dynamic_cast<INTERNAL_IFC::IObserverGraphic*>(observer.get())) {
            RECT rect;
            graphic->GetRect(rect);
            // A graphic observer is reached only by a point inside its rectangle, so a
            // notification without a point passes it by. PtInRect leaves out the right and bottom
            // edges.
            if (!click || !::PtInRect(&rect, click->m_point))
                continue;
        }
        // Observers get this composition as the sender, not the one passed in. The pointer arrives
        // as void*, so it has to be cast back to IGlyph* and to nothing else.
        if (observer->Notify(static_cast<IGlyph*>(static_cast<CGlyphFace*>(this)), code, parms) != 1)
            result = 0;
    }
    return result;
}
