#pragma once
// Archive entries made into real files for as long as something uses them: each extraction goes into a
// folder of its own under the product's temporary folder and is removed when the last holder lets go.
#include <cstdint>
#include <memory>
#include <string>

namespace TREEWALK {

// The product's temporary folder, with a trailing "\"; made when missing.
std::wstring GetTempFolder();
// Sets another temporary folder (tests); an empty text goes back to the default.
void SetTempFolderForTests(const std::wstring& folder);

// A file name that cannot leave the folder it is put in: the last part of an entry's path, with the
// characters Windows forbids in names replaced by "_"; "." and ".." and empty names become "_"; a device
// name ("CON", "aux.txt", "LPT1") gets a "_" in front, so that it names a file.
std::wstring SafeEntryFileName(const std::wstring& entryName);

// True when path lies inside folder (after both are made absolute); letter case ignored.
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder);

class CExtractedFile
{
public:
    explicit CExtractedFile(const std::wstring& path) : m_path(path) {}
    ~CExtractedFile();
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Extracts the entry whose directory record is at place (a ZipEntry's place), provided it still bears that
// name; the file goes away with the last copy of the pointer. Null on failure.
std::shared_ptr<CExtractedFile> ExtractArchiveEntry(const std::wstring& archive, const std::wstring& entry,
                                                    uint64_t place);

// Removes a temporary file (and its extraction folder when that is left empty); only paths inside the
// temporary folder are touched. True when the file is gone afterwards.
bool DeleteTemporaryFile(const std::wstring& path);

} // namespace TREEWALK
