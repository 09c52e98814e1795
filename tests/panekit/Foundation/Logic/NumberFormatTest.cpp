// Number formatting in the user's locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "NumberFormatStruct.h"

namespace {

// Reads one setting of the user's locale. The buffer starts zeroed, so a failed call gives an
// empty string.
std::wstring LocaleText(LCTYPE type)
{
    wchar_t buffer[100] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 100);
    return buffer;
}

TEST(NumberFormat, GroupingSettings)
{
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(L"3;0"), 3u);
    // The digits are joined into one number and the closing 0 is dropped: 3 and then 2 give 3 * 10
    // + 2 = 32, the form NUMBERFMTW expects.
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(L"3;2;0"), 32u);
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(L"3"), 3u);
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(L"0;0"), 0u);
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(L""), 0u);
    EXPECT_EQ(CNumberFormatStruct::GroupingFromSetting(nullptr), 0u);
}

TEST(NumberFormat, ReadsTheUserLocale)
{
    const CNumberFormatStruct fmt;
    EXPECT_EQ(fmt.m_fmt.NumDigits, 0u);
    EXPECT_EQ(std::wstring(fmt.m_szDecimalSep), LocaleText(LOCALE_SDECIMAL));
    EXPECT_EQ(std::wstring(fmt.m_szThousandSep), LocaleText(LOCALE_SMONTHOUSANDSEP));
    EXPECT_EQ(fmt.m_fmt.Grouping, CNumberFormatStruct::GroupingFromSetting(LocaleText(LOCALE_SGROUPING).c_str()));
    // Compares addresses, not texts: the format must point into the buffers of its own object.
    EXPECT_EQ(fmt.m_fmt.lpDecimalSep, fmt.m_szDecimalSep);
    EXPECT_EQ(fmt.m_fmt.lpThousandSep, fmt.m_szThousandSep);
}

// The test runner fixes the locale to US English: "," groups by three.
TEST(NumberFormat, FormatsInTheLocale)
{
    // The expected texts below hold only with these two settings, so the test stops here under
    // another locale.
    ASSERT_EQ(LocaleText(LOCALE_SMONTHOUSANDSEP), L",");
    ASSERT_EQ(LocaleText(LOCALE_SGROUPING), L"3;0");
    const CNumberFormatStruct fmt;
    // The largest 64-bit value gives an empty text, while the value one below it is still
    // formatted in full with all its groups.
    const struct {
        uint64_t value;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0"},
        {7, L"7"},
        {999, L"999"},
        {1000, L"1,000"},
        {1234567, L"1,234,567"},
        {UINT64_MAX - 1, L"18,446,744,073,709,551,614"},
        {UINT64_MAX, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, &fmt.m_fmt), c.expected) << c.value;
}

TEST(NumberFormat, CopyPointsAtItsOwnBuffers)
{
    const CNumberFormatStruct* original = new CNumberFormatStruct;
    CNumberFormatStruct copy(*original);
    CNumberFormatStruct assigned;
    assigned = *original;
    // The source is deleted before the copies are used. A copy that took over the pointers member
    // by member would now point into freed memory.
    delete original;
    EXPECT_EQ(copy.m_fmt.lpThousandSep, copy.m_szThousandSep);
    EXPECT_EQ(assigned.m_fmt.lpDecimalSep, assigned.m_szDecimalSep);
    EXPECT_EQ(FormatNumber(1234567, &copy.m_fmt), L"1,234,567");
}

TEST(NumberFormat, OtherGroupingsFormatAsNumberFmtSays)
{
    CNumberFormatStruct fmt;
    // 32 means a last group of three digits and groups of two before it: 123456789 splits into 12,
    // 34, 56 and 789.
    fmt.m_fmt.Grouping = 32;
    // Writing into the buffer is enough, because lpThousandSep already points at it.
    std::wcscpy(fmt.m_szThousandSep, L".");
    EXPECT_EQ(FormatNumber(123456789, &fmt.m_fmt), L"12.34.56.789");
}

} // namespace
