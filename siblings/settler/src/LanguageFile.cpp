/*
 * Reads a language file of key=value lines into tables and serves texts from them. The getters,
 * ReplacePlaceholders and TranslateText first call EnsureRead, which reads the file at most once;
 * Parse picks the encoding and splits the lines, and ParseLine sorts each into its table by the
 * form of its key. After that the tables no longer change, so lookups need no lock and can return
 * pointers into them. TranslateText builds new strings and therefore keeps them in a set of its
 * own, under a separate mutex.
 */
#include "LanguageFile.h"
#include <algorithm>
#include <cwctype>
#include "TextUtil.h"

namespace SETTLER_IMPL {

namespace {
std::wstring UnescapeText(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size()) {
            wchar_t next = text[++i];
            switch (next) {
            case L'n': out += L'\n'; break;
            case L'r': out += L'\r'; break;
            case L't': out += L'\t'; break;
            case L'\\': out += L'\\'; break;
            default: out += L'\\'; out += next; break;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Decodes UTF-8, each invalid sequence becoming U+FFFD.
std::wstring Utf8WithReplacement(const std::string& bytes)
{
    std::wstring out;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2
        // >> 4 is 14, so three. A continuation byte such as 0x82 fits none and gets 0, which marks
        // it invalid.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        std::wstring piece;
        if (length && i + length <= bytes.size() && FromUtf8(bytes.substr(i, length), piece)) {
            out += piece;
            i += length;
        } else {
            out += L'\xFFFD';
            // Moves on by one byte only, whatever length the lead byte announced, so a good
            // character after a broken sequence survives: E2 82 41 gives two U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

// True when a surrogate without its partner was replaced by U+FFFD.
bool ReplaceLoneSurrogates(std::wstring& text)
{
    bool replaced = false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Skips the second half of a valid pair, which the next round would otherwise take for
            // a lone surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            text[i] = 0xFFFD;
            replaced = true;
        }
    }
    return replaced;
}

bool AllDigits(const std::wstring& text)
{
    // Nine digits at most: 999999999 fits an int, so the std::stoi calls on accepted text cannot
    // overflow.
    if (text.empty() || text.size() > 9)
        return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

// "id.n" with both parts decimal.
bool IsIdPair(const std::wstring& text)
{
    size_t dot = text.find(L'.');
    return dot != std::wstring::npos && AllDigits(text.substr(0, dot)) && AllDigits(text.substr(dot + 1));
}

// Builds a key in the form the file uses, so 12 and 3 give "12.3". A negative number gives a key
// that IsIdPair never accepts, so it is simply not found.
std::wstring PairKey(int a, int b)
{
    return std::to_wstring(a) + L"." + std::to_wstring(b);
}
} // namespace

CLanguageFile::CLanguageFile(const std::wstring& filePath, bool readLater) : m_path(filePath), m_source(filePath)
{
    if (!readLater)
        EnsureRead();
}

boost::shared_ptr<CLanguageFile> CLanguageFile::FromText(const std::string& bytes, const std::wstring& source)
{
    // Passing true keeps the constructor from reading the empty path. m_read is set before the
    // object is handed out, so EnsureRead never tries it either.
    boost::shared_ptr<CLanguageFile> file(new CLanguageFile(std::wstring(), true));
    file->m_source = source;
    file->Parse(bytes);
    file->m_read = true;
    return file;
}

// Reading files and logging must wait until the loader lock is released: the load-time manager reads here, at
// the first text asked for.
void CLanguageFile::EnsureRead() const
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    if (m_read)
        return;
    // Set before reading, so a failed read is logged once and not tried again. Parse runs with
    // m_readMutex held, so nothing it calls may call EnsureRead.
    m_read = true;
    std::string bytes;
    DWORD error = 0;
    if (ReadWholeFile(m_path, bytes, error))
        Parse(bytes);
    else
        LogLine(L"Language file " + m_source + L" could not be read (error " + std::to_wstring(error) +
                L"); no language texts");
}

void CLanguageFile::LogProblem(size_t line, const std::wstring& reason) const
{
    LogLine(L"Language file " + m_source + L" line " + std::to_wstring(line) + L": " + reason);
}

// UTF-16 with its byte-order mark (either order), else UTF-8 (with or without one).
void CLanguageFile::Parse(const std::string& bytes) const
{
    // An empty file counts as loaded too; a read that failed never gets here.
    m_loaded = true;
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        ParseUtf16(bytes);
        return;
    }
    size_t pos = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (size_t number = 1; pos < bytes.size(); ++number) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::wstring line;
        if (!FromUtf8(bytes.substr(pos, end - pos), line)) {
            // Only this line's bad bytes are lost: each becomes U+FFFD.
            line = Utf8WithReplacement(bytes.substr(pos, end - pos));
            LogProblem(number, L"not valid UTF-8; the invalid bytes are shown as U+FFFD");
        }
        ParseLine(line, number);
        pos = end + 1;
    }
}

void CLanguageFile::ParseUtf16(const std::string& bytes) const
{
    bool bigEndian = bytes[0] == '\xFE';
    std::wstring text;
    text.reserve(bytes.size() / 2);
    // Starts behind the two-byte mark and takes whole units only; an odd last byte is left out and
    // reported at the end. The bytes 00 41 give "A" in big-endian order.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        unsigned char first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    size_t pos = 0;
    for (size_t number = 1; pos < text.size(); ++number) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        if (ReplaceLoneSurrogates(line))
            LogProblem(number, L"not valid UTF-16; the invalid units are shown as U+FFFD");
        ParseLine(line, number);
        pos = end + 1;
    }
    if (bytes.size() % 2)
        LogProblem(1 + std::count(text.begin(), text.end(), L'\n'), L"the file ends in half a character");
}

