// The reports manager: the report list with its stored choices, and the writers of the reports in plain
// text, CSV and HTML. Reports are written as they go, in pieces, so a large result list never sits in memory.
#include "Seekwell.h"
#include "TextDecoding.h"
#include <algorithm>
#include <map>
#include <string>

namespace SEEKWELL {
namespace {

using namespace INTERNAL_IFC;
typedef boost::shared_ptr<IContainerItem> ItemPtr;

enum FieldKind { FIELD_NAME = 1, FIELD_FOLDER, FIELD_SIZE, FIELD_MODIFIED, FIELD_HITS };
enum ReportId { REPORT_FILES = 1, REPORT_LINES = 2, REPORT_SUMMARY = 3 };
const int kContextLines = 2;
const size_t kFlushChars = 32768;
const wchar_t kListSection[] = L"ReportList";

class CField : public IReportField {
public:
    CField(int id, const wchar_t* name, bool numeric, bool canDeactivate, int position)
        : m_id(id),
          m_name(name),
          m_numeric(numeric),
          m_canDeactivate(canDeactivate),
          m_defaultPosition(position),
          m_position(position)
    {
    }
    int GetId() override { return m_id; }
    int GetKind() override { return m_id; }
    const wchar_t* GetName() override { return m_name; }
    const wchar_t* GetCaption() override { return m_name; }
    bool IsNumeric() override { return m_numeric; }
    bool CanDeactivate() override { return m_canDeactivate; }
    int GetDefaultPosition() override { return m_defaultPosition; }
    bool IsOrdered() override { return true; }
    bool IsDefaultActive() override { return true; }
    bool IsActive() override { return m_active || !m_canDeactivate; }
    void SetActive(bool active) override { m_active = active; }
    int GetPosition() override { return m_position; }
    void SetPosition(int position) override { m_position = position; }

private:
    int m_id;
    const wchar_t* m_name;
    bool m_numeric, m_canDeactivate;
    int m_defaultPosition, m_position;
    bool m_active = true;
};

class CFormat : public IReportFormat {
public:
    CFormat(int id, int defaultOptions) : m_id(id), m_defaultOptions(defaultOptions), m_options(defaultOptions) {}
    int GetId() override { return m_id; }
    CString GetName() override { return m_id == FORMAT_TEXT ? L"Text" : m_id == FORMAT_CSV ? L"CSV" : L"HTML"; }
    CString GetCaption() override
    {
        return m_id == FORMAT_TEXT ? L"Plain text" : m_id == FORMAT_CSV ? L"Comma-separated values" : L"Web page";
    }
    bool HasOption(int bit) override { return (m_options & bit) != 0; }
    void SetOption(int bit, bool on) override { m_options = on ? (m_options | bit) : (m_options & ~bit); }
    CString GetExtension() override { return m_id == FORMAT_TEXT ? L"txt" : m_id == FORMAT_CSV ? L"csv" : L"htm"; }
    CString GetFilter() override
    {
        return m_id == FORMAT_TEXT  ? L"Text files (*.txt)|*.txt|"
               : m_id == FORMAT_CSV ? L"CSV files (*.csv)|*.csv|"
                                    : L"HTML files (*.htm;*.html)|*.htm;*.html|";
    }
    bool IsGrey() override { return false; }
    int GetOptions() const { return m_options; }
    void SetOptions(int options) { m_options = options & 7; }
    void Reset() { m_options = m_defaultOptions; }

private:
    int m_id, m_defaultOptions, m_options;
};

class CStyle : public IReportStyle {
public:
    CStyle(int id, const wchar_t* name, const wchar_t* description) : m_id(id), m_name(name), m_description(description)
    {
    }
    int GetId() override { return m_id; }
    CString GetName() override { return m_name; }
    HRESULT GetFormats(std::vector<boost::shared_ptr<IReportFormat>>* formats) override
    {
        if (!formats)
            return E_POINTER;
        formats->assign(m_formats.begin(), m_formats.end());
        return S_OK;
    }
    CString GetDescription() override { return m_description; }
    void GetFields(CReportFieldList* fields) override
    {
        if (fields)
            fields->m_fields.assign(m_fields.begin(), m_fields.end());
    }
    void SetCurrentFormat(IReportFormat* format) override
    {
        for (const auto& f : m_formats)
            if (f.get() == format)
                m_current = f.get();
    }
    IReportFormat* GetCurrentFormat() override { return m_current ? m_current : m_formats.front().get(); }

    CFormat* FindFormat(int id)
    {
        for (const auto& f : m_formats)
            if (f->GetId() == id)
                return f.get();
        return nullptr;
    }
    // The active fields by position (the order of the list where positions tie).
    std::vector<CField*> ActiveFields()
    {
        std::vector<CField*> active;
        for (const auto& f : m_fields)
            if (f->IsActive())
                active.push_back(f.get());
        std::stable_sort(active.begin(), active.end(),
                         [](CField* a, CField* b) { return a->GetPosition() < b->GetPosition(); });
        return active;
    }
    void Reset()
    {
        m_current = nullptr;
        for (const auto& f : m_formats)
            f->Reset();
        for (const auto& f : m_fields) {
            f->SetActive(true);
            f->SetPosition(f->GetDefaultPosition());
        }
    }

