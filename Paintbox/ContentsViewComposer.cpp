/*
 * Builds the glyph tree for one piece of the contents view: a text line with its surroundings, an
 * item header, a message or a wrapped text. Each Compose method puts a new composition in its
 * output argument and fills it through CAddToComposition, which also passes what it adds to the
 * layout manager's SelectFont. Fonts, images and positions come from the layout manager's glyph
 * table, so its Layout has to run first. The order of adding matters, because pen-relative
 * positioners start from where the glyphs before them left the pen.
 */
#include "ContentsViewComposer.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include <vector>
#include "ContainerItem.h"
#include "GlyphBrackets.h"
#include "GlyphComposition.h"
#include "GlyphExpandButton.h"
#include "GlyphFaces.h"
#include "GlyphLineComposition.h"
#include "GlyphPositioner.h"
#include "Linecraft.h"
#include "TextHelpers.h"
#include "TextLineGlyphBuilder.h"
#include "resultitemwrapper.h"

using namespace INTERNAL_IFC;

namespace {
const int kStyleSurrounding = GLYPH_FONT_SURROUNDING;
const int kStyleHitLine = GLYPH_FONT_HIT_LINE;

boost::shared_ptr<IComposition> NewComposition()
{
    return boost::make_shared<CGlyphComposition>();
}

// A null list gives an empty vector, and entries that fail to load or come back null are left out.
// Callers can therefore dereference whatever the result holds and use empty() to ask whether there
// are usable lines.
std::vector<ITextLineList::LinePtr> LinesOf(const boost::shared_ptr<ITextLineList>& list)
{
    std::vector<ITextLineList::LinePtr> lines;
    int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        ITextLineList::LinePtr line;
        if (SUCCEEDED(list->GetAt(&line, i)) && line)
            lines.push_back(line);
    }
    return lines;
}

// h + 2 in the relativity of h.
CMeasurement Below(const CMeasurement& h, int by)
{
    // The relativity is carried over so that the sum is resolved against the same base as the
    // height: 48 with by = 2 gives 50, still measured from where the 48 was.
    return CMeasurement(h.m_value + by, h.m_relativity);
}
} // namespace

void CContentsViewComposer::CAddToComposition::Add(const boost::shared_ptr<IGlyph>& glyph)
{
    // An empty slot of the layout manager adds nothing: a tree never holds an empty glyph.
    if (!glyph)
        return;
    m_target->Add(glyph);
    // Positioners, images and nested compositions are passed on as well as fonts, so it is up to
    // SelectFont to tell them apart. Without this call, texts measured after a font change would
    // get widths of the previous font.
    m_layout->SelectFont(glyph);
}

// The line gets a composition of its own, which joins the group as a single glyph. Both sinks
// share one layout manager, so a font selected while building the line is still the measuring font
// afterwards.
void CContentsViewComposer::AddLineComposition(IAddToComposition& group, const boost::shared_ptr<ILayoutMgr>& layout,
                                               ITextLine* line, int style, IObserver* observer, bool selected)
{
    auto composition = boost::make_shared<CGlyphLineComposition>(line->GetLineNumber(), observer);
    CAddToComposition sink(composition, layout);
    CTextLineGlyphBuilder(layout, &sink).AddLine(line, style, selected);
    group.Add(composition);
}

