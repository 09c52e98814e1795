/*
 * Reads and writes a disk file through a Windows handle with COM stream results, and can collect
 * small writes in memory. Write either adds to the pending bytes or passes data on through
 * WriteThrough. Read, Seek, Stat, SetSize, Commit and Close first call Flush, because the file's
 * own position and size lag behind while bytes are pending. A write error can therefore surface in
 * a later call than the Write that supplied the data. After Close the handle is invalid and these
 * calls answer E_HANDLE.
 */
#include "DiskFileStream.h"
#include <cstring>

namespace RIVULET {

namespace {

// Writes below this size are collected; a fuller buffer goes to the file in one call.
const size_t kWriteBufferSize = 64 * 1024;

} // namespace

// Must be called directly after the failed call, before another one changes the thread's error
// code. With no code set it gives E_FAIL, since converting 0 would give S_OK.
HRESULT LastErrorResult()
{
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

// The stream takes over the handle and closes it. The path and share mode open nothing here; they
// are kept for Stat.
CDiskFileStream::CDiskFileStream(HANDLE file, const std::wstring& path, bool write, DWORD share, bool buffered)
    : m_file(file), m_path(path), m_write(write), m_share(share), m_buffered(buffered)
{
}

CDiskFileStream::~CDiskFileStream()
{
    // The result is lost here, so a caller that must know whether the last pending bytes were
    // written calls Close or Commit first.
    Close();
}

HRESULT CDiskFileStream::Close()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    // The handle is closed even when the flush fails, and the flush error, being the first, is the
    // one returned.
    HRESULT hr = Flush();
    if (!CloseHandle(m_file) && SUCCEEDED(hr))
        hr = LastErrorResult();
    m_file = INVALID_HANDLE_VALUE;
    return hr;
}

HRESULT CDiskFileStream::Flush()
{
    if (m_pending.empty())
        return S_OK;
    ULONG written = 0;
    HRESULT hr = WriteThrough(m_pending.data(), static_cast<ULONG>(m_pending.size()), &written);
    // Dropped after a failure too, so a later flush does not write again bytes that may already be
    // partly in the file.
    m_pending.clear();
    return hr;
}

HRESULT CDiskFileStream::WriteThrough(const void* data, ULONG count, ULONG* written)
{
    DWORD done = 0;
    if (!WriteFile(m_file, data, count, &done, nullptr)) {
        *written = done;
        return LastErrorResult();
    }
    *written = done;
    // A write that succeeds but falls short is reported as a full medium, with the count it
    // reached.
    return done == count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT CDiskFileStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    // Pending bytes belong before the current position, so they must reach the file before
    // anything is read from there.
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    ULONG total = 0;
    while (total < count) {
        DWORD done = 0;
        if (!ReadFile(m_file, static_cast<char*>(buffer) + total, count - total, &done, nullptr)) {
            if (read)
                *read = total;
            return LastErrorResult();
        }
        // A successful read of 0 bytes is the end of the file. The caller then gets the bytes read
        // so far and S_FALSE.
        if (done == 0)
            break;
        total += done;
    }
    if (read)
        *read = total;
    return total == count ? S_OK : S_FALSE;
}

HRESULT CDiskFileStream::Write(const void* data, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    if (!m_write)
        return STG_E_ACCESSDENIED;
    if (!data && count)
        return STG_E_INVALIDPOINTER;
    if (m_buffered && count < kWriteBufferSize) {
        // With 60,000 bytes pending, a write of 10,000 would make 70,000, above 65,536, so the
        // 60,000 go out first and the 10,000 wait. A sum of exactly 65,536 still fits.
        if (m_pending.size() + count > kWriteBufferSize) {
            HRESULT hr = Flush();
            if (FAILED(hr))
                return hr;
        }
        m_pending.insert(m_pending.end(), static_cast<const char*>(data), static_cast<const char*>(data) + count);
        // Counts bytes accepted into memory; they are not in the file yet.
        if (written)
            *written = count;
        return S_OK;
    }
    // A large or unbuffered write goes straight to the file, so earlier pending bytes have to go
    // first to keep the order.
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    ULONG done = 0;
    hr = WriteThrough(data, count, &done);
    if (written)
        *written = done;
    return hr;
}

HRESULT CDiskFileStream::Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition)
{
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    DWORD method;
    switch (origin) {
    case STREAM_SEEK_SET: method = FILE_BEGIN; break;
    case STREAM_SEEK_CUR: method = FILE_CURRENT; break;
    case STREAM_SEEK_END: method = FILE_END; break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // Flushing moves the file position past the pending bytes, so STREAM_SEEK_CUR counts from
    // where the caller's last write ended.
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(m_file, distance, &position, method)) {
        // Before the start of the file: the position stays where it was.
        return GetLastError() == ERROR_NEGATIVE_SEEK ? STG_E_INVALIDFUNCTION : LastErrorResult();
    }
    if (newPosition)
        *newPosition = static_cast<ULONGLONG>(position.QuadPart);
    return S_OK;
}

HRESULT CDiskFileStream::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME)
        return STG_E_INVALIDFLAG;
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    // Makes the reported size include the pending bytes.
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(m_file, &info))
        return LastErrorResult();

    // Leaves pwcsName null when STATFLAG_NONAME asks for no name.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    // A high part of 1 and a low part of 5 give 4,294,967,301 bytes.
    stat->cbSize.QuadPart = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stat->mtime = info.ftLastWriteTime;
    stat->ctime = info.ftCreationTime;
    stat->atime = info.ftLastAccessTime;
    stat->grfMode = m_write ? STGM_READWRITE : STGM_READ;
    // Translates the share flags into what others are denied: shared writing denies nothing,
    // shared reading alone denies writing, and neither means exclusive use.
    stat->grfMode |= (m_share & FILE_SHARE_WRITE) ? STGM_SHARE_DENY_NONE
                   : (m_share & FILE_SHARE_READ) ? STGM_SHARE_DENY_WRITE : STGM_SHARE_EXCLUSIVE;
    if (flags == STATFLAG_DEFAULT) {
        const size_t bytes = (m_path.size() + 1) * sizeof(wchar_t);
        // The caller owns the name and frees it with CoTaskMemFree; the size includes the ending
        // null.
        stat->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!stat->pwcsName)
            return STG_E_INSUFFICIENTMEMORY;
        std::memcpy(stat->pwcsName, m_path.c_str(), bytes);
    }
    return S_OK;
}

HRESULT CDiskFileStream::SetSize(ULONGLONG size)
{
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    if (!m_write)
        return STG_E_ACCESSDENIED;
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    LARGE_INTEGER zero{}, here, target;
    // SetEndOfFile cuts or extends at the file position, so the position is remembered, moved to
    // the new size and put back afterwards, also when the change failed. After shrinking it may
    // lie beyond the end.
    if (!SetFilePointerEx(m_file, zero, &here, FILE_CURRENT))
        return LastErrorResult();
    target.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(m_file, target, nullptr, FILE_BEGIN) || !SetEndOfFile(m_file))
        hr = LastErrorResult();
    SetFilePointerEx(m_file, here, nullptr, FILE_BEGIN);
    return hr;
}

HRESULT CDiskFileStream::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return E_HANDLE;
    HRESULT hr = Flush();
    if (FAILED(hr))
        return hr;
    // Flush only hands the bytes to the system; this call asks for them to reach the disk. It
    // needs write access, so a read-only stream skips it.
    if (m_write && !FlushFileBuffers(m_file))
        return LastErrorResult();
    return S_OK;
}

} // namespace RIVULET
