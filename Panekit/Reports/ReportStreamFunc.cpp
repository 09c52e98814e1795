/*
 * Copies, measures and reads whole streams and turns UTF-8 bytes into wide text. Apart from
 * CreateTempReportStream, which returns the shell's result as it is, the routines work in a try
 * block: ThrowIfFailed turns a failing HRESULT into an exception, and the catch macro at the end
 * turns it back into the return value. Vectors and strings are built locally and swapped in last,
 * so a failed call leaves the caller's contents as they were.
 */
#include "ReportStreamFunc.h"
#include <shlwapi.h>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"

namespace {
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// A null stream ends here as E_POINTER, so the callers need no test of their own after this step.
void SeekToStart(IStream* stream, const wchar_t* step)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ThrowIfFailed(stream ? stream->Seek(zero, STREAM_SEEK_SET, nullptr) : E_POINTER, step, __LINE__);
}
} // namespace

HRESULT CopyStream(IStream* source, IStream* target)
{
    HRESULT result = S_OK;
    try {
        SeekToStart(source, L"Seeking to start");
        STATSTG stat = {};
        // Without the name: the stream would hand out a name block for the caller to free.
        ThrowIfFailed(source->Stat(&stat, STATFLAG_NONAME), L"Getting stream stats", __LINE__);
        // Some streams write the counts without looking whether they were asked for.
        ULARGE_INTEGER read, written;
        read.QuadPart = written.QuadPart = 0;
        HRESULT hr = target ? source->CopyTo(target, stat.cbSize, &read, &written) : E_POINTER;
        // A copy that reports success but comes up short counts as a full target: 1000 bytes in
        // the source and 600 written give STG_E_MEDIUMFULL.
        if (SUCCEEDED(hr) && written.QuadPart != stat.cbSize.QuadPart)
            hr = STG_E_MEDIUMFULL;
        ThrowIfFailed(hr, L"Copying stream to output stream", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", result)
    return result;
}

HRESULT GetStreamSize(IStream* stream, ULONGLONG* size)
{
    HRESULT hr = S_OK;
    try {
        STATSTG stat = {};
        ThrowIfFailed(stream ? stream->Stat(&stat, STATFLAG_NONAME) : E_POINTER, L"Getting size", __LINE__);
        *size = stat.cbSize.QuadPart;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT ReadStreamIntoData(IStream* stream, std::vector<char>* data)
{
    HRESULT hr = S_OK;
    try {
        SeekToStart(stream, L"Seeking to start of stream");
        ULONGLONG size = 0;
        HRESULT sized = GetStreamSize(stream, &size);
        // Read takes a 32-bit count, so a size beyond that is refused with its own code before the
        // limit is tested. A stream of exactly kMaxReportBytesInMemory bytes still passes.
        if (SUCCEEDED(sized) && size > 0xFFFFFFFFull)
            sized = E_REPORT_STREAM_SIZE;
        ThrowIfFailed(sized, L"Getting stream size", __LINE__);
        if (size > kMaxReportBytesInMemory)
            ThrowIfFailed(E_REPORT_STREAM_TOO_BIG, L"Checking size of stream", __LINE__);
        std::vector<char> buffer(static_cast<size_t>(size));
        if (size > 0) {
            ULONG read = 0;
            ThrowIfFailed(stream->Read(buffer.data(), static_cast<ULONG>(size), &read), L"Reading stream into data",
                          __LINE__);
        }
        data->swap(buffer);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT MultiByteToWideString(const char* bytes, int length, std::wstring* text)
{
    HRESULT hr = S_OK;
    try {
        std::wstring wide;
        // MultiByteToWideChar fails on a length of 0 and takes -1 to mean text ending in a zero,
        // so neither may reach it.
        if (length > 0) {
            // With no output buffer the call only counts: the euro sign, three bytes in UTF-8,
            // needs 1 wide character.
            int needed = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
            ThrowIfFailed(needed == 0 ? E_FAIL : S_OK, L"Calculating multi-byte length", __LINE__);
            wide.resize(static_cast<size_t>(needed));
            int done = MultiByteToWideChar(CP_UTF8, 0, bytes, length, &wide[0], needed);
            ThrowIfFailed(done == 0 ? E_FAIL : S_OK, L"Converting multi-byte to wide", __LINE__);
        }
        text->swap(wide);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CreateTempReportStream(const CString& path, IStream** stream)
{
    return SHCreateStreamOnFileEx(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_DELETEONRELEASE,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, FALSE, nullptr, stream);
}
