/*
 * Opens files on disk as streams and reads whole files into memory. Both open functions check
 * their arguments, pass the long form of the path to CreateFileW and hand the handle to a
 * CDiskFileStream together with the path as the caller gave it. ReadFileBytes goes through
 * OpenRead and collects the content in chunks. Outputs are cleared before any work, so a failed
 * open leaves a null stream.
 */
#include "Rivulet.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include "DiskFileStream.h"

namespace RIVULET {

HRESULT OpenRead(const std::wstring& path, int mode, boost::shared_ptr<INTERNAL_IFC::IFileStream>* stream)
{
    if (!stream)
        return E_POINTER;
    stream->reset();
    if (path.empty() || (mode != 0 && mode != 1))
        return E_INVALIDARG;
    // Mode 0 lets others write, rename or delete the file while it is open. Mode 1 admits only
    // readers, so the open fails while someone holds the file for writing.
    const DWORD share = mode == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    HANDLE file = CreateFileW(MakeLongPath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrorResult();
    *stream = boost::make_shared<CDiskFileStream>(file, path, false, share, false);
    return S_OK;
}

HRESULT OpenFileStream(const std::wstring& path, int write, int create, int append, int shareRead, int buffered,
                       boost::shared_ptr<INTERNAL_IFC::IFileStream>* stream)
{
    if (!stream)
        return E_POINTER;
    stream->reset();
    if (path.empty() || (create && !write) || (append && !write))
        return E_INVALIDARG;
    const DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
    const DWORD share = shareRead ? FILE_SHARE_READ : 0;
    HANDLE file = CreateFileW(MakeLongPath(path).c_str(), access, share, nullptr,
                              create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrorResult();
    auto opened = boost::make_shared<CDiskFileStream>(file, path, write != 0, share, buffered != 0);
    if (append) {
        // The stream is handed out only after this seek, so a caller that asked to append never
        // gets one standing at the start.
        HRESULT hr = opened->Seek(0, STREAM_SEEK_END, nullptr);
        if (FAILED(hr))
            return hr;
    }
    *stream = opened;
    return S_OK;
}

HRESULT ReadFileBytes(const std::wstring& path, std::string* bytes, uint64_t maxBytes)
{
    if (!bytes)
        return E_POINTER;
    bytes->clear();
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    HRESULT hr = OpenRead(path, 0, &stream);
    if (FAILED(hr))
        return hr;
    STATSTG stat;
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    const uint64_t size = stat.cbSize.QuadPart;
    const uint64_t limit = maxBytes == 0 ? UINT64_MAX : maxBytes;
    // Only a hint that saves reallocations; the clamp to max_size keeps reserve from throwing
    // length_error.
    bytes->reserve(static_cast<size_t>(std::min<uint64_t>(std::min(size, limit), bytes->max_size())));
    // Reads to the end, not to the size seen at the start: the file may grow meanwhile.
    const ULONG chunk = 1 << 20;
    while (bytes->size() < limit) {
        // With a limit of 1,500,000 the first pass asks for 1,048,576 bytes and the second for
        // 451,424.
        const ULONG want = static_cast<ULONG>(std::min<uint64_t>(chunk, limit - bytes->size()));
        const size_t at = bytes->size();
        bytes->resize(at + want);
        ULONG read = 0;
        hr = stream->Read(&(*bytes)[at], want, &read);
        // Trims the unread part, also after a failure.
        bytes->resize(at + read);
        if (FAILED(hr))
            return hr;
        if (read < want)
            return S_OK;
    }
    // At the limit: S_FALSE when there is more.
    char probe;
    ULONG read = 0;
    stream->Read(&probe, 1, &read);
    return read ? S_FALSE : S_OK;
}

} // namespace RIVULET
