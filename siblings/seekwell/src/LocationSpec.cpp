/*
 * Turns a typed folder list into absolute folders to search and to leave out, and converts paths
 * between the plain and the "\\?\" form. Parse passes each folder through NormalizeFolder, and
 * IsExcluded relies on that form when it compares text.
 */
#include "LocationSpec.h"
#include "NamePatterns.h"
#include <windows.h>

namespace SEEKWELL {

// The long form must be tested first, since it also starts with "\\". Windows does not resolve "/"
// or ".." after "\\?\", so pass an absolute path with backslashes.
std::wstring ToLongPath(const std::wstring& path)
{
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path;
    if (path.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

std::wstring FromLongPath(const std::wstring& path)
{
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path.substr(4);
    return path;
}

std::wstring NormalizeFolder(const std::wstring& path)
{
    std::wstring p = FromLongPath(path);
    for (wchar_t& c : p)
        if (c == L'/')
            c = L'\\';
    // Relative folders are taken from the current folder.
    DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    // The first call returns the size with the ending zero, the second the length without it, so
    // got < n means success. On failure p stays as typed.
    if (n > 0) {
        std::wstring full(n, L'\0');
        DWORD got = GetFullPathNameW(p.c_str(), n, &full[0], nullptr);
        if (got > 0 && got < n) {
            full.resize(got);
            p = FromLongPath(full);
        }
    }
    // Stopping at three characters keeps the separator of "C:\".
    while (p.size() > 3 && p.back() == L'\\')
        p.pop_back();
    if (p.size() == 2 && p[1] == L':')
        p += L'\\';
    return p;
}

void CLocationSpec::Parse(const std::wstring& list)
{
    folders.clear();
    excluded.clear();
    std::wstring flat;
    // Only ";" separates folders: a comma is a legal character of folder names.
    std::vector<std::wstring> parts;
    std::wstring part;
    bool quoted = false;
    for (wchar_t c : list) {
        if (c == L'"')
            quoted = !quoted;
        else if (c == L';' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else
            part += c;
    }
    parts.push_back(part);
    // Quotes are already gone here, so -"D:\b;c" arrives as -D:\b;c and is left out as one folder.
    // A lone "-" is taken as a folder name.
    for (std::wstring& p : parts) {
        size_t b = p.find_first_not_of(L" \t");
        if (b == std::wstring::npos)
            continue;
        p = p.substr(b, p.find_last_not_of(L" \t") - b + 1);
        if (p[0] == L'-' && p.size() > 1)
            excluded.push_back(NormalizeFolder(p.substr(1)));
        else
            folders.push_back(NormalizeFolder(p));
    }
}

bool CLocationSpec::IsExcluded(const std::wstring& path) const
{
    for (const std::wstring& e : excluded) {
        if (path.size() < e.size() || CompareStringOrdinal(path.c_str(), int(e.size()), e.c_str(), int(e.size()), TRUE) != CSTR_EQUAL)
            continue;
        // The prefix must end at a separator: "C:\a" covers "C:\a\b" but not "C:\ab". A root such
        // as "C:\" already ends with one.
        if (path.size() == e.size() || path[e.size()] == L'\\' || e.back() == L'\\')
            return true;
    }
    return false;
}

} // namespace SEEKWELL
