/*
 * Fills the same glyph table for printing, but builds fonts, images and positioners anew on every
 * Layout, since sizes depend on the DC passed in. Fonts are scaled from screen to printer
 * resolution, and the positioners are then derived from the measured fonts and the expand image.
 */
#include "ContentsViewPrintLayoutMgr.h"
#include "GlyphImage.h"

using namespace INTERNAL_IFC;

void CContentsViewPrintLayoutMgr::Layout(CDC* dc, CWnd* wnd, const RECT* view, bool wordWrap, bool lineSeparators, int,
                                         int truncation, const CContentsViewOptions* options,
                                         boost::shared_ptr<ISearchTermMgr>* terms)
{
    const CContentsViewOptions defaults;
    m_dc = dc;
    m_truncation = truncation;
    m_wordWrap = wordWrap;
    m_lineSeparators = lineSeparators;
    // The old DC gets its font back before m_dc is overwritten; after that the selection would no
    // longer know where to restore it.
    m_selection.Restore();
    m_selection.m_dc = dc;
    ForgetSelectedFont();
    SetGlyph(GLYPH_IMAGE_EXPAND, new CGlyphBitmap(9502));
    SetGlyph(GLYPH_IMAGE_COLLAPSE, new CGlyphBitmap(9500));
    LOGPEN pen{PS_SOLID, POINT{1, 0}, RGB(128, 128, 128)};
    SetGlyph(GLYPH_PEN_BRACKETS, new CGlyphPen(pen));
    BuildGlyphTable(wnd, options ? *options : defaults, terms);
    BuildPositioners(*view);
}

// Makes a new glyph on every call and does not search the table, so its measurements belong to the
// current DC.
boost::shared_ptr<IGlyph> CContentsViewPrintLayoutMgr::MakeFontGlyph(const LOGFONTW& font, COLORREF text, COLORREF back)
{
    boost::shared_ptr<CGlyphFont> made(new CGlyphFont(font, text, back));
    if (m_dc)
        made->Measure(m_dc);
    return made;
}

void CContentsViewPrintLayoutMgr::BuildGlyphTable(CWnd* wnd, const CContentsViewOptions& options,
                                                  boost::shared_ptr<ISearchTermMgr>* terms)
{
    HWND screenWindow = wnd ? wnd->GetSafeHwnd() : nullptr;
    // Without a window this is the DC of the whole screen. It must be released with the same
    // window handle it was obtained for.
    HDC screen = ::GetDC(screenWindow);
    int screenDpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ::ReleaseDC(screenWindow, screen);
    if (screenDpi <= 0)
        screenDpi = 96;
    LOGFONTW base = options.m_font;
    // Keeps the physical size: a height of -13 at 96 DPI becomes -81 on a 600 DPI printer. The
    // sign, which tells character height from cell height, survives the scaling.
    base.lfHeight = ::MulDiv(base.lfHeight, GetDeviceCaps(LOGPIXELSY), screenDpi);

    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // The selection slot gets the same look as normal text, so a selected line is not highlighted
    // on paper.
    for (int slot : {GLYPH_FONT_SURROUNDING, GLYPH_FONT_HIT_LINE, GLYPH_FONT_LINE_NUMBER, GLYPH_FONT_SELECTED})
        SetGlyph(slot, MakeFontGlyph(base, options.m_textColor, window));
    SetGlyph(GLYPH_FONT_HEADER, MakeFontGlyph(WeightedFont(base, FW_BOLD, true), options.m_textColor, window));
    SetGlyph(GLYPH_FONT_WRAPPED, MakeFontGlyph(ItalicFont(base), options.m_textColor, window));
    // Bold and underline are fixed here, whatever the hit options say, so hits stand out even
    // where their colour does not.
    LOGFONTW hitFont = WeightedFont(base, FW_BOLD, true);
    SetGlyph(GLYPH_FONT_HIT, MakeFontGlyph(hitFont, options.m_hitTextColor, window));
    BuildTermFonts(options, hitFont, terms);
}

void CContentsViewPrintLayoutMgr::BuildPositioners(const RECT& view)
{
    const auto A = CMeasurement::Absolute;
    const auto P = CMeasurement::Pen;
    int average = SlotSize(GLYPH_FONT_LINE_NUMBER, GLYPH_AXIS_X).m_value;
    // A thirtieth of an inch in device units, rounded down: 20 at 600 DPI. It is used both in the
    // line feed and as the separate gap.
    int gap = GetDeviceCaps(LOGPIXELSY) / 30;
    SetGlyph(GLYPH_POS_HEADER_START, MakePositioner(view.left, A, 0, P));
    SetGlyph(GLYPH_POS_LINE_START,
             MakePositioner(view.left + 3 + SlotSize(GLYPH_IMAGE_EXPAND, GLYPH_AXIS_X).m_value, A, 0, P));
    // The column is 15 line number characters wide and, unlike on the screen, does not depend on
    // the line number.
    SetGlyph(GLYPH_POS_TEXT_COLUMN, MakePositioner(view.left + 15 * average, A, 0, P));
    SetGlyph(GLYPH_POS_WRAP_EDGE, MakePositioner(m_wordWrap ? view.right : -1, A, 0, P));
    // The edge is set even without word wrap, so a header folder is shortened whenever a
    // truncation mode is on.
    SetGlyph(GLYPH_POS_HEADER_EDGE, MakePositioner(view.right, A, 0, P));
    SetGlyph(GLYPH_POS_LINE_FEED, MakePositioner(0, P, TallestFont() + gap, P));
    SetGlyph(GLYPH_POS_GAP, MakePositioner(0, P, gap, P));
}