    std::vector<boost::shared_ptr<CFormat>> m_formats;
    std::vector<boost::shared_ptr<CField>> m_fields;

private:
    int m_id;
    const wchar_t* m_name;
    const wchar_t* m_description;
    IReportFormat* m_current = nullptr;
};

class CReport : public IReport {
public:
    CReport(int id, const wchar_t* name, const wchar_t* description, bool needsComplete, bool searchResults)
        : m_id(id),
          m_name(name),
          m_description(description),
          m_needsComplete(needsComplete),
          m_searchResults(searchResults)
    {
    }
    CString GetName() override { return m_name; }
    CString GetDescription() override { return m_description; }
    HRESULT GetStyles(std::vector<boost::shared_ptr<IReportStyle>>* styles) override
    {
        if (!styles)
            return E_POINTER;
        styles->assign(m_styles.begin(), m_styles.end());
        return S_OK;
    }
    IReportStyle* GetCurrentStyle() override { return m_current ? m_current : m_styles.front().get(); }
    HRESULT SelectStyleAndFormat(int styleId, int formatId) override
    {
        CStyle* style = FindStyle(styleId);
        CFormat* format = style ? style->FindFormat(formatId) : nullptr;
        if (!format)
            return S_FALSE;
        m_current = style;
        style->SetCurrentFormat(format);
        return S_OK;
    }
    void SetCurrentStyle(IReportStyle* style) override
    {
        for (const auto& s : m_styles)
            if (s.get() == style)
                m_current = s.get();
    }
    void SetUsesSelectedItems(bool selected) override { m_selected = selected; }
    bool UsesSelectedItems() override { return m_selected; }
    bool NeedsCompleteSearch() override { return m_needsComplete; }
    int GetId() override { return m_id; }
    bool UsesSearchResults() override { return m_searchResults; }
    bool IsGrey() override { return false; }

    CStyle* FindStyle(int id)
    {
        for (const auto& s : m_styles)
            if (s->GetId() == id)
                return s.get();
        return nullptr;
    }
    CStyle* Current() { return static_cast<CStyle*>(GetCurrentStyle()); }
    void Reset()
    {
        m_current = nullptr;
        m_selected = false;
        for (const auto& s : m_styles)
            s->Reset();
    }

    std::vector<boost::shared_ptr<CStyle>> m_styles;

private:
    int m_id;
    const wchar_t* m_name;
    const wchar_t* m_description;
    bool m_needsComplete, m_searchResults;
    CStyle* m_current = nullptr;
    bool m_selected = false;
};

boost::shared_ptr<CStyle> MakeStyle(int id, const wchar_t* name, const wchar_t* description, int options)
{
    auto style = boost::shared_ptr<CStyle>(new CStyle(id, name, description));
    for (int format = IReportFormat::FORMAT_TEXT; format <= IReportFormat::FORMAT_HTML; ++format)
        style->m_formats.push_back(boost::shared_ptr<CFormat>(new CFormat(format, options)));
    return style;
}

std::vector<boost::shared_ptr<CReport>> MakeReports()
{
    std::vector<boost::shared_ptr<CReport>> reports;
    auto files = boost::shared_ptr<CReport>(
        new CReport(REPORT_FILES, L"List of files", L"The files found, one a line.", false, false));
    auto filesStyle = MakeStyle(1, L"Files", L"Name, folder, size, modified and hits of each file.",
                                IReportFormat::OPTION_HEADINGS | IReportFormat::OPTION_TOTALS);
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_NAME, L"Name", false, false, 0)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_FOLDER, L"Folder", false, true, 1)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_SIZE, L"Size", true, true, 2)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_MODIFIED, L"Modified", false, true, 3)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_HITS, L"Hits", true, true, 4)));
    files->m_styles.push_back(filesStyle);
    reports.push_back(files);

    auto lines = boost::shared_ptr<CReport>(
        new CReport(REPORT_LINES, L"Files with matching lines", L"Each file with the lines that match.", true, false));
    lines->m_styles.push_back(MakeStyle(1, L"Matching lines", L"The matching lines of each file.",
                                        IReportFormat::OPTION_HEADINGS | IReportFormat::OPTION_TOTALS));
    lines->m_styles.push_back(
        MakeStyle(2, L"Matching lines in context", L"The matching lines of each file with the lines around them.",
                  IReportFormat::OPTION_HEADINGS | IReportFormat::OPTION_CONTEXT | IReportFormat::OPTION_TOTALS));
    reports.push_back(lines);

    auto summary = boost::shared_ptr<CReport>(
        new CReport(REPORT_SUMMARY, L"Search summary", L"What was searched for and what was found.", false, true));
    summary->m_styles.push_back(
        MakeStyle(1, L"Summary", L"The search's text, its state and its counts.", IReportFormat::OPTION_HEADINGS));
    reports.push_back(summary);
    return reports;
}

std::wstring Key(int report, int style = 0, const wchar_t* what = nullptr, int id = 0)
{
    std::wstring key = L"Report" + std::to_wstring(report);
    if (style)
        key += L".Style" + std::to_wstring(style);
    if (what)
        key += std::wstring(L".") + what + std::to_wstring(id);
    return key;
}

// ---- Text of the items ----

