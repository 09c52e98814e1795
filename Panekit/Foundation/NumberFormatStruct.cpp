/*
 * Reads the user's number settings into a format structure and formats whole numbers with it. The
 * structure holds pointers to the separator texts, which live in the same object, so construction
 * and assignment both end in PointAtOwnBuffers. A caller passes m_fmt to FormatNumber while its
 * object is alive.
 */
#include "NumberFormatStruct.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

UINT ReadNumberSetting(LCTYPE type, WCHAR* buffer, int size)
{
    buffer[0] = 0;
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, size))
        return 0;
    return static_cast<UINT>(std::wcstoul(buffer, nullptr, 0));
}

} // namespace

CNumberFormatStruct::CNumberFormatStruct()
{
    // NumDigits stays zero, which gives numbers without decimals; Grouping stays zero, meaning no
    // grouping, if its setting cannot be read.
    std::memset(&m_fmt, 0, sizeof(m_fmt));
    m_szDecimalSep[0] = 0;
    m_szThousandSep[0] = 0;
    WCHAR buffer[100];
    m_fmt.LeadingZero = ReadNumberSetting(LOCALE_ILZERO, buffer, 100);
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_szDecimalSep, 10))
        m_szDecimalSep[0] = 0;
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHOUSANDSEP, m_szThousandSep, 10))
        m_szThousandSep[0] = 0;
    m_fmt.NegativeOrder = ReadNumberSetting(LOCALE_INEGNUMBER, buffer, 100);
    buffer[0] = 0;
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, buffer, 100))
        m_fmt.Grouping = GroupingFromSetting(buffer);
    PointAtOwnBuffers();
}

CNumberFormatStruct::CNumberFormatStruct(const CNumberFormatStruct& other)
{
    *this = other;
}

CNumberFormatStruct& CNumberFormatStruct::operator=(const CNumberFormatStruct& other)
{
    std::memcpy(m_szDecimalSep, other.m_szDecimalSep, sizeof(m_szDecimalSep));
    std::memcpy(m_szThousandSep, other.m_szThousandSep, sizeof(m_szThousandSep));
    // This also copies pointers into the other object's buffers; without the next call they would
    // dangle once that object is gone.
    m_fmt = other.m_fmt;
    PointAtOwnBuffers();
    return *this;
}

void CNumberFormatStruct::PointAtOwnBuffers()
{
    m_fmt.lpDecimalSep = m_szDecimalSep;
    m_fmt.lpThousandSep = m_szThousandSep;
}

UINT CNumberFormatStruct::GroupingFromSetting(const wchar_t* setting)
{
    UINT grouping = 0;
    for (const wchar_t* p = setting; p && *p; ++p) {
        // Semicolons and zeros are skipped, so a closing ";0" adds nothing; a null or empty
        // setting gives 0.
        if (*p >= L'1' && *p <= L'9')
            grouping = grouping * 10 + static_cast<UINT>(*p - L'0');
    }
    return grouping;
}

std::wstring FormatNumber(uint64_t value, const NUMBERFMTW* format)
{
    if (value == UINT64_MAX)
        return std::wstring();
    // The largest 64-bit value has 20 digits, so the text and its closing zero fit.
    wchar_t digits[32];
    if (_ui64tow_s(value, digits, 32, 10) != 0)
        return std::wstring();
    wchar_t formatted[30];
    const int written = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits, format, formatted, 30);
    // Wine drops the only digit of 0 when the format has no leading zero, and answers an empty text.
    if (value == 0 && written <= 1)
        return L"0";
    if (written <= 0)
        return std::wstring();
    // The count includes the closing zero: "1,234" is reported as 6 and gives 5 characters.
    return std::wstring(formatted, static_cast<size_t>(written - 1));
}
