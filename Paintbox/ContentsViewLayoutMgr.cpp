/*
 * Fills the glyph table that the composer reads for the screen: fonts first, then images, then
 * positioners. Each Layout call binds a DC and rebuilds the positioners, while fonts and images
 * are kept from one call to the next, except that a focus change replaces the selection font. The
 * image strip comes from a static cache shared between layout managers, and its size follows the
 * height of the line number font. EndLayout gives the DC its font back.
 */
#include "ContentsViewLayoutMgr.h"
#include <map>
#include "BCGPVisualManager.h"
#include "GlyphImage.h"
#include "ScreenDpi.h"

using namespace INTERNAL_IFC;

namespace {
// The theme's answer for "no colour of its own"; the system colours are used in that case.
const COLORREF kNone = 0xFFFFFFFF;
const COLORREF kBracketColour = RGB(128, 128, 128);

// A DPI that is not positive is replaced by 96, at which the scaling by dpi / 96 changes nothing.
int ScreenDpi(bool vertical)
{
    int dpi = vertical ? PANEKIT::GetScreenDpiY() : PANEKIT::GetScreenDpiX();
    return dpi > 0 ? dpi : 96;
}
} // namespace

CContentsViewLayoutMgr::~CContentsViewLayoutMgr() = default;

void CContentsViewLayoutMgr::Layout(CDC* dc, CWnd* wnd, const RECT* view, bool wordWrap, bool lineSeparators,
                                    int lineNumber, int truncation, const CContentsViewOptions* options,
                                    boost::shared_ptr<ISearchTermMgr>* terms)
{
    const CContentsViewOptions defaults;
    m_wordWrap = wordWrap;
    m_truncation = truncation;
    m_lineSeparators = lineSeparators;
    m_dc = dc;
    // Done in two steps so that the old selection is gone before the new one is built. A single
    // reset with the new object would construct it while the old one still existed.
    m_selection.reset();
    m_selection.reset(new CFontSelection(dc));
    ForgetSelectedFont();
    bool focused = wnd && wnd->GetSafeHwnd() && ::GetFocus() == wnd->GetSafeHwnd();
    // The order is fixed: the icon size is measured in the line number font, and the positioners
    // need both the width of the expand image and the tallest font.
    BuildGlyphTable(focused, options ? *options : defaults, terms);
    if (!m_images || m_images->GetCount() == 0)
        LoadImages();
    BuildPositioners(*view, lineNumber);
}

// May be called without a Layout before it, or twice: the selection is then null and nothing
// happens.
void CContentsViewLayoutMgr::EndLayout()
{
    if (m_selection)
        m_selection->Restore();
    m_selection.reset();
}

// Returns a glyph already in the table if font and both colours match, so one glyph can stand in
// several slots and is measured once. Changing such a glyph in place would change all the slots
// that share it.
boost::shared_ptr<IGlyph> CContentsViewLayoutMgr::MakeFontGlyph(const LOGFONTW& font, COLORREF text, COLORREF back)
{
    for (const auto& glyph : m_glyphs) {
        auto* existing = dynamic_cast<CGlyphFont*>(glyph.get());
        if (existing && existing->Matches(font, text, back))
            return glyph;
    }
    boost::shared_ptr<CGlyphFont> made(new CGlyphFont(font, text, back));
    if (m_dc)
        made->MeasureShared(m_dc);
    return made;
}

void CContentsViewLayoutMgr::BuildGlyphTable(bool focused, const CContentsViewOptions& options,
                                             boost::shared_ptr<ISearchTermMgr>* terms)
{
    // There are two early exits. With fonts present and the focus unchanged nothing is done; after
    // a focus change only the selection font is replaced. The other fonts take their options from
    // the first call alone.
    if (m_glyphs[GLYPH_FONT_SURROUNDING] && focused == m_lastFocus)
        return;
    m_lastFocus = focused;
    CBCGPVisualManager* theme = CBCGPVisualManager::GetInstance();
    COLORREF fill = theme->GetHighlightFillColor(nullptr, focused, FALSE);
    if (fill == kNone)
        fill = ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    COLORREF text = theme->GetHighlightTextColor(nullptr, focused, FALSE);
    if (text == kNone)
        text = ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const LOGFONTW& base = options.m_font;
    SetGlyph(GLYPH_FONT_SELECTED, MakeFontGlyph(base, text, fill));
    if (m_glyphs[GLYPH_FONT_SURROUNDING])
        return;

    auto normal = MakeFontGlyph(base, options.m_textColor, options.m_backColor);
    SetGlyph(GLYPH_FONT_SURROUNDING, normal);
    SetGlyph(GLYPH_FONT_HIT_LINE, MakeFontGlyph(base, options.m_textColor, options.m_backColor));
    SetGlyph(GLYPH_FONT_LINE_NUMBER, MakeFontGlyph(base, options.m_textColor, options.m_backColor));
    SetGlyph(GLYPH_FONT_HEADER,
             MakeFontGlyph(WeightedFont(base, FW_BOLD, true), options.m_textColor, options.m_backColor));
    SetGlyph(GLYPH_FONT_WRAPPED, MakeFontGlyph(ItalicFont(base), options.m_textColor, options.m_backColor));
    LOGFONTW hitFont = WeightedFont(base, options.m_hitBold ? FW_BOLD : FW_NORMAL, options.m_hitUnderline);
    SetGlyph(GLYPH_FONT_HIT, MakeFontGlyph(hitFont, options.m_hitTextColor, options.m_backColor));
    BuildTermFonts(options, hitFont, terms);
}

