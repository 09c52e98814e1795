#pragma once
// The sibling libraries' byte stream: what a text or a report is written to and read from.
#include <windows.h>

namespace INTERNAL_IFC {

class IVNStream {
public:
    virtual ~IVNStream() {}
    // written may be null; a success with fewer bytes written than asked is a short write.
    virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
    // read may be null; S_FALSE at the end of the stream.
    virtual HRESULT Read(void* data, ULONG count, ULONG* read) = 0;
    // origin: STREAM_SEEK_SET, STREAM_SEEK_CUR or STREAM_SEEK_END; newPosition may be null.
    virtual HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition) = 0;
};

} // namespace INTERNAL_IFC
