#pragma once
// Stream routines of the reports document: copying a report stream to a file, reading it whole, its size,
// and UTF-8 to UTF-16. Each reports its failure to the log and returns the failure's HRESULT.
#include <afx.h>
#include <objidl.h>
#include <string>
#include <vector>

// A stream larger than this is not read into memory.
const ULONGLONG kMaxReportBytesInMemory = 209715200;
const HRESULT E_REPORT_STREAM_TOO_BIG = static_cast<HRESULT>(0x80040608);
const HRESULT E_REPORT_STREAM_SIZE = static_cast<HRESULT>(0x8004060F);

// The whole source, from its start, to the target's current position.
[[nodiscard]] HRESULT CopyStream(IStream* source, IStream* target);
// The whole stream, from its start, replacing the vector's contents.
[[nodiscard]] HRESULT ReadStreamIntoData(IStream* stream, std::vector<char>* data);
[[nodiscard]] HRESULT GetStreamSize(IStream* stream, ULONGLONG* size);
// Invalid UTF-8 decodes to replacement characters; a length of 0 or less gives an empty text.
[[nodiscard]] HRESULT MultiByteToWideString(const char* bytes, int length, std::wstring* text);
// A temporary file for reading and writing, exclusive, deleted when its last reference goes.
[[nodiscard]] HRESULT CreateTempReportStream(const CString& path, IStream** stream);
