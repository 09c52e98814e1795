// ShortenTextToFit: its four modes against a measured DC, and the right-end search over a fixed-width measure.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>

#include "ShortenText.h"

namespace {

// Every character 10 pixels wide.
bool FixedMeasure(const wchar_t*, int length, int* cx)
{
    *cx = length * 10;
    // True means the text could be measured. The test below passes a measure that returns false to
    // reach the other path.
    return true;
}

// Cycles through the alphabet, so neighbouring positions differ and a result cut one character off
// does not match the expected right end.
std::wstring Letters(int n)
{
    std::wstring s;
    for (int i = 0; i < n; ++i)
        s += static_cast<wchar_t>(L'a' + i % 26);
    return s;
}

// The search with the "..." marker switched on and 10 pixels for each character; a width of 100
// therefore holds 10 characters, marker included.
std::wstring KeepRight(const std::wstring& text, int width)
{
    return ShortenText::KeepRight(text, width, true, FixedMeasure);
}

TEST(ShortenKeepRight, SearchOverFixedWidths)
{
    const std::wstring t20 = Letters(20);
    // At 100 pixels the result has 10 characters: three dots and the last seven of twenty, from
    // index 13. A width of exactly 200 holds the whole text, so the limit itself still fits.
    EXPECT_EQ(KeepRight(t20, 100), L"..." + t20.substr(13));
    EXPECT_EQ(KeepRight(t20, 200), t20);
    // One pixel less than the full width gives 17 characters, three dots and the last 14, although
    // 19 would fit. The search does not promise the longest form.
    EXPECT_EQ(KeepRight(t20, 199), L"..." + t20.substr(6));
    // Fewer than 7 characters: unchanged whatever the width.
    EXPECT_EQ(KeepRight(L"abcdef", 1), L"abcdef");
    // A text that cannot be measured comes back unchanged.
    EXPECT_EQ(ShortenText::KeepRight(t20, 10, true, [](const wchar_t*, int, int*) { return false; }), t20);
    // Without the marker the candidates are plain right ends.
    EXPECT_EQ(ShortenText::KeepRight(t20, 100, false, FixedMeasure), t20.substr(10));
}

// When a candidate fitted during the search, the result is the last one that fitted, even where the candidate
// made in the final pass (never measured) would fit too: at 120 pixels the 10-character form, not the 12.
TEST(ShortenKeepRight, TheSearchsLastFittingCandidateIsTheResult)
{
    const std::wstring t20 = Letters(20);
    // At 80 pixels 8 characters would fit, yet 7 are expected. The lengths pin down the steps the
    // search takes, so a search that finds longer forms would change this table.
    const struct {
        int width;
        size_t length; // of the result, "..." included
    } cases[] = {{80, 7}, {90, 7}, {100, 10}, {120, 10}, {140, 13}, {160, 15}, {180, 17}, {190, 17}};
    for (const auto& c : cases) {
        const std::wstring result = KeepRight(t20, c.width);
        // The length counts the three dots: a length of 10 leaves 7 letters, which start at index
        // 13 of the 20.
        EXPECT_EQ(result, L"..." + t20.substr(20 - (c.length - 3))) << c.width;
    }
}

// A text of 63 or 255 characters at a narrow width is shortened to "..." and a few of its last characters,
// never returned whole.
TEST(ShortenKeepRight, LongTextsAtNarrowWidthsAreShortened)
{
    // The lengths start at 7, the shortest text that is shortened at all, and include values next
    // to powers of two, where a halving search is easily off by one.
    for (int n : {7, 8, 31, 63, 64, 100, 255, 256, 1000}) {
        const std::wstring text = Letters(n);
        for (int width : {0, 5, 20, 60}) {
            const std::wstring result = KeepRight(text, width);
            SCOPED_TRACE(testing::Message() << n << " characters at " << width);
            ASSERT_NE(result, text);
            EXPECT_EQ(result.substr(0, 3), L"...");
            EXPECT_EQ(text.substr(text.size() - (result.size() - 3)), result.substr(3));
            // A form of fewer than 7 characters may be wider than the space. At width 0 nothing
            // fits, and the dots with a few letters are still the answer.
            EXPECT_TRUE(result.size() < 7 || static_cast<int>(result.size()) * 10 <= width);
        }
    }
}

TEST(ShortenKeepRight, ResultAlwaysFitsOrIsTooShortToMeasure)
{
    for (int n = 7; n <= 300; n += 7) {
        const std::wstring text = Letters(n);
        // The width stays below that of the whole text, so shortening is always needed, and steps
        // of 13 also reach widths that are no multiple of 10.
        for (int width = 0; width < n * 10; width += 13) {
            const std::wstring result = KeepRight(text, width);
            ASSERT_TRUE(result.size() < 7 || static_cast<int>(result.size()) * 10 <= width)
                << n << " at " << width << ": " << result.size();
        }
    }
}

// A memory DC with a fixed font selected.
class MeasuredDc : public testing::Test {
protected:
    // Each test gets its own DC and font. The object that was selected before is kept, because it
    // has to go back before the font can be deleted.
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        // A negative height asks for the height of the characters, not of the cell. Glyph widths
        // depend on the font the system supplies, so the tests measure their widths where the
        // exact size matters.
        m_font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
        m_old = SelectObject(m_dc, m_font);
    }
    void TearDown() override
    {
        // The order matters: the font must be out of the DC before it is deleted, and the DC goes
        // last.
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    // Width in pixels of the text in the selected font, used both to set up a space and to check
    // what came back.
    int Width(const CString& text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.GetString(), text.GetLength(), &size);
        return size.cx;
    }
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    // Belongs to the DC and is only put back, never deleted here.
    HGDIOBJ m_old = nullptr;
};

