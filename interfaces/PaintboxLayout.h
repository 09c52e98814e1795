#pragma once
// The measuring side of Paintbox: the display options of the contents view and the layout managers that
// own the glyphs the trees share (the table of 30 slots, the search-term fonts). UI thread only.
#include <afxwin.h>
#include <cstring>
#include <boost/shared_ptr.hpp>
#include "PaintboxGlyphs.h"

class ISearchTermMgr;

// The display options of the contents view; a new object is all zero.
class CContentsViewOptions {
public:
    CContentsViewOptions() { std::memset(&m_font, 0, sizeof(m_font)); }

    // The base font; on the screen its height already carries the contents font zoom.
    LOGFONTW m_font;
    COLORREF m_firstColor = 0;
    COLORREF m_secondColor = 0;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_hitTextColor = 0;
    // Search terms get fonts in their own colours.
    bool m_keywordColors = false;
    bool m_hitBold = false;
    bool m_hitUnderline = false;
};

namespace INTERNAL_IFC {

// Slots of the glyph table (ILayoutMgr::GetGlyph); 0, 17 and 19-29 stay empty.
enum LayoutGlyph : int {
    LAYOUT_GLYPH_COUNT = 30,
    GLYPH_FONT_SURROUNDING = 1,
    GLYPH_FONT_HIT = 2,
    GLYPH_FONT_HIT_LINE = 3,
    GLYPH_FONT_LINE_NUMBER = 4,
    GLYPH_POS_TEXT_COLUMN = 5,
    GLYPH_POS_WRAP_EDGE = 6,
    GLYPH_POS_LINE_FEED = 7,
    GLYPH_IMAGE_EXPAND = 8,
    GLYPH_IMAGE_COLLAPSE = 9,
    GLYPH_POS_LINE_START = 10,
    GLYPH_PEN_BRACKETS = 11,
    GLYPH_POS_GAP = 12,
    GLYPH_POS_HEADER_START = 13,
    GLYPH_FONT_HEADER = 14,
    GLYPH_POS_HEADER_EDGE = 15,
    GLYPH_FONT_SELECTED = 16,
    GLYPH_FONT_WRAPPED = 18,
};

class ILayoutMgr {
public:
    virtual ~ILayoutMgr() {}
    // The search-term font of that name; empty when there is none.
    virtual boost::shared_ptr<IGlyph> FindGlyph(const wchar_t* name) = 0;
    // slot 0-29; the entry may be empty.
    virtual boost::shared_ptr<IGlyph> GetGlyph(int slot) = 0;
    // Prepares one composing and drawing pass on dc. lineNumber's digits set the line-number column.
    virtual void Layout(CDC* dc, CWnd* wnd, const RECT* view, bool wordWrap, bool lineSeparators, int lineNumber,
                        int truncation, const CContentsViewOptions* options,
                        boost::shared_ptr<ISearchTermMgr>* terms) = 0;
    // Measured in the font selected into the layout's DC.
    virtual BOOL GetTextExtent(const wchar_t* text, int length, SIZE* size) = 0;
    // 50 when the text cannot be measured.
    virtual int GetTextWidth(const CString& text) = 0;
    // A font glyph becomes the font later text is measured in; other glyphs are ignored.
    virtual void SelectFont(const boost::shared_ptr<IGlyph>& glyph) = 0;
    virtual int GetTruncate() = 0;
    // Word wrap.
    virtual bool GetLayoutOption() = 0;
    virtual bool IsLineSeparatorEnabled() = 0;
    virtual CString& ShortenText(CString& result, int mode, const CString& text, int width) = 0;
    // Selects the measuring DC's own font back.
    virtual void EndLayout() = 0;
    virtual int GetDeviceCaps(int index) = 0;
};

} // namespace INTERNAL_IFC
