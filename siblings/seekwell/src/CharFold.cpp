#include "CharFold.h"
#include <windows.h>
#include <vector>

namespace SEEKWELL {

namespace {
struct CTables {
    std::vector<wchar_t> lower;
    std::vector<unsigned char> word;
    CTables() : lower(65536), word(65536)
    {
        std::vector<wchar_t> all(65536);
        for (int i = 0; i < 65536; ++i)
            all[size_t(i)] = wchar_t(i);
        // Surrogates are left as they are: alone they are no characters.
        for (int i = 0xD800; i <= 0xDFFF; ++i)
            all[size_t(i)] = L' ';
        LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, all.data() + 1, 65535, lower.data() + 1, 65535);
        std::vector<WORD> types(65536);
        GetStringTypeW(CT_CTYPE1, all.data() + 1, 65535, types.data() + 1);
        for (int i = 0; i < 65536; ++i) {
            if (i >= 0xD800 && i <= 0xDFFF) {
                lower[size_t(i)] = wchar_t(i);
                word[size_t(i)] = 1;   // part of a character beyond the first plane: count it as a letter
                continue;
            }
            word[size_t(i)] = (types[size_t(i)] & (C1_ALPHA | C1_DIGIT)) != 0 || i == L'_';
        }
        lower[0] = 0;
    }
};
const CTables& Tables()
{
    static const CTables tables;
    return tables;
}
} // namespace

wchar_t FoldChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? wchar_t(c | 0x20) : c;
    return Tables().lower[c];
}

bool IsWordChar(wchar_t c)
{
    return Tables().word[c] != 0;
}

} // namespace SEEKWELL
