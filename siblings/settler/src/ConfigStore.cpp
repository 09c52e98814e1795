/*
 * Keeps typed settings, grouped by section and key, in memory and, when it has a path, mirrors
 * changes to a text file. Load fills the maps through ReadFile, Parse and CParser, and sets a
 * state that decides whether Save may write; the getters answer from memory. Store and Remove
 * change the maps and call Save under the store's mutex, then pass its notice to Tell after their
 * lock is released. A file that could not be read at load is tried again by the next Save, which
 * merges it with the changes made meanwhile.
 */
#include "ConfigStore.h"
#include <boost/make_shared.hpp>
#include <climits>
#include <cstring>
#include "CCPException.h"
#include "DisplayErr.h"
#include "TextUtil.h"

namespace SETTLER_IMPL {

namespace {
const char kHeaderName[] = "VantrelConfig ";
const int kFormatVersion = 1;

std::mutex g_sinkMutex;
boost::shared_ptr<IDisplayErr> g_failureSink;

bool NeedsEscape(wchar_t c)
{
    // Line feeds and carriage returns fall under the first test, so an escaped key or text can
    // never end its line. The backslash is included so that Unescape can take each one as the
    // start of an escape.
    return c < 0x20 || c == L'\\' || c == L'=' || c == L'[' || c == L']' || c == 0x7F;
}

// Characters that would break a line's structure become \xxxx (four hexadecimal digits); the rest is UTF-8.
void AppendEscaped(std::string& out, const std::wstring& text)
{
    static const char digits[] = "0123456789abcdef";
    // Start of the stretch not yet written. Stretches are cut only at escaped characters, none of
    // which is a surrogate, so a surrogate pair reaches the conversion whole.
    size_t run = 0;
    auto flush = [&](size_t end) {
        if (end > run) {
            int length = static_cast<int>(end - run);
            int size = WideCharToMultiByte(CP_UTF8, 0, text.data() + run, length, nullptr, 0, nullptr, nullptr);
            size_t at = out.size();
            out.resize(at + size);
            WideCharToMultiByte(CP_UTF8, 0, text.data() + run, length, &out[at], size, nullptr, nullptr);
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text[i]))
            continue;
        flush(i);
        unsigned c = text[i];
        // An equals sign, 3D in hexadecimal, comes out as \003d. The five characters have no
        // terminator, hence the length in the append.
        char escape[5] = {'\\', digits[(c >> 12) & 15], digits[(c >> 8) & 15], digits[(c >> 4) & 15], digits[c & 15]};
        out.append(escape, 5);
        run = i + 1;
    }
    flush(text.size());
}

// A piece of one line: [begin, end) of the file's bytes.
struct Piece {
    const char* begin;
    const char* end;
    size_t size() const { return static_cast<size_t>(end - begin); }
    bool Equals(const char* text) const { return size() == strlen(text) && memcmp(begin, text, size()) == 0; }
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool AppendUtf8(std::wstring& out, const char* begin, const char* end)
{
    // An empty run must be settled here, because MultiByteToWideChar treats a length of 0 as an
    // error.
    if (begin == end)
        return true;
    int length = static_cast<int>(end - begin);
    // With this flag malformed UTF-8 makes the call fail, so damaged bytes are reported and not
    // replaced.
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, begin, length, nullptr, 0);
    if (size <= 0)
        return false;
    size_t at = out.size();
    out.resize(at + size);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, begin, length, &out[at], size);
    return true;
}

