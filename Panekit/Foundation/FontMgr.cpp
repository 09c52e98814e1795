/*
 * Builds the library's fonts from the system menu font and keeps the manager that holds them in
 * the globals. SetupFontMgr reads the menu font, passes one size of it to the BCG library and
 * another to CFontMgr::SetFonts; if the read fails, it logs the error and uses BCG's regular font.
 * GetFontMgr runs this setup when no manager exists yet.
 */
#include "FontMgr.h"
#include <BCGCBProInc.h>
#include <cstdlib>
#include "LibraryGlobals.h"
#include "Logging.h"
#include "ScreenDpi.h"

namespace {
const HRESULT E_NO_SYSTEM_FONT = static_cast<HRESULT>(0x8004060D);
const wchar_t kNoSystemFont[] = L"Unable to retrieve system font";
const int kMinimumHeight = 11;

// Windows reads a negative LOGFONT height as character height and a positive one as cell height,
// so sizes are worked out on the magnitude and the sign is put back.
int WithSign(int magnitude, int signSource)
{
    return signSource < 0 ? -magnitude : magnitude;
}

boost::shared_ptr<CFont> MakeFont(const LOGFONTW& logFont)
{
    boost::shared_ptr<CFont> font(new CFont);
    // Attach hands the GDI handle to the CFont, which then deletes it.
    font->Attach(CreateFontIndirectW(&logFont));
    return font;
}

// The menu font in a LOGFONT that is all zero but for height, weight, italic flag, character set and face.
bool ReadMenuFont(CDC& screen, LOGFONTW& result)
{
    NONCLIENTMETRICSW metrics = {};
    // Windows checks this size to know which layout of the structure to fill, so it must be set
    // before the call.
    metrics.cbSize = sizeof(metrics);
    static_assert(sizeof(NONCLIENTMETRICSW) == 504, "full non-client metrics");
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return false;
    result = LOGFONTW();
    result.lfHeight = metrics.lfMenuFont.lfHeight;
    result.lfWeight = metrics.lfMenuFont.lfWeight;
    result.lfItalic = metrics.lfMenuFont.lfItalic;
    result.lfCharSet = static_cast<BYTE>(GetTextCharsetInfo(screen.GetSafeHdc(), nullptr, 0));
    // The structure was zeroed above, so copying one character less than its size keeps the face
    // name terminated.
    wcsncpy(result.lfFaceName, metrics.lfMenuFont.lfFaceName, LF_FACESIZE - 1);
    return true;
}

void GiveBcgMenuFont(const LOGFONTW& menuFont)
{
    // Works on a copy, because SetupFontMgr still needs the original height for the library's own
    // fonts.
    LOGFONTW bcgFont = menuFont;
    bcgFont.lfHeight = BcgMenuFontHeight(menuFont.lfHeight);
    globalData.SetMenuFont(&bcgFont, TRUE);
    globalData.m_bMenuFontSetByApp = TRUE;
}

LOGFONTW BcgRegularFont()
{
    LOGFONTW logFont = {};
    GetObjectW(globalData.fontRegular.GetSafeHandle(), sizeof(logFont), &logFont);
    return logFont;
}
} // namespace

// The list starts with four null pointers, which is why GetFont returns null until SetFonts has
// run.
CFontMgr::CFontMgr() : m_fonts(FONT_COUNT), m_logFont()
{
}

CFontMgr::~CFontMgr()
{
    // This destroys the GDI fonts even if someone still holds a CFont pointer, so users of a font
    // must keep the manager alive, not just the font.
    for (const boost::shared_ptr<CFont>& font : m_fonts)
        if (font)
            font->DeleteObject();
    m_fonts.clear();
}

void CFontMgr::SetFonts(const LOGFONTW& logFont)
{
    for (size_t i = 0; i < HEAVY_FONT; ++i)
        m_fonts[i] = MakeFont(logFont);
    LOGFONTW heavy = logFont;
    heavy.lfWeight = FW_HEAVY;
    heavy.lfHeight = HeavyFontHeight(logFont.lfHeight);
    m_fonts[HEAVY_FONT] = MakeFont(heavy);
    m_logFont = logFont;
}

CFont* CFontMgr::GetFont(size_t index) const
{
    return index < m_fonts.size() ? m_fonts[index].get() : nullptr;
}

int LibraryFontHeight(int menuFontHeight, int dpiY)
{
    // At 96 DPI the cap is 12, so -15 becomes -13 and -9 becomes -11. At 144 DPI the cap is 12 *
    // 144 / 96 = 18, so -20 becomes -19. A DPI below 96 does not lower the cap.
    int cap = dpiY > 96 ? 12 * dpiY / 96 : 12;
    int height = std::abs(menuFontHeight);
    if (height > cap)
        height = cap + 1;
    if (height < kMinimumHeight)
        height = kMinimumHeight;
    return WithSign(height, menuFontHeight);
}

int BcgMenuFontHeight(int menuFontHeight)
{
    // -9 becomes -11, while -30 stays as it is: unlike the library's height, this one has no upper
    // limit.
    return std::abs(menuFontHeight) < kMinimumHeight ? WithSign(kMinimumHeight, menuFontHeight) : menuFontHeight;
}

int HeavyFontHeight(int height)
{
    // Moves away from zero on either side: 12 becomes 14 and -12 becomes -14.
    return height > 0 ? height + 2 : height - 2;
}

namespace PANEKIT {

boost::shared_ptr<CFontMgr> SetupFontMgr()
{
    CWindowDC screen(nullptr);
    boost::shared_ptr<CFontMgr> fontMgr(new CFontMgr);
    // Windows that hold the previous manager keep it alive.
    Globals().fontMgr = fontMgr;

    LOGFONTW logFont;
    if (ReadMenuFont(screen, logFont)) {
        GiveBcgMenuFont(logFont);
        logFont.lfHeight = LibraryFontHeight(logFont.lfHeight, GetScreenDpiY());
    } else {
        // Saved first, because fetching the logger could overwrite the thread's last error.
        DWORD lastError = GetLastError();
        if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> logger = GetLogger())
            logger->WriteError(CCP_Exception(E_NO_SYSTEM_FONT, kNoSystemFont, lastError, true, -1), kNoSystemFont);
        // The fallback font keeps its own height; LibraryFontHeight is applied only to the menu
        // font.
        logFont = BcgRegularFont();
    }
    fontMgr->SetFonts(logFont);
    return fontMgr;
}

boost::shared_ptr<CFontMgr> GetFontMgr()
{
    // SetupFontMgr stores the manager in the globals itself, so its return value is not needed
    // here.
    if (!Globals().fontMgr)
        SetupFontMgr();
    return Globals().fontMgr;
}

} // namespace PANEKIT
