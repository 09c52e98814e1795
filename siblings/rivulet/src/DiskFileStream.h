#pragma once
#include <string>
#include <vector>
#include "FileStream.h"

namespace RIVULET {

// A stream over one open file handle. With buffering, small writes collect in memory and reach the file
// before any other operation, so reads, seeks and sizes always see them.
class CDiskFileStream : public INTERNAL_IFC::IFileStream
{
public:
    CDiskFileStream(HANDLE file, const std::wstring& path, bool write, DWORD share, bool buffered);
    ~CDiskFileStream() override;

    HRESULT Close() override;
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT Commit() override;

private:
    HRESULT Flush();
    HRESULT WriteThrough(const void* data, ULONG count, ULONG* written);

    HANDLE m_file;
    // As the caller gave it, for Stat.
    const std::wstring m_path;
    const bool m_write;
    const DWORD m_share;
    const bool m_buffered;
    std::vector<char> m_pending;
};

HRESULT LastErrorResult();

} // namespace RIVULET