// Expects a line that is not null. An expanded line is built in the order lines before, button,
// hit line, lines after; otherwise there is just the button, if there is something to expand, and
// the hit line.
void CContentsViewComposer::ComposeTextLines(boost::shared_ptr<IComposition>& composition,
                                             const boost::shared_ptr<ILayoutMgr>& layout, ITextLine* line)
{
    composition = NewComposition();
    CAddToComposition group(composition, layout);
    // The bracket pen precedes all other glyphs of the group, so whatever draws lines later in the
    // group comes after it.
    group.Add(layout->GetGlyph(GLYPH_PEN_BRACKETS));
    // This is null when the line does not implement IObserver, and it is passed on as null to the
    // line compositions and the button.
    IObserver* observer = dynamic_cast<IObserver*>(line);
    ITextLineSurrounding* surrounding = line->GetSurrounding();
    boost::shared_ptr<ITextLineList> beforeList, afterList;
    if (surrounding) {
        surrounding->GetLinesBefore(&beforeList);
        surrounding->GetLinesAfter(&afterList);
    }
    const auto before = LinesOf(beforeList);
    const auto after = LinesOf(afterList);
    // The selected state belongs to the surrounding object, so it applies to the hit line and its
    // neighbours alike, and a line without one counts as not selected.
    const bool selected = surrounding && surrounding->IsSelected();
    const bool hasSurrounding = !before.empty() || !after.empty();
    const CMeasurement left(1, CMeasurement::Absolute);
    CMeasurement h;

    if (surrounding && surrounding->IsExpanded()) {
        const bool separators = layout->IsLineSeparatorEnabled();
        if (separators)
            group.Add(boost::make_shared<CGlyphDrawSeparatorLine>());
        for (const auto& each : before)
            AddLineComposition(group, layout, each.get(), kStyleSurrounding, observer, selected);
        if (!before.empty())
            group.Add(boost::make_shared<CGlyphTopExpansion>());
        // The height is taken after the lines before and ahead of the hit line, so it marks where
        // the hit line begins. Taking it later would move both the button and the bottom expansion
        // down. With h = 48 the button sits at 50, at x = 1.
        composition->GetHeight(h);
        auto collapse = layout->GetGlyph(GLYPH_IMAGE_COLLAPSE);
        if (hasSurrounding)
            group.Add(boost::make_shared<CGlyphExpandButton>(observer, collapse, left, Below(h, 2)));
        AddLineComposition(group, layout, line, kStyleHitLine, observer, selected);
        for (const auto& each : after)
            AddLineComposition(group, layout, each.get(), kStyleSurrounding, observer, selected);
        if (!after.empty()) {
            // Finds where the bottom expansion starts, below the button. A pen-relative image
            // height is added to the button's top: h = 48 and a height of 9 give 48 + 2 + 9 + 2 =
            // 61. An absolute or composition-relative height replaces the top instead, so 20 gives
            // 22. With other relativities the image is ignored and the result is 52.
            CMeasurement image = collapse ? GlyphSize(*collapse, GLYPH_AXIS_Y) : CMeasurement();
            CMeasurement top = Below(h, 2);
            if (image.m_relativity == CMeasurement::Absolute || image.m_relativity == CMeasurement::Composition)
                top = image;
            else if (image.m_relativity == CMeasurement::Pen)
                top.m_value += image.m_value;
            top.m_value += 2;
            group.Add(boost::make_shared<CGlyphBottomExpansion>(top));
        }
        if (separators)
            group.Add(boost::make_shared<CGlyphDrawSeparatorLine>());
        return;
    }
    if (hasSurrounding) {
        // Only the bracket pen is in the group at this point, so the height is that of a group
        // without lines and the button lands beside the hit line.
        composition->GetHeight(h);
        group.Add(boost::shared_ptr<IGlyph>(
            new CGlyphExpandButton(observer, layout->GetGlyph(GLYPH_IMAGE_EXPAND), left, Below(h, 2))));
    }
    AddLineComposition(group, layout, line, kStyleHitLine, observer, selected);
}

// Finds each hit's text again in the searched string and adds a copy with the new start, leaving
// the original hits alone. The search is case-sensitive, and null hits and hits without length are
// skipped.
void CContentsViewComposer::MoveNameHits(const CString& nameText, const CTextLineHitList<CTextLineHitPtr>& nameHits,
                                         const CString& searched, int from, CTextLineHitList<CTextLineHitPtr>* moved)
{
    for (const auto& hit : nameHits) {
        if (!hit || hit->m_length <= 0)
            continue;
        CString hitText = nameText.Mid(hit->m_start, hit->m_length);
        int found = searched.Find(hitText, from);
        if (found < 0)
            continue;
        boost::shared_ptr<CTextLineHit> copy(new CTextLineHit(*hit));
        copy->m_start = found;
        moved->push_back(CTextLineHitPtr(copy));
        // Searching on from the end of the last match keeps repeated hits apart. For hits on both
        // letters o of "foo" in "C:\foo" from 3, the first is found at 4 and the second at 5;
        // without this step both would land on 4. It relies on the hits coming in ascending order.
        from = found + hit->m_length;
    }
}

