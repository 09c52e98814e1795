/*
 * Reads a file stream whole into memory after asking it for its size. Both functions throw inside
 * their own try block, so errors come back as an HRESULT; a size that cannot be read is logged by
 * GetStreamSize and again by its caller.
 */
#include "FileStreamFunc.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"

HRESULT GetStreamSize(INTERNAL_IFC::IFileStream* stream, uint64_t& size)
{
    HRESULT hr = S_OK;
    try {
        if (!stream)
            ThrowIfFailed(E_POINTER, L"Getting size", __LINE__);
        STATSTG stat = {};
        // Without the name, stat holds no string that would have to be freed.
        hr = stream->Stat(&stat, STATFLAG_NONAME);
        ThrowIfFailed(hr, L"Getting size", __LINE__);
        size = stat.cbSize.QuadPart;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

HRESULT ReadStreamToString(INTERNAL_IFC::IFileStream* stream, std::string& out)
{
    HRESULT hr = S_OK;
    try {
        if (!stream)
            ThrowIfFailed(E_POINTER, L"Seeking to start of stream", __LINE__);
        hr = stream->Seek(0, STREAM_SEEK_SET, nullptr);
        ThrowIfFailed(hr, L"Seeking to start of stream", __LINE__);
        uint64_t size = 0;
        hr = GetStreamSize(stream, size);
        ThrowIfFailed(hr, L"Getting stream size", __LINE__);
        // Checked before the buffer is allocated; the limit also keeps the size within the ULONG
        // that Read takes.
        if (size > MAX_STREAM_TO_STRING)
            ThrowIfFailed(E_PANEKIT_STREAM_SIZE, L"Checking stream size", __LINE__);
        if (size == 0)
            return hr;
        std::string bytes(static_cast<size_t>(size), '\0');
        ULONG read = 0;
        hr = stream->Read(&bytes[0], static_cast<ULONG>(size), &read);
        ThrowIfFailed(hr, L"Reading stream into string", __LINE__);
        // A file that shrank since its size was taken gives fewer bytes; zeros in their place would be read
        // as text.
        bytes.resize(std::min<uint64_t>(read, size));
        // Swapped in last, so a failed read leaves the caller's string as it was.
        out.swap(bytes);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}