std::wstring Folder(const CString& fullPath, const CString& name)
{
    std::wstring path = (LPCWSTR)fullPath;
    size_t cut = path.size() >= size_t(name.GetLength()) ? path.size() - name.GetLength() : 0;
    if (cut > 0 && path[cut - 1] == L'\\' && !(cut == 3 && path[1] == L':'))
        --cut;
    return path.substr(0, cut);
}

std::wstring TimeText(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return std::wstring();
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return text;
}

std::wstring FieldText(CField* field, const ItemPtr& item)
{
    auto* attributes = dynamic_cast<IContainerItemAttributes*>(item.get());
    if (!attributes)
        return std::wstring();
    switch (field->GetKind()) {
    case FIELD_NAME:
        return (LPCWSTR)attributes->GetName();
    case FIELD_FOLDER:
        return Folder(attributes->GetFullPath(), attributes->GetName());
    case FIELD_SIZE:
        return attributes->IsFolder() ? std::wstring() : std::to_wstring(attributes->GetSize());
    case FIELD_MODIFIED: {
        FILETIME time = {};
        return SUCCEEDED(attributes->GetModifiedTime(&time)) ? TimeText(time) : std::wstring();
    }
    case FIELD_HITS: {
        int64_t hits = 0;
        auto* cache = dynamic_cast<IContainerItemCache*>(item.get());
        if (cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits))
            return std::to_wstring(hits);
        return std::wstring();
    }
    }
    return std::wstring();
}

int64_t HitCount(const ItemPtr& item)
{
    int64_t hits = 0;
    auto* cache = dynamic_cast<IContainerItemCache*>(item.get());
    if (cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits))
        return hits;
    return 0;
}

// A line of a report: its text lies in the line source, valid until its next GetLines.
struct CReportLine {
    int number;
    bool hit;
    const wchar_t* text;
    size_t length;
};

void SplitLines(const std::wstring& text, std::vector<std::wstring>* lines)
{
    size_t start = 0, length = text.size();
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != L'\n' && text[end] != L'\r')
            ++end;
        lines->push_back(text.substr(start, end - start));
        start = end < length && text[end] == L'\r' && end + 1 < length && text[end + 1] == L'\n' ? end + 2 : end + 1;
    }
}

bool ReadFileText(const CString& path, std::wstring* text)
{
    std::wstring name = (LPCWSTR)path;
    if (name.size() >= MAX_PATH && name.compare(0, 4, L"\\\\?\\") != 0)
        name = name.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + name.substr(2) : L"\\\\?\\" + name;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return DecodeFileText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *text);
}

// The matching lines of an item (with the lines around them when asked), in file order: the hit lines the
// item holds, else a search of the file's text with the item's own search.
class CLineSource {
public:
    void GetLines(const ItemPtr& item, bool context, std::vector<CReportLine>* out)
    {
        out->clear();
        auto* file = dynamic_cast<IContainerFile*>(item.get());
        auto* attributes = dynamic_cast<IContainerItemAttributes*>(item.get());
        if (!file || !attributes || attributes->IsFolder())
            return;
        m_text.clear();
        bool haveText = attributes->GetItemKind() == ITEM_KIND_FILE_SYSTEM && !file->IsBinary() &&
                        ReadFileText(attributes->GetFullPath(), &m_text);
        boost::shared_ptr<ITextLineList> hits = file->GetHitSource();
        if ((!hits || hits->GetCount() == 0) && haveText) {
            boost::shared_ptr<IContentSearcher> searcher = Searcher(file);
            hits.reset();
            if (searcher)
                searcher->SearchText(CString(m_text.c_str(), int(m_text.size())), &hits);
        }
        if (!hits)
            return;
        // The hit lines by number; of lines with one number the last one's text counts.
        const int count = hits->GetCount();
        if (m_hits.size() < size_t(count))
            m_hits.resize(size_t(count));
        size_t used = 0;
        for (int i = 0; i < count; ++i) {
            ITextLineList::LinePtr line;
            if (FAILED(hits->GetAt(&line, i)) || !line || line->GetLineNumber() < 1)
                continue;
            m_hits[used].first = line->GetLineNumber();
            line->GetText(&m_hits[used].second);
            ++used;
        }
        auto byNumber = [](const std::pair<int, CString>& a, const std::pair<int, CString>& b) {
            return a.first < b.first;
        };
        // Hit lines come in file order; only a list out of order is sorted (which takes memory).
        auto hitsEnd = m_hits.begin() + std::ptrdiff_t(used);
        if (!std::is_sorted(m_hits.begin(), hitsEnd, byNumber))
            std::stable_sort(m_hits.begin(), hitsEnd, byNumber);
        size_t distinct = 0;
        for (size_t i = 0; i < used; ++i) {
            if (distinct && m_hits[distinct - 1].first == m_hits[i].first)
                std::swap(m_hits[distinct - 1].second, m_hits[i].second);
            else if (distinct++ != i)
                std::swap(m_hits[distinct - 1], m_hits[i]);
        }
        m_lines.clear();
        if (haveText)
            SplitLines(m_text, &m_lines);
        auto fileLine = [&](int n, bool hit) {
            const std::wstring& text = m_lines[size_t(n - 1)];
            out->push_back({n, hit, text.c_str(), text.size()});
        };
        int last = 0;
        for (size_t h = 0; h < distinct; ++h) {
            int number = m_hits[h].first;
            if (context && haveText) {
                for (int n = std::max(last + 1, number - kContextLines); n < number && n <= int(m_lines.size()); ++n)
                    fileLine(n, false);
            }
            if (number <= last)
                continue;
            if (haveText && number <= int(m_lines.size()))
                fileLine(number, true);
            else
                out->push_back({number, true, m_hits[h].second.GetString(), size_t(m_hits[h].second.GetLength())});
            last = number;
            if (context && haveText) {
                // The lines after wait for the next hit: a hit among them is shown as a hit.
                int stop = std::min<int>(int(m_lines.size()), number + kContextLines);
                if (h + 1 < distinct)
                    stop = std::min(stop, m_hits[h + 1].first - 1);
                for (int n = number + 1; n <= stop; ++n)
                    fileLine(n, false);
                last = std::max(last, stop);
            }
        }
    }

private:
    boost::shared_ptr<IContentSearcher> Searcher(IContainerFile* file)
    {
        boost::shared_ptr<IResultMgr> mgr;
        if (FAILED(file->GetResultMgr(&mgr)) || !mgr)
            return nullptr;
        if (mgr != m_mgr) {
            m_mgr = mgr;
            m_searcher.reset();
            if (FAILED(mgr->CreateContentSearcher(&m_searcher)))
                m_searcher.reset();
        }
        return m_searcher;
    }

