#pragma once
// Cuts the text of a line into text glyphs: numbers the line, colours its hits by search term and wraps it
// at the layout manager's edge. Made on the stack for one line.
#include <vector>
#include <boost/shared_ptr.hpp>
#include "PaintboxLayout.h"
#include "TextLines.h"

class CGlyphText;

class CTextLineGlyphBuilder {
public:
    CTextLineGlyphBuilder(const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                          INTERNAL_IFC::IAddToComposition* sink)
        : m_layout(layout),
          m_sink(sink)
    {
    }

    // Line number, text column, the text with its hits in style (16 when selected), then a line feed.
    void AddLine(INTERNAL_IFC::ITextLine* line, int style, bool groupSelected);
    // The line's text, tabs as blanks, in font textStyle with its hits in their terms' fonts.
    void AddTextWithHits(INTERNAL_IFC::ITextLine* line, int textStyle, int hitFont, int startPositioner,
                         int edgePositioner);
    // One font and its text, wrapped between the start and the edge positioners when word wrap is on.
    void AddRun(const CString& text, const boost::shared_ptr<INTERNAL_IFC::IGlyph>& font,
                const boost::shared_ptr<INTERNAL_IFC::IGlyph>& start,
                const boost::shared_ptr<INTERNAL_IFC::IGlyph>& edge);
    // Text glyphs of at most 500 characters each.
    void AddPieces(const CString& text);

    // How many characters of text from pos fit between x and limit, breaking at a blank where it can.
    int CharactersThatFit(const CString& text, int pos, int x, int limit);
    // How many of the first n characters of text fit in width (proportional estimates, then bisection).
    int EstimateFit(const wchar_t* text, int n, int width);

private:
    boost::shared_ptr<INTERNAL_IFC::IGlyph> Glyph(int slot) { return m_layout->GetGlyph(slot); }
    int Bisect(const wchar_t* text, int n, int width);

    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> m_layout;
    INTERNAL_IFC::IAddToComposition* m_sink;
    std::vector<boost::shared_ptr<CGlyphText>> m_made;
    // The width of the whole rest when the last estimate found that it fits; -1 otherwise.
    int m_fitWidth = -1;
    // Whether the last fitting measured the widths of the leading runs into m_extents.
    bool m_measured = false;
    std::vector<int> m_extents;
};
