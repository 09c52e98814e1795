#pragma once
// Finding a byte string in a buffer with a 16-byte-wide filter on its first and last bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace SEEKWELL {

class CByteSearch
{
public:
    // ignoreAsciiCase: letters A-Z match a-z; other bytes must be equal.
    CByteSearch(const std::string& needle, bool ignoreAsciiCase);
    // The first occurrence in [from, end), or null.
    const uint8_t* Find(const uint8_t* from, const uint8_t* end) const;
    size_t Length() const { return m_needle.size(); }

private:
    bool MatchesAt(const uint8_t* at) const;
    const uint8_t* FindTail(const uint8_t* from, const uint8_t* end) const;

    std::string m_needle;   // lower-cased when case is ignored
    bool m_ignoreCase;
    uint8_t m_first, m_last;
    bool m_firstFold, m_lastFold;  // the byte is a letter, compared with 0x20 set
};

} // namespace SEEKWELL
