#include "XmlEscape.h"

#include <cstdint>
#include <cwchar>

namespace XmlEscape {
namespace {

// The entity of a character that needs one, or null.
inline const wchar_t* EntityOf(wchar_t c, size_t* length)
{
    switch (c) {
    case L'&': *length = 5; return L"&amp;";
    case L'<': *length = 4; return L"&lt;";
    case L'>': *length = 4; return L"&gt;";
    case L'\'': *length = 6; return L"&apos;";
    case L'"': *length = 6; return L"&quot;";
    default: return nullptr;
    }
}

} // namespace

bool NeedsReplacement(const wchar_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c < 0x20 || c >= 0xFFFE)
            return true;
    }
    return false;
}

namespace {
// Characters below 64 that need something: the controls (a blank) and the five that take an entity.
constexpr uint64_t kEntityMask = (1ull << L'"') | (1ull << L'&') | (1ull << L'\'') | (1ull << L'<') | (1ull << L'>');
constexpr uint64_t kSpecialMask = kEntityMask | 0xFFFFFFFFull;

inline bool Special(wchar_t c)
{
    return c < 64 ? ((kSpecialMask >> c) & 1) != 0 : c >= 0xFFFE;
}

// The characters an entity adds to its one, by character (0 for the rest).
struct CExtraTable {
    unsigned char extra[64] = {};
    constexpr CExtraTable()
    {
        extra[L'&'] = 4;
        extra[L'<'] = 3;
        extra[L'>'] = 3;
        extra[L'\''] = 5;
        extra[L'"'] = 5;
    }
};
constexpr CExtraTable kExtra;
} // namespace

size_t EscapedLength(const wchar_t* text, size_t length)
{
    size_t result = length;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        result += c < 64 ? kExtra.extra[c] : 0;
    }
    return result;
}

void EscapeInto(const wchar_t* text, size_t length, wchar_t* out)
{
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (!Special(c)) {
            *out++ = c;
            continue;
        }
        size_t n;
        if (c < 0x20) {
            *out++ = L' ';
        } else if (const wchar_t* entity = EntityOf(c, &n)) {
            std::wmemcpy(out, entity, n);
            out += n;
        } else {
            *out++ = L'?';
        }
    }
}

} // namespace XmlEscape

void EscapeXmlText(CString& text)
{
    const int length = text.GetLength();
    const size_t escaped = XmlEscape::EscapedLength(text.GetString(), static_cast<size_t>(length));
    if (escaped == static_cast<size_t>(length)) {
        if (!XmlEscape::NeedsReplacement(text.GetString(), static_cast<size_t>(length)))
            return;
        // Same length: only blanks and question marks change, which can be written in place.
        wchar_t* buffer = text.GetBuffer();
        XmlEscape::EscapeInto(buffer, static_cast<size_t>(length), buffer);
        text.ReleaseBuffer(length);
        return;
    }
    CString result;
    wchar_t* out = result.GetBuffer(static_cast<int>(escaped));
    XmlEscape::EscapeInto(text.GetString(), static_cast<size_t>(length), out);
    result.ReleaseBuffer(static_cast<int>(escaped));
    text = result;
}

CString EscapeXmlString(CString text)
{
    EscapeXmlText(text);
    return text;
}
