#include "ConfigStore.h"
#include <boost/make_shared.hpp>
#include <climits>
#include "TextUtil.h"

namespace SETTLER_IMPL {

namespace {
const char kHeader[] = "VantrelConfig 1";

// Characters that would break a line's structure become \xxxx (four hexadecimal digits).
std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c < 0x20 || c == L'\\' || c == L'=' || c == L'[' || c == L']' || c == 0x7F) {
            wchar_t buffer[8];
            swprintf(buffer, 8, L"\\%04x", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

bool Unescape(const std::wstring& text, std::wstring& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\') {
            out += text[i];
            continue;
        }
        if (i + 4 >= text.size())
            return false;
        unsigned value = 0;
        for (size_t j = 1; j <= 4; ++j) {
            wchar_t c = text[i + j];
            value <<= 4;
            if (c >= L'0' && c <= L'9')
                value |= c - L'0';
            else if (c >= L'a' && c <= L'f')
                value |= c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                value |= c - L'A' + 10;
            else
                return false;
        }
        out += static_cast<wchar_t>(value);
        i += 4;
    }
    return true;
}

bool ParseNumber(const std::wstring& text, int64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    long long parsed = wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    value = parsed;
    return true;
}
} // namespace

CConfigStore::CConfigStore(const std::wstring& filePath) : m_path(filePath) {}

std::string CConfigStore::Serialize(const std::map<std::wstring, std::map<std::wstring, Value>>& sections)
{
    std::wstring text;
    size_t count = 0;
    for (const auto& section : sections) {
        if (section.second.empty())
            continue;
        text += L"[" + Escape(section.first) + L"]\n";
        for (const auto& entry : section.second) {
            const Value& value = entry.second;
            text += Escape(entry.first) + L"=";
            switch (value.type) {
            case Type::Bool: text += value.number ? L"b:1" : L"b:0"; break;
            case Type::Int: text += L"i:" + std::to_wstring(value.number); break;
            case Type::Int64: text += L"l:" + std::to_wstring(value.number); break;
            case Type::String: text += L"s:" + Escape(value.text); break;
            case Type::Binary:
                text += L"x:";
                for (unsigned char byte : value.bytes)
                    text += FormatHex(byte, 2);
                break;
            }
            text += L"\n";
            ++count;
        }
    }
    // The closing count tells a whole file from one cut short.
    text += L"end " + std::to_wstring(count) + L"\n";
    return std::string(kHeader) + "\n" + ToUtf8(text);
}

bool CConfigStore::Parse(const std::string& bytes, std::map<std::wstring, std::map<std::wstring, Value>>& sections,
                         std::wstring& reason)
{
    sections.clear();
    std::wstring text;
    if (!FromUtf8(bytes, text)) {
        reason = L"not UTF-8";
        return false;
    }
    size_t pos = 0;
    auto nextLine = [&](std::wstring& line) {
        if (pos >= text.size())
            return false;
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos) {
            line = text.substr(pos);
            pos = text.size();
        } else {
            line = text.substr(pos, end - pos);
            pos = end + 1;
        }
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        return true;
    };
    std::wstring line;
    if (!nextLine(line) || line != L"VantrelConfig 1") {
        reason = L"no header";
        return false;
    }
    std::wstring section;
    bool inSection = false;
    size_t count = 0;
    while (nextLine(line)) {
        if (line.compare(0, 4, L"end ") == 0 && line.find(L'=') == std::wstring::npos) {
            int64_t expected = -1;
            if (!ParseNumber(line.substr(4), expected) || expected != static_cast<int64_t>(count)) {
                reason = L"wrong entry count";
                return false;
            }
            if (pos < text.size()) {
                reason = L"text after the end";
                return false;
            }
            return true;
        }
        if (!line.empty() && line[0] == L'[') {
            if (line.size() < 2 || line.back() != L']' || !Unescape(line.substr(1, line.size() - 2), section)) {
                reason = L"bad section line";
                return false;
            }
            inSection = true;
            continue;
        }
        size_t equals = line.find(L'=');
        std::wstring key;
        if (!inSection || equals == std::wstring::npos || line.size() < equals + 3 || line[equals + 2] != L':' ||
            !Unescape(line.substr(0, equals), key)) {
            reason = L"bad value line";
            return false;
        }
        std::wstring payload = line.substr(equals + 3);
        Value value;
        bool ok = true;
        switch (line[equals + 1]) {
        case L'b':
            value.type = Type::Bool;
            ok = payload == L"0" || payload == L"1";
            value.number = payload == L"1";
            break;
        case L'i':
            value.type = Type::Int;
            ok = ParseNumber(payload, value.number) && value.number >= INT_MIN && value.number <= INT_MAX;
            break;
        case L'l':
            value.type = Type::Int64;
            ok = ParseNumber(payload, value.number);
            break;
        case L's':
            value.type = Type::String;
            ok = Unescape(payload, value.text);
            break;
        case L'x':
            value.type = Type::Binary;
            ok = payload.size() % 2 == 0;
            for (size_t i = 0; ok && i < payload.size(); i += 2) {
                wchar_t* end = nullptr;
                std::wstring pair = payload.substr(i, 2);
                unsigned long byte = wcstoul(pair.c_str(), &end, 16);
                ok = end == pair.c_str() + 2 && iswxdigit(pair[0]);
                value.bytes.push_back(static_cast<unsigned char>(byte));
            }
            break;
        default:
            ok = false;
        }
        if (!ok) {
            reason = L"bad value of " + key;
            return false;
        }
        sections[section][key] = std::move(value);
        ++count;
    }
    reason = L"cut short";
    return false;
}