void CLanguageFile::ParseLine(std::wstring line, size_t number) const
{
    // Lines are split at \n alone, so a file with \r\n endings still has the \r here.
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();
    if (line.empty() || line[0] == L'#')
        return;
    // The first equals sign ends the key, so a value may contain more of them. Keys are not
    // trimmed: "12 =x" matches no key form and is dropped without a log line.
    size_t equals = line.find(L'=');
    if (equals == std::wstring::npos)
        return;
    std::wstring key = line.substr(0, equals);
    std::wstring value = UnescapeText(line.substr(equals + 1));
    if (AllDigits(key)) {
        int id = std::stoi(key);
        // emplace leaves an existing entry as it is and returns false, hence the separate
        // assignment that lets the later text win.
        if (!m_texts.emplace(id, value).second) {
            LogProblem(number, L"text " + key + L" is given again; this later text is used");
            m_texts[id] = value;
        }
    } else if (key == L"caption") {
        m_caption = value;
        // Tells an empty "caption=" line, which gives an empty string, from a file without one,
        // for which GetMessageCaption returns null.
        m_hasCaption = true;
    } else if (IsIdPair(key)) {
        if (!m_dialogTexts.emplace(key, value).second) {
            LogProblem(number, L"text " + key + L" is given again; this later text is used");
            m_dialogTexts[key] = value;
        }
    } else if (key.compare(0, 8, L"setting.") == 0 && IsIdPair(key.substr(8)))
        m_settings[key.substr(8)] = value;
}

// The pointer refers to the table's own string and is valid as long as this object lives. Null
// means the key is absent; a key with nothing after the equals sign gives an empty string.
const wchar_t* CLanguageFile::Lookup(const std::map<std::wstring, std::wstring>& table, const std::wstring& key) const
{
    auto found = table.find(key);
    return found == table.end() ? nullptr : found->second.c_str();
}

const wchar_t* CLanguageFile::GetDialogText(int dialogId, int index, int)
{
    EnsureRead();
    return Lookup(m_dialogTexts, PairKey(dialogId, index));
}

const wchar_t* CLanguageFile::GetDialogSetting(int dialogId, int setting)
{
    EnsureRead();
    return Lookup(m_settings, PairKey(dialogId, setting));
}

const wchar_t* CLanguageFile::GetText(int number)
{
    EnsureRead();
    auto found = m_texts.find(number);
    return found == m_texts.end() ? nullptr : found->second.c_str();
}

const wchar_t* CLanguageFile::GetMessageCaption()
{
    EnsureRead();
    return m_hasCaption ? m_caption.c_str() : nullptr;
}

// Replaces each {number} with its text, taken from the general texts when ownerId is -1 and
// otherwise from that dialog's texts. Inserted text is not scanned again, so a text that contains
// its own placeholder cannot cause a loop. Numbers without a text are collected in missing unless
// it is null.
std::wstring CLanguageFile::ReplacePlaceholders(const std::wstring& source, int ownerId, std::set<int>* missing) const
{
    EnsureRead();
    std::wstring out;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t open = source.find(L'{', pos);
        if (open == std::wstring::npos)
            break;
        size_t close = source.find(L'}', open + 1);
        if (close == std::wstring::npos)
            break;
        std::wstring inside = source.substr(open + 1, close - open - 1);
        if (!AllDigits(inside)) {
            // Copies just past the opening brace and searches on from there, so an inner
            // placeholder is still found: with text 5 being "ok", "{{5}}" becomes "{ok}".
            out.append(source, pos, open + 1 - pos);
            pos = open + 1;
            continue;
        }
        out.append(source, pos, open - pos);
        int number = std::stoi(inside);
        const std::wstring* text = nullptr;
        if (ownerId == -1) {
            auto found = m_texts.find(number);
            text = found == m_texts.end() ? nullptr : &found->second;
        } else {
            auto found = m_dialogTexts.find(PairKey(ownerId, number));
            text = found == m_dialogTexts.end() ? nullptr : &found->second;
        }
        if (text) {
            out += *text;
        } else {
            // An unknown number stays as written, braces included.
            out.append(source, open, close + 1 - open);
            if (missing)
                missing->insert(number);
        }
        pos = close + 1;
    }
    // Copies what follows the last placeholder, or the whole source if it has no complete pair of
    // braces.
    out.append(source, pos, std::wstring::npos);
    return out;
}

const wchar_t* CLanguageFile::TranslateText(int, const wchar_t* source, int)
{
    if (!source)
        return nullptr;
    EnsureRead();
    std::wstring translated = ReplacePlaceholders(source);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The set owns the string, so the pointer outlives this call, and equal translations share one
    // entry. Nothing here removes entries.
    return m_translations.insert(std::move(translated)).first->c_str();
}

} // namespace SETTLER_IMPL
