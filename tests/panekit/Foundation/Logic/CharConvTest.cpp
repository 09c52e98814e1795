// UTF-16 to code-page conversion.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>

#include "CharConv.h"

namespace {

// Checks conversion from UTF-16 to UTF-8 and to single-byte code pages, through the wrappers that
// return a string and through WideToMultiByte, which returns a code and fills an output argument.
// Results are compared as std::string built with an explicit length, so that zeros inside the text
// take part in the comparison.
std::string Bytes(const CStringA& s)
{
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

TEST(CharConv, Utf8OfTableOfTexts)
{
    const struct {
        std::wstring text;
        std::string expected;
    } cases[] = {
        {L"abc", "abc"},
        {L"\x00E9", "\xC3\xA9"},
        {L"\x20AC", "\xE2\x82\xAC"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        // An unpaired surrogate becomes the replacement character.
        {L"a\xD800" L"b", "a\xEF\xBF\xBD" "b"},
        {L"\xDC00", "\xEF\xBF\xBD"},
        // Embedded zeros are characters like the others: no terminating zero is added or cut.
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        // The length is passed explicitly because the pointer alone would end the text at its
        // first zero: "a\0b" must arrive as 3 characters.
        const CString text(c.text.c_str(), static_cast<int>(c.text.size()));
        EXPECT_EQ(Bytes(ConvertToUtf8(text)), c.expected);
    }
}

TEST(CharConv, CharactersOutsideTheCodePageBecomeItsDefault)
{
    EXPECT_EQ(Bytes(ConvertToMultiByte(1252, L"caf\x00E9")), "caf\xE9");
    EXPECT_EQ(Bytes(ConvertToMultiByte(1252, L"\x20AC")), "\x80");
    // U+0416 has no place in code page 1252 and becomes "?", but 1251 holds it as the single byte
    // C6.
    EXPECT_EQ(Bytes(ConvertToMultiByte(1252, L"a\x0416z")), "a?z");
    EXPECT_EQ(Bytes(ConvertToMultiByte(1251, L"\x0416")), "\xC6");
}

TEST(CharConv, EmptyAndZeroLength)
{
    EXPECT_EQ(ConvertToUtf8(CString()).GetLength(), 0);
    // The old content shows that an empty input clears the output rather than leaving it
    // untouched.
    CStringA out = "old";
    EXPECT_EQ(WideToMultiByte(CP_UTF8, L"xyz", 0, out), S_OK);
    EXPECT_EQ(out.GetLength(), 0);
    out = "old";
    EXPECT_EQ(WideToMultiByte(CP_UTF8, nullptr, -1, out), S_OK);
    EXPECT_EQ(out.GetLength(), 0);
}

TEST(CharConv, UnknownCodePageGivesEmptyResultAndItsCode)
{
    CStringA out;
    EXPECT_EQ(static_cast<unsigned long>(WideToMultiByte(54321, L"abc", 3, out)), 0x80040608ul);
    EXPECT_EQ(ConvertToMultiByte(54321, L"abc").GetLength(), 0);
}

TEST(CharConv, LengthLimitsTheConversion)
{
    CStringA out;
    ASSERT_EQ(WideToMultiByte(CP_UTF8, L"abcdef", 3, out), S_OK);
    EXPECT_EQ(Bytes(out), "abc");
}

} // namespace
