// The library's fonts: the height rules for the menu font at each DPI, the heavy font, and the library-wide
// manager that SetupFontMgr replaces while earlier holders keep theirs.
#include <gtest/gtest.h>
#include "FontMgr.h"
#include "LibraryGlobals.h"

namespace {
// Checks the height rules as plain functions, then the fonts a manager builds from a LOGFONT, and
// last the library-wide manager. SetupFontMgr derives the font from the system menu font and
// replaces the shared manager; GetFontMgr returns the shared one, setting it up if it is missing.
// This helper reads a font's properties back from GDI, so the tests check the real font object
// rather than the request.
LOGFONTW LogFontOf(CFont* font)
{
    LOGFONTW logFont = {};
    GetObjectW(font->GetSafeHandle(), sizeof(logFont), &logFont);
    return logFont;
}

struct HeightCase
{
    int menuHeight;
    int dpi;
    int expected;
};
} // namespace

class LibraryFontHeightTest : public testing::TestWithParam<HeightCase>
{
};

TEST_P(LibraryFontHeightTest, FollowsTheMenuFontWithinTheCap)
{
    EXPECT_EQ(GetParam().expected, LibraryFontHeight(GetParam().menuHeight, GetParam().dpi));
}

// The sign is kept and the size is held between limits. At 96 DPI, -9 is raised to -11 and -15 is
// cut to -13, while 0 counts as positive and gives 11. The upper limit grows with the DPI: 16 at
// 120, 19 at 144 and 25 at 192. At 72 it is still 13.
INSTANTIATE_TEST_SUITE_P(Heights, LibraryFontHeightTest,
                         testing::Values(HeightCase{-12, 96, -12}, HeightCase{-15, 96, -13}, HeightCase{-9, 96, -11},
                                         HeightCase{-18, 144, -18}, HeightCase{-23, 144, -19},
                                         HeightCase{0, 96, 11}, HeightCase{20, 96, 13}, HeightCase{-13, 96, -13},
                                         HeightCase{-16, 120, -16}, HeightCase{-17, 120, -16},
                                         HeightCase{-24, 192, -24}, HeightCase{-30, 192, -25},
                                         HeightCase{-14, 72, -13}));

TEST(FontMgr, HeavyAndBcgHeights)
{
    // The heavy font is 2 units larger in the direction of the sign: 11 gives 13 and -12 gives
    // -14. Zero goes with the negative side and gives -2.
    EXPECT_EQ(13, HeavyFontHeight(11));
    EXPECT_EQ(15, HeavyFontHeight(13));
    EXPECT_EQ(-14, HeavyFontHeight(-12));
    EXPECT_EQ(-2, HeavyFontHeight(0));
    // The menu variant has the lower limit of 11 but no upper one, so 20 stays 20.
    EXPECT_EQ(-11, BcgMenuFontHeight(-9));
    EXPECT_EQ(11, BcgMenuFontHeight(0));
    EXPECT_EQ(-12, BcgMenuFontHeight(-12));
    EXPECT_EQ(20, BcgMenuFontHeight(20));
}

TEST(FontMgr, SetFontsMakesThreeNormalFontsAndAHeavyOne)
{
    LOGFONTW logFont = {};
    logFont.lfHeight = 11;
    logFont.lfWeight = FW_NORMAL;
    wcscpy(logFont.lfFaceName, L"Tahoma");
    CFontMgr fonts;
    // Before SetFonts there are no fonts, and the lookup gives null.
    EXPECT_EQ(nullptr, fonts.GetFont(0));
    fonts.SetFonts(logFont);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, fonts.GetFont(i));
        EXPECT_EQ(11, LogFontOf(fonts.GetFont(i)).lfHeight);
        EXPECT_EQ(FW_NORMAL, LogFontOf(fonts.GetFont(i)).lfWeight);
    }
    // The fonts look alike but are separate GDI objects.
    EXPECT_NE(fonts.GetFont(0)->GetSafeHandle(), fonts.GetFont(1)->GetSafeHandle());
    // Index 3 is the heavy font, 11 + 2 = 13 high, and index 4 is past the end and gives null.
    LOGFONTW heavy = LogFontOf(fonts.GetFont(3));
    EXPECT_EQ(13, heavy.lfHeight);
    EXPECT_EQ(FW_HEAVY, heavy.lfWeight);
    EXPECT_EQ(nullptr, fonts.GetFont(4));
    EXPECT_EQ(11, fonts.GetLogFont().lfHeight);
}

TEST(FontMgr, SetupReplacesTheLibraryWideManagerAndEarlierHoldersKeepTheirs)
{
    boost::shared_ptr<CFontMgr> first = PANEKIT::GetFontMgr();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, PANEKIT::GetFontMgr());
    HFONT firstFont = static_cast<HFONT>(first->GetFont(0)->GetSafeHandle());

    boost::shared_ptr<CFontMgr> second = PANEKIT::SetupFontMgr();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, PANEKIT::GetFontMgr());
    // The earlier manager's font is still a live font.
    LOGFONTW logFont = {};
    // GetObjectW returns the number of bytes written, so a full structure size proves the handle
    // is valid. The variable first still holds the old manager and so its fonts.
    EXPECT_EQ(static_cast<int>(sizeof(logFont)), GetObjectW(firstFont, sizeof(logFont), &logFont));
}

TEST(FontMgr, LibraryFontFollowsTheSystemMenuFont)
{
    NONCLIENTMETRICSW metrics = {};
    // Windows uses cbSize to tell which version of the structure it gets, so it must be set before
    // the call.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    boost::shared_ptr<CFontMgr> fonts = PANEKIT::SetupFontMgr();
    EXPECT_EQ(LibraryFontHeight(metrics.lfMenuFont.lfHeight, dpi), fonts->GetLogFont().lfHeight);
    EXPECT_STREQ(metrics.lfMenuFont.lfFaceName, fonts->GetLogFont().lfFaceName);
    EXPECT_EQ(metrics.lfMenuFont.lfWeight, fonts->GetLogFont().lfWeight);
}

TEST(FontMgr, GetFontMgrSetsUpWhenThereIsNone)
{
    // Clears the shared manager to reach the state before any setup, whatever earlier tests left
    // there.
    PANEKIT::Globals().fontMgr.reset();
    boost::shared_ptr<CFontMgr> fonts = PANEKIT::GetFontMgr();
    ASSERT_TRUE(fonts);
    EXPECT_NE(nullptr, fonts->GetFont(0));
    EXPECT_EQ(fonts, PANEKIT::Globals().fontMgr);
}