// Decodes an escaped UTF-8 piece straight into out.
bool Unescape(Piece piece, std::wstring& out)
{
    out.clear();
    // A UTF-8 piece never has fewer bytes than UTF-16 units: one allocation, no growth.
    out.reserve(piece.size());
    const char* run = piece.begin;
    for (const char* p = piece.begin; p < piece.end; ++p) {
        if (*p != '\\')
            continue;
        // The run before the backslash goes out first to keep the order; then the backslash and
        // four digits, five bytes, must still fit in the piece.
        if (!AppendUtf8(out, run, p) || piece.end - p < 5)
            return false;
        unsigned value = 0;
        for (int j = 1; j <= 4; ++j) {
            int digit = HexDigit(p[j]);
            if (digit < 0)
                return false;
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        out += static_cast<wchar_t>(value);
        p += 4;
        run = p + 1;
    }
    return AppendUtf8(out, run, piece.end);
}

bool ParseNumber(Piece piece, int64_t& value)
{
    // The longest valid input is -9223372036854775808 with 20 characters, which leaves room for
    // the terminator in the buffer.
    if (piece.size() == 0 || piece.size() > 20)
        return false;
    char buffer[24];
    memcpy(buffer, piece.begin, piece.size());
    buffer[piece.size()] = '\0';
    // strtoll would also take leading blanks and a plus sign, which Serialize never writes.
    if (buffer[0] != '-' && (buffer[0] < '0' || buffer[0] > '9'))
        return false;
    char* end = nullptr;
    // Cleared first, since a successful strtoll does not reset errno; the end test then refuses
    // trailing characters and a lone minus.
    errno = 0;
    long long parsed = strtoll(buffer, &end, 10);
    if (errno != 0 || end != buffer + piece.size())
        return false;
    value = parsed;
    return true;
}

bool ParseHex(Piece piece, CT_BYTELIST& bytes)
{
    // Two digits make a byte, so 0aff gives 0A and FF, and an empty payload gives an empty list.
    // After false the list may be part filled.
    if (piece.size() % 2 != 0)
        return false;
    bytes.resize(piece.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = HexDigit(piece.begin[2 * i]), low = HexDigit(piece.begin[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The payload after "t:" of a value line.
bool ParsePayload(char type, Piece payload, CConfigStore::Value& value)
{
    using Type = CConfigStore::Type;
    switch (type) {
    case 'b':
        value.type = Type::Bool;
        value.number = payload.Equals("1");
        return payload.Equals("0") || payload.Equals("1");
    case 'i':
        value.type = Type::Int;
        // A number beyond int is refused and not cut down: i:3000000000 fails, while l:3000000000
        // is fine.
        return ParseNumber(payload, value.number) && value.number >= INT_MIN && value.number <= INT_MAX;
    case 'l':
        value.type = Type::Int64;
        return ParseNumber(payload, value.number);
    case 's':
        value.type = Type::String;
        return Unescape(payload, value.text);
    case 'x':
        value.type = Type::Binary;
        return ParseHex(payload, value.bytes);
    default:
        return false;
    }
}

// Reads the file's lines in one pass over its bytes.
class CParser
{
public:
    CParser(const std::string& bytes, CConfigStore::Sections& sections) : m_sections(sections)
    {
        m_pos = bytes.data();
        m_end = bytes.data() + bytes.size();
        // A byte-order mark that an editor put in front is no part of the text.
        if (bytes.size() >= 3 && memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
            m_pos += 3;
    }

    // Takes the header, then hands each line to the section or value parser until the end line. In
    // the current format the first bad line stops it; with a newer version bad lines are skipped
    // and, once past the header, the result is always true.
    bool Run(std::wstring& reason, bool* newer)
    {
        Piece line;
        int version = 0;
        if (!NextLine(line) || !ParseHeader(line, version)) {
            reason = L"no header";
            return false;
        }
        m_lenient = version > kFormatVersion;
        if (newer)
            *newer = m_lenient;
        while (NextLine(line)) {
            if (IsEndLine(line))
                return CheckEnd(line, reason);
            bool ok = line.size() > 0 && *line.begin == '[' ? ParseSectionLine(line) : ParseValueLine(line);
            if (!ok && !m_lenient) {
                reason = m_reason;
                return false;
            }
        }
        if (m_lenient)
            return true;
        reason = L"cut short";
        return false;
    }

private:
    // Cuts the next line without copying and drops a carriage return, so files saved with either
    // line ending parse alike. Text after the last line feed still counts as a line; a final line
    // feed opens no empty one.
    bool NextLine(Piece& line)
    {
        if (m_pos >= m_end)
            return false;
        const char* newline = static_cast<const char*>(memchr(m_pos, '\n', static_cast<size_t>(m_end - m_pos)));
        const char* stop = newline ? newline : m_end;
        line = Piece{m_pos, stop};
        m_pos = newline ? newline + 1 : m_end;
        if (line.size() > 0 && line.end[-1] == '\r')
            --line.end;
        return true;
    }

    static bool ParseHeader(Piece line, int& version)
    {
        size_t nameLength = sizeof(kHeaderName) - 1;
        int64_t number = 0;
        if (line.size() <= nameLength || memcmp(line.begin, kHeaderName, nameLength) != 0 ||
            !ParseNumber(Piece{line.begin + nameLength, line.end}, number) || number < 1 || number > INT_MAX)
            return false;
        version = static_cast<int>(number);
        return true;
    }

    static bool IsEndLine(Piece line)
    {
        // The equals sign tells the closing line from a value whose key starts with "end ": such a
        // value has a bare equals sign, while one inside a key is written as \003d.
        return line.size() > 4 && memcmp(line.begin, "end ", 4) == 0 && !memchr(line.begin, '=', line.size());
    }

    bool CheckEnd(Piece line, std::wstring& reason)
    {
        int64_t expected = -1;
        if (m_lenient)
            return true;
        // m_count goes up per value line read, so a file that lost values in the middle fails even
        // with its end line intact.
        if (!ParseNumber(Piece{line.begin + 4, line.end}, expected) || expected != static_cast<int64_t>(m_count)) {
            reason = L"wrong entry count";
            return false;
        }
        if (m_pos < m_end) {
            reason = L"text after the end";
            return false;
        }
        return true;
    }

    bool ParseSectionLine(Piece line)
    {
        // m_inSection turns false on a bad line, so that in a newer format the values below it are
        // skipped and not filed under the section before.
        m_inSection = line.size() >= 2 && line.end[-1] == ']' && Unescape(Piece{line.begin + 1, line.end - 1}, m_section);
        if (!m_inSection)
            m_reason = L"bad section line";
        return m_inSection;
    }

    bool ParseValueLine(Piece line)
    {
        const char* equals = static_cast<const char*>(memchr(line.begin, '=', line.size()));
        // At least "=t:" must follow the key. Exactly those three characters mean an empty
        // payload, which for type s is a valid empty string.
        if (!m_inSection || !equals || line.end - equals < 3 || equals[2] != ':' ||
            !Unescape(Piece{line.begin, equals}, m_key)) {
            m_reason = L"bad value line";
            return false;
        }
        CConfigStore::Value value;
        if (!ParsePayload(equals[1], Piece{equals + 3, line.end}, value)) {
            m_reason = L"bad value of " + m_key;
            return false;
        }
        m_sections[m_section][m_key] = std::move(value);
        ++m_count;
        return true;
    }

    CConfigStore::Sections& m_sections;
    const char* m_pos;
    const char* m_end;
    bool m_lenient = false;
    bool m_inSection = false;
    std::wstring m_section;
    std::wstring m_key;
    std::wstring m_reason;
    size_t m_count = 0;
};

std::wstring SystemMessage(DWORD error)
{
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? L"error " + std::to_wstring(error) : text;
}
} // namespace

void SetConfigFailureSink(const boost::shared_ptr<IDisplayErr>& sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_failureSink = sink;
}

// Only stores the arguments; Load has to be called to read the file. With an empty path the store
// lives in memory and Save does nothing.
CConfigStore::CConfigStore(const std::wstring& filePath, unsigned long long maxFileBytes)
    : m_path(filePath), m_maxFileBytes(maxFileBytes)
{
}

// Builds the text CParser reads back. The int 120 under key Zoom in section View gives the lines
// "VantrelConfig 1", "[View]", "Zoom=i:120" and "end 1".
std::string CConfigStore::Serialize(const Sections& sections)
{
    std::string text = std::string(kHeaderName) + std::to_string(kFormatVersion) + "\n";
    size_t count = 0;
    for (const auto& section : sections) {
        // Remove can leave a section without keys; it is not written and so is gone at the next
        // load.
        if (section.second.empty())
            continue;
        text += '[';
        AppendEscaped(text, section.first);
        text += "]\n";
        for (const auto& entry : section.second) {
            const Value& value = entry.second;
            AppendEscaped(text, entry.first);
            switch (value.type) {
            case Type::Bool: text += value.number ? "=b:1" : "=b:0"; break;
            case Type::Int: text += "=i:" + std::to_string(value.number); break;
            case Type::Int64: text += "=l:" + std::to_string(value.number); break;
            case Type::String:
                text += "=s:";
                AppendEscaped(text, value.text);
                break;
            case Type::Binary: {
                static const char digits[] = "0123456789abcdef";
                text += "=x:";
                size_t at = text.size();
                text.resize(at + 2 * value.bytes.size());
                for (unsigned char byte : value.bytes) {
                    text[at++] = digits[byte >> 4];
                    text[at++] = digits[byte & 15];
                }
                break;
            }
            }
            text += '\n';
            ++count;
        }
    }
    // The closing count tells a whole file from one cut short.
    text += "end " + std::to_string(count) + "\n";
    return text;
}

bool CConfigStore::Parse(const std::string& bytes, Sections& sections, std::wstring& reason, bool* newer)
{
    sections.clear();
    if (newer)
        *newer = false;
    if (CParser(bytes, sections).Run(reason, newer))
        return true;
    // Values read before the bad line are dropped, so the caller sees a full set or none.
    sections.clear();
    return false;
}

CConfigStore::ReadResult CConfigStore::ReadFile(Sections& sections, std::wstring& reason)
{
    sections.clear();
    std::string bytes;
    DWORD error = 0;
    if (!ReadWholeFile(m_path, bytes, error, m_maxFileBytes)) {
        // Only a missing file or folder means a fresh start. Any other error leaves the file's
        // content unknown, so the store must not write over it yet.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return ReadResult::Absent;
        reason = L"error " + std::to_wstring(error);
        return ReadResult::Unreadable;
    }
    bool newer = false;
    if (!Parse(bytes, sections, reason, &newer))
        return ReadResult::Damaged;
    return newer ? ReadResult::Newer : ReadResult::Whole;
}

// suffix ".bad" -> path.bad, else path.bad.2, path.bad.3, ...: an earlier copy is never replaced.
std::wstring CConfigStore::MoveAside(const wchar_t* suffix)
{
    for (int n = 1; n < 10000; ++n) {
        std::wstring aside = m_path + suffix + (n == 1 ? std::wstring() : L"." + std::to_wstring(n));
        // Without the replace flag an existing target makes the move fail, which sends the loop on
        // to the next number. Any other error ends it, and the empty result means no copy was
        // made.
        if (MoveFileExW(m_path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
            return aside;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    return std::wstring();
}

namespace {
// The process of a temporary file's name when the rest of it is exactly "<process>-<thread>-<n>.tmp".
bool WriterOf(const std::wstring& rest, DWORD& process)
{
    const std::wstring tail = L".tmp";
    if (rest.size() <= tail.size() || rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::wstring id = rest.substr(0, rest.size() - tail.size());
    int parts = 0;
    size_t start = 0;
    // One step past the end closes the last number. From "1234-77-3.tmp" the three parts are 1234,
    // 77 and 3, and process becomes 1234.
    for (size_t i = 0; i <= id.size(); ++i) {
        if (i < id.size() && id[i] >= L'0' && id[i] <= L'9')
            continue;
        // Refuses an empty part, a part over ten digits, the most a DWORD has, and any separator
        // but a hyphen.
        if (i == start || i - start > 10 || (i < id.size() && id[i] != L'-'))
            return false;
        if (parts++ == 0)
            process = DWORD(std::stoull(id.substr(start, i - start)));
        start = i + 1;
    }
    return parts == 3;
}

bool ProcessRuns(DWORD process)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!h)
        // Not there at all; any other refusal (a process of another user) counts as running.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while some handle to it is held, so its exit code
    // decides. When that cannot be read it counts as running, which keeps the file.
    bool runs = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
}
} // namespace

size_t CConfigStore::RemoveDeadWritersTemporaries(const std::wstring& filePath)
{
    size_t cut = filePath.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : filePath.substr(0, cut + 1);
    const std::wstring name = cut == std::wstring::npos ? filePath : filePath.substr(cut + 1);
    if (name.empty())
        return 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + name + L".*.tmp").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    size_t removed = 0;
    do {
        const std::wstring found = data.cFileName;
        // Filled by WriterOf inside the condition, so the two tests on process have to come after
        // it.
        DWORD process = 0;
        // Only this store's own pattern, matched exactly (the search pattern also finds short names and
        // longer endings); never a folder, never this process's own writers.
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            found.size() <= name.size() + 1 || _wcsnicmp(found.c_str(), name.c_str(), name.size()) != 0 ||
            found[name.size()] != L'.' || !WriterOf(found.substr(name.size() + 1), process) ||
            process == GetCurrentProcessId() || ProcessRuns(process))
            continue;
        if (DeleteFileW((folder + found).c_str()))
            ++removed;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return removed;
}

void CConfigStore::Load()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sections.clear();
    m_removed.clear();
    m_state = FileState::Current;
    if (m_path.empty())
        return;
    size_t swept = RemoveDeadWritersTemporaries(m_path);
    if (swept)
        LogLine(L"Configuration file " + m_path + L": " + std::to_wstring(swept) +
                L" temporary files of writers that no longer run removed");
    std::wstring reason;
    switch (ReadFile(m_sections, reason)) {
    // A missing file is normal: the store starts empty and the first change creates it.
    case ReadResult::Absent:
    case ReadResult::Whole:
        return;
    case ReadResult::Unreadable:
        // The file stays where it is, and this state makes Save go through RetryUnreadFile before
        // writing.
        m_state = FileState::Unread;
        LogLine(L"Configuration file " + m_path + L" could not be read (" + reason +
                L"); defaults used; the file is kept and read again before the first change is saved");
        return;
    case ReadResult::Newer:
        m_state = FileState::Newer;
        LogLine(L"Configuration file " + m_path +
                L" has a newer format; its known values are used and changes are not saved to it");
        return;
    case ReadResult::Damaged: {
        std::wstring aside = MoveAside(L".bad");
        LogLine(L"Configuration file " + m_path + L" is damaged (" + reason + L"); " +
                (aside.empty() ? L"could not be moved aside" : L"moved to " + aside) + L"; defaults used");
        return;
    }
    }
}

// The file's values, under those changed here while it could not be read.
void CConfigStore::TakeOver(Sections& fromFile)
{
    // Say the file has A=1 and B=2, and meanwhile A was removed and B set to 5. The first loop
    // drops A, the second replaces B, and B=5 remains.
    for (const auto& removed : m_removed) {
        auto section = fromFile.find(removed.first);
        if (section != fromFile.end())
            section->second.erase(removed.second);
    }
    for (auto& section : m_sections)
        for (auto& entry : section.second)
            fromFile[section.first][entry.first] = std::move(entry.second);
    m_sections.swap(fromFile);
    m_removed.clear();
}

// True when the file may now be written.
bool CConfigStore::RetryUnreadFile()
{
    // Read into a separate map, because ReadFile clears its argument and m_sections holds the
    // changes still to be saved.
    Sections fromFile;
    std::wstring reason;
    switch (ReadFile(fromFile, reason)) {
    case ReadResult::Absent:
        break;
    case ReadResult::Whole:
        TakeOver(fromFile);
        LogLine(L"Configuration file " + m_path + L" was read on a second try; its values are kept");
        break;
    case ReadResult::Newer:
        // The file's values become readable here, but false keeps it from being written, and Save
        // sees the new state.
        TakeOver(fromFile);
        m_state = FileState::Newer;
        return false;
    case ReadResult::Damaged:
    case ReadResult::Unreadable: {
        // Moved, not overwritten, so its content survives; the new file then holds only the values
        // changed here.
        std::wstring aside = MoveAside(L".unread");
        if (aside.empty()) {
            LogLine(L"Configuration file " + m_path + L" still cannot be read (" + reason +
                    L") nor moved aside; changes are not saved");
            return false;
        }
        LogLine(L"Configuration file " + m_path + L" still cannot be read (" + reason + L"); moved to " + aside);
        break;
    }
    }
    m_state = FileState::Current;
    return true;
}

// Runs with m_mutex held by Store or Remove and returns a notice for the user, empty when there is
// nothing new to tell. The caller shows it after unlocking.
std::wstring CConfigStore::Save()
{
    if (m_path.empty())
        return std::wstring();
    // The error reported when RetryUnreadFile refuses, since WriteFileAtomically then never runs
    // to set one.
    DWORD error = ERROR_SHARING_VIOLATION;
    // The order matters: a newer file is never written, and an unread one must pass the retry
    // before the new text replaces it, or its values would be lost.
    if (m_state != FileState::Newer && (m_state == FileState::Current || RetryUnreadFile()) &&
        WriteFileAtomically(m_path, Serialize(m_sections), error)) {
        // A success clears both marks, so a later failure is logged and told afresh.
        m_lastWriteError = 0;
        m_userTold = false;
        return std::wstring();
    }
    // Tested again because RetryUnreadFile may have found the newer format only now.
    if (m_state == FileState::Newer) {
        if (m_userTold)
            return std::wstring();
        m_userTold = true;
        return L"Your settings file " + m_path + L" was written by a newer version of the program. Changes made "
               L"here are kept until the program closes and are not saved, so that the file stays as it is.";
    }
    // Values stay in memory and go out with the next successful write.
    error = error ? error : ERROR_WRITE_FAULT;
    // Logged once per change of error: failures with 5, 5 and 32 in a row give two log lines.
    if (m_lastWriteError != error)
        LogLine(L"Configuration file " + m_path + L" could not be written (error " + std::to_wstring(error) + L")");
    m_lastWriteError = error;
    if (m_userTold)
        return std::wstring();
    m_userTold = true;
    return L"Your settings could not be saved to " + m_path + L" (" + SystemMessage(error) +
           L"). Changes are kept until the program closes and are saved as soon as the file can be written.";
}

void CConfigStore::Tell(const std::wstring& notice)
{
    if (notice.empty())
        return;
    // The sink is copied out so that g_sinkMutex is free while Display runs; the copy also keeps
    // the sink alive if it is replaced meanwhile.
    boost::shared_ptr<IDisplayErr> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_failureSink;
    }
    // The sinks log what they show.
    if (!sink) {
        LogLine(notice);
        return;
    }
    sink->Display(CCP_Exception(HRESULT_FROM_WIN32(m_lastWriteError), notice.c_str(), m_lastWriteError, true, -1),
                  notice, L"Settings not saved");
}

// Call with m_mutex held, and use the result only while it is: the pointer leads into the map,
// where the next change may overwrite or free the value. Null means no such key; the caller checks
// the type.
const CConfigStore::Value* CConfigStore::Find(const std::wstring& section, const std::wstring& key) const
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

// No comparison with the old value is made, so storing an equal value goes through Save as well.
void CConfigStore::Store(const std::wstring& section, const std::wstring& key, Value value)
{
    std::wstring notice;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_sections[section][key] = std::move(value);
        m_removed.erase(std::make_pair(section, key));
        notice = Save();
    }
    // Outside the lock: the sink may show a message box.
    Tell(notice);
}

void CConfigStore::Remove(const std::wstring& section, const std::wstring& key)
{
    std::wstring notice;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto s = m_sections.find(section);
        bool erased = s != m_sections.end() && s->second.erase(key);
        // The file may hold the key although memory does not, so the removal is noted for TakeOver
        // and Save is made to run. In other states removing an absent key writes nothing.
        if (m_state == FileState::Unread) {
            m_removed.insert(std::make_pair(section, key));
            erased = true;
        }
        if (erased)
            notice = Save();
    }
    Tell(notice);
}

bool CConfigStore::GetBool(const std::wstring& section, const std::wstring& key, bool defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    // The three number types are interchangeable for reading: a stored 2 reads as true. Text and
    // binary give the default.
    if (!value || (value->type != Type::Bool && value->type != Type::Int && value->type != Type::Int64))
        return defaultValue;
    return value->number != 0;
}

int CConfigStore::GetInt(const std::wstring& section, const std::wstring& key, int defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    // A 64-bit value that does not fit gives the default and not its low bits, so 3000000000 is
    // never returned as a negative number.
    if (!value || (value->type != Type::Bool && value->type != Type::Int && value->type != Type::Int64) ||
        value->number < INT_MIN || value->number > INT_MAX)
        return defaultValue;
    return static_cast<int>(value->number);
}

int64_t CConfigStore::GetInt64(const std::wstring& section, const std::wstring& key, int64_t defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    if (!value || (value->type != Type::Bool && value->type != Type::Int && value->type != Type::Int64))
        return defaultValue;
    return value->number;
}

std::wstring CConfigStore::GetString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    // Numbers are not converted: an entry of another type gives the default.
    return value && value->type == Type::String ? value->text : defaultValue;
}

boost::shared_ptr<CT_BYTELIST> CConfigStore::GetBinary(const std::wstring& section, const std::wstring& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    if (!value || value->type != Type::Binary)
        return boost::shared_ptr<CT_BYTELIST>();
    // A copy, so the caller can change it without touching the store or holding its lock.
    return boost::make_shared<CT_BYTELIST>(value->bytes);
}

void CConfigStore::SetBool(const std::wstring& section, const std::wstring& key, bool value)
{
    Value v;
    v.type = Type::Bool;
    v.number = value ? 1 : 0;
    Store(section, key, std::move(v));
}

void CConfigStore::SetInt(const std::wstring& section, const std::wstring& key, int value)
{
    Value v;
    v.type = Type::Int;
    v.number = value;
    Store(section, key, std::move(v));
}

void CConfigStore::SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    Value v;
    v.type = Type::String;
    v.text = value;
    Store(section, key, std::move(v));
}

void CConfigStore::SetBinary(const std::wstring& section, const std::wstring& key,
                             const boost::shared_ptr<CT_BYTELIST>& value)
{
    // Null deletes the key, whereas an empty list is stored as such.
    if (!value) {
        Remove(section, key);
        return;
    }
    Value v;
    v.type = Type::Binary;
    v.bytes = *value;
    Store(section, key, std::move(v));
}

} // namespace SETTLER_IMPL
