/*
 * Turns CSS font-family lists into small face indices and keeps GDI fonts with their metrics and
 * character widths. InternFace resolves a list once and adds the face to a table that only grows,
 * so an index keeps its meaning. A Font is created from such an index and measures text by summing
 * cached advances, while FontSet gives each distinct mix of face, size and decoration one Font.
 * The face tables are shared under one lock; Font and FontSet take no lock for their own caches.
 */
#include "Fonts.h"
#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

namespace wb {
namespace {

// Guards the three tables below. The helpers here do not lock, they rely on InternFace holding it;
// it is not recursive, so they must not call InternFace or FaceName.
std::mutex g_faceLock;
std::vector<std::wstring> g_faces;              // index -> installed face name
std::map<std::wstring, uint8_t> g_familyCache;  // CSS family list -> index
std::map<std::wstring, bool> g_installed;

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, since one match answers the question.
    return 0;
}

bool Installed(const std::wstring& face) {
    auto it = g_installed.find(face);
    if (it != g_installed.end()) return it->second;
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC dc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    // A negative answer is kept too, so each name is enumerated once.
    return g_installed[face] = found;
}

std::wstring SystemFace() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0])
        return metrics.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

// Expects a lower-case name and lists faces in order of preference. An empty result means the name
// is no generic keyword, and Resolve then takes it as a face name.
std::vector<std::wstring> Generic(const std::wstring& name) {
    if (name == L"monospace") return {L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono", L"Courier"};
    if (name == L"serif") return {L"Times New Roman", L"Liberation Serif", L"DejaVu Serif"};
    if (name == L"sans-serif") return {L"Arial", L"Liberation Sans", L"DejaVu Sans", SystemFace()};
    return {};
}

uint8_t Index(const std::wstring& face) {
    for (size_t i = 0; i < g_faces.size(); ++i)
        if (_wcsicmp(g_faces[i].c_str(), face.c_str()) == 0) return static_cast<uint8_t>(i);
    // Indices must fit in a uint8_t. Once the table is full, a new face falls back to entry 0, the
    // system face.
    if (g_faces.size() >= 255) return 0;
    g_faces.push_back(face);
    return static_cast<uint8_t>(g_faces.size() - 1);
}

// Takes the first installed face of the list. For "Foo Bar", serif it trims the quotes, finds no
// Foo Bar, then tries the serif candidates in turn. When nothing matches, the system face is used.
std::wstring Resolve(const std::wstring& list) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(L',', start);
        std::wstring name = list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        name.erase(0, name.find_first_not_of(L" \t\"'"));
        name.erase(name.find_last_not_of(L" \t\"'") + 1);
        std::wstring lower = name;
        for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
        std::vector<std::wstring> candidates = Generic(lower);
        if (candidates.empty() && !name.empty()) candidates.push_back(name);
        for (const auto& c : candidates)
            if (Installed(c)) return c;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return SystemFace();
}

}  // namespace

uint8_t InternFace(const std::wstring& familyList) {
    std::lock_guard<std::mutex> lock(g_faceLock);
    // Must come before Index can add a face, so that entry 0 is the system face that the fallbacks
    // count on.
    if (g_faces.empty()) g_faces.push_back(SystemFace());
    auto it = g_familyCache.find(familyList);
    if (it != g_familyCache.end()) return it->second;
    uint8_t index = familyList.empty() ? 0 : Index(Resolve(familyList));
    g_familyCache[familyList] = index;
    return index;
}

const std::wstring& FaceName(uint8_t face) {
    std::lock_guard<std::mutex> lock(g_faceLock);
    return face < g_faces.size() ? g_faces[face] : g_faces[0];
}

uint8_t MonospaceFace() {
    static uint8_t face = InternFace(L"monospace");
    return face;
}

Font::Font(const FontKey& key) {
    // A negative height asks GDI for the character height without internal leading, which is what
    // a CSS font size means; a positive one would give smaller glyphs.
    m_font = ::CreateFontW(-key.size, 0, 0, 0, key.bold ? FW_BOLD : FW_NORMAL, key.italic, key.underline, key.strike,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, FaceName(key.face).c_str());
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(dc, &tm);
    m_ascent = tm.tmAscent;
    m_descent = tm.tmDescent;
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    m_pages.resize(256);
}

Font::~Font() {
    if (m_font) ::DeleteObject(m_font);
}

int Font::Advance(wchar_t c) {
    // The high byte picks the page and the low byte the entry: U+0416 is entry 0x16 of page 4.
    unsigned page = static_cast<unsigned>(c) >> 8;
    if (!m_pages[page]) {
        m_pages[page].reset(new int[256]);
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, m_font);
        // If GDI gives no widths, half the ascent stands in for the whole page, so text still
        // takes room.
        if (!::GetCharWidth32W(dc, page << 8, (page << 8) + 255, m_pages[page].get()))
            std::fill(m_pages[page].get(), m_pages[page].get() + 256, m_ascent / 2);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
    }
    return m_pages[page][c & 0xFF];
}

int Font::Width(const wchar_t* text, size_t length) {
    int width = 0;
    for (size_t i = 0; i < length; ++i) width += Advance(text[i]);
    return width;
}

void Font::Prefixes(const wchar_t* text, size_t length, std::vector<int>* out) {
    out->resize(length);
    int width = 0;
    // Advances of 7, 5 and 6 give 7, 12 and 18.
    for (size_t i = 0; i < length; ++i) (*out)[i] = width += Advance(text[i]);
}

int FontSet::Get(const Style& s) {
    FontKey key{s.face, s.bold, s.italic, s.underline, s.strike, s.fontSize};
    if (m_last >= 0 && m_keys[m_last] == key) return m_last;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return m_last = int(i);
    m_keys.push_back(key);
    // Each Font lives on the heap, so a Font reference stays good when a later Get makes the
    // vector grow.
    m_fonts.push_back(std::make_unique<Font>(key));
    return m_last = int(m_keys.size() - 1);
}

int ScreenPixelsPerInch() {
    wchar_t text[16] = {};
    DWORD length = ::GetEnvironmentVariableW(L"PANEKIT_DPI", text, 16);
    // A length of 16 or more means that the value did not fit. Such values, and those that are not
    // positive numbers, fall through to the screen's own resolution.
    if (length > 0 && length < 16 && _wtoi(text) > 0) return _wtoi(text);
    static const int screen = [] {
        HDC dc = ::GetDC(nullptr);
        int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ::ReleaseDC(nullptr, dc);
        return dpi > 0 ? dpi : 96;
    }();
    return screen;
}

}  // namespace wb
