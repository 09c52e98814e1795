/*
 * Forwards byte writes, reads and seeks to a COM stream, on which it holds one reference from
 * construction to destruction.
 */
#include "COMStream.h"

CCOMStream::CCOMStream(IStream* stream) : m_stream(stream)
{
    if (m_stream)
        m_stream->AddRef();
}

CCOMStream::~CCOMStream()
{
    if (m_stream)
        m_stream->Release();
}

HRESULT CCOMStream::Write(const void* data, ULONG count, ULONG* written)
{
    if (!m_stream)
        return E_POINTER;
    // The count goes to a local first, so written may be null and the caller still gets the count
    // after a failed write.
    ULONG done = 0;
    HRESULT hr = m_stream->Write(data, count, &done);
    if (written)
        *written = done;
    return hr;
}

HRESULT CCOMStream::Read(void* data, ULONG count, ULONG* read)
{
    if (!m_stream)
        return E_POINTER;
    ULONG done = 0;
    HRESULT hr = m_stream->Read(data, count, &done);
    if (read)
        *read = done;
    return hr;
}

HRESULT CCOMStream::Seek(LONGLONG offset, DWORD origin, ULONGLONG* newPosition)
{
    if (!m_stream)
        return E_POINTER;
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position;
    // Starts at 0, so newPosition gets 0 after a failed seek that left position untouched.
    position.QuadPart = 0;
    HRESULT hr = m_stream->Seek(move, origin, &position);
    if (newPosition)
        *newPosition = position.QuadPart;
    return hr;
}
