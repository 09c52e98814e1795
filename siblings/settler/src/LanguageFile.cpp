#include "LanguageFile.h"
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

bool AllDigits(const std::wstring& text)
{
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

std::wstring PairKey(int a, int b)
{
    return std::to_wstring(a) + L"." + std::to_wstring(b);
}
} // namespace

CLanguageFile::CLanguageFile(const std::wstring& filePath)
{
    std::string bytes;
    DWORD error = 0;
    if (ReadWholeFile(filePath, bytes, error))
        Parse(bytes);
}

boost::shared_ptr<CLanguageFile> CLanguageFile::FromText(const std::string& utf8)
{
    boost::shared_ptr<CLanguageFile> file(new CLanguageFile());
    file->Parse(utf8);
    return file;
}

void CLanguageFile::Parse(const std::string& utf8)
{
    std::string bytes = utf8;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    std::wstring text;
    if (!FromUtf8(bytes, text))
        return;
    m_loaded = true;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        std::wstring line = text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
        pos = end == std::wstring::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty() || line[0] == L'#')
            continue;
        size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring key = line.substr(0, equals);
        std::wstring value = UnescapeText(line.substr(equals + 1));
        if (AllDigits(key))
            m_texts[std::stoi(key)] = value;
        else if (key == L"caption") {
            m_caption = value;
            m_hasCaption = true;
        } else if (IsIdPair(key))
            m_dialogTexts[key] = value;
        else if (key.compare(0, 8, L"setting.") == 0 && IsIdPair(key.substr(8)))
            m_settings[key.substr(8)] = value;
    }
}

const wchar_t* CLanguageFile::Lookup(const std::map<std::wstring, std::wstring>& table, const std::wstring& key) const
{
    auto found = table.find(key);
    return found == table.end() ? nullptr : found->second.c_str();
}

const wchar_t* CLanguageFile::GetDialogText(int dialogId, int index, int)
{
    return Lookup(m_dialogTexts, PairKey(dialogId, index));
}

const wchar_t* CLanguageFile::GetDialogSetting(int dialogId, int setting)
{
    return Lookup(m_settings, PairKey(dialogId, setting));
}

const wchar_t* CLanguageFile::GetText(int number)
{
    auto found = m_texts.find(number);
    return found == m_texts.end() ? nullptr : found->second.c_str();
}

const wchar_t* CLanguageFile::GetMessageCaption()
{
    return m_hasCaption ? m_caption.c_str() : nullptr;
}

std::wstring CLanguageFile::ReplacePlaceholders(const std::wstring& source, int ownerId, std::set<int>* missing) const
{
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
            out.append(source, open, close + 1 - open);
            if (missing)
                missing->insert(number);
        }
        pos = close + 1;
    }
    out.append(source, pos, std::wstring::npos);
    return out;
}

const wchar_t* CLanguageFile::TranslateText(int, const wchar_t* source, int)
{
    if (!source)
        return nullptr;
    std::wstring translated = ReplacePlaceholders(source);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_translations.insert(std::move(translated)).first->c_str();
}

} // namespace SETTLER_IMPL
