#pragma once
// A COM stream seen as the siblings' byte stream: what a report is generated into and read from.
#include <objidl.h>
#include "VNStream.h"

class CCOMStream : public INTERNAL_IFC::IVNStream {
public:
    // Takes a reference of its own to the stream (may be null: every call then fails with E_POINTER).
    explicit CCOMStream(IStream* stream);
    ~CCOMStream() override;
    CCOMStream(const CCOMStream&) = delete;
    CCOMStream& operator=(const CCOMStream&) = delete;

    // Each passes its arguments to the stream and returns the stream's HRESULT; the out pointers may be null.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Read(void* data, ULONG count, ULONG* read) override;
    HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition) override;

private:
    IStream* m_stream;
};
