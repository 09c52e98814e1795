#pragma once
// GDI fonts of the engine, with their metrics and cached character advances for fast measuring.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "Style.h"

namespace wb {

// The installed face a CSS font-family list comes to (generic names included), as a small index.
uint8_t InternFace(const std::wstring& familyList);
const std::wstring& FaceName(uint8_t face);
uint8_t MonospaceFace();

struct FontKey {
    uint8_t face;
    bool bold, italic, underline, strike;
    int size;
    bool operator==(const FontKey& o) const {
        return face == o.face && bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && size == o.size;
    }
};

class Font {
public:
    explicit Font(const FontKey& key);
    ~Font();
    HFONT Handle() const { return m_font; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int Width(const wchar_t* text, size_t length);
    // Prefix widths: fills out[i] with the width of the first i + 1 characters.
    void Prefixes(const wchar_t* text, size_t length, std::vector<int>* out);

private:
    int Advance(wchar_t c);

    HFONT m_font = nullptr;
    int m_ascent = 0;
    int m_descent = 0;
    std::vector<std::unique_ptr<int[]>> m_pages;  // 256 advances each, loaded on first use
};

// The fonts one layout uses; index 0 upwards, stable for the life of the set.
class FontSet {
public:
    int Get(const Style& style);
    Font& operator[](int index) { return *m_fonts[index]; }

private:
    std::vector<FontKey> m_keys;
    std::vector<std::unique_ptr<Font>> m_fonts;
    int m_last = -1;
};

}  // namespace wb