    boost::shared_ptr<IResultMgr> m_mgr;
    boost::shared_ptr<IContentSearcher> m_searcher;
    // Kept from item to item, so that their memory is reused.
    std::wstring m_text;
    std::vector<std::wstring> m_lines;
    std::vector<std::pair<int, CString>> m_hits;
};

// ---- Escaping ----

bool IsControl(wchar_t c)
{
    return (c < 0x20 && c != L'\t') || c == 0x7F || c == 0xFFFE || c == 0xFFFF;
}

// Plain text: tabs expanded to the tab size, controls replaced so that a line stays one line.
std::wstring PlainText(const std::wstring& text, int tabSize)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\t') {
            size_t spaces = tabSize > 0 ? tabSize - out.size() % tabSize : 1;
            out.append(spaces, L' ');
        } else
            out += IsControl(c) ? wchar_t(0xFFFD) : c;
    }
    return out;
}

std::wstring CsvField(const std::wstring& text)
{
    bool quote = text.find_first_of(L",\"\r\n") != std::wstring::npos;
    if (!quote)
        return text;
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'"')
            out += L'"';
        out += c;
    }
    return out + L"\"";
}

std::wstring HtmlText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size() + 16);
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&#39;";
            break;
        default:
            out += IsControl(c) ? wchar_t(0xFFFD) : c;
        }
    }
    return out;
}

std::wstring Charset(UINT codePage)
{
    switch (codePage) {
    case 65001:
        return L"utf-8";
    case 1200:
        return L"utf-16le";
    case 1201:
        return L"utf-16be";
    }
    return L"windows-" + std::to_wstring(codePage);
}

const wchar_t kHtmlStyle[] =
    L"<style>body{font-family:Segoe UI,Tahoma,sans-serif;font-size:10pt}table{border-collapse:collapse}"
    L"th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}td.n{text-align:right}"
    L"td.t{white-space:pre;font-family:Consolas,monospace}tr.c td{color:#777}h2{font-size:11pt}</style>";

// Characters that plain text (and HTML) keep as they are.
inline bool IsPlainChar(wchar_t c, bool html)
{
    if (c < 0x80)
        return c >= 0x20 && c != 0x7F && !(html && (c == L'&' || c == L'<' || c == L'>' || c == L'"' || c == L'\''));
    return c < 0xFFFE;
}

