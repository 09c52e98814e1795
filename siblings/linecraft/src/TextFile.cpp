// A list's text in a file: written to a stream in one of the text formats, read back from a file whose
// encoding its byte-order mark or its bytes tell.
#include "Linecraft.h"
#include <climits>
#include <string>
#include "Rivulet.h"
#include "TextEncoding.h"

namespace LINECRAFT {

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// HRESULT_FROM_WIN32(0) would be S_OK, so a failure that left no error code is turned into E_FAIL.
HRESULT LastError()
{
    DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Converts in two passes, the first only to learn the size. The length is passed explicitly, so no
// ending null gets into the bytes.
HRESULT ToMultiByte(UINT codePage, const CString& text, std::string* bytes)
{
    bytes->clear();
    // WideCharToMultiByte rejects a length of 0, so empty text has to succeed before the call.
    if (text.IsEmpty())
        return S_OK;
    // Best-fit replacements would change the user's text; for the code page a character it lacks fails.
    const bool ansi = codePage != CP_UTF8;
    // For UTF-8 the flag makes an unpaired surrogate fail instead of being replaced.
    const DWORD flags = ansi ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    BOOL defaulted = FALSE;
    // With CP_UTF8 this pointer has to be null, or the call fails with an invalid parameter.
    BOOL* usedDefault = ansi ? &defaulted : nullptr;
    int n = ::WideCharToMultiByte(codePage, flags, text, text.GetLength(), nullptr, 0, nullptr, usedDefault);
    if (n <= 0)
        return LastError();
    if (defaulted)
        return HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
    bytes->resize(static_cast<size_t>(n));
    if (::WideCharToMultiByte(codePage, flags, text, text.GetLength(), &(*bytes)[0], n, nullptr, nullptr) != n)
        return LastError();
    return S_OK;
}

// Copies the UTF-16 units as they lie in memory, low byte first: "A" is 41 00, and becomes 00 41
// when swapped for big-endian.
std::string ToUtf16(const CString& text, bool bigEndian)
{
    std::string bytes(reinterpret_cast<const char*>(text.GetString()), static_cast<size_t>(text.GetLength()) * 2);
    if (bigEndian)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

} // namespace

HRESULT EncodeText(const CString& text, int format, std::string* bytes)
{
    switch (format) {
    case TEXT_ANSI:
        return ToMultiByte(CP_ACP, text, bytes);
    case TEXT_UTF8:
        return ToMultiByte(CP_UTF8, text, bytes);
    case TEXT_UTF8_BOM: {
        HRESULT hr = ToMultiByte(CP_UTF8, text, bytes);
        // Empty text gives just the three bytes of the mark. The mark is put in after a failed
        // conversion too, so the bytes count only when the result is a success.
        bytes->insert(0, kUtf8Mark);
        return hr;
    }
    case TEXT_UTF16LE:
        *bytes = "\xFF\xFE" + ToUtf16(text, false);
        return S_OK;
    case TEXT_UTF16BE:
        *bytes = "\xFE\xFF" + ToUtf16(text, true);
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

namespace {

CString FromMultiByte(UINT codePage, DWORD flags, const char* data, size_t size, bool* ok)
{
    *ok = true;
    CString text;
    // MultiByteToWideChar returns 0 for no input, which would look like a failure below; an empty
    // file is valid empty text.
    if (size == 0)
        return text;
    int n = ::MultiByteToWideChar(codePage, flags, data, static_cast<int>(size), nullptr, 0);
    if (n <= 0) {
        *ok = false;
        return text;
    }
    ::MultiByteToWideChar(codePage, flags, data, static_cast<int>(size), text.GetBuffer(n), n);
    // The explicit length keeps text after an embedded null character, where a search for the end
    // would cut it.
    text.ReleaseBuffer(n);
    return text;
}

// An odd last byte of a UTF-16 file is no character and is left out.
CString FromUtf16(const char* data, size_t size, bool bigEndian)
{
    // The division drops an odd byte: 5 bytes give 2 units.
    std::wstring units(size / 2, L'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(data[2 * i]), b = static_cast<unsigned char>(data[2 * i + 1]);
        // Bytes 41 00 in little-endian order give (0x00 << 8) | 0x41, which is 0x0041, "A".
        units[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return CString(units.c_str(), static_cast<int>(units.size()));
}

bool StartsWith(const std::string& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

} // namespace

// The whole text is encoded before the first write, so text that the format can't hold leaves the
// stream untouched. After a failed write, written still tells how many bytes went out before it.
HRESULT SaveText(INTERNAL_IFC::IVNStream* stream, const CString& text, int format, ULONGLONG* written)
{
    if (written)
        *written = 0;
    if (!stream)
        return E_POINTER;
    std::string bytes;
    HRESULT hr = EncodeText(text, format, &bytes);
    if (FAILED(hr))
        return hr;
    size_t done = 0;
    while (done < bytes.size()) {
        // Pieces of at most 1 MiB keep the count within a ULONG; 2.5 MiB go out as 1, 1 and 0.5
        // MiB. A short write is continued from where it stopped.
        ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 20));
        ULONG wrote = 0;
        hr = stream->Write(bytes.data() + done, chunk, &wrote);
        if (FAILED(hr))
            return hr;
        done += wrote;
        if (written)
            *written = done;
        // A write that succeeds but takes nothing would keep this loop running forever.
        if (wrote == 0)
            return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT LoadTextFile(const CString& path, CString* text, int* detected)
{
    if (!text)
        return E_POINTER;
    std::string bytes;
    // A CString holds at most INT_MAX characters; a larger file is refused rather than cut.
    const uint64_t limit = INT_MAX;
    // One byte above the limit is asked for so that a larger file shows: ReadFileBytes cuts it
    // with S_FALSE, which passes FAILED, and the size test below refuses it. The limit also keeps
    // the int casts of the sizes in range.
    HRESULT hr = RIVULET::ReadFileBytes(static_cast<LPCWSTR>(path), &bytes, limit + 1);
    if (FAILED(hr))
        return hr;
    if (bytes.size() > limit)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    int format = TEXT_UTF8;
    CString result;
    if (StartsWith(bytes, "\xFF\xFE", 2)) {
        format = TEXT_UTF16LE;
        result = FromUtf16(bytes.data() + 2, bytes.size() - 2, false);
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        format = TEXT_UTF16BE;
        result = FromUtf16(bytes.data() + 2, bytes.size() - 2, true);
    } else if (StartsWith(bytes, kUtf8Mark, 3)) {
        format = TEXT_UTF8_BOM;
        bool ok = true;
        // Without the strict flag, invalid bytes after the mark are replaced rather than refused;
        // the mark has already settled the encoding.
        result = FromMultiByte(CP_UTF8, 0, bytes.data() + 3, bytes.size() - 3, &ok);
        if (!ok)
            return HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
    } else {
        bool ok = true;
        // Without a mark, strict UTF-8 decides. Plain ASCII and an empty file pass and are
        // reported as TEXT_UTF8; a byte E9 followed by a space fails and sends the whole file to
        // the ANSI code page.
        result = FromMultiByte(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), bytes.size(), &ok);
        if (!ok) {
            format = TEXT_ANSI;
            result = FromMultiByte(CP_ACP, 0, bytes.data(), bytes.size(), &ok);
            if (!ok)
                return HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
        }
    }
    *text = result;
    // Both results are set only here, after the last failure exit, so a failed load leaves the
    // caller's values as they were.
    if (detected)
        *detected = format;
    return S_OK;
}

} // namespace LINECRAFT
