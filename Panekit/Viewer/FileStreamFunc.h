#pragma once
// Whole-stream reads over the library's file streams.
#include <cstdint>
#include <string>
#include "FileStream.h"

// Streams above this size are refused by ReadStreamToString (500 MiB).
const uint64_t MAX_STREAM_TO_STRING = 0x1F400000;
const HRESULT E_PANEKIT_STREAM_SIZE = static_cast<HRESULT>(0x80040612);

// The whole stream as bytes, read from its start. An empty stream leaves out unchanged. A short read keeps only
// the bytes read. Failures are logged and their code returned.
HRESULT ReadStreamToString(INTERNAL_IFC::IFileStream* stream, std::string& out);
// The stream's size from its statistics. Failures are logged and their code returned.
HRESULT GetStreamSize(INTERNAL_IFC::IFileStream* stream, uint64_t& size);