// UTF-8 as WideCharToMultiByte writes it (a lone surrogate becomes U+FFFD), without its copies.
HRESULT EncodeUtf8(const std::wstring& text, std::vector<unsigned char>* bytes)
{
    bytes->resize(text.size() * 3);
    unsigned char* out = bytes->data();
    const size_t n = text.size();
    const wchar_t* in = text.data();
    for (size_t i = 0; i < n; ++i) {
        // Runs of ASCII, four at a time.
        while (i + 4 <= n && ((in[i] | in[i + 1] | in[i + 2] | in[i + 3]) & 0xFF80) == 0) {
            out[0] = static_cast<unsigned char>(in[i]);
            out[1] = static_cast<unsigned char>(in[i + 1]);
            out[2] = static_cast<unsigned char>(in[i + 2]);
            out[3] = static_cast<unsigned char>(in[i + 3]);
            out += 4;
            i += 4;
        }
        if (i >= n)
            break;
        unsigned c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            unsigned code = 0x10000 + ((c - 0xD800) << 10) + (unsigned(text[++i]) - 0xDC00);
            *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    bytes->resize(size_t(out - bytes->data()));
    return S_OK;
}

// Collects text and hands it to the encoder and the stream in pieces.
class CReportWriter {
public:
    CReportWriter(IVNStream* stream, IOutputEncoding* encoder) : m_stream(stream), m_encoder(encoder)
    {
        m_text.reserve(kFlushChars * 2);
    }
    HRESULT Add(const std::wstring& text)
    {
        m_text += text;
        return Done();
    }
    // The pieces of one record go straight into the buffer; Done hands a full buffer on.
    HRESULT Done() { return m_text.size() >= kFlushChars ? Flush() : S_OK; }
    void Put(const wchar_t* text) { m_text.append(text); }
    void Put(const wchar_t* text, size_t length) { m_text.append(text, length); }
    void PutNumber(long long number)
    {
        wchar_t digits[24];
        int at = 24;
        bool negative = number < 0;
        unsigned long long value = negative ? 0ull - static_cast<unsigned long long>(number) : number;
        do {
            digits[--at] = wchar_t(L'0' + value % 10);
            value /= 10;
        } while (value);
        if (negative)
            digits[--at] = L'-';
        m_text.append(digits + at, size_t(24 - at));
    }
    // As PlainText, then (with html) as HtmlText, without the copies; a negative tab size keeps tabs.
    void PutPlain(const wchar_t* text, size_t length, int tabSize, bool html)
    {
        size_t column = 0;
        for (size_t i = 0; i < length; ++i) {
            // A run that needs no change goes in at once.
            size_t run = i;
            while (run < length && IsPlainChar(text[run], html))
                ++run;
            if (run > i) {
                m_text.append(text + i, run - i);
                column += run - i;
                i = run;
                if (i == length)
                    break;
            }
            wchar_t c = text[i];
            if (c == L'\t' && tabSize >= 0) {
                size_t spaces = tabSize > 0 ? tabSize - column % tabSize : 1;
                m_text.append(spaces, L' ');
                column += spaces;
                continue;
            }
            ++column;
            if (html && c < 0x80 && (c == L'&' || c == L'<' || c == L'>' || c == L'"' || c == L'\'')) {
                m_text.append(c == L'&'   ? L"&amp;"
                              : c == L'<' ? L"&lt;"
                              : c == L'>' ? L"&gt;"
                              : c == L'"' ? L"&quot;"
                                          : L"&#39;");
                continue;
            }
            m_text += IsControl(c) ? wchar_t(0xFFFD) : c;
        }
    }
    void PutCsv(const wchar_t* text, size_t length)
    {
        bool quote = false;
        for (size_t i = 0; i < length && !quote; ++i)
            quote = text[i] == L',' || text[i] == L'"' || text[i] == L'\r' || text[i] == L'\n';
        if (!quote) {
            m_text.append(text, length);
            return;
        }
        m_text += L'"';
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == L'"')
                m_text += L'"';
            m_text += text[i];
        }
        m_text += L'"';
    }
    HRESULT Flush()
    {
        if (m_text.empty())
            return S_OK;
        HRESULT hr = m_encoder->GetCodePage() == CP_UTF8
                         ? EncodeUtf8(m_text, &m_bytes)
                         : m_encoder->Encode(m_text.c_str(), int(m_text.size()), &m_bytes);
        m_text.clear();
        if (FAILED(hr))
            return hr;
        if (m_bytes.empty())
            return S_OK;
        ULONG written = 0;
        hr = m_stream->Write(m_bytes.data(), ULONG(m_bytes.size()), &written);
        if (FAILED(hr))
            return hr;
        return written == m_bytes.size() ? S_OK : STG_E_MEDIUMFULL;
    }

private:
    IVNStream* m_stream;
    IOutputEncoding* m_encoder;
    std::wstring m_text;
    std::vector<unsigned char> m_bytes;
};

#define RETURN_IF_FAILED(expr)                                                                                         \
    do {                                                                                                               \
        HRESULT hr_ = (expr);                                                                                          \
        if (FAILED(hr_))                                                                                               \
            return hr_;                                                                                                \
    } while (0)

class CGenerator {
public:
    CGenerator(CReportWriter& out, int format, int options, int tabSize, IWorkProgress* progress)
        : m_out(out),
          m_format(format),
          m_options(options),
          m_tabSize(tabSize),
          m_progress(progress)
    {
    }

    HRESULT Begin(const std::wstring& title)
    {
        if (m_format != IReportFormat::FORMAT_HTML)
            return S_OK;
        return m_out.Add(L"<!DOCTYPE html>\r\n<html><head><meta charset=\"" + m_charset + L"\"><title>" +
                         HtmlText(title) + L"</title>" + kHtmlStyle + L"</head><body>\r\n<h1>" + HtmlText(title) +
                         L"</h1>\r\n");
    }
    HRESULT End() { return m_format == IReportFormat::FORMAT_HTML ? m_out.Add(L"</body></html>\r\n") : S_OK; }

    // True when the user asked to stop; the position is shown every so often.
    bool Step(size_t index, size_t count)
    {
        if (!m_progress)
            return false;
        if (index % 64 == 0)
            m_progress->SetProgress(int64_t(index), int64_t(count), nullptr);
        return m_progress->IsCancelled();
    }

