#pragma once
// Rivulet: file streams and the product's temporary folder. Paths may be of any length: long paths are
// opened through their "\\?\" forms (MakeLongPath).
#include <windows.h>
#include <cstdint>
#include <string>
#include <boost/shared_ptr.hpp>
#include "FileStream.h"

namespace RIVULET {

// The product's temporary folder (the user's temporary folder + "\Vantrel"), made on first use; without a
// trailing backslash.
HRESULT GetVTLTempPath(std::wstring& path);

// Opens an existing file for reading; mode 0 lets others write to it meanwhile, 1 only lets them read.
// A missing file gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) or (ERROR_PATH_NOT_FOUND).
HRESULT OpenRead(const std::wstring& path, int mode, boost::shared_ptr<INTERNAL_IFC::IFileStream>* stream);

// Opens a file: write 1 for writing (0 reading only); create 1 makes it anew, replacing an earlier file
// (0 opens an existing one); append 1 starts at its end; shareRead 1 lets others read it meanwhile;
// buffered 1 collects small writes.
HRESULT OpenFileStream(const std::wstring& path, int write, int create, int append, int shareRead, int buffered,
                       boost::shared_ptr<INTERNAL_IFC::IFileStream>* stream);

// The form of a path that the file functions accept at any length. A path of 248 characters or more (the
// limit of a folder's path) becomes its full path led by "\\?\" (a drive path) or "\\?\UNC\" (a share
// path), with "/" as "\" and "." and ".." resolved; shorter and already prefixed paths come back as given.
std::wstring MakeLongPath(const std::wstring& path);

// Reads a whole file, at most maxBytes of it (0: no limit; a longer file gives its first maxBytes and
// S_FALSE).
HRESULT ReadFileBytes(const std::wstring& path, std::string* bytes, uint64_t maxBytes);

} // namespace RIVULET