TEST_F(MeasuredDc, UnknownModesAndModeZeroLeaveTheText)
{
    // At 10 pixels this text is far too wide, so a mode that shortened at all would show it.
    const CString text = L"C:\\a very long folder name\\and another one\\file name.txt";
    for (int mode : {0, 4, -1, 100})
        EXPECT_STREQ(ShortenTextToFit(m_dc, mode, text, 10).GetString(), text.GetString()) << mode;
}

TEST_F(MeasuredDc, TextThatFitsIsNeverChanged)
{
    const CString text = L"C:\\dir\\short.txt";
    // The space is exactly as wide as the text, and equal counts as fitting in each of the modes 0
    // to 3.
    for (int mode = 0; mode <= 3; ++mode)
        EXPECT_STREQ(ShortenTextToFit(m_dc, mode, text, Width(text)).GetString(), text.GetString()) << mode;
}

TEST_F(MeasuredDc, KeepRightMode)
{
    EXPECT_STREQ(ShortenTextToFit(m_dc, 2, L"abcdef", 1).GetString(), L"abcdef");
    const CString text = L"The quick brown fox jumps over the lazy dog";
    const int width = Width(text) / 2;
    const CString result = ShortenTextToFit(m_dc, 2, text, width);
    ASSERT_EQ(result.Left(3), CString(L"..."));
    EXPECT_EQ(text.Right(result.GetLength() - 3), result.Mid(3));
    EXPECT_LE(Width(result), width);
    // Half the width of a 43-character sentence leaves room for far more than ten characters, so
    // this catches a search that stops much too short.
    EXPECT_GT(result.GetLength(), 10);
    const CString narrow = ShortenTextToFit(m_dc, 2, text, 3);
    EXPECT_EQ(narrow.Left(3), CString(L"..."));
    // In 3 pixels nothing useful fits, and the result falls back to the dots with at most three
    // characters.
    EXPECT_LT(narrow.GetLength(), 7);
}

TEST_F(MeasuredDc, PathModeKeepsTheFileName)
{
    const CString path = L"C:\\Program Files\\Some Vendor\\Some Product\\Version 12\\bin\\settings.xml";
    // The space is measured from the form expected, with one folder kept and the rest replaced by
    // dots, plus 4 pixels of play.
    const int width = Width(L"C:\\Program Files\\...\\settings.xml") + 4;
    const CString result = ShortenTextToFit(m_dc, 1, path, width);
    EXPECT_NE(result.Find(L"..."), -1) << CStringA(result).GetString();
    EXPECT_EQ(result.Right(13), CString(L"\\settings.xml")) << CStringA(result).GetString();
    // Up to 10 pixels of excess are allowed in this mode; the keep-right mode above is held to the
    // exact width.
    EXPECT_LE(Width(result), width + 10);
    EXPECT_LT(result.GetLength(), path.GetLength());
}

TEST_F(MeasuredDc, PathModeWithTooWideFileNameDropsTheFolders)
{
    const CString path = L"C:\\dir\\a file name that is far too long to fit in the space.txt";
    // The space is narrower than the file name alone. The folders go entirely, and the name is cut
    // from its left, so its extension survives behind the dots.
    const int width = Width(L"a file name that is") ;
    const CString result = ShortenTextToFit(m_dc, 1, path, width);
    ASSERT_EQ(result.Left(3), CString(L"...")) << CStringA(result).GetString();
    EXPECT_EQ(result.Find(L'\\'), -1);
    EXPECT_EQ(path.Right(result.GetLength() - 3), result.Mid(3));
    EXPECT_LE(Width(result), width);
}

TEST_F(MeasuredDc, EndModeCutsTheEnd)
{
    const CString text = L"A long sentence that goes on and on well past the width it is given";
    const int width = Width(text) / 3;
    const CString result = ShortenTextToFit(m_dc, 3, text, width);
    ASSERT_EQ(result.Right(3), CString(L"...")) << CStringA(result).GetString();
    // Everything before the dots must be the unchanged start of the text. As in the path mode, the
    // width may be exceeded by up to 10 pixels.
    EXPECT_EQ(text.Left(result.GetLength() - 3), result.Left(result.GetLength() - 3));
    EXPECT_LE(Width(result), width + 10);
}

TEST_F(MeasuredDc, LongTextsAtNarrowWidthsInKeepRightMode)
{
    // The lengths 63 and 255 from the fixed-width test, now with a real font: at 12 pixels the
    // dots may be followed by at most six letters.
    for (int n : {63, 255}) {
        const CString text(Letters(n).c_str());
        const CString result = ShortenTextToFit(m_dc, 2, text, 12);
        EXPECT_EQ(result.Left(3), CString(L"...")) << n;
        EXPECT_LT(result.GetLength(), 10) << n;
    }
}

} // namespace
