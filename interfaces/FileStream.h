#pragma once
// A file opened for reading or writing, with the semantics of the COM stream operations of the same names.
// One stream is used by one thread at a time.
#include <windows.h>
#include <objidl.h>

namespace INTERNAL_IFC {

class IFileStream
{
public:
    virtual ~IFileStream() {}
    // Closes the file; later calls fail with E_HANDLE (the destructor closes an open file too).
    virtual HRESULT Close() = 0;
    // S_OK when count bytes were read, S_FALSE at the end of the file (read tells how many).
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
    // origin: STREAM_SEEK_SET, STREAM_SEEK_CUR or STREAM_SEEK_END; newPosition may be null.
    virtual HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition) = 0;
    // With STATFLAG_NONAME pwcsName stays null; otherwise it is the path, freed by the caller with
    // CoTaskMemFree.
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    // Writes buffered data through to the disk.
    virtual HRESULT Commit() = 0;
};

} // namespace INTERNAL_IFC
