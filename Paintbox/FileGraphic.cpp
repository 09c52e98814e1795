/*
 * Composes and keeps the tree of one result item, estimates its height without composing, and
 * moves the line selection. Compose drops a header whose attributes changed, answers the kept tree
 * if GetStandingTree still accepts it, and otherwise joins the header with what ComposeLines
 * makes. ComposeLines fills m_lines the first time there are hit lines; selection and hit testing
 * read that vector, so they find nothing before then. Its indexes are those of the hit list, with
 * null where an entry gets no line graphic.
 */
#include "FileGraphic.h"
#include <ppl.h>
#include "ContainerItem.h"
#include "LibraryGlobals.h"
#include "PaintboxFactories.h"
#include "GlyphFaces.h"
#include "Search.h"

using namespace INTERNAL_IFC;

namespace {
// Entries with this line number get no line graphic and no height.
const int kHeaderLineNumber = -99;
const int kTextNotSearched = 154;
const int kTextIncomplete = 370;
const int kTextCancelled = 747;
// From this many hit lines on, an item's line graphics are built in parallel.
const int kParallelLines = 256;
} // namespace

// The casts leave null for a face the item lacks, and an item without the file face is composed as
// a header alone. The raw pointers stay valid because m_item keeps the object alive.
CFileGraphic::CFileGraphic(const boost::shared_ptr<IContainerItem>& item)
    : m_item(item),
      m_attributes(dynamic_cast<IContainerItemAttributesModifiable*>(item.get())),
      m_cache(dynamic_cast<IContainerItemCache*>(item.get())),
      m_file(dynamic_cast<IContainerFile*>(item.get()))
{
}

void CFileGraphic::Compose(boost::shared_ptr<IComposition>& tree, IContentsViewSite* view,
                           const boost::shared_ptr<ILayoutMgr>& layout,
                           const boost::shared_ptr<IContentsViewComposer>& composer, bool withLines)
{
    // Has to come before GetStandingTree, which refuses every tree while the change count is above
    // the recorded one.
    if (m_attributes) {
        uint64_t changes = m_attributes->GetChangeCount();
        if (changes > m_headerChangeCount) {
            m_header.reset();
            m_headerChangeCount = changes;
        }
    }
    // Nothing of the item was dropped since the last time: its tree stands.
    if (boost::shared_ptr<IComposition> standing = GetStandingTree(withLines)) {
        tree = standing;
        return;
    }
    boost::shared_ptr<ITextLineList> source = m_file ? m_file->GetHitSource() : boost::shared_ptr<ITextLineList>();
    // Read before composing, so that lines arriving meanwhile make the recorded state differ from
    // the next one and lead to a new tree.
    const int sourceState = SourceState(source);
    (void)PAINTBOX::CreateBlankComposition(&tree);
    if (!m_header)
        composer->ComposeItem(m_header, layout, m_item, withLines);
    tree->Add(boost::dynamic_pointer_cast<IGlyph>(m_header));
    if (withLines) {
        boost::shared_ptr<IComposition> lines;
        ComposeLines(lines, view, layout, composer);
        tree->Add(boost::dynamic_pointer_cast<IGlyph>(lines));
    }
    m_composed = tree;
    m_composedWithLines = withLines;
    m_composedSource = source;
    m_composedSourceState = sourceState;
}

// Packs the three facts into one number: count times 4, plus 2 when complete, plus 1 when
// searched. Three lines of a searched, incomplete list give 13, and 15 once it completes. Without
// a list the result is -4 or -3, so the initial -1 matches no state.
int CFileGraphic::SourceState(const boost::shared_ptr<ITextLineList>& source) const
{
    return (source ? source->GetCount() * 4 + (source->IsComplete() ? 2 : 0) : -4) +
           (m_file && m_file->IsContentSearched() ? 1 : 0);
}

boost::shared_ptr<IComposition> CFileGraphic::GetStandingTree(bool withLines)
{
    if (m_attributes && m_attributes->GetChangeCount() > m_headerChangeCount)
        return boost::shared_ptr<IComposition>();
    if (!m_composed || m_composedWithLines != withLines || !m_header)
        return boost::shared_ptr<IComposition>();
    boost::shared_ptr<ITextLineList> source = m_file ? m_file->GetHitSource() : boost::shared_ptr<ITextLineList>();
    // The list is compared by identity too, because a different list can have the same count and
    // flags.
    if (source != m_composedSource || SourceState(source) != m_composedSourceState || !GroupsComposed())
        return boost::shared_ptr<IComposition>();
    return m_composed;
}

