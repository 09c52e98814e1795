#pragma once
// File name patterns such as "*.txt;*.md;!*.bak": wildcards * and ?, letter case ignored. A pattern that
// starts with "!" or "-" excludes; a pattern without wildcards matches names that contain it. No include
// pattern means every name.
#include <string>
#include <vector>

namespace SEEKWELL {

// Wildcard match of a whole name, letter case ignored.
bool MatchWildcard(const wchar_t* pattern, const wchar_t* name);

class CNamePatterns
{
public:
    CNamePatterns() = default;
    explicit CNamePatterns(const std::wstring& list) { Parse(list); }
    void Parse(const std::wstring& list);
    bool Matches(const std::wstring& name) const { return Matches(name.c_str()); }
    // The same for a name ended by a zero, with no copy made.
    bool Matches(const wchar_t* name) const;
    const std::vector<std::wstring>& Includes() const { return m_includes; }
    const std::vector<std::wstring>& Excludes() const { return m_excludes; }

private:
    static bool MatchOne(const std::wstring& pattern, const wchar_t* name);
    std::vector<std::wstring> m_includes, m_excludes;
};

// Splits at ";" (and at "," outside quotes), trims blanks and drops quotes and empty parts.
std::vector<std::wstring> SplitList(const std::wstring& list);

} // namespace SEEKWELL