void CConfigStore::Load()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sections.clear();
    if (m_path.empty())
        return;
    std::string bytes;
    DWORD error = 0;
    if (!ReadWholeFile(m_path, bytes, error)) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return;
        LogLine(L"Configuration file " + m_path + L" could not be read (error " + std::to_wstring(error) +
                L"); defaults used");
        return;
    }
    std::wstring reason;
    if (Parse(bytes, m_sections, reason))
        return;
    m_sections.clear();
    std::wstring aside = m_path + L".bad";
    BOOL moved = MoveFileExW(m_path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING);
    LogLine(L"Configuration file " + m_path + L" is damaged (" + reason + L"); " +
            (moved ? L"moved to " + aside : L"could not be moved aside") + L"; defaults used");
}

const CConfigStore::Value* CConfigStore::Find(const std::wstring& section, const std::wstring& key) const
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

void CConfigStore::Store(const std::wstring& section, const std::wstring& key, Value value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sections[section][key] = std::move(value);
    Save();
}

void CConfigStore::Save()
{
    if (m_path.empty())
        return;
    DWORD error = 0;
    if (WriteFileAtomically(m_path, Serialize(m_sections), error)) {
        m_lastWriteError = 0;
        return;
    }
    // Values stay in memory and go out with the next successful write.
    if (m_lastWriteError != error)
        LogLine(L"Configuration file " + m_path + L" could not be written (error " + std::to_wstring(error) + L")");
    m_lastWriteError = error ? error : ERROR_WRITE_FAULT;
}

bool CConfigStore::GetBool(const std::wstring& section, const std::wstring& key, bool defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    if (!value || (value->type != Type::Bool && value->type != Type::Int && value->type != Type::Int64))
        return defaultValue;
    return value->number != 0;
}

int CConfigStore::GetInt(const std::wstring& section, const std::wstring& key, int defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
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
    return value && value->type == Type::String ? value->text : defaultValue;
}

boost::shared_ptr<CT_BYTELIST> CConfigStore::GetBinary(const std::wstring& section, const std::wstring& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Value* value = Find(section, key);
    if (!value || value->type != Type::Binary)
        return boost::shared_ptr<CT_BYTELIST>();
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
    if (!value) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto s = m_sections.find(section);
        if (s != m_sections.end() && s->second.erase(key))
            Save();
        return;
    }
    Value v;
    v.type = Type::Binary;
    v.bytes = *value;
    Store(section, key, std::move(v));
}

} // namespace SETTLER_IMPL
