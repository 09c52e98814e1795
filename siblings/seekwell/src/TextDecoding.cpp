/*
 * Decides how raw file bytes are to be read and converts them to UTF-16 text, with encoders for
 * the way back. DetectTextLayout gives an encoding and a mark length, and DecodeText must get that
 * layout together with the same bytes, since it skips the mark by it; DecodeFileText runs both in
 * that order. The functions keep no state between calls.
 */
#include "TextDecoding.h"
#include <windows.h>
#include <cstring>
#include <emmintrin.h>

namespace SEEKWELL {

bool IsAscii(const uint8_t* data, size_t size)
{
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // The mask gathers the top bit of each of the 16 bytes, so zero means all are ASCII. With
        // 20 bytes, one block is tested here and the last 4 singly below.
        if (_mm_movemask_epi8(block) != 0)
            return false;
    }
    for (; i < size; ++i)
        if (data[i] & 0x80)
            return false;
    return true;
}

bool IsValidUtf8(const uint8_t* data, size_t size)
{
    size_t i = 0;
    while (i < size) {
        // Runs of ASCII go 16 bytes at a time.
        if (i + 16 <= size &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i))) == 0) {
            i += 16;
            continue;
        }
        uint8_t c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t code;
        // Lead bytes C0 and C1 could only start overlong forms, and those above F4 only codes past
        // 10FFFF; 80 to BF cannot lead.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes, so one cut off by the end of the data is invalid.
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            uint8_t t = data[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            // Each step adds six bits: E2 82 AC goes 2, 82, 20AC in hexadecimal.
            code = (code << 6) | (t & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 gives 0, an overlong form, and ED
        // A0 80 gives D800, a surrogate.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

TextLayout DetectTextLayout(const uint8_t* data, size_t size)
{
    TextLayout layout;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        layout.encoding = TextEncoding::Utf8Bom;
        layout.bomLength = 3;
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // UTF-16 returns before the NUL test below, because plain Latin letters hold a zero byte
        // in it.
        layout.encoding = TextEncoding::Utf16LE;
        layout.bomLength = 2;
        return layout;
    } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        layout.encoding = TextEncoding::Utf16BE;
        layout.bomLength = 2;
        return layout;
    }
    if (memchr(data, 0, size) != nullptr) {
        layout.encoding = TextEncoding::Binary;
        return layout;
    }
    if (layout.encoding == TextEncoding::Utf8Bom)
        return layout;
    // Pure ASCII and empty data count as Utf8.
    layout.encoding = IsValidUtf8(data, size) ? TextEncoding::Utf8 : TextEncoding::Ansi;
    return layout;
}

namespace {
std::wstring FromCodePage(UINT codePage, const uint8_t* data, size_t size)
{
    std::wstring text;
    if (size == 0)
        return text;
    // Large files convert in slices so that the int sizes of the API hold.
    const size_t slice = 64u << 20;
    size_t done = 0;
    while (done < size) {
        size_t n = size - done < slice ? size - done : slice;
        // A slice never ends inside a UTF-8 sequence.
        if (codePage == CP_UTF8 && done + n < size)
            while (n > 0 && (data[done + n] & 0xC0) == 0x80)
                --n;
        // The first call only measures; the second fills the room appended for this slice.
        int wide = MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(data + done), int(n), nullptr, 0);
        size_t at = text.size();
        text.resize(at + size_t(wide));
        MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(data + done), int(n), &text[at], wide);
        done += n;
    }
    return text;
}
} // namespace

std::wstring DecodeText(const uint8_t* data, size_t size, const TextLayout& layout)
{
    data += layout.bomLength;
    size -= layout.bomLength;
    switch (layout.encoding) {
    case TextEncoding::Utf16LE: {
        // An odd last byte is dropped: 5 bytes give 2 units.
        std::wstring text(size / 2, L'\0');
        if (!text.empty())
            memcpy(&text[0], data, text.size() * 2);
        return text;
    }
    case TextEncoding::Utf16BE: {
        std::wstring text(size / 2, L'\0');
        // The high byte comes first: 00 then 41 gives 0041, the letter A.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = wchar_t((data[2 * i] << 8) | data[2 * i + 1]);
        return text;
    }
    case TextEncoding::Ansi:
        return FromCodePage(CP_ACP, data, size);
    case TextEncoding::Binary:
        return std::wstring();
    default:
        return FromCodePage(CP_UTF8, data, size);
    }
}

bool DecodeFileText(const uint8_t* data, size_t size, std::wstring& text, TextLayout* layoutOut)
{
    TextLayout layout = DetectTextLayout(data, size);
    // The layout is handed out for a binary file too, although no text follows.
    if (layoutOut)
        *layoutOut = layout;
    text.clear();
    if (layout.encoding == TextEncoding::Binary)
        return false;
    text = DecodeText(data, size, layout);
    return true;
}

std::string EncodeUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The length is given, so NULs inside the text are kept and no terminator is added.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

bool EncodeAnsi(const std::wstring& text, std::string& out)
{
    out.clear();
    if (text.empty())
        return true;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, &lossy);
    // The measuring call already shows whether a character had to be replaced; out is still empty
    // on this exit.
    if (lossy || n <= 0)
        return false;
    out.resize(size_t(n));
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &out[0], n, nullptr, &lossy);
    return !lossy;
}

} // namespace SEEKWELL