// A slot without a glyph, or whose glyph does not contribute vertically, counts as 0. With a line
// feed of 14, a gap of 2 and a header start of 20, a line is 16 and the header 36.
CFileGraphic::HeightUnits CFileGraphic::GetHeightUnits(ILayoutMgr& layout)
{
    auto height = [&layout](int slot) {
        boost::shared_ptr<IGlyph> glyph = layout.GetGlyph(slot);
        return glyph && glyph->ContributesTo(GLYPH_AXIS_Y) ? GlyphSize(*glyph, GLYPH_AXIS_Y).m_value : 0;
    };
    HeightUnits units;
    units.line = height(GLYPH_POS_LINE_FEED) + height(GLYPH_POS_GAP);
    units.header = height(GLYPH_POS_HEADER_START) + units.line;
    return units;
}

// Has to follow the rules of ComposeLines, or the estimate departs from the composed height. With
// a header of 36 and lines of 16, two hit lines, one of them expanded with three lines on each
// side, and an incomplete list give 36 + 7 * 16 + 16 + 16 = 180.
int CFileGraphic::EstimateHeight(const boost::shared_ptr<IContainerItem>& item, const HeightUnits& units,
                                 bool withLines, bool expandedDefault)
{
    // The same parts ComposeItem and ComposeLines make: a header, each hit line's group (the line, and its
    // surrounding lines while expanded) and the note.
    int height = units.header;
    auto* file = withLines ? dynamic_cast<IContainerFile*>(item.get()) : nullptr;
    if (!file)
        return height;
    const bool searched = file->IsContentSearched();
    boost::shared_ptr<ITextLineList> list = file->GetHitSource();
    if (searched && list) {
        if (auto* cacheFace = dynamic_cast<IContainerItemCache*>(item.get()))
            if (IItemPropertyCache* cache = cacheFace->GetCache()) {
                int64_t value = 0;
                // A value stored for the item replaces the caller's default; without one the
                // default stands.
                if (cache->GetValue(ITEMPROP_EXPANDED, &value))
                    expandedDefault = value == 1;
            }
        const int count = list->GetCount();
        for (int i = 0; i < count; ++i) {
            ITextLineList::LinePtr line;
            if (FAILED(list->GetAt(&line, i)) || !line || line->GetLineNumber() == kHeaderLineNumber)
                continue;
            int lines = 1;
            if (ITextLineSurrounding* surrounding = line->GetSurrounding()) {
                // A line's own expansion state wins over the item's default.
                const bool expanded = surrounding->HasExpandedState() ? surrounding->IsExpanded() : expandedDefault;
                if (expanded) {
                    boost::shared_ptr<ITextLineList> before, after;
                    surrounding->GetLinesBefore(&before);
                    surrounding->GetLinesAfter(&after);
                    lines += (before ? before->GetCount() : 0) + (after ? after->GetCount() : 0);
                }
            }
            height += lines * units.line;
        }
    }
    boost::shared_ptr<IResultMgr> manager;
    file->GetResultMgr(&manager);
    const bool cancelled = manager && manager->WasCancelled();
    // The same cases in which ComposeLines adds a note, which counts as one line whichever text it
    // has.
    if (!searched || cancelled || (list && !list->IsComplete()))
        height += units.line;
    return height;
}

// Null entries are passed over, and an item without line graphics counts as composed.
bool CFileGraphic::GroupsComposed() const
{
    for (const auto& lineGraphic : m_lines)
        if (lineGraphic && !lineGraphic->HasTree())
            return false;
    return true;
}

void CFileGraphic::ComposeLines(boost::shared_ptr<IComposition>& tree, IContentsViewSite* view,
                                const boost::shared_ptr<ILayoutMgr>& layout,
                                const boost::shared_ptr<IContentsViewComposer>& composer)
{
    (void)PAINTBOX::CreateBlankComposition(&tree);
    auto* file = dynamic_cast<IContainerFile*>(m_item.get());
    if (!file)
        return;
    const bool searched = file->IsContentSearched();
    boost::shared_ptr<ITextLineList> list = file->GetHitSource();
    if (m_lines.empty() && searched && list) {
        int64_t value = 0;
        IItemPropertyCache* cache = m_cache ? m_cache->GetCache() : nullptr;
        const bool expandedDefault = cache && cache->GetValue(ITEMPROP_EXPANDED, &value) && value == 1;
        const int count = list->GetCount();
        // Sized before the loop, since growing the vector while workers write would move the
        // elements under them. With a count of 0 it stays empty and a later call tries again.
        m_lines.resize(count > 0 ? count : 0);
        const auto& item = m_item;
        // Each iteration writes only its own element; the list is read by index from several workers.
        auto build = [this, &list, &item, expandedDefault](int i) {
            ITextLineList::LinePtr line;
            // A skipped entry stays null instead of being removed, which keeps the later indexes
            // equal to those of the list.
            if (SUCCEEDED(list->GetAt(&line, i)) && line && line->GetLineNumber() != kHeaderLineNumber)
                m_lines[i].reset(new CLineGraphic(line, item, expandedDefault));
        };
        // A few lines are built here: waking the workers costs more than building them.
        if (count < kParallelLines) {
            for (int i = 0; i < count; ++i)
                build(i);
        } else {
            // Returns only when all iterations are done, so the graphics can be read right after
            // it and the captured references stay valid.
            Concurrency::parallel_for(0, count, 1, build);
        }
    }
    for (const auto& lineGraphic : m_lines) {
        if (!lineGraphic)
            continue;
        boost::shared_ptr<IComposition> group;
        lineGraphic->GetComposition(group, view, layout, composer);
        tree->Add(boost::dynamic_pointer_cast<IGlyph>(group));
    }
    boost::shared_ptr<IResultMgr> manager;
    file->GetResultMgr(&manager);
    const bool cancelled = manager && manager->WasCancelled();
    int note = 0;
    // Cancellation wins over the other two reasons: an unsearched file shows the cancelled text if
    // the search was cancelled. A searched file whose list is complete, or which has no list, gets
    // no note.
    if (!searched)
        note = cancelled ? kTextCancelled : kTextNotSearched;
    else if (cancelled)
        note = kTextCancelled;
    else if (list && !list->IsComplete())
        note = kTextIncomplete;
    if (note) {
        boost::shared_ptr<IComposition> text;
        composer->ComposeWrappedText(text, layout, PANEKIT::GetLanguageText(note, L"<no language>"));
        tree->Add(boost::dynamic_pointer_cast<IGlyph>(text));
    }
}

