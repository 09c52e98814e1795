#pragma once
// The folders a search looks in: "C:\a;D:\b", quotes allowed; a folder written with a leading "-" is
// left out of the search together with everything below it.
#include <string>
#include <vector>

namespace SEEKWELL {

struct CLocationSpec {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> excluded;
    bool subfolders = true;

    void Parse(const std::wstring& list);
    // True when path (a folder) is an excluded one or lies under one; letter case ignored.
    bool IsExcluded(const std::wstring& path) const;
};

// The form of a path that Windows opens whatever its length: "\\?\C:\..." or "\\?\UNC\server\...".
std::wstring ToLongPath(const std::wstring& path);
// The plain form of a path that may carry "\\?\" or "\\?\UNC\".
std::wstring FromLongPath(const std::wstring& path);
// Absolute form without a trailing separator (a drive root keeps its "\").
std::wstring NormalizeFolder(const std::wstring& path);

} // namespace SEEKWELL
