/*
 * Converts between a string and a file's bytes. Saving encodes the whole text in memory and writes
 * it in one call; loading reads the whole file, then chooses a decoder by its first bytes and,
 * failing that, by trial. A failed read leaves *text unchanged.
 */
#include "ListFile.h"
#include <string>
#include "Rivulet.h"

namespace {
std::string ToUtf8(const CString& text)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

CString FromCodePage(UINT codePage, DWORD flags, const char* data, int size)
{
    int n = ::MultiByteToWideChar(codePage, flags, data, size, nullptr, 0);
    if (n <= 0)
        return CString();
    CString text;
    ::MultiByteToWideChar(codePage, flags, data, size, text.GetBuffer(n), n);
    text.ReleaseBuffer(n);
    return text;
}
} // namespace

HRESULT SaveListFile(const CString& path, const CString& text)
{
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    HRESULT hr = RIVULET::OpenFileStream((LPCWSTR)path, 1, 1, 0, 1, 1, &stream);
    if (FAILED(hr))
        return hr;
    std::string bytes = "\xEF\xBB\xBF" + ToUtf8(text);
    ULONG written = 0;
    hr = stream->Write(bytes.data(), (ULONG)bytes.size(), &written);
    // A short write counts as a failure even when the call itself succeeded.
    if (SUCCEEDED(hr) && written != bytes.size())
        hr = E_FAIL;
    // The stream is closed after a failed write too, and the write's error takes precedence.
    HRESULT closed = stream->Close();
    return FAILED(hr) ? hr : closed;
}

HRESULT LoadListFile(const CString& path, CString* text)
{
    std::string bytes;
    HRESULT hr = RIVULET::ReadFileBytes((LPCWSTR)path, &bytes, 0);
    if (FAILED(hr))
        return hr;
    // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        *text = CString(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (int)((bytes.size() - 2) / 2));
        return S_OK;
    }
    size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char* data = bytes.data() + skip;
    int size = (int)(bytes.size() - skip);
    if (size == 0) {
        text->Empty();
        return S_OK;
    }
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 come back empty, which selects the system code
    // page; empty data has already returned above.
    CString utf8 = FromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, data, size);
    *text = !utf8.IsEmpty() ? utf8 : FromCodePage(CP_ACP, 0, data, size);
    return S_OK;
}
