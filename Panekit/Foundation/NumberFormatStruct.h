#pragma once
// Whole numbers in the user's locale: digit grouping, no decimals.
#include <windows.h>
#include <cstdint>
#include <string>

// The user's locale number settings, read once at construction into a ready NUMBERFMTW.
class CNumberFormatStruct {
public:
    CNumberFormatStruct();
    // A copy points its format at its own separator buffers.
    CNumberFormatStruct(const CNumberFormatStruct& other);
    CNumberFormatStruct& operator=(const CNumberFormatStruct& other);
    virtual ~CNumberFormatStruct() = default;

    // The Grouping value of NUMBERFMTW for a LOCALE_SGROUPING setting: "3;0" gives 3, "3;2;0" gives 32.
    static UINT GroupingFromSetting(const wchar_t* setting);

    WCHAR m_szDecimalSep[10];
    // The monetary thousands separator (LOCALE_SMONTHOUSANDSEP).
    WCHAR m_szThousandSep[10];
    NUMBERFMTW m_fmt;

private:
    void PointAtOwnBuffers();
};

// The value in the given format; the largest value stands for no value and gives an empty text, and so does
// a value that cannot be formatted.
std::wstring FormatNumber(uint64_t value, const NUMBERFMTW* format);
