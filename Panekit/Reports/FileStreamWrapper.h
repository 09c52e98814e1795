#pragma once
// A Rivulet file stream seen as the siblings' byte stream, so that Linecraft can write a list into a file.
#include <boost/shared_ptr.hpp>
#include "FileStream.h"
#include "VNStream.h"

class CFileStreamWrapper : public INTERNAL_IFC::IVNStream {
public:
    explicit CFileStreamWrapper(const boost::shared_ptr<INTERNAL_IFC::IFileStream>& stream);
    ~CFileStreamWrapper() override;

    // Each passes the stream's HRESULT through unchanged; never raises.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Read(void* data, ULONG count, ULONG* read) override;
    HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition) override;

private:
    boost::shared_ptr<INTERNAL_IFC::IFileStream> m_stream;
};