// Builds the one-line header of an item: folder, name and details joined into a single text line,
// with the hits of the name line moved to match. Only the folder is shortened to make room; name
// and details keep their full length.
void CContentsViewComposer::ComposeItem(boost::shared_ptr<IComposition>& composition,
                                        const boost::shared_ptr<ILayoutMgr>& layout,
                                        const boost::shared_ptr<IContainerItem>& item, bool withLines)
{
    composition = NewComposition();
    CAddToComposition sink(composition, layout);
    CResultItemWrapper wrapper(item);
    const int style = withLines ? GLYPH_FONT_HEADER : GLYPH_FONT_HIT_LINE;
    // The header shows the folder and then the name: the file name, since the display name is the full
    // path, which would show the folder twice.
    CString name = wrapper.GetFileName();
    if (name.IsEmpty())
        name = wrapper.GetDisplayName();
    const CString details = wrapper.GetDetailsSuffix(&m_numberFormat.m_fmt);
    CString folder;
    if (auto container = wrapper.GetContainer())
        folder = container->GetPath();
    IContainerItemAttributes* attributes = wrapper.GetAttributes();
    if (attributes && attributes->GetItemKind() != ITEM_KIND_FILE_SYSTEM)
        folder += attributes->GetLocationSuffix();

    ITextLineList::LinePtr nameLine;
    if (auto lines = wrapper.GetTextLines())
        lines->GetNameLine(&nameLine);

    // A name with a name line may be drawn partly in the hit font, so its whole width is measured
    // in that font. The header style is selected again before the details are measured and stays
    // selected while the folder is shortened.
    layout->SelectFont(layout->GetGlyph(nameLine ? GLYPH_FONT_HIT : style));
    const int nameWidth = layout->GetTextWidth(name);
    layout->SelectFont(layout->GetGlyph(style));
    const int detailsWidth = layout->GetTextWidth(details);

    auto edge = layout->GetGlyph(GLYPH_POS_HEADER_EDGE);
    auto start = layout->GetGlyph(GLYPH_POS_HEADER_START);
    // A missing edge glyph or an edge at 0 means there is no limit, and the folder is then left as
    // it is.
    const int limit = edge ? GlyphSize(*edge, GLYPH_AXIS_X).m_value : 0;
    const int mode = layout->GetTruncate();
    bool shortened = false;
    if (limit > 0 && mode != 0) {
        const int startX = start ? GlyphSize(*start, GLYPH_AXIS_X).m_value : 0;
        const int before = folder.GetLength();
        CString fitted;
        // The folder gets what the other parts leave over: with an edge at 600, a start at 2,
        // details of 80 and a name of 118, that is 400. The value turns negative when name and
        // details alone do not fit.
        folder = layout->ShortenText(fitted, mode, folder, limit - startX - detailsWidth - nameWidth);
        // This is compared before the backslash is appended; otherwise a folder that lost one
        // character and gained the backslash would pass for unshortened.
        shortened = folder.GetLength() < before;
        if (!folder.IsEmpty() && folder.Right(1) != L"\\")
            folder += L"\\";
    }
    const CString headerText = folder + name + details;

    CTextLineHitList<CTextLineHitPtr> hits;
    bool haveHits = false;
    if (nameLine) {
        CString nameText;
        nameLine->GetText(&nameText);
        CTextLineHitList<CTextLineHitPtr> nameHits;
        boost::shared_ptr<ITextLineHitSource> source;
        nameLine->GetHitSource(&source);
        if (source)
            source->GetHits(&nameHits);
        // A name line that differs from the file name keeps its hit positions while the folder is
        // whole. Once the folder is shortened those positions no longer fit, so the hits are
        // searched for from 0. When the line is just the file name, the search starts behind the
        // folder, so that a folder containing the same word does not take the hit.
        if (nameText != name && !shortened)
            hits = nameHits;
        else
            MoveNameHits(nameText, nameHits, folder + name, nameText == name ? folder.GetLength() : 0, &hits);
        // Set even if no hit could be placed: the header then gets an empty list, whereas an item
        // without a name line passes null.
        haveHits = true;
    }
    auto header = LINECRAFT::CreateTextLine(-99, -1, headerText, -1, 0, haveHits ? &hits : nullptr);

    sink.Add(start);
    CTextLineGlyphBuilder(layout, &sink)
        .AddTextWithHits(header.get(), style, GLYPH_FONT_HIT, GLYPH_POS_HEADER_START, GLYPH_POS_HEADER_EDGE);
    sink.Add(layout->GetGlyph(GLYPH_POS_LINE_FEED));
    sink.Add(layout->GetGlyph(GLYPH_POS_GAP));
}

