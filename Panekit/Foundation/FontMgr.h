#pragma once
// The library's font set: three normal fonts and one heavy, larger one, all from one LOGFONT derived from the
// system menu font. One instance is the library-wide one (PANEKIT::GetFontMgr); SetupFontMgr replaces it.
#include <afxwin.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "GlobalMgr.h"

class CFontMgr : public INTERNAL_IFC::IUnknownMgr
{
public:
    enum { FONT_COUNT = 4, HEAVY_FONT = 3 };

    CFontMgr();
    // Deletes each font's GDI object, then releases the fonts.
    ~CFontMgr() override;
    CFontMgr(const CFontMgr&) = delete;
    CFontMgr& operator=(const CFontMgr&) = delete;

    // Makes the four fonts from logFont: 0 to 2 normal, 3 heavy (weight 900) and two units taller.
    void SetFonts(const LOGFONTW& logFont);
    // The font at a position; null before SetFonts or for a position out of range.
    CFont* GetFont(size_t index) const;
    const LOGFONTW& GetLogFont() const { return m_logFont; }

    std::vector<boost::shared_ptr<CFont>> m_fonts;
    LOGFONTW m_logFont;
};

// The library's font height for a menu font height at a vertical DPI: capped at 12 x dpi / 96 (plus one above
// the cap), at least 11, with the menu height's sign.
int LibraryFontHeight(int menuFontHeight, int dpiY);
// The height given to BCG's menu font: at least 11 in magnitude, sign kept.
int BcgMenuFontHeight(int menuFontHeight);
// The heavy font's height: two units larger in magnitude.
int HeavyFontHeight(int height);

namespace PANEKIT {
// Makes a new font manager from the system menu font, makes it the library-wide one at once and returns it.
boost::shared_ptr<CFontMgr> SetupFontMgr();
// The library-wide font manager, set up first when there is none.
boost::shared_ptr<CFontMgr> GetFontMgr();
} // namespace PANEKIT
