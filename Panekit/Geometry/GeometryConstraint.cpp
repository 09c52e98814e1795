#include "GeometryConstraint.h"

#include <charconv>
#include <cwchar>

namespace Geometry {
namespace {

// Anchor strings longer than the work buffer are cut at its end.
constexpr size_t kWorkChars = 256;

// "[" directly after the letters gives the number inside, else the factor is 1. The number is read with a
// decimal point whatever the user's locale: anchors are literals in the code ("X[0.5]").
float ReadFactor(const wchar_t* afterLetters)
{
    if (*afterLetters != L'[')
        return 1.0f;
    const wchar_t* p = afterLetters + 1;
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (*p == L'+')
        ++p;
    char digits[64];
    size_t n = 0;
    for (; n + 1 < sizeof(digits) && *p && std::wcschr(L"0123456789.-eE+", *p); ++p)
        digits[n++] = static_cast<char>(*p);
    double value = 0.0;
    if (std::from_chars(digits, digits + n, value).ec != std::errc())
        return 0.0f;
    return static_cast<float>(value);
}

// Reads one token into the constraint; false when it is an unknown "C" anchor.
bool ReadToken(CConstraint& c, const wchar_t* p)
{
    if (*p == L'M') {
        c.m_flags |= GEO_PROP_PENDING;
        ++p;
    }
    switch (*p) {
    case L'C':
        if (p[1] == L'X') {
            c.m_flags |= GEO_CX;
            c.m_factorCX = ReadFactor(p + 2);
        } else if (p[1] == L'Y') {
            c.m_flags |= GEO_CY;
            c.m_factorCY = ReadFactor(p + 2);
        } else {
            return false;
        }
        break;
    case L'X':
        c.m_flags |= GEO_X;
        c.m_factorX = ReadFactor(p + 1);
        break;
    case L'Y':
        c.m_flags |= GEO_Y;
        c.m_factorY = ReadFactor(p + 1);
        break;
    case L'x': c.m_flags |= GEO_CENTER_X; break;
    case L'y': c.m_flags |= GEO_CENTER_Y; break;
    case L'R': c.m_restoreText = 1; break;
    default: break;
    }
    return true;
}

// "M" makes every anchor given so far proportional as well.
void ApplyPendingProportional(CConstraint& c)
{
    if (!(c.m_flags & GEO_PROP_PENDING))
        return;
    c.m_flags |= static_cast<uint16_t>((c.m_flags & (GEO_CX | GEO_CY | GEO_X | GEO_Y)) << 8);
    c.m_flags &= static_cast<uint16_t>(~GEO_PROP_PENDING);
}

// A proportional edge wins over centring; centring wins over the factor anchors of its axis.
void ResolveConflicts(CConstraint& c)
{
    if (c.m_flags & (GEO_PROP_CX | GEO_PROP_X))
        c.m_flags &= static_cast<uint16_t>(~GEO_CENTER_X);
    if (c.m_flags & (GEO_PROP_CY | GEO_PROP_Y))
        c.m_flags &= static_cast<uint16_t>(~GEO_CENTER_Y);
    if (c.m_flags & GEO_CENTER_X)
        c.m_flags &= static_cast<uint16_t>(~(GEO_CX | GEO_X));
    if (c.m_flags & GEO_CENTER_Y)
        c.m_flags &= static_cast<uint16_t>(~(GEO_CY | GEO_Y));
}

} // namespace

BOOL ParseConstraint(CConstraint& constraint, const wchar_t* anchor)
{
    wchar_t work[kWorkChars];
    size_t length = 0;
    if (anchor) {
        while (length + 1 < kWorkChars && anchor[length])
            ++length;
        std::wmemcpy(work, anchor, length);
    }
    work[length] = 0;

    size_t i = 0;
    while (i < length) {
        while (i < length && work[i] == L'+')
            ++i;
        if (i >= length)
            break;
        size_t end = i;
        while (end < length && work[end] != L'+')
            ++end;
        work[end] = 0;
        if (!ReadToken(constraint, work + i))
            return FALSE;
        ApplyPendingProportional(constraint);
        i = end + 1;
    }
    ResolveConflicts(constraint);
    return TRUE;
}

} // namespace Geometry
