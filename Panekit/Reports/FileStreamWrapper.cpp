/*
 * Forwards byte-stream calls to the file stream it shares ownership of. A wrapper built on an
 * empty pointer answers E_POINTER and leaves the caller's count or position untouched.
 */
#include "FileStreamWrapper.h"

CFileStreamWrapper::CFileStreamWrapper(const boost::shared_ptr<INTERNAL_IFC::IFileStream>& stream) : m_stream(stream)
{
}

CFileStreamWrapper::~CFileStreamWrapper()
{
}

HRESULT CFileStreamWrapper::Write(const void* data, ULONG count, ULONG* written)
{
    if (!m_stream)
        return E_POINTER;
    // The local count lets a caller pass null for written, and starting at 0 keeps the result
    // defined.
    ULONG done = 0;
    HRESULT hr = m_stream->Write(data, count, &done);
    if (written)
        *written = done;
    return hr;
}

HRESULT CFileStreamWrapper::Read(void* data, ULONG count, ULONG* read)
{
    if (!m_stream)
        return E_POINTER;
    ULONG done = 0;
    HRESULT hr = m_stream->Read(data, count, &done);
    if (read)
        *read = done;
    return hr;
}

HRESULT CFileStreamWrapper::Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition)
{
    if (!m_stream)
        return E_POINTER;
    ULONGLONG position = 0;
    HRESULT hr = m_stream->Seek(offset, origin, &position);
    if (newPosition)
        *newPosition = position;
    return hr;
}