// Only the trees go; the line graphics stay in m_lines and compose their groups again on the next
// Compose.
void CFileGraphic::InvalidateAll()
{
    for (const auto& lineGraphic : m_lines) {
        if (lineGraphic)
            lineGraphic->DropTrees();
    }
    m_header.reset();
    m_composed.reset();
}

void CFileGraphic::SetExpanded(bool expanded)
{
    // Stored on the item so that line graphics built later start with this state; the loop below
    // handles those that exist.
    if (IItemPropertyCache* cache = m_cache ? m_cache->GetCache() : nullptr) {
        const int64_t value = expanded ? 1 : 0;
        cache->SetValue(ITEMPROP_EXPANDED, &value);
    }
    for (const auto& lineGraphic : m_lines) {
        if (!lineGraphic)
            continue;
        lineGraphic->GetSurrounding()->SetExpanded(expanded);
        lineGraphic->DropTrees();
    }
    // Without a header GetStandingTree refuses the kept tree, even when there is no line graphic
    // whose dropped tree would show the change.
    m_header.reset();
}

// The selection is not stored here but read from the surroundings of each line; the first selected
// one counts, and -1 means none.
int CFileGraphic::FindSelected()
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i] && m_lines[i]->GetSurrounding()->IsSelected())
            return static_cast<int>(i);
    }
    return -1;
}

CFileGraphic::LineGraphicPtr CFileGraphic::GetSelectedLineGraphic()
{
    int selected = FindSelected();
    return selected < 0 ? LineGraphicPtr() : m_lines[selected];
}

CFileGraphic::LineGraphicPtr CFileGraphic::GetLineGraphic(int index)
{
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return LineGraphicPtr();
    return m_lines[index];
}

// Answers the graphic that took the selection, or null when the item has no further line to give
// it to. With nothing selected it enters the item at its first graphic.
CFileGraphic::LineGraphicPtr CFileGraphic::SelectNextLine()
{
    const int count = static_cast<int>(m_lines.size());
    const int k = FindSelected();
    if (k < 0) {
        LineGraphicPtr first = count > 0 ? m_lines[0] : LineGraphicPtr();
        return first && first->SelectNextLine() ? first : LineGraphicPtr();
    }
    // The selected graphic gets the first turn, and its neighbour is asked only when it cannot
    // move any further itself.
    if (m_lines[k]->SelectNextLine())
        return m_lines[k];
    if (k + 1 < count && m_lines[k + 1] && m_lines[k + 1]->SelectNextLine())
        return m_lines[k + 1];
    return LineGraphicPtr();
}

// Mirrors SelectNextLine and enters from the end: of three graphics with none selected, index 2 is
// asked. At index 0 a refusal ends in null.
CFileGraphic::LineGraphicPtr CFileGraphic::SelectPreviousLine()
{
    const int count = static_cast<int>(m_lines.size());
    const int k = FindSelected();
    if (k < 0) {
        LineGraphicPtr last = count > 0 ? m_lines[count - 1] : LineGraphicPtr();
        return last && last->SelectPreviousLine() ? last : LineGraphicPtr();
    }
    if (m_lines[k]->SelectPreviousLine())
        return m_lines[k];
    if (k > 0 && m_lines[k - 1] && m_lines[k - 1]->SelectPreviousLine())
        return m_lines[k - 1];
    return LineGraphicPtr();
}

CLineGraphic::LinePtr CFileGraphic::LineFromPoint(const POINT& point)
{
    for (const auto& lineGraphic : m_lines) {
        if (!lineGraphic)
            continue;
        if (auto line = lineGraphic->LineFromPoint(point))
            return line;
    }
    return CLineGraphic::LinePtr();
}
