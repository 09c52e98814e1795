/*
 * Formats a count with the user's thousands separator and grouping, falling back to plain digits
 * when the system cannot format it.
 */
#include "NumberText.h"
#include <windows.h>

namespace HOST {

std::wstring GroupedNumber(uint64_t value)
{
    const std::wstring digits = std::to_wstring(value);
    // These defaults write 1234567 as 1,234,567 when the locale gives nothing else.
    wchar_t separator[8] = L",", decimal[8] = L".", grouping[16] = L"3;0";
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
    NUMBERFMTW format{};
    format.NumDigits = 0;
    format.LeadingZero = 1;
    // "3;0" is groups of three; "3;2;0" the Indian grouping: 3 then 2s (written 32).
    format.Grouping = grouping[0] == L'3' && grouping[1] == L';' && grouping[2] == L'2' ? 32 : 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = separator;
    format.NegativeOrder = 1;
    wchar_t out[64] = {};
    if (::GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, out, 64) > 0)
        return out;
    return digits;
}

} // namespace HOST
