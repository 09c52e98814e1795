#include "Rivulet.h"
#include <algorithm>
#include <vector>

namespace RIVULET {

namespace {

// Below this length every path, of a file or of a folder, works without a prefix.
const size_t kPlainPathLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

} // namespace

std::wstring MakeLongPath(const std::wstring& path)
{
    if (path.size() < kPlainPathLimit || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\"))
        return path;
    std::wstring slashed = path;
    std::replace(slashed.begin(), slashed.end(), L'/', L'\\');
    // The full path resolves "." and "..", which the prefixed form would take literally.
    DWORD size = GetFullPathNameW(slashed.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::vector<wchar_t> full(size + 1);
    size = GetFullPathNameW(slashed.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return path;
    std::wstring resolved(full.data(), size);
    if (StartsWith(resolved, L"\\\\"))
        return L"\\\\?\\UNC\\" + resolved.substr(2);
    if (resolved.size() >= 2 && resolved[1] == L':')
        return L"\\\\?\\" + resolved;
    return resolved;
}

} // namespace RIVULET