int CContentsViewLayoutMgr::IconSizeFor(int digitHeight, int dpiY)
{
    // At 96 DPI a digit height of 16 gives 11. At 144 DPI a height of 24 loses 8, because 7.5 is
    // rounded up, and gives 16.
    int size = digitHeight - ::MulDiv(5, dpiY, 96);
    return size < 1 ? 1 : size;
}

int CContentsViewLayoutMgr::StripSizeFor(int iconSize, UINT* resourceId)
{
    static const int kSizes[] = {16, 24, 32, 48};
    // Takes the smallest strip that is at least as large as the icon, so that images are normally
    // shrunk: 20 picks 24. Above 32 it is 48, so an icon of 60 has to be enlarged. The table and
    // the resource numbers must keep the same order.
    int index = iconSize <= 16 ? 0 : iconSize <= 24 ? 1 : iconSize <= 32 ? 2 : 3;
    if (resourceId)
        *resourceId = 9503 + index;
    return kSizes[index];
}

boost::shared_ptr<CBCGPToolBarImages> CContentsViewLayoutMgr::SharedStrip(int iconSize)
{
    // The strip is decoded and resized once per icon size: a layout manager of the same icon size (the
    // same font height at the same DPI) takes the last one made. An empty strip is not kept, so the next
    // layout manager tries to load it again.
    static std::map<int, boost::shared_ptr<CBCGPToolBarImages>> strips;
    // The reference stays valid while other entries are erased below, and the entry of this size
    // is exempt from erasing, so it can still be assigned afterwards.
    auto& kept = strips[iconSize];
    if (kept && kept->GetCount() > 0)
        return kept;
    UINT resource = 0;
    int strip = StripSizeFor(iconSize, &resource);
    boost::shared_ptr<CBCGPToolBarImages> images(new CBCGPToolBarImages);
    if (images->Load(resource)) {
        images->SetImageSize(CSize(strip, strip), TRUE);
        // A difference of one pixel is left unscaled. An icon of 23 uses the 24 strip as it is,
        // while 20 is resized by 20 / 24, about 0.83.
        if (std::abs(iconSize - strip) > 1)
            images->SmoothResize(static_cast<double>(iconSize) / strip);
    }
    // Icon sizes no layout manager uses any more are dropped, so that zooming does not pile up strips.
    for (auto at = strips.begin(); at != strips.end();)
        at = at->first != iconSize && at->second.use_count() == 1 ? strips.erase(at) : std::next(at);
    kept = images;
    return images;
}

void CContentsViewLayoutMgr::LoadImages()
{
    if (!m_dc)
        return;
    int digitHeight = MeasureIn(m_glyphs[GLYPH_FONT_LINE_NUMBER], L"0123456789").cy;
    int dpiX = ScreenDpi(false);
    int dpiY = ScreenDpi(true);
    int icon = IconSizeFor(digitHeight, dpiY);
    m_images = SharedStrip(icon);
    // The image glyphs are given a raw pointer, so m_images has to hold the strip for as long as
    // they are in the table. That reference also keeps SharedStrip from dropping the strip.
    SetGlyph(GLYPH_IMAGE_EXPAND, new CGlyphToolbarImage(m_images.get(), 0));
    SetGlyph(GLYPH_IMAGE_COLLAPSE, new CGlyphToolbarImage(m_images.get(), 1));
    // The pen is one pixel wide at 96 DPI and scales with the screen, for example to 2 at 144 DPI.
    LOGPEN pen{PS_SOLID, POINT{::MulDiv(1, dpiX, 96), 0}, kBracketColour};
    SetGlyph(GLYPH_PEN_BRACKETS, new CGlyphPen(pen));
}

void CContentsViewLayoutMgr::BuildPositioners(const RECT& view, int lineNumber)
{
    const auto A = CMeasurement::Absolute;
    const auto P = CMeasurement::Pen;
    SetGlyph(GLYPH_POS_HEADER_START, MakePositioner(view.left + 2, A, 2, P));
    // Without word wrap and truncation the edge is 0, which ComposeItem reads as no limit for the
    // folder.
    SetGlyph(GLYPH_POS_HEADER_EDGE, MakePositioner(m_wordWrap || m_truncation != 0 ? view.right : 0, A, 0, P));
    SetGlyph(GLYPH_POS_LINE_START,
             MakePositioner(view.left + 3 + SlotSize(GLYPH_IMAGE_EXPAND, GLYPH_AXIS_X).m_value, A, 0, P));
    CString probe;
    probe.Format(L"%d00000", lineNumber);
    SetGlyph(GLYPH_POS_TEXT_COLUMN,
             MakePositioner(view.left + MeasureIn(m_glyphs[GLYPH_FONT_LINE_NUMBER], probe).cx, A, 0, P));
    SetGlyph(GLYPH_POS_WRAP_EDGE, MakePositioner(m_wordWrap ? view.right : -1, A, 0, P));
    // A line feed moves down only and keeps x, so a positioner with an absolute x has to follow to
    // return to the left. With a tallest font of 16 it moves the pen down by 18.
    SetGlyph(GLYPH_POS_LINE_FEED, MakePositioner(0, P, TallestFont() + 2, P));
    SetGlyph(GLYPH_POS_GAP, MakePositioner(0, P, 2, P));
}