    HRESULT Files(const std::vector<ItemPtr>& items, CStyle* style)
    {
        std::vector<CField*> fields = style->ActiveFields();
        std::vector<size_t> widths(fields.size());
        if (m_format == IReportFormat::FORMAT_TEXT) {
            // Column widths take a first pass over the items; their attributes are at hand.
            for (size_t f = 0; f < fields.size(); ++f)
                widths[f] = Headings() ? wcslen(fields[f]->GetCaption()) : 0;
            for (size_t i = 0; i < items.size(); ++i) {
                if (Step(i, items.size() * 2))
                    return S_FALSE;
                for (size_t f = 0; f < fields.size(); ++f)
                    widths[f] = std::max(widths[f], PlainText(FieldText(fields[f], items[i]), m_tabSize).size());
            }
        }
        if (m_format == IReportFormat::FORMAT_HTML)
            RETURN_IF_FAILED(m_out.Add(L"<table>\r\n"));
        if (Headings()) {
            std::vector<std::wstring> row;
            for (CField* f : fields)
                row.push_back(f->GetCaption());
            RETURN_IF_FAILED(Row(row, fields, widths, true));
        }
        int64_t hits = 0;
        size_t offset = m_format == IReportFormat::FORMAT_TEXT ? items.size() : 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (Step(offset + i, offset + items.size()))
                return S_FALSE;
            std::vector<std::wstring> row;
            for (CField* f : fields)
                row.push_back(FieldText(f, items[i]));
            hits += HitCount(items[i]);
            RETURN_IF_FAILED(Row(row, fields, widths, false));
        }
        if (m_format == IReportFormat::FORMAT_HTML)
            RETURN_IF_FAILED(m_out.Add(L"</table>\r\n"));
        return Totals(items.size(), hits);
    }

    HRESULT Lines(const std::vector<ItemPtr>& items)
    {
        bool context = (m_options & IReportFormat::OPTION_CONTEXT) != 0;
        if (m_format == IReportFormat::FORMAT_CSV && Headings())
            RETURN_IF_FAILED(m_out.Add(L"File,Line,Kind,Text\r\n"));
        CLineSource source;
        std::vector<CReportLine> lines;
        int64_t hits = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (Step(i, items.size()))
                return S_FALSE;
            auto* attributes = dynamic_cast<IContainerItemAttributes*>(items[i].get());
            if (!attributes)
                continue;
            const CString fullPath = attributes->GetFullPath();
            const wchar_t* path = fullPath.GetString();
            const size_t pathLength = size_t(fullPath.GetLength());
            hits += HitCount(items[i]);
            source.GetLines(items[i], context, &lines);
            if (m_format == IReportFormat::FORMAT_TEXT) {
                if (i)
                    m_out.Put(L"\r\n");
                m_out.PutPlain(path, pathLength, m_tabSize, false);
                m_out.Put(L"\r\n");
                for (const auto& line : lines) {
                    m_out.Put(L"  ");
                    m_out.PutNumber(line.number);
                    m_out.Put(line.hit ? L": " : L"- ");
                    m_out.PutPlain(line.text, line.length, m_tabSize, false);
                    m_out.Put(L"\r\n");
                }
            } else if (m_format == IReportFormat::FORMAT_CSV) {
                if (lines.empty()) {
                    m_out.PutCsv(path, pathLength);
                    m_out.Put(L",,,\r\n");
                }
                for (const auto& line : lines) {
                    m_out.PutCsv(path, pathLength);
                    m_out.Put(L",");
                    m_out.PutNumber(line.number);
                    m_out.Put(line.hit ? L",match," : L",context,");
                    m_out.PutCsv(line.text, line.length);
                    m_out.Put(L"\r\n");
                }
            } else {
                m_out.Put(L"<h2>");
                m_out.PutPlain(path, pathLength, -1, true);
                m_out.Put(L"</h2>\r\n");
                if (!lines.empty()) {
                    m_out.Put(L"<table>\r\n");
                    for (const auto& line : lines) {
                        m_out.Put(line.hit ? L"<tr><td class=\"n\">" : L"<tr class=\"c\"><td class=\"n\">");
                        m_out.PutNumber(line.number);
                        m_out.Put(L"</td><td class=\"t\">");
                        m_out.PutPlain(line.text, line.length, m_tabSize, true);
                        m_out.Put(L"</td></tr>\r\n");
                    }
                    m_out.Put(L"</table>\r\n");
                }
            }
            RETURN_IF_FAILED(m_out.Done());
        }
        return Totals(items.size(), hits);
    }

    HRESULT Summary(const boost::shared_ptr<ISessionSearch>& search, size_t itemCount)
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        std::vector<CString> errors;
        if (!search) {
            rows.push_back({L"Search", L"No search has been run."});
        } else {
            CString text;
            search->GetSearchText(&text);
            rows.push_back({L"Search text", (LPCWSTR)text});
            ISearchState* state = search->GetState();
            std::wstring status = L"Complete";
            if (state && state->IsRunning())
                status = L"Running";
            else if (state && state->IsCancelled())
                status = L"Cancelled";
            else if (state && FAILED(state->GetResult()))
                status = L"Failed";
            else if (state && !state->IsComplete())
                status = L"Incomplete";
            rows.push_back({L"State", status});
            boost::shared_ptr<ISearchResults> results;
            search->GetResults(&results);
            rows.push_back({L"Results", std::to_wstring(itemCount)});
            if (results) {
                rows.push_back({L"Files", std::to_wstring(results->GetFileCount())});
                rows.push_back({L"Folders", std::to_wstring(results->GetFolderCount())});
                rows.push_back({L"Hits", std::to_wstring(results->GetHitCount())});
                results->GetErrors(&errors);
            }
            if (state)
                rows.push_back({L"Elapsed (ms)", std::to_wstring(state->GetElapsedMs())});
        }
        for (const CString& error : errors)
            rows.push_back({L"Not searched", (LPCWSTR)error});
        if (m_format == IReportFormat::FORMAT_HTML)
            RETURN_IF_FAILED(m_out.Add(L"<table>\r\n"));
        if (m_format == IReportFormat::FORMAT_CSV && Headings())
            RETURN_IF_FAILED(m_out.Add(L"Item,Value\r\n"));
        size_t width = 0;
        for (const auto& row : rows)
            width = std::max(width, row.first.size());
        for (const auto& row : rows) {
            if (m_format == IReportFormat::FORMAT_TEXT)
                RETURN_IF_FAILED(m_out.Add(row.first + L":" + std::wstring(width + 2 - row.first.size(), L' ') +
                                           PlainText(row.second, m_tabSize) + L"\r\n"));
            else if (m_format == IReportFormat::FORMAT_CSV)
                RETURN_IF_FAILED(m_out.Add(CsvField(row.first) + L"," + CsvField(row.second) + L"\r\n"));
            else
                RETURN_IF_FAILED(m_out.Add(L"<tr><th>" + HtmlText(row.first) + L"</th><td>" + HtmlText(row.second) +
                                           L"</td></tr>\r\n"));
        }
        if (m_format == IReportFormat::FORMAT_HTML)
            RETURN_IF_FAILED(m_out.Add(L"</table>\r\n"));
        return S_OK;
    }

    std::wstring m_charset = L"utf-8";

