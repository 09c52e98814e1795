// A font as a 92-byte byte-list setting.
#include <gtest/gtest.h>

#include <afx.h>
#include <cstring>
#include <string>

#include <boost/make_shared.hpp>

#include "FontSetting.h"

namespace {

// Checks that a LOGFONTW survives storage as a byte list and that unusable lists give a default
// font. LogFontToByteList writes the structure in its memory layout, and ByteListToLogFont returns
// whether the list was accepted, filling the font either way. A length of 92 is what separates a
// stored font from anything else.
TEST(FontSetting, FontBytesInMemoryOrder)
{
    LOGFONTW font{};
    font.lfHeight = -13;
    font.lfWidth = 7;
    font.lfEscapement = 900;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy_s(font.lfFaceName, L"Consolas");
    const boost::shared_ptr<CT_BYTELIST> bytes = LogFontToByteList(&font);
    ASSERT_TRUE(bytes);
    // Five 4-byte numbers, eight single bytes and 32 two-byte characters: 20 + 8 + 64 = 92. The
    // weight is the fifth number, at offset 16, and the face name starts at 28.
    ASSERT_EQ(bytes->size(), 92u);
    const unsigned char* b = bytes->data();
    int32_t height, weight;
    std::memcpy(&height, b + 0, 4);
    std::memcpy(&weight, b + 16, 4);
    EXPECT_EQ(height, -13);
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(b[4], 7);
    // 900 is 0x384, stored low byte first as 84 03.
    EXPECT_EQ(b[8] | (b[9] << 8), 900);
    EXPECT_EQ(b[20], 1);
    EXPECT_EQ(b[23], ANSI_CHARSET);
    EXPECT_EQ(b[27], FIXED_PITCH | FF_MODERN);
    EXPECT_EQ(b[28], 'C');
    EXPECT_EQ(b[29], 0);
    EXPECT_EQ(b[30], 'o');
    // "Consolas" has 8 characters of 2 bytes, so its terminating zero is at 28 + 16 = 44.
    EXPECT_EQ(b[28 + 2 * 8], 0);

    LOGFONTW back{};
    EXPECT_TRUE(ByteListToLogFont(bytes, &back));
    EXPECT_EQ(std::memcmp(&back, &font, sizeof(font)), 0);
}

TEST(FontSetting, NoFontGivesNinetyTwoZeroBytes)
{
    const boost::shared_ptr<CT_BYTELIST> bytes = LogFontToByteList(nullptr);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 92u);
    for (unsigned char b : *bytes)
        EXPECT_EQ(b, 0);
    LOGFONTW font{};
    // 92 zero bytes have the right length and are accepted as a font with zero fields, not
    // replaced by the default.
    EXPECT_TRUE(ByteListToLogFont(bytes, &font));
    EXPECT_EQ(font.lfHeight, 0);
    EXPECT_EQ(font.lfFaceName[0], 0);
}

TEST(FontSetting, OtherValuesFallBackToTheDefaultFont)
{
    const boost::shared_ptr<CT_BYTELIST> values[] = {
        boost::shared_ptr<CT_BYTELIST>(),
        boost::make_shared<CT_BYTELIST>(),
        boost::make_shared<CT_BYTELIST>(91, 1),
        boost::make_shared<CT_BYTELIST>(93, 1),
    };
    for (const auto& value : values) {
        LOGFONTW font;
        // The fill pattern makes a field that the fallback leaves unwritten show up in the checks
        // below.
        std::memset(&font, 0x55, sizeof(font));
        EXPECT_FALSE(ByteListToLogFont(value, &font));
        EXPECT_EQ(font.lfHeight, 10);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_EQ(font.lfWeight, 400);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_STREQ(font.lfFaceName, L"Courier New");
    }
}

// Regression: a stored face name that fills its 32 characters without a zero was read past the structure.
TEST(FontSetting, AFaceNameWithoutItsZeroIsCutAtTheLastCharacter)
{
    LOGFONTW font{};
    for (wchar_t& c : font.lfFaceName)
        c = L'F';
    const boost::shared_ptr<CT_BYTELIST> bytes = LogFontToByteList(&font);
    LOGFONTW back{};
    // The list is still accepted as a font. Of the 32 stored characters the last gives way to the
    // zero, which leaves 31.
    ASSERT_TRUE(ByteListToLogFont(bytes, &back));
    EXPECT_EQ(std::wstring(LF_FACESIZE - 1, L'F'), std::wstring(back.lfFaceName));
}

} // namespace
