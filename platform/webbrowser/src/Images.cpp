/*
 * Decodes local picture files into bitmaps, draws them with alpha, and decides which addresses
 * name a local file at all. Load looks a path up first and calls Decode only for a new one; Decode
 * takes the pixels' bytes from a budget shared by all Images objects, and the destructor gives
 * them back. Callers hold indices, with -1 for a picture that could not be had, and Size and Draw
 * accept that value. LocalPathOf supplies the paths and returns an empty one for what must not be
 * opened.
 */
#include "Images.h"
#include <wincodec.h>
#include <atomic>
#include <cwctype>

namespace wb {
namespace {

std::atomic<uint64_t> g_inUse{0};
std::atomic<uint64_t> g_budget{Images::kBudget};

// Takes bytes from the shared budget; false when they are not left.
bool Reserve(uint64_t bytes) {
    uint64_t now = g_inUse.load();
    do {
        // Subtracts from the budget so that the sum cannot overflow. With a budget of 100 and 70
        // in use, asking for 40 fails because 70 is more than 60. A failed exchange reloads now,
        // so the test runs again on the fresh value.
        if (bytes > g_budget.load() || now > g_budget.load() - bytes) return false;
    } while (!g_inUse.compare_exchange_weak(now, now + bytes));
    return true;
}

HBITMAP Decode(const std::wstring& path, SIZE* size, uint64_t* bytes) {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return nullptr;
    HBITMAP bitmap = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT w = 0, h = 0;
    // Reserve comes last so that bytes are taken only once the size is known and within limits. A
    // step that fails leaves the later pointers null for the releases below. The side limit keeps
    // w * h * 4 at 1 GiB or less, which fits a UINT.
    if (SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&w, &h)) && w > 0 && h > 0 && w <= 16384 && h <= 16384 &&
        Reserve(uint64_t(w) * h * 4)) {
        *bytes = uint64_t(w) * h * 4;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = int(w);
        // A negative height makes the rows run top down, the order in which WIC copies them.
        bi.bmiHeader.biHeight = -int(h);
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && FAILED(converter->CopyPixels(nullptr, w * 4, w * h * 4, static_cast<BYTE*>(bits)))) {
            ::DeleteObject(bitmap);
            bitmap = nullptr;
        }
        // Without a bitmap no Picture will return these bytes, so they go back here.
        if (!bitmap) g_inUse.fetch_sub(*bytes);
        size->cx = int(w);
        size->cy = int(h);
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    factory->Release();
    return bitmap;
}

bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    return _wcsnicmp(s.c_str(), prefix, wcslen(prefix)) == 0;
}

std::wstring Unescape(const std::wstring& s) {
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a full escape is decoded: "%20" becomes a blank, while "%2" at the end or "%zz"
        // stays as written.
        if (s[i] == L'%' && i + 2 < s.size() && iswxdigit(s[i + 1]) && iswxdigit(s[i + 2])) {
            out += static_cast<wchar_t>(wcstol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else out += s[i] == L'/' ? L'\\' : s[i];
    }
    return out;
}

}  // namespace

Images::~Images() {
    for (auto& p : m_pictures) {
        ::DeleteObject(p.bitmap);
        g_inUse.fetch_sub(p.bytes);
    }
}

uint64_t Images::BytesInUse() { return g_inUse.load(); }

void Images::SetBudgetForTests(uint64_t bytes) { g_budget.store(bytes ? bytes : kBudget); }

int Images::Load(const std::wstring& path) {
    auto it = m_byPath.find(path);
    if (it != m_byPath.end()) return it->second;
    SIZE size = {};
    uint64_t bytes = 0;
    HBITMAP bitmap = path.empty() ? nullptr : Decode(path, &size, &bytes);
    int index = -1;
    if (bitmap) {
        m_pictures.push_back({bitmap, size, bytes});
        index = int(m_pictures.size() - 1);
    }
    // Failures are stored as well, so a missing file is not opened again by this object.
    m_byPath[path] = index;
    return index;
}

SIZE Images::Size(int index) const {
    return index >= 0 && index < int(m_pictures.size()) ? m_pictures[index].size : SIZE{0, 0};
}

void Images::Draw(HDC dc, int index, const RECT& r) const {
    if (index < 0 || index >= int(m_pictures.size())) return;
    const Picture& p = m_pictures[index];
    HDC mem = ::CreateCompatibleDC(dc);
    // The old bitmap must be selected back before the DC goes, since a bitmap can sit in only one
    // DC at a time.
    HGDIOBJ old = ::SelectObject(mem, p.bitmap);
    // AC_SRC_ALPHA expects premultiplied colours, which is why Decode converts to PBGRA. The 255
    // adds no further transparency.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, p.size.cx, p.size.cy, blend);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

std::wstring LocalPathOf(const std::wstring& address, const std::wstring& baseFolder) {
    std::wstring a = address;
    a.erase(0, a.find_first_not_of(L" \t\r\n"));
    a.erase(a.find_last_not_of(L" \t\r\n") + 1);
    if (a.empty()) return {};
    std::wstring path;
    if (StartsWithNoCase(a, L"file:")) {
        std::wstring rest = a.substr(5);
        // file:///C:/x, file://localhost/C:/x; file://host/share is a network share.
        if (StartsWithNoCase(rest, L"///")) rest = rest.substr(3);
        else if (StartsWithNoCase(rest, L"//localhost/")) rest = rest.substr(12);
        else if (StartsWithNoCase(rest, L"//")) return {};
        path = Unescape(rest);
    } else if (a.size() >= 3 && iswalpha(a[0]) && a[1] == L':' && (a[2] == L'\\' || a[2] == L'/')) path = a;
    else {
        // Any other scheme ("http:", "javascript:", ...) is never opened; a bare name is relative.
        size_t colon = a.find(L':');
        size_t slash = a.find_first_of(L"/\\?#");
        // A colon marks a scheme only when it comes before the first slash, "?" or "#", so
        // "http:x" is refused here and "a/b:c" is not.
        if (colon != std::wstring::npos && (slash == std::wstring::npos || colon < slash)) return {};
        if (a[0] == L'/' || a[0] == L'\\' || baseFolder.empty()) return {};
        // The query is cut before unescaping, so an escaped "#" stays in the name: "a%23b.png?v=2"
        // becomes "a#b.png".
        path = baseFolder + L"\\" + Unescape(a.substr(0, a.find_first_of(L"?#")));
    }
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    // Runs after the slashes are unified, so a share prefix is refused in either spelling.
    if (path.compare(0, 2, L"\\\\") == 0) return {};
    wchar_t full[MAX_PATH * 2];
    // Resolves "." and "..", so different spellings of one path share an entry in Images::Load. A
    // path too long for the buffer gives an empty result.
    DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return {};
    return full;
}

}  // namespace wb