// Shows the title in the header font and then each piece of the details on a line of its own.
// Pieces with a colon are laid out as a table of labels and values.
void CContentsViewComposer::ComposeMessage(boost::shared_ptr<IComposition>& composition,
                                           const boost::shared_ptr<ILayoutMgr>& layout, CString title, CString details)
{
    composition = NewComposition();
    CAddToComposition sink(composition, layout);
    CTextLineGlyphBuilder builder(layout, &sink);
    auto start = layout->GetGlyph(GLYPH_POS_HEADER_START);
    auto font = layout->GetGlyph(GLYPH_FONT_HIT_LINE);
    sink.Add(start);
    builder.AddRun(title, layout->GetGlyph(GLYPH_FONT_HEADER), start, layout->GetGlyph(GLYPH_POS_HEADER_EDGE));
    sink.Add(layout->GetGlyph(GLYPH_POS_LINE_FEED));
    sink.Add(layout->GetGlyph(GLYPH_POS_GAP));

    std::vector<CString> pieces;
    TokenizeString(details, L"\r\n", pieces, false, true, true);
    // Labels are measured in the font they are drawn in.
    layout->SelectFont(font);
    int labelWidth = 0;
    for (const auto& piece : pieces) {
        // The first colon ends the label, and the label keeps it. "Path: C:\x" splits into "Path:"
        // and " C:\x", so later colons and the space stay in the value.
        int colon = piece.Find(L':');
        if (colon >= 0)
            labelWidth = std::max(labelWidth, layout->GetTextWidth(piece.Left(colon + 1)));
    }
    // The values start behind the widest label plus the width of two asterisks: labels of 40 and
    // 62 with 10 for the asterisks put the column at 72. It has to be computed before the loop
    // below, since all rows share it.
    auto column = boost::shared_ptr<IGlyph>(
        new CGlyphPositioner(CMeasurement(labelWidth + layout->GetTextWidth(L"**"), CMeasurement::Absolute),
                             CMeasurement(0, CMeasurement::Pen)));
    auto wrapEdge = layout->GetGlyph(GLYPH_POS_WRAP_EDGE);
    for (const auto& piece : pieces) {
        sink.Add(layout->GetGlyph(GLYPH_POS_LINE_FEED));
        sink.Add(layout->GetGlyph(GLYPH_POS_GAP));
        sink.Add(start);
        int colon = piece.Find(L':');
        if (colon >= 0) {
            builder.AddRun(piece.Left(colon + 1), font, start, column);
            sink.Add(column);
            builder.AddRun(piece.Mid(colon + 1), font, column, wrapEdge);
        } else {
            builder.AddRun(piece, font, start, wrapEdge);
        }
    }
}

// The text column serves both as the starting position and as the left bound given to the run, so
// the text stays clear of the line number area.
void CContentsViewComposer::ComposeWrappedText(boost::shared_ptr<IComposition>& composition,
                                               const boost::shared_ptr<ILayoutMgr>& layout, CString text)
{
    composition = NewComposition();
    CAddToComposition sink(composition, layout);
    auto column = layout->GetGlyph(GLYPH_POS_TEXT_COLUMN);
    sink.Add(column);
    CTextLineGlyphBuilder(layout, &sink)
        .AddRun(text, layout->GetGlyph(GLYPH_FONT_WRAPPED), column, layout->GetGlyph(GLYPH_POS_WRAP_EDGE));
    sink.Add(layout->GetGlyph(GLYPH_POS_LINE_FEED));
    sink.Add(layout->GetGlyph(GLYPH_POS_GAP));
}