private:
    bool Headings() const { return (m_options & IReportFormat::OPTION_HEADINGS) != 0; }

    HRESULT Row(const std::vector<std::wstring>& cells, const std::vector<CField*>& fields,
                const std::vector<size_t>& widths, bool heading)
    {
        std::wstring line;
        for (size_t f = 0; f < cells.size(); ++f) {
            if (m_format == IReportFormat::FORMAT_TEXT) {
                std::wstring cell = PlainText(cells[f], m_tabSize);
                std::wstring pad(widths[f] > cell.size() ? widths[f] - cell.size() : 0, L' ');
                bool right = fields[f]->IsNumeric() && !heading;
                if (f)
                    line += L"  ";
                line += right ? pad + cell : (f + 1 < cells.size() ? cell + pad : cell);
            } else if (m_format == IReportFormat::FORMAT_CSV) {
                line += (f ? L"," : L"") + CsvField(cells[f]);
            } else {
                line += heading ? L"<th>" : (fields[f]->IsNumeric() ? L"<td class=\"n\">" : L"<td>");
                line += HtmlText(cells[f]) + (heading ? L"</th>" : L"</td>");
            }
        }
        if (m_format == IReportFormat::FORMAT_HTML)
            line = L"<tr>" + line + L"</tr>";
        return m_out.Add(line + L"\r\n");
    }

    HRESULT Totals(size_t count, int64_t hits)
    {
        if (!(m_options & IReportFormat::OPTION_TOTALS) || m_format == IReportFormat::FORMAT_CSV)
            return S_OK;
        std::wstring text = std::to_wstring(count) + (count == 1 ? L" file, " : L" files, ") + std::to_wstring(hits) +
                            (hits == 1 ? L" hit" : L" hits");
        if (m_format == IReportFormat::FORMAT_TEXT)
            return m_out.Add(L"\r\n" + text + L"\r\n");
        return m_out.Add(L"<p>" + text + L"</p>\r\n");
    }

    CReportWriter& m_out;
    int m_format, m_options, m_tabSize;
    IWorkProgress* m_progress;
};

class CReportsMgr : public IReportsMgr {
public:
    HRESULT GetReportList(const boost::shared_ptr<IConfigDataMgr>& config,
                          std::vector<boost::shared_ptr<IReport>>* reports) override
    {
        if (!reports)
            return E_POINTER;
        reports->clear();
        for (const auto& report : MakeReports()) {
            if (config)
                Load(config, report.get());
            reports->push_back(report);
        }
        return S_OK;
    }

    HRESULT SaveReportList(const boost::shared_ptr<IConfigDataMgr>& config,
                           std::vector<boost::shared_ptr<IReport>>* reports) override
    {
        if (!config || !reports)
            return E_POINTER;
        for (const auto& r : *reports) {
            auto* report = dynamic_cast<CReport*>(r.get());
            if (!report)
                continue;
            int id = report->GetId();
            config->SetInt(kListSection, Key(id, 0, L"Style"), report->GetCurrentStyle()->GetId());
            config->SetBool(kListSection, Key(id, 0, L"Selected"), report->UsesSelectedItems());
            for (const auto& style : report->m_styles) {
                int s = style->GetId();
                config->SetInt(kListSection, Key(id, s, L"Format"), style->GetCurrentFormat()->GetId());
                for (const auto& format : style->m_formats)
                    config->SetInt(kListSection, Key(id, s, L"Options", format->GetId()), format->GetOptions());
                for (const auto& field : style->m_fields) {
                    config->SetBool(kListSection, Key(id, s, L"FieldActive", field->GetId()), field->IsActive());
                    config->SetInt(kListSection, Key(id, s, L"FieldPosition", field->GetId()), field->GetPosition());
                }
            }
        }
        return S_OK;
    }

