/*
 * Decides whether a file name passes a typed pattern list. Parse sorts the parts from SplitList
 * into includes and excludes, and Matches tests the excludes first, so an exclude beats any
 * include.
 */
#include "NamePatterns.h"
#include "CharFold.h"

namespace SEEKWELL {

namespace {
inline wchar_t Fold(wchar_t c) { return FoldChar(c); }
} // namespace

// On a mismatch goes back to the last "*" and lets it take one more character. For "*ab" and "aab"
// the first try fails at the second "a", then matching restarts there and succeeds. Earlier stars
// need no retry. The dot is an ordinary character, so "*.*" does not match "readme".
bool MatchWildcard(const wchar_t* pattern, const wchar_t* name)
{
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' || (*pattern && Fold(*pattern) == Fold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return *pattern == 0;
}

// Blanks are trimmed after the quotes are dropped, so blanks at the ends of a quoted part go too.
// The parts returned are not empty, which lets Parse read part[0] unchecked.
std::vector<std::wstring> SplitList(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    std::wstring part;
    bool quoted = false;
    auto flush = [&]() {
        size_t b = part.find_first_not_of(L" \t");
        size_t e = part.find_last_not_of(L" \t");
        if (b != std::wstring::npos)
            parts.push_back(part.substr(b, e - b + 1));
        part.clear();
    };
    for (wchar_t c : list) {
        if (c == L'"')
            quoted = !quoted;
        else if (!quoted && (c == L';' || c == L','))
            flush();
        else
            part += c;
    }
    flush();
    return parts;
}

void CNamePatterns::Parse(const std::wstring& list)
{
    m_includes.clear();
    m_excludes.clear();
    for (const std::wstring& part : SplitList(list)) {
        if (part[0] == L'!' || part[0] == L'-') {
            if (part.size() > 1)
                m_excludes.push_back(part.substr(1));
        } else {
            m_includes.push_back(part);
        }
    }
}

bool CNamePatterns::MatchOne(const std::wstring& pattern, const wchar_t* name)
{
    if (pattern.find_first_of(L"*?") != std::wstring::npos)
        return MatchWildcard(pattern.c_str(), name);
    // Contained anywhere, letter case ignored.
    const size_t n = pattern.size();
    if (n == 0)
        return true;
    // Tries each start position; the test of name[k] stops at the ending zero. "txt" matches both
    // "a.TXT" and "txt.doc".
    for (; *name; ++name) {
        size_t k = 0;
        while (k < n && name[k] && Fold(name[k]) == Fold(pattern[k]))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool CNamePatterns::Matches(const wchar_t* name) const
{
    for (const std::wstring& e : m_excludes)
        if (MatchOne(e, name))
            return false;
    // With excludes alone, as in "!*.bak", every name that was not excluded passes.
    if (m_includes.empty())
        return true;
    for (const std::wstring& i : m_includes)
        if (MatchOne(i, name))
            return true;
    return false;
}

} // namespace SEEKWELL