    HRESULT Generate(const boost::shared_ptr<ISessionSearch>& search, const std::vector<ItemPtr>& items,
                     IFileListRowSource*, IReport* report, int tabSize, IVNStream* stream, IOutputEncoding* encoder,
                     bool, IWorkProgress* progress) override
    {
        auto* ours = dynamic_cast<CReport*>(report);
        if (!ours || !stream || !encoder)
            return E_INVALIDARG;
        CStyle* style = ours->Current();
        IReportFormat* format = style->GetCurrentFormat();
        CReportWriter out(stream, encoder);
        CGenerator generator(out, format->GetId(), static_cast<CFormat*>(format)->GetOptions(),
                             tabSize > 0 ? tabSize : 4, progress);
        generator.m_charset = Charset(encoder->GetCodePage());
        HRESULT hr = generator.Begin((LPCWSTR)report->GetName());
        if (hr == S_OK) {
            switch (report->GetId()) {
            case REPORT_FILES:
                hr = generator.Files(items, style);
                break;
            case REPORT_LINES:
                hr = generator.Lines(items);
                break;
            default:
                hr = generator.Summary(search, items.size());
                break;
            }
        }
        if (hr == S_OK)
            hr = generator.End();
        if (hr == S_OK)
            hr = out.Flush();
        if (hr == S_OK && progress)
            progress->SetProgress(int64_t(items.size()), int64_t(items.size()), nullptr);
        return hr;
    }

    HRESULT FindReport(std::vector<boost::shared_ptr<IReport>>* reports, int id,
                       boost::shared_ptr<IReport>* report) override
    {
        if (!reports || !report)
            return E_POINTER;
        for (const auto& r : *reports)
            if (r && r->GetId() == id) {
                *report = r;
                return S_OK;
            }
        report->reset();
        return S_FALSE;
    }

    HRESULT ResetReport(IReport* report) override
    {
        auto* ours = dynamic_cast<CReport*>(report);
        if (!ours)
            return E_INVALIDARG;
        ours->Reset();
        return S_OK;
    }

    HRESULT ConvertToHtml(IStream* report, IVNStream* target, IOutputEncoding* encoder,
                          IWorkProgress* progress) override
    {
        if (!report || !target || !encoder)
            return E_INVALIDARG;
        std::string bytes;
        char buffer[65536];
        for (;;) {
            if (progress && progress->IsCancelled())
                return S_FALSE;
            ULONG got = 0;
            HRESULT hr = report->Read(buffer, sizeof buffer, &got);
            if (FAILED(hr))
                return hr;
            bytes.append(buffer, got);
            if (got == 0 || hr == S_FALSE)
                break;
        }
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        TextLayout layout;
        if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE)
            layout = {TextEncoding::Utf16LE, 2};
        else if (bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF)
            layout = {TextEncoding::Utf16BE, 2};
        else if (bytes.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
            layout = {TextEncoding::Utf8Bom, 3};
        std::wstring text = DecodeText(data, bytes.size(), layout);
        bytes.clear();
        std::vector<std::wstring> lines;
        SplitLines(text, &lines);
        text.clear();
        CReportWriter out(target, encoder);
        RETURN_IF_FAILED(out.Add(L"<!DOCTYPE html>\r\n<html><head><meta charset=\"" + Charset(encoder->GetCodePage()) +
                                 L"\"><style>pre{font-family:Consolas,monospace;font-size:9pt}</style></head>"
                                 L"<body><pre>"));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (progress && i % 256 == 0) {
                if (progress->IsCancelled())
                    return S_FALSE;
                progress->SetProgress(int64_t(i), int64_t(lines.size()), nullptr);
            }
            RETURN_IF_FAILED(out.Add(HtmlText(lines[i]) + L"\r\n"));
        }
        RETURN_IF_FAILED(out.Add(L"</pre></body></html>\r\n"));
        return out.Flush();
    }

private:
    static void Load(const boost::shared_ptr<IConfigDataMgr>& config, CReport* report)
    {
        int id = report->GetId();
        report->SetCurrentStyle(
            report->FindStyle(config->GetInt(kListSection, Key(id, 0, L"Style"), report->GetCurrentStyle()->GetId())));
        report->SetUsesSelectedItems(config->GetBool(kListSection, Key(id, 0, L"Selected"), false));
        for (const auto& style : report->m_styles) {
            int s = style->GetId();
            style->SetCurrentFormat(style->FindFormat(
                config->GetInt(kListSection, Key(id, s, L"Format"), style->GetCurrentFormat()->GetId())));
            for (const auto& format : style->m_formats)
                format->SetOptions(
                    config->GetInt(kListSection, Key(id, s, L"Options", format->GetId()), format->GetOptions()));
            for (const auto& field : style->m_fields) {
                field->SetActive(config->GetBool(kListSection, Key(id, s, L"FieldActive", field->GetId()), true));
                field->SetPosition(
                    config->GetInt(kListSection, Key(id, s, L"FieldPosition", field->GetId()), field->GetPosition()));
            }
        }
    }
};

} // namespace

HRESULT CreateReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&,
                         boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* reportsMgr)
{
    if (!reportsMgr)
        return E_POINTER;
    reportsMgr->reset(new CReportsMgr());
    return S_OK;
}

} // namespace SEEKWELL
