// The reports manager: the report list with its stored choices, and the writers of the reports in plain
// text, CSV and HTML. Reports are written as they go, in pieces, so a large result list never sits in memory.
#include "ReportsMgr.h"
#include "ResultItem.h"
#include "TextDecoding.h"
#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <emmintrin.h>

namespace SEEKWELL {
namespace {

using namespace INTERNAL_IFC;
typedef boost::shared_ptr<IContainerItem> ItemPtr;

// These numbers serve as both id and kind of a field, and the id goes into the names under which
// choices are stored. Renumbering them would attach stored choices to other fields.
enum FieldKind { FIELD_NAME = 1, FIELD_FOLDER, FIELD_SIZE, FIELD_MODIFIED, FIELD_HITS };
// Used to pick the writer in Generate and as part of the stored names, so these values must keep
// their meaning as well.
enum ReportId { REPORT_FILES = 1, REPORT_LINES = 2, REPORT_SUMMARY = 3 };
// Context lines shown on each side of a hit, where the file has them and no other hit takes their
// place.
const int kContextLines = 2;
// The fill at which a writer hands its piece on: bytes when the report is UTF-8, UTF-16 units
// before encoding otherwise.
const size_t kFlushChars = 32768;
const wchar_t kListSection[] = L"ReportList";

// One column of a report with the user's choice of whether and where it shows. The name is kept as
// a pointer, so it has to outlive the field; the callers pass literals.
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
    // A field that cannot be switched off counts as active whatever SetActive was given or the
    // configuration held.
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

// One output format of a style with its own set of option bits. An id other than text or CSV is
// treated as HTML throughout.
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
    // Only the three lowest bits are taken from a stored number: 9 becomes 1.
    void SetOptions(int options) { m_options = options & 7; }
    void Reset() { m_options = m_defaultOptions; }

private:
    int m_id, m_defaultOptions, m_options;
};

// A style owns its formats and fields, while m_current is a plain pointer into m_formats. An
// element must therefore not be taken out of that list while it may be current.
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
    // Only a format of this style can become current. A null or foreign pointer changes nothing,
    // which Load relies on when a stored id is unknown.
    void SetCurrentFormat(IReportFormat* format) override
    {
        for (const auto& f : m_formats)
            if (f.get() == format)
                m_current = f.get();
    }
    // Falls back to the first format, so m_formats must not be empty; MakeStyle fills it.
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
        // Null rather than a stored first format: GetCurrentFormat then resolves to the first one
        // by itself.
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

// A report with its styles and the user's current choice among them. As in CStyle, the current one
// is a plain pointer into the owned list, and null means the first.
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
        // Both ids are looked up before anything changes, so an unknown style or format leaves the
        // earlier choice whole and gives S_FALSE.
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
    // The cast holds because GetCurrentStyle returns an element of m_styles, and those are CStyle
    // objects.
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
    // Counts through the format ids from text to HTML, so these must stay consecutive. Each format
    // gets its own copy of the options, and changing one leaves the others alone.
    for (int format = IReportFormat::FORMAT_TEXT; format <= IReportFormat::FORMAT_HTML; ++format)
        style->m_formats.push_back(boost::shared_ptr<CFormat>(new CFormat(format, options)));
    return style;
}

// Every call makes new objects, so choices loaded into or made on one list do not show up in
// another.
std::vector<boost::shared_ptr<CReport>> MakeReports()
{
    std::vector<boost::shared_ptr<CReport>> reports;
    auto files = boost::shared_ptr<CReport>(
        new CReport(REPORT_FILES, L"List of files", L"The files found, one a line.", false, false));
    auto filesStyle = MakeStyle(1, L"Files", L"Name, folder, size, modified and hits of each file.",
                                IReportFormat::OPTION_HEADINGS | IReportFormat::OPTION_TOTALS);
    // The name is the one column that cannot be switched off, so a list of files has at least one
    // column.
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_NAME, L"Name", false, false, 0)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_FOLDER, L"Folder", false, true, 1)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_SIZE, L"Size", true, true, 2)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_MODIFIED, L"Modified", false, true, 3)));
    filesStyle->m_fields.push_back(boost::shared_ptr<CField>(new CField(FIELD_HITS, L"Hits", true, true, 4)));
    files->m_styles.push_back(filesStyle);
    reports.push_back(files);

    auto lines = boost::shared_ptr<CReport>(
        new CReport(REPORT_LINES, L"Files with matching lines", L"Each file with the lines that match.", true, false));
    // Both styles are written by the same code; only the context option in the second one's
    // formats sets them apart.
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
    // Builds the name of a stored value. Report 2, style 1, "Options" and id 3 give
    // Report2.Style1.Options3. Style 0 stands for the report itself and is left out, so a report's
    // current style is under Report2.Style0, which no style's own name matches as style ids begin
    // at 1.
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
    // Cuts the name off the end by its length alone, and then the backslash before it. For
    // C:\docs\a.txt the cut falls from 8 to 7 and gives C:\docs. For C:\a.txt it stays at 3, since
    // C: without its backslash would not mean the root. A name longer than the path gives an empty
    // folder.
    size_t cut = path.size() >= size_t(name.GetLength()) ? path.size() - name.GetLength() : 0;
    if (cut > 0 && path[cut - 1] == L'\\' && !(cut == 3 && path[1] == L':'))
        --cut;
    return path.substr(0, cut);
}

std::wstring TimeText(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME st;
    // A time that cannot be converted leaves the cell empty instead of failing the report.
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return std::wstring();
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return text;
}

std::wstring FieldText(CField* field, const ItemPtr& item)
{
    // Items are reached through their interfaces; one without attributes gives an empty cell in
    // every column.
    auto* attributes = dynamic_cast<IContainerItemAttributes*>(item.get());
    if (!attributes)
        return std::wstring();
    switch (field->GetKind()) {
    case FIELD_NAME:
        return (LPCWSTR)attributes->GetName();
    case FIELD_FOLDER:
        return Folder(attributes->GetFullPath(), attributes->GetName());
    case FIELD_SIZE:
        // A folder's size is left blank, so it cannot be mistaken for an empty file of size 0.
        return attributes->IsFolder() ? std::wstring() : std::to_wstring(attributes->GetSize());
    case FIELD_MODIFIED: {
        FILETIME time = {};
        return SUCCEEDED(attributes->GetModifiedTime(&time)) ? TimeText(time) : std::wstring();
    }
    case FIELD_HITS: {
        int64_t hits = 0;
        auto* cache = dynamic_cast<IContainerItemCache*>(item.get());
        // An item that holds no hit count gets a blank cell here, while HitCount takes the same
        // case as 0 so that it can be added up.
        if (cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits))
            return std::to_wstring(hits);
        return std::wstring();
    }
    }
    return std::wstring();
}

int64_t HitCount(IContainerItemCache* cache)
{
    int64_t hits = 0;
    if (cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits))
        return hits;
    return 0;
}

// A line of a report: its text lies in the line source, valid until its next GetLines.
struct CReportLine {
    // Counted from 1, so line n of a file is element n - 1 of its split lines.
    int number;
    bool hit;
    const wchar_t* text;
    size_t length;
};

void SplitLines(const std::wstring& text, std::vector<std::wstring>* lines)
{
    // Appends to the list without clearing it. CR, LF and the pair CRLF each end one line, blank
    // lines are kept, and a break at the very end adds no further line: "a", CRLF, CRLF, "b" gives
    // three lines, "a" with LF gives one.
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
    // Windows limits ordinary paths to MAX_PATH characters; the prefix lifts that. A network path
    // trades its two leading backslashes for the UNC form of the prefix, and a path that has a
    // prefix already is left as it is.
    if (name.size() >= MAX_PATH && name.compare(0, 4, L"\\\\?\\") != 0)
        name = name.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + name.substr(2) : L"\\\\?\\" + name;
    // Full sharing lets the file be read while another program has it open for writing or wants to
    // delete it.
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

// A face of an object as dynamic_cast finds it. Here dynamic_cast walks the type's bases comparing their names,
// which costs more than writing a report line; the objects of one most-derived type hold the face at one place
// from their start, so each cache learns that place once per type (and place of the From part).
template <class From, class To> class CFaceOf {
public:
    To* operator()(From* object)
    {
        if (!object)
            return nullptr;
        // The dynamic type and the start of the complete object are found from the object itself,
        // so both work whichever base From is.
        const std::type_info* type = &typeid(*object);
        char* top = static_cast<char*>(dynamic_cast<void*>(object));
        const std::ptrdiff_t from = reinterpret_cast<char*>(object) - top;
        // The type alone is not enough: one type may hold From more than once, at different
        // places, and the way to To differs from each. On the first call m_type is null, so the
        // face is looked up in full.
        if (type != m_type || from != m_from) {
            To* face = dynamic_cast<To*>(object);
            m_type = type;
            m_from = from;
            // A failed cast is remembered as well; later objects of that type get null without
            // another walk.
            m_found = face != nullptr;
            m_to = face ? reinterpret_cast<char*>(face) - top : 0;
            return face;
        }
        return m_found ? reinterpret_cast<To*>(top + m_to) : nullptr;
    }

private:
    const std::type_info* m_type = nullptr;
    std::ptrdiff_t m_from = 0, m_to = 0;
    bool m_found = false;
};

// The matching lines of an item (with the lines around them when asked), in file order: the hit lines the
// item holds, else a search of the file's text with the item's own search. A list that lends its lines'
// texts is read in place, under its lock, while the item is written.
class CLineSource : private ITextLineViewReader {
public:
    // Calls write(lines) once; the lines' texts are valid during that call only.
    template <class Write>
    void Read(IContainerFile* file, IContainerItemAttributes* attributes, bool context, Write& write)
    {
        // The callback's type is hidden behind a plain function pointer, because the lines may
        // arrive through ReadLines, a virtual method that cannot be a template. m_target points at
        // the caller's object, which lives until Read returns.
        m_write = [](void* target, const std::vector<CReportLine>& lines) { (*static_cast<Write*>(target))(lines); };
        m_target = &write;
        m_context = context;
        m_out.clear();
        m_hits.clear();
        m_copies.clear();
        m_haveText = false;
        // A folder or an item without a file still gets its call, with no lines, so that the
        // report can show its path.
        if (!file || !attributes || attributes->IsFolder())
            return Emit();
        m_text.clear();
        // The conditions are tested in order, so the disk is touched only for file-system items
        // that are not binary. For the rest the hit lines' own texts are used, without context.
        m_haveText = attributes->GetItemKind() == ITEM_KIND_FILE_SYSTEM && !file->IsBinary() &&
                     ReadFileText(attributes->GetFullPath(), &m_text);
        boost::shared_ptr<ITextLineList> hits = file->GetHitSource();
        // Without held hits the text just read is searched again. The empty list is dropped first,
        // so that a missing searcher leaves null and the item is written without lines.
        if (m_haveText && (!hits || hits->GetCount() == 0)) {
            boost::shared_ptr<IContentSearcher> searcher = Searcher(file);
            hits.reset();
            if (searcher)
                searcher->SearchText(CString(m_text.c_str(), int(m_text.size())), &hits);
        }
        if (!hits)
            return Emit();
        // The quick way, when the list can lend its lines' texts: ReadLineViews calls back into
        // ReadLines, which arranges and writes them before it returns. If no call came, m_emitted
        // is still false and the lines are fetched one by one below.
        if (ITextLineListViews* views = m_viewsOf(hits.get())) {
            m_emitted = false;
            views->ReadLineViews(&m_views, this);
            if (m_emitted)
                return;
        }
        const int count = hits->GetCount();
        for (int i = 0; i < count; ++i) {
            ITextLineList::LinePtr line;
            // Numbers below 1 are passed over, as the index n - 1 would fall before the first
            // line.
            if (FAILED(hits->GetAt(&line, i)) || !line || line->GetLineNumber() < 1)
                continue;
            m_copies.emplace_back();
            line->GetText(&m_copies.back());
            // The text pointer is filled in later. m_copies and m_hits grow by one together here,
            // so entry h of one belongs to entry h of the other.
            m_hits.push_back({line->GetLineNumber(), true, nullptr, 0});
        }
        // The copies are in place now: their characters never move with the vector.
        for (size_t h = 0, c = 0; h < m_hits.size(); ++h, ++c) {
            m_hits[h].text = m_copies[c].GetString();
            m_hits[h].length = size_t(m_copies[c].GetLength());
        }
        Arrange();
    }

private:
    // Called back by the list with its lines. Lent texts are used in place and only a view without
    // text is copied, so everything up to the write must happen before this returns.
    void ReadLines(const CTextLineView* lines, size_t count) override
    {
        for (size_t i = 0; i < count; ++i) {
            const CTextLineView& view = lines[i];
            if (view.lineNumber < 1)
                continue;
            if (view.text) {
                m_hits.push_back({view.lineNumber, true, view.text, size_t(view.length)});
                continue;
            }
            m_copies.emplace_back();
            view.line->GetText(&m_copies.back());
            m_hits.push_back({view.lineNumber, true, m_copies.back().GetString(), size_t(m_copies.back().GetLength())});
        }
        Arrange();
    }

    void Emit()
    {
        // Tells Read that the one promised call has been made, so it does not go on to write the
        // item again.
        m_emitted = true;
        m_write(m_target, m_out);
    }

    // The hit lines by number (of lines with one number the last one's text counts), with their context, then
    // written.
    void Arrange()
    {
        auto byNumber = [](const CReportLine& a, const CReportLine& b) { return a.number < b.number; };
        // Hit lines come in file order; only a list out of order is sorted.
        if (!std::is_sorted(m_hits.begin(), m_hits.end(), byNumber))
            std::stable_sort(m_hits.begin(), m_hits.end(), byNumber);
        // Packs the distinct lines at the front without shrinking the list: numbers 3, 3, 7 leave
        // the second 3 and the 7, with distinct at 2. What lies behind is ignored.
        size_t distinct = 0;
        for (size_t i = 0; i < m_hits.size(); ++i) {
            if (distinct && m_hits[distinct - 1].number == m_hits[i].number)
                m_hits[distinct - 1] = m_hits[i];
            else
                m_hits[distinct++] = m_hits[i];
        }
        // The split has to be finished before any pointer is taken: a short string keeps its
        // characters inside itself, so they would move if m_lines grew.
        m_lines.clear();
        if (m_haveText)
            SplitLines(m_text, &m_lines);
        auto fileLine = [&](int n, bool hit) {
            const std::wstring& text = m_lines[size_t(n - 1)];
            m_out.push_back({n, hit, text.c_str(), text.size()});
        };
        const bool context = m_context && m_haveText;
        // The highest line number dealt with so far, which keeps a line from appearing twice where
        // contexts meet. In a file of 20 lines with hits at 5 and 8, the first hit brings 3 to 7
        // and the second starts at 8 and ends at 10.
        int last = 0;
        for (size_t h = 0; h < distinct; ++h) {
            int number = m_hits[h].number;
            if (context) {
                for (int n = std::max(last + 1, number - kContextLines); n < number && n <= int(m_lines.size()); ++n)
                    fileLine(n, false);
            }
            if (number <= last)
                continue;
            // The line read from the file is preferred. A hit numbered past the end of that text,
            // or one without any text read, falls back on the text the hit list gave.
            if (m_haveText && number <= int(m_lines.size()))
                fileLine(number, true);
            else
                m_out.push_back(m_hits[h]);
            last = number;
            if (context) {
                // The lines after wait for the next hit: a hit among them is shown as a hit.
                int stop = std::min<int>(int(m_lines.size()), number + kContextLines);
                // With hits at 5 and 6 the stop becomes 5, so no context follows the first, and 6
                // is written as a hit by the next round.
                if (h + 1 < distinct)
                    stop = std::min(stop, m_hits[h + 1].number - 1);
                for (int n = number + 1; n <= stop; ++n)
                    fileLine(n, false);
                // stop can lie below the hit when its number is past the file's end: hit 12 in a
                // file of 10 lines gives 10, and last must stay at 12.
                last = std::max(last, stop);
            }
        }
        Emit();
    }

    boost::shared_ptr<IContentSearcher> Searcher(IContainerFile* file)
    {
        boost::shared_ptr<IResultMgr> mgr;
        if (FAILED(file->GetResultMgr(&mgr)) || !mgr)
            return nullptr;
        // One searcher is kept as long as the items come from the same result manager. The manager
        // is recorded before the searcher is made, so a failed creation is not tried again for
        // each item.
        if (mgr != m_mgr) {
            m_mgr = mgr;
            m_searcher.reset();
            if (FAILED(mgr->CreateContentSearcher(&m_searcher)))
                m_searcher.reset();
        }
        return m_searcher;
    }

    // Held as an owning pointer, so the manager's address cannot pass to a new object while it is
    // still compared with.
    boost::shared_ptr<IResultMgr> m_mgr;
    boost::shared_ptr<IContentSearcher> m_searcher;
    CFaceOf<ITextLineList, ITextLineListViews> m_viewsOf;
    void (*m_write)(void*, const std::vector<CReportLine>&) = nullptr;
    void* m_target = nullptr;
    bool m_context = false, m_haveText = false, m_emitted = false;
    // Kept from item to item, so that their memory is reused.
    std::wstring m_text;
    std::vector<std::wstring> m_lines;
    std::vector<CReportLine> m_hits, m_out;
    std::vector<CString> m_copies;
    std::vector<CTextLineView> m_views;
};

// One fewer than the machine's processors (the caller's thread writes), at most four: past that the writes bound
// the report.
unsigned DefaultWorkers()
{
    // Eight processors give 4 workers, three give 2, and one gives 0, in which case the report is
    // made on the calling thread alone.
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const unsigned processors = unsigned(info.dwNumberOfProcessors);
    return processors > 1 ? std::min(processors - 1, 4u) : 0;
}

// ---- Escaping ----

bool IsControl(wchar_t c)
{
    // A tab is not counted, since the callers expand or keep it. Line breaks do count, and so do
    // the two noncharacters U+FFFE and U+FFFF.
    return (c < 0x20 && c != L'\t') || c == 0x7F || c == 0xFFFE || c == 0xFFFF;
}

// Plain text: tabs expanded to the tab size, controls replaced so that a line stays one line.
std::wstring PlainText(const std::wstring& text, int tabSize)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\t') {
            // The column is the length written so far, so earlier tabs are included. At column 5
            // with tab size 4 this gives 4 - 1 = 3 spaces and reaches column 8. A size of 0 or
            // less gives a single space.
            size_t spaces = tabSize > 0 ? tabSize - out.size() % tabSize : 1;
            out.append(spaces, L' ');
        } else
            out += IsControl(c) ? wchar_t(0xFFFD) : c;
    }
    return out;
}

std::wstring CsvField(const std::wstring& text)
{
    // Only a comma, a quote or a line break makes quoting necessary. Inside the quotes each quote
    // is doubled: the text a"b becomes "a""b".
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
    // Both kinds of quote are replaced too, so the result also fits inside an attribute. Tabs
    // stay, and other controls become U+FFFD.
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
    // The Unicode code pages have names of their own; any other number is appended to the Windows
    // prefix, so 1252 gives windows-1252.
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

// The short class names are a contract with the writers below: n aligns numbers to the right, t
// keeps the spaces and tabs of a line's text, and c on a row greys a context line.
const wchar_t kHtmlStyle[] =
    L"<style>body{font-family:Segoe UI,Tahoma,sans-serif;font-size:10pt}table{border-collapse:collapse}"
    L"th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}td.n{text-align:right}"
    L"td.t{white-space:pre;font-family:Consolas,monospace}tr.c td{color:#777}h2{font-size:11pt}</style>";

// Characters that plain text (and HTML) keep as they are.
inline bool IsPlainChar(wchar_t c, bool html)
{
    // Surrogates pass as they are, because this test serves the path that still collects UTF-16
    // and leaves them to the encoder.
    if (c < 0x80)
        return c >= 0x20 && c != 0x7F && !(html && (c == L'&' || c == L'<' || c == L'>' || c == L'"' || c == L'\''));
    return c < 0xFFFE;
}

inline bool IsMarkup(wchar_t c)
{
    return c == L'&' || c == L'<' || c == L'>' || c == L'"' || c == L'\'';
}

// The UTF-8 of the unit at text[*i] as WideCharToMultiByte writes it: a pair takes the next unit too (*i moves
// on to it), a lone surrogate becomes U+FFFD.
inline unsigned char* PutUtf8(unsigned char* out, const wchar_t* text, size_t* i, size_t length)
{
    // Writes at most three bytes for one unit and four for a pair of two, so three bytes a unit
    // are enough room for any text.
    unsigned c = text[*i];
    if (c < 0x80) {
        *out++ = static_cast<unsigned char>(c);
        return out;
    }
    if (c < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return out;
    }
    if (c >= 0xD800 && c < 0xE000) {
        if (c < 0xDC00 && *i + 1 < length && text[*i + 1] >= 0xDC00 && text[*i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as four bytes. The index
            // ends on the low half, so the caller's own step of one moves past the pair.
            unsigned code = 0x10000 + ((c - 0xD800) << 10) + (unsigned(text[++*i]) - 0xDC00);
            *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            return out;
        }
        c = 0xFFFD;
    }
    *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return out;
}

inline unsigned char* PutReplacement(unsigned char* out)
{
    // U+FFFD in UTF-8, the same three bytes that the tables hold for ASCII controls.
    out[0] = 0xEF;
    out[1] = 0xBF;
    out[2] = 0xBD;
    return out + 3;
}

// Which ASCII units go into plain text or HTML as their own byte: the printable ones, the printable ones but markup.
enum AsciiKind { ASCII_PRINTABLE, ASCII_TEXT };

// Copies the ASCII units at the start of text, eight at a time; the count copied. out has room for length
// bytes and 8 more.
inline size_t CopyAscii(const wchar_t* text, size_t length, unsigned char* out)
{
    // Eight units must fill exactly one 128-bit register for the loads below.
    static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i keep = _mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128());
        // All eight bytes are stored before it is known whether all units are ASCII. Bytes beyond
        // the returned count are rubbish that the caller writes over, which is why out needs 8
        // bytes more than the text.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
        // The mask has two bits for each 16-bit unit, hence the division. If the third unit is the
        // first beyond ASCII, the lowest zero is bit 4 and the result is 2.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(keep));
        if (mask != 0xFFFF)
            return i + size_t(__builtin_ctz(~mask)) / 2;
    }
    // Finishes the last units, fewer than eight, one at a time, since a full load would read past
    // the text.
    for (; i < length && text[i] < 0x80; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return i;
}

// The UTF-8 of each ASCII unit in plain text (a control becomes U+FFFD) or in HTML (markup as entities too):
// up to seven bytes and, in the top byte, how many.
struct CAsciiBytes {
    uint64_t bytes[128];
};

constexpr uint64_t AsciiEntry(const char* text)
{
    // Packs the text with its first character in the lowest byte, so that copying the number to
    // memory on this little-endian platform writes it in order. The top byte holds the length,
    // which limits the text to seven bytes.
    uint64_t entry = 0;
    uint64_t length = 0;
    for (; text[length]; ++length)
        entry |= uint64_t(static_cast<unsigned char>(text[length])) << (8 * length);
    return entry | (length << 56);
}

constexpr CAsciiBytes MakeAsciiBytes(bool html)
{
    // Worked out at compile time. A tab maps to itself, which serves the callers that keep tabs;
    // expanding callers handle it before they reach the table.
    CAsciiBytes table{};
    for (unsigned c = 0; c < 128; ++c) {
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            table.bytes[c] = AsciiEntry("\xEF\xBF\xBD");
        else if (html && c == '&')
            table.bytes[c] = AsciiEntry("&amp;");
        else if (html && c == '<')
            table.bytes[c] = AsciiEntry("&lt;");
        else if (html && c == '>')
            table.bytes[c] = AsciiEntry("&gt;");
        else if (html && c == '"')
            table.bytes[c] = AsciiEntry("&quot;");
        else if (html && c == '\'')
            table.bytes[c] = AsciiEntry("&#39;");
        else
            table.bytes[c] = uint64_t(c) | (uint64_t(1) << 56);
    }
    return table;
}

// The table for ASCII_PRINTABLE; the one below, with entities for markup, goes with ASCII_TEXT.
constexpr CAsciiBytes kPlainBytes = MakeAsciiBytes(false);
constexpr CAsciiBytes kTextBytes = MakeAsciiBytes(true);

HRESULT WritePiece(IVNStream* stream, const unsigned char* bytes, size_t size)
{
    // Nothing to write is a success without a call to the stream.
    if (size == 0)
        return S_OK;
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, ULONG(size), &written);
    if (FAILED(hr))
        return hr;
    // A stream that takes fewer bytes than offered without an error is reported as full, so that a
    // cut report does not pass for a whole one.
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

// Where a writer's full pieces go.
class CPieceSink {
public:
    virtual ~CPieceSink() = default;
    // Takes the first size bytes of *bytes to be written and leaves an unused buffer there; the first failure of
    // the writes so far.
    virtual HRESULT Hand(std::vector<unsigned char>* bytes, size_t size) = 0;
    // The report's last piece: written, with every one before it; the first failure of the writes.
    virtual HRESULT Last(std::vector<unsigned char>* bytes, size_t size) = 0;
};

// Writes a report's pieces on a thread of its own while the next ones are made: a write costs about as long as
// making the piece, so the two overlap. The thread starts with the first full piece (a report shorter than one is
// written in line); every piece handed on is written, in order, before Finish returns, also when the report stops
// early.
class CPieceWriter : public CPieceSink {
public:
    // The stream is not owned and has to outlive the writer, whose thread may use it until Finish.
    explicit CPieceWriter(IVNStream* stream) : m_stream(stream) {}
    CPieceWriter(const CPieceWriter&) = delete;
    CPieceWriter& operator=(const CPieceWriter&) = delete;
    // Joins the thread on every way out, as it works on this object's members and on the stream.
    ~CPieceWriter() override { Finish(); }

    HRESULT Hand(std::vector<unsigned char>* bytes, size_t size) override
    {
        if (size == 0)
            return Failure();
        // m_started makes this a single attempt. Once it is set without a thread, because none
        // could be made or after Write, pieces are written in line.
        if (!m_thread && !m_started) {
            m_started = true;
            m_thread = CreateThread(nullptr, 0, &CPieceWriter::Run, this, 0, nullptr);
        }
        if (!m_thread) {
            // No thread to be had: the piece is written here.
            if (m_result == S_OK)
                m_result = WritePiece(m_stream, bytes->data(), size);
            return m_result;
        }
        AcquireSRWLockExclusive(&m_lock);
        // With all slots taken the maker waits for the stream, which bounds the memory a slow
        // stream can cause. The loop tests again because a wait may end without a free slot.
        while (m_count == kSlots)
            SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
        // The next free slot of the ring: with the first at 14 and 3 in use, index 17 wraps to
        // slot 1.
        Slot& slot = m_slots[(m_first + m_count) % kSlots];
        // The buffers change places instead of being copied. The one handed back is an older
        // piece's, or an empty one in the first round, so the caller must size it again.
        slot.bytes.swap(*bytes);
        slot.size = size;
        ++m_count;
        // The outcome of earlier writes, not of this piece, so a failure shows up some pieces
        // later.
        HRESULT result = m_result;
        ReleaseSRWLockExclusive(&m_lock);
        WakeAllConditionVariable(&m_changed);
        return result;
    }

    HRESULT Last(std::vector<unsigned char>* bytes, size_t size) override
    {
        // Nothing was handed on before, so the whole report is this one piece and no thread is
        // started for it.
        if (!m_started) {
            m_started = true;
            return m_result = WritePiece(m_stream, bytes->data(), size);
        }
        // The result is not looked at here, because Finish returns the state after this piece has
        // been written.
        Hand(bytes, size);
        return Finish();
    }

    // Writes bytes here, after every piece handed on (the writes go on in line from then on); the first failure
    // of the writes. After a failure nothing more is written.
    HRESULT Write(const unsigned char* bytes, size_t size)
    {
        // Joining first keeps the order: once the thread is gone all earlier pieces are in the
        // stream, and later ones are written by the caller.
        Finish();
        m_started = true;
        if (m_result == S_OK)
            m_result = WritePiece(m_stream, bytes, size);
        return m_result;
    }

    // Waits until every piece handed on is written; the first failure of the writes.
    HRESULT Finish()
    {
        if (!m_thread)
            return m_result;
        AcquireSRWLockExclusive(&m_lock);
        // Set under the lock, so the thread cannot test it and then fall asleep after the wake-up
        // has passed. It stays set, as no second thread is started.
        m_finishing = true;
        ReleaseSRWLockExclusive(&m_lock);
        WakeAllConditionVariable(&m_changed);
        // The thread first empties the ring. After the join m_result belongs to this thread alone
        // and needs no lock.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
        return m_result;
    }

private:
    static const size_t kSlots = 16;
    struct Slot {
        std::vector<unsigned char> bytes;
        size_t size = 0;
    };

    HRESULT Failure()
    {
        // Without a thread only the caller touches the result; with one it must be read under the
        // lock.
        if (!m_thread)
            return m_result;
        AcquireSRWLockShared(&m_lock);
        HRESULT result = m_result;
        ReleaseSRWLockShared(&m_lock);
        return result;
    }

    static DWORD WINAPI Run(void* self)
    {
        static_cast<CPieceWriter*>(self)->Write();
        return 0;
    }

    void Write()
    {
        AcquireSRWLockExclusive(&m_lock);
        for (;;) {
            while (m_count == 0 && !m_finishing)
                SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
            // An empty ring at this point means that finishing was asked for, since the wait above
            // ends only on one of the two.
            if (m_count == 0)
                break;
            // The slot is the writer's until it is given back; after a failure the rest is dropped.
            Slot& slot = m_slots[m_first];
            // The lock is given up for the write itself, so the maker can fill other slots. The
            // slot in use is still counted, which keeps Hand away from it.
            const bool write = m_result == S_OK;
            ReleaseSRWLockExclusive(&m_lock);
            const HRESULT hr = write ? WritePiece(m_stream, slot.bytes.data(), slot.size) : S_OK;
            AcquireSRWLockExclusive(&m_lock);
            if (FAILED(hr))
                m_result = hr;
            // Given back only after the write. Dropped pieces free their slots in the same way, so
            // a maker waiting for room goes on after a failure too.
            m_first = (m_first + 1) % kSlots;
            --m_count;
            WakeAllConditionVariable(&m_changed);
        }
        ReleaseSRWLockExclusive(&m_lock);
    }

    IVNStream* m_stream;
    HANDLE m_thread = nullptr;
    bool m_started = false;
    // While the thread runs this guards the ring's position and count, m_finishing and m_result,
    // and decides who owns a slot.
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    Slot m_slots[kSlots];
    size_t m_first = 0;
    size_t m_count = 0;
    bool m_finishing = false;
    HRESULT m_result = S_OK;
};

// A bit for each of eight units that goes into UTF-8 as its own byte; *ascii gets a bit for each ASCII unit.
template <AsciiKind kind> inline unsigned KeptUnits(__m128i units, unsigned* ascii)
{
    // A unit is ASCII when no bit from 0x80 up is set. Each 16-bit answer is narrowed to a byte,
    // so the mask below has one bit a unit.
    __m128i keep =
        _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    *ascii = unsigned(_mm_movemask_epi8(_mm_packs_epi16(keep, _mm_setzero_si128())));
    // Space is the lowest printable unit, so tabs drop out here as well and reach the caller's tab
    // handling. The comparison is signed and drops units from 0x8000 too, which are not ASCII
    // anyway.
    __m128i drop =
        _mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)), _mm_cmpeq_epi16(units, _mm_set1_epi16(0x7F)));
    if (kind == ASCII_TEXT) {
        drop = _mm_or_si128(drop, _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')),
                                               _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))));
        drop = _mm_or_si128(drop, _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')),
                                               _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
        drop = _mm_or_si128(drop, _mm_cmpeq_epi16(units, _mm_set1_epi16('\'')));
    }
    // Keeps what is ASCII and not dropped. With ASCII_TEXT, a less-than sign as third of eight
    // units clears bit 2 in the result, while its bit in *ascii stays set.
    keep = _mm_andnot_si128(drop, keep);
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(keep, _mm_setzero_si128())));
}

// Collects a report and hands it to the stream in pieces. UTF-8 is written straight from the texts into the
// bytes (the texts are never copied as UTF-16); another encoding collects the text and asks the encoder.
class CReportWriter {
public:
    CReportWriter(CPieceSink* pieces, IOutputEncoding* encoder)
        : m_pieces(*pieces),
          m_encoder(encoder),
          m_utf8(encoder->GetCodePage() == CP_UTF8)
    {
        // In UTF-8 the buffer has its full size from the start and m_used tells how much is
        // filled, so bytes go in without growing the vector each time.
        if (m_utf8)
            m_bytes.resize(kFlushChars * 2);
        else
            m_text.reserve(kFlushChars * 2);
    }
    HRESULT Add(const std::wstring& text)
    {
        // The text goes in whole before the fill is tested, so a piece can exceed kFlushChars but
        // does not end inside one Add.
        Put(text.data(), text.size());
        return Done();
    }
    // The pieces of one record go straight into the buffer; Done hands a full buffer on, with the first failure
    // of the writes so far.
    HRESULT Done() { return (m_utf8 ? m_used : m_text.size()) >= kFlushChars ? Send(false) : S_OK; }
    // Markup: ASCII text whose length is known where it is written.
    template <size_t N> void PutAscii(const char (&text)[N])
    {
        // N counts the literal's terminator, so one less is written. The call with a length goes
        // to the other overload.
        if (!m_utf8)
            return PutAscii(text, N - 1);
        // A length known here is copied in line.
        memcpy(Room(N - 1), text, N - 1);
        m_used += N - 1;
    }
    void PutAscii(const char* text, size_t length)
    {
        if (!m_utf8) {
            // Each byte is widened to one unit by way of unsigned char, so that it cannot be
            // extended as a negative number.
            for (size_t i = 0; i < length; ++i)
                m_text += wchar_t(static_cast<unsigned char>(text[i]));
            return;
        }
        memcpy(Room(length), text, length);
        m_used += length;
    }
    void Put(const wchar_t* text, size_t length)
    {
        if (!m_utf8) {
            m_text.append(text, length);
            return;
        }
        // Three bytes a unit are the most PutUtf8 writes, and the spare bytes Room adds take the
        // overshoot of CopyAscii.
        unsigned char* out = Room(length * 3);
        for (size_t i = 0; i < length; ++i) {
            // Alternates between a fast run of ASCII and a single character beyond it. PutUtf8
            // leaves i on the last unit it used and the loop steps on from there.
            size_t run = CopyAscii(text + i, length - i, out);
            out += run;
            i += run;
            if (i == length)
                break;
            out = PutUtf8(out, text, &i, length);
        }
        m_used = size_t(out - m_bytes.data());
    }
    void PutNumber(long long number)
    {
        wchar_t digits[24];
        int at = 24;
        bool negative = number < 0;
        // Negated as an unsigned number, since the smallest long long has no positive counterpart.
        // For -42 the digits 2 and 4 go in from the back, then the sign.
        unsigned long long value = negative ? 0ull - static_cast<unsigned long long>(number) : number;
        do {
            digits[--at] = wchar_t(L'0' + value % 10);
            value /= 10;
        } while (value);
        if (negative)
            digits[--at] = L'-';
        if (!m_utf8) {
            m_text.append(digits + at, size_t(24 - at));
            return;
        }
        unsigned char* out = Room(24);
        for (int i = at; i < 24; ++i)
            *out++ = static_cast<unsigned char>(digits[i]);
        m_used = size_t(out - m_bytes.data());
    }
    // As PlainText, then (with html) as HtmlText, without the copies; a negative tab size keeps tabs.
    void PutPlain(const wchar_t* text, size_t length, int tabSize, bool html)
    {
        // The kind becomes a template argument, so the tests for markup are settled at compile
        // time in each of the two loops.
        if (m_utf8)
            return html ? PutPlainUtf8<ASCII_TEXT>(text, length, tabSize)
                        : PutPlainUtf8<ASCII_PRINTABLE>(text, length, tabSize);
        // Columns count units of the source text, with tabs at their expanded width. An entity
        // adds one, as it shows as one character.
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
                // The same rule as in PlainText: at column 5 with size 4, three spaces. With a
                // negative size this branch is not taken and the tab is kept further down.
                size_t spaces = tabSize > 0 ? tabSize - column % tabSize : 1;
                m_text.append(spaces, L' ');
                column += spaces;
                continue;
            }
            ++column;
            if (html && c < 0x80 && IsMarkup(c)) {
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
        // Most of the decision is made in this one scan; a field without special characters is
        // then copied in a single run.
        for (size_t i = 0; i < length && !quote; ++i)
            quote = text[i] == L',' || text[i] == L'"' || text[i] == L'\r' || text[i] == L'\n';
        if (!quote)
            return Put(text, length);
        Put(L"\"", 1);
        // Copies the stretches between quotes whole and writes two quotes for each one found, so
        // a"b goes out as a, two quotes, b within the outer pair.
        for (size_t i = 0; i < length;) {
            size_t end = i;
            while (end < length && text[end] != L'"')
                ++end;
            Put(text + i, end - i);
            if (end == length)
                break;
            Put(L"\"\"", 2);
            i = end + 1;
        }
        Put(L"\"", 1);
    }
    // Writes the rest and waits for every write.
    HRESULT Flush() { return Send(true); }
    // Hands on what is collected, however short.
    HRESULT HandRest() { return (m_utf8 ? m_used : m_text.size()) ? Send(false) : S_OK; }

    bool IsUtf8() const { return m_utf8; }
    // UTF-8: the bytes collected and not handed on yet, moved to the end of *bytes.
    void TakeBytes(std::vector<unsigned char>* bytes)
    {
        // CParallelLines uses this to put what the report already holds, such as a CSV heading,
        // ahead of the workers' pieces.
        bytes->insert(bytes->end(), m_bytes.data(), m_bytes.data() + m_used);
        m_used = 0;
    }
    // UTF-8: bytes made elsewhere, collected as they are.
    void PutBytes(const unsigned char* bytes, size_t size)
    {
        // The way back: what CParallelLines could not fill up to a whole piece is collected here,
        // and the totals follow it.
        memcpy(Room(size), bytes, size);
        m_used += size;
    }

private:
    HRESULT Send(bool last)
    {
        size_t size = 0;
        if (m_utf8) {
            size = m_used;
            // The count is reset before the buffer leaves, as another one comes back in its place.
            m_used = 0;
        } else if (!m_text.empty()) {
            // Pieces are cut only when a caller asks through Done, HandRest or Flush, and not
            // within a Put. A surrogate pair given in one Put therefore reaches the encoder whole.
            HRESULT hr = m_encoder->Encode(m_text.c_str(), int(m_text.size()), &m_bytes);
            m_text.clear();
            if (FAILED(hr))
                return hr;
            size = m_bytes.size();
        }
        // Called even with a size of 0, because the sink must still wait for the earlier writes
        // and report their outcome.
        if (last)
            return m_pieces.Last(&m_bytes, size);
        HRESULT hr = m_pieces.Hand(&m_bytes, size);
        // The buffer given back may be new.
        if (m_utf8 && m_bytes.size() < kFlushChars * 2)
            m_bytes.resize(kFlushChars * 2);
        return hr;
    }

    // Room for count more bytes of UTF-8 (and 16 to spare); where they go.
    unsigned char* Room(size_t count)
    {
        // The spare bytes allow stores of eight bytes at a time to overshoot the count asked for.
        // The pointer returned is good only until the next call, which may move the buffer.
        if (m_bytes.size() - m_used < count + 16)
            Grow(count);
        return m_bytes.data() + m_used;
    }
    // Rare: kept out of the writers' loops.
    __attribute__((noinline)) void Grow(size_t count)
    {
        // At least doubles, so a very long line does not lead to many small steps, and covers the
        // request even when doubling is not enough.
        m_bytes.resize(std::max(m_bytes.size() * 2, m_used + count + 16));
    }

    // A tab as the spaces up to the next tab stop; a unit's column is its index and what the tabs before it added.
    unsigned char* PutTab(unsigned char* out, size_t i, size_t length, int tabSize, size_t* tabsAdded)
    {
        // With size 4 and a tab at index 5, 4 - 1 = 3 spaces go in and tabsAdded rises by 2. The
        // unit at index 6 then stands at column 8.
        size_t spaces = tabSize > 0 ? tabSize - (i + *tabsAdded) % tabSize : 1;
        // Six bytes a unit are at hand; a tab that expands further asks for more.
        if (spaces > 6) {
            // The fill has to be recorded first: if the buffer grows, only the bytes up to the old
            // end are sure to be taken into account. The request covers these spaces and six bytes
            // for each unit still to come.
            m_used = size_t(out - m_bytes.data());
            out = Room(spaces + (length - i) * 6);
        }
        // Eight spaces are stored whatever the number needed, as a fixed length is quicker to
        // copy. The pointer moves by the real number and the rest is written over.
        if (spaces <= 8)
            memcpy(out, "        ", 8);
        else
            memset(out, ' ', spaces);
        *tabsAdded += spaces - 1;
        return out + spaces;
    }

    template <AsciiKind kind> void PutPlainUtf8(const wchar_t* text, size_t length, int tabSize)
    {
        const CAsciiBytes& table = kind == ASCII_TEXT ? kTextBytes : kPlainBytes;
        // An entity is at most six bytes a unit.
        unsigned char* out = Room(length * 6);
        // Turns an index into a column: the columns that earlier tabs added beyond their own unit.
        size_t tabsAdded = 0;
        size_t i = 0;
        while (i < length) {
            size_t end = length;
            // Needs eight whole units; the last few of a text go straight to the loop at the end.
            if (i + 8 <= length) {
                // Eight units at once: those kept as they are go in as one piece, the others (markup, controls,
                // tabs) each as its bytes from the table; a unit beyond ASCII sends the rest of the block on.
                // The eight bytes stay in a register: reading them back from memory at an offset would wait
                // for the store to land.
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
                const uint64_t packed = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(units, units)));
                unsigned ascii;
                // One bit for each unit that is not its own byte. Each round of the loop handles
                // the lowest bit and clears it.
                unsigned others = ~KeptUnits<kind>(units, &ascii) & 0xFF;
                unsigned from = 0;
                for (; others; others &= others - 1) {
                    const unsigned at = unsigned(__builtin_ctz(others));
                    // Stores the units since the last special one, with rubbish after them that
                    // the next store covers. In HTML, for ab, a less-than sign and cdefg, this
                    // writes eight bytes, moves on by 2, adds the four-byte entity and leaves
                    // cdefg for the tail.
                    const uint64_t run = packed >> (8 * from);
                    memcpy(out, &run, 8);
                    out += at - from;
                    from = at;
                    // An ASCII unit is its packed byte.
                    if (!(ascii >> at & 1))
                        break;
                    // The shift leaves the following units in the higher bits; the mask cuts them
                    // off so that the table index stays below 128.
                    const unsigned c = unsigned(packed >> (8 * at)) & 0x7F;
                    if (c == L'\t' && tabSize >= 0) {
                        out = PutTab(out, i + at, length, tabSize, &tabsAdded);
                    } else {
                        const uint64_t entry = table.bytes[c];
                        memcpy(out, &entry, 8);
                        out += entry >> 56;
                    }
                    from = at + 1;
                }
                // No bits left means the whole block was ASCII. A break above leaves the bit set
                // and goes on below instead.
                if (!others) {
                    // If the eighth unit was special, from is 8 and a shift by all 64 bits would
                    // be undefined, so it is avoided.
                    const uint64_t run = from < 8 ? packed >> (8 * from) : 0;
                    memcpy(out, &run, 8);
                    out += 8 - from;
                    i += 8;
                    continue;
                }
                // Only the rest of this block is taken unit by unit, from the one beyond ASCII on;
                // then eight at a time are tried again. end is set before i moves.
                end = i + 8;
                i += from;
            }
            while (i < end) {
                const wchar_t c = text[i];
                // A tab reaches the table only when tabs are kept; otherwise the next branch
                // expands it.
                if (c < 0x80 && (c != L'\t' || tabSize < 0)) {
                    const uint64_t entry = table.bytes[c];
                    memcpy(out, &entry, 8);
                    out += entry >> 56;
                } else if (c == L'\t') {
                    out = PutTab(out, i, length, tabSize, &tabsAdded);
                } else if (c >= 0xFFFE) {
                    out = PutReplacement(out);
                } else {
                    // The whole text's length is passed, not end, so a surrogate pair across the
                    // block's edge is still seen as a pair. i may then end one past end.
                    out = PutUtf8(out, text, &i, length);
                }
                ++i;
            }
        }
        m_used = size_t(out - m_bytes.data());
    }

    CPieceSink& m_pieces;
    IOutputEncoding* m_encoder;
    const bool m_utf8;
    std::wstring m_text;
    // UTF-8: the bytes written so far (m_used of them); else the encoder's last output.
    std::vector<unsigned char> m_bytes;
    size_t m_used = 0;
};

// The loop that runs once makes the macro a single statement, so it can stand after an if without
// braces. Only failures return: S_FALSE passes through.
#define RETURN_IF_FAILED(expr)                                                                                         \
    do {                                                                                                               \
        HRESULT hr_ = (expr);                                                                                          \
        if (FAILED(hr_))                                                                                               \
            return hr_;                                                                                                \
    } while (0)

// The items of a files-with-lines report, each with its lines; each thread that formats has one.
class CItemLines {
public:
    // The settings are fixed for the report. The members below keep buffers and learned casts from
    // item to item, so one object must not be shared between threads.
    CItemLines(int format, int tabSize, bool context) : m_format(format), m_tabSize(tabSize), m_context(context) {}

    // Item i of the report into out; its hits.
    int64_t Put(CReportWriter& out, size_t i, IContainerItem* item)
    {
        // An item without attributes has no path to show and is left out, with no hits.
        auto* attributes = m_attributesOf(item);
        if (!attributes)
            return 0;
        // Our own items give their path without a string made for it.
        CString fullPath;
        const wchar_t* path;
        size_t pathLength;
        // Tests for exactly this type, which makes the plain cast valid; a derived type takes the
        // general way. m_ownPath keeps its memory from item to item.
        if (typeid(*item) == typeid(CResultItem)) {
            static_cast<CResultItem*>(item)->FullPath(&m_ownPath);
            path = m_ownPath.c_str();
            pathLength = m_ownPath.size();
        } else {
            fullPath = attributes->GetFullPath();
            path = fullPath.GetString();
            pathLength = size_t(fullPath.GetLength());
        }
        // The count the item holds, not the number of lines written: a line can hold several hits.
        const int64_t hits = HitCount(m_cacheOf(item));
        // Read calls this once, possibly while the line list is locked. It therefore only fills
        // the buffer; the caller hands full pieces on with Done after Put has returned.
        auto write = [&](const std::vector<CReportLine>& lines) {
            if (m_format == IReportFormat::FORMAT_TEXT) {
                // A blank line before each item but the first. i counts over the whole report, so
                // pieces made by different threads join up as if one thread had made them.
                if (i)
                    out.PutAscii("\r\n");
                out.PutPlain(path, pathLength, m_tabSize, false);
                out.PutAscii("\r\n");
                for (const auto& line : lines) {
                    out.PutAscii("  ");
                    out.PutNumber(line.number);
                    // A colon after the number marks a hit, a dash a context line.
                    line.hit ? out.PutAscii(": ") : out.PutAscii("- ");
                    out.PutPlain(line.text, line.length, m_tabSize, false);
                    out.PutAscii("\r\n");
                }
            } else if (m_format == IReportFormat::FORMAT_CSV) {
                // A file without lines still gets a row. The path and three commas make the four
                // columns of the heading.
                if (lines.empty()) {
                    out.PutCsv(path, pathLength);
                    out.PutAscii(",,,\r\n");
                }
                for (const auto& line : lines) {
                    out.PutCsv(path, pathLength);
                    out.PutAscii(",");
                    out.PutNumber(line.number);
                    line.hit ? out.PutAscii(",match,") : out.PutAscii(",context,");
                    out.PutCsv(line.text, line.length);
                    out.PutAscii("\r\n");
                }
            } else {
                out.PutAscii("<h2>");
                // The negative tab size keeps tabs in the heading as they are.
                out.PutPlain(path, pathLength, -1, true);
                out.PutAscii("</h2>\r\n");
                if (!lines.empty()) {
                    out.PutAscii("<table>\r\n");
                    for (const auto& line : lines) {
                        line.hit ? out.PutAscii("<tr><td class=\"n\">")
                                 : out.PutAscii("<tr class=\"c\"><td class=\"n\">");
                        out.PutNumber(line.number);
                        out.PutAscii("</td><td class=\"t\">");
                        out.PutPlain(line.text, line.length, m_tabSize, true);
                        out.PutAscii("</td></tr>\r\n");
                    }
                    out.PutAscii("</table>\r\n");
                }
            }
        };
        m_source.Read(m_fileOf(item), attributes, m_context, write);
        return hits;
    }

private:
    int m_format, m_tabSize;
    bool m_context;
    CLineSource m_source;
    CFaceOf<IContainerItem, IContainerItemAttributes> m_attributesOf;
    CFaceOf<IContainerItem, IContainerFile> m_fileOf;
    CFaceOf<IContainerItem, IContainerItemCache> m_cacheOf;
    std::wstring m_ownPath;
};

// An exclusive hold of an SRW lock for a scope, given up around waits and calls out, and by an exception.
class CHold {
public:
    // Holds the lock from here on; Release and Acquire open gaps in the scope for waits and
    // outside calls.
    explicit CHold(SRWLOCK* lock) : m_lock(lock) { Acquire(); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;
    ~CHold()
    {
        // m_held keeps the lock from being given up twice when the scope ends inside a gap.
        if (m_held)
            ReleaseSRWLockExclusive(m_lock);
    }
    void Acquire()
    {
        AcquireSRWLockExclusive(m_lock);
        m_held = true;
    }
    void Release()
    {
        m_held = false;
        ReleaseSRWLockExclusive(m_lock);
    }
    // False when the time ran out.
    bool Wait(CONDITION_VARIABLE* changed, DWORD milliseconds)
    {
        // The wait gives the lock up and takes it again before it returns, on a timeout too, so
        // m_held stays true. Callers test their condition again afterwards.
        return SleepConditionVariableSRW(changed, m_lock, milliseconds, 0) != FALSE;
    }

private:
    SRWLOCK* m_lock;
    bool m_held = false;
};

// A long files-with-lines report made by several threads: each formats runs of consecutive items into pieces,
// while the caller's thread writes the pieces in the items' order, shows the progress and asks whether to stop.
// The runs made ahead of the one being written, and the pieces they hold, are bounded; the run being written is
// never held back, so the writes always go on. The items and their line lists are only read (the lists under
// their own locks); no piece is handed on under a list's lock. What a thread throws stops the others and is
// thrown again on the caller's thread, as a report made on one thread would throw it.
class CParallelLines {
public:
    // The items are held by reference and must stay unchanged until the threads have ended. The
    // number of runs is rounded up: 1000 items in runs of 64 make 16, the last with 40. A run
    // length of 0 is raised to 1 to avoid dividing by it.
    CParallelLines(const std::vector<ItemPtr>& items, size_t runItems, IOutputEncoding* encoder, int format,
                   int tabSize, bool context)
        : m_items(items),
          m_runItems(std::max<size_t>(runItems, 1)),
          m_runCount((items.size() + m_runItems - 1) / m_runItems),
          m_encoder(encoder),
          m_format(format),
          m_tabSize(tabSize),
          m_context(context)
    {
    }
    CParallelLines(const CParallelLines&) = delete;
    CParallelLines& operator=(const CParallelLines&) = delete;
    // Also covers an exception thrown in Write, for instance by the progress object: the threads
    // use this object and must end before it.
    ~CParallelLines() { Stop(); }

    // Starts the threads; false when none could be had.
    bool Start(unsigned workers)
    {
        // Limits worked out from the number of workers asked for: 4 give a window of 10 runs and a
        // cap of 40 pieces. They are set before the first thread starts.
        m_window = 2 * size_t(workers) + 2;
        m_runs.resize(m_window);
        m_pieceCap = 8 * size_t(workers) + 8;
        // Reserved now so that the push_back below need not allocate. A failure there would
        // destroy a worker whose thread already runs.
        m_workers.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) {
            std::unique_ptr<CWorker> worker(new CWorker(this));
            worker->thread = CreateThread(nullptr, 0, &CParallelLines::Run, worker.get(), 0, nullptr);
            // The workers started so far carry on alone; the result is false only if there are
            // none.
            if (!worker->thread)
                break;
            m_workers.push_back(std::move(worker));
        }
        return !m_workers.empty();
    }

    // Writes the runs' pieces in order through pieces, after what out holds, until every run is written, the
    // user stops (S_FALSE) or a write fails; what is left over goes back into out. Position 0 was shown.
    HRESULT Write(CReportWriter& out, CPieceWriter& pieces, IWorkProgress* progress, int64_t* hits)
    {
        const size_t count = m_items.size();
        // Short pieces (a run's last) are joined to the next, so that the writes stay as long as a piece.
        std::vector<unsigned char> carry;
        // What the report holds so far, such as a CSV heading, goes to the front of the first
        // piece, because this method writes past the report writer's own buffer.
        out.TakeBytes(&carry);
        size_t shown = 64;
        HRESULT hr = S_OK;
        CHold hold(&m_lock);
        // Reads the head and the error under the lock. Each round either writes pieces of the head
        // run, closes that run or waits.
        while (m_head < m_runCount && !m_error) {
            // Only the head run is looked at, which gives the items' order however the threads
            // finish.
            CRun& run = m_runs[m_head % m_window];
            if (!run.pieces.empty()) {
                // All the run's pieces at hand are taken at once; the threads held back by the cap go on once
                // half of it is free, not at every piece.
                m_batch.swap(run.pieces);
                m_inFlight -= m_batch.size();
                const bool wake = m_workersWaiting > 0 && m_inFlight <= m_pieceCap / 2;
                // The writes, the progress calls and the question whether to stop all run without
                // the lock, so the workers can go on handing in pieces.
                hold.Release();
                if (wake)
                    WakeAllConditionVariable(&m_workersWake);
                bool stop = false;
                for (const CPiece& piece : m_batch) {
                    hr = Put(pieces, &carry, piece);
                    stop = FAILED(hr);
                    if (progress && !stop) {
                        // Catches up in steps of 64: a piece that ends after 200 items shows 64,
                        // 128 and 192. The final position is left to Generate.
                        for (; shown <= piece.itemsDone && shown < count; shown += 64)
                            progress->SetProgress(int64_t(shown), int64_t(count), nullptr);
                        if (progress->IsCancelled()) {
                            hr = S_FALSE;
                            stop = true;
                        }
                    }
                    if (stop)
                        break;
                }
                hold.Acquire();
                // The buffers go back to the workers through Take, so a long report does not need
                // a new one for each piece.
                for (CPiece& piece : m_batch)
                    m_spare.push_back(std::move(piece.bytes));
                m_batch.clear();
                if (stop)
                    break;
                continue;
            }
            // Tested only when no pieces are left, as a run can be marked finished while its last
            // pieces still wait to be written.
            if (run.finished) {
                *hits += run.hits;
                // The slot is cleaned because the run m_window places further on uses it next.
                // Moving the head is what lets a worker claim that run.
                run.hits = 0;
                run.finished = false;
                ++m_head;
                if (m_workersWaiting > 0) {
                    hold.Release();
                    WakeAllConditionVariable(&m_workersWake);
                    hold.Acquire();
                }
                continue;
            }
            // An item can take long (a file read from disk): the user is asked every so often meanwhile.
            m_writerWaiting = true;
            const bool woken = hold.Wait(&m_writerWake, kPollMs);
            m_writerWaiting = false;
            if (!woken && progress) {
                // The progress object is outside code that may take its time or call elsewhere, so
                // the lock is not held while it is asked.
                hold.Release();
                const bool cancelled = progress->IsCancelled();
                hold.Acquire();
                if (cancelled) {
                    hr = S_FALSE;
                    break;
                }
            }
        }
        // Released before Stop, which takes the lock itself and would otherwise wait for this
        // thread.
        hold.Release();
        Stop();
        // With the threads joined the error can be read without the lock. It goes before any other
        // result, as the pieces may be incomplete.
        if (m_error)
            std::rethrow_exception(m_error);
        // Only after a full success: the short remainder goes back into the report writer, so that
        // the totals and the end of the report follow it.
        if (hr == S_OK && !carry.empty())
            out.PutBytes(carry.data(), carry.size());
        return hr;
    }

private:
    static const DWORD kPollMs = 20;
    struct CPiece {
        std::vector<unsigned char> bytes;
        size_t size = 0;
        // The items before the piece's end.
        size_t itemsDone = 0;
    };
    // One claimed run: its pieces in order, and finished once no more will come. A slot serves one
    // run after another, so both must be reset when the head passes it.
    struct CRun {
        std::deque<CPiece> pieces;
        bool finished = false;
        int64_t hits = 0;
    };
    // A thread's own formatter and writer. It is at the same time the sink of that writer, so a
    // full buffer comes back here and is passed to Take with the run and item it belongs to.
    struct CWorker : CPieceSink {
        explicit CWorker(CParallelLines* owner)
            : owner(*owner),
              lines(owner->m_format, owner->m_tabSize, owner->m_context),
              out(this, owner->m_encoder)
        {
        }
        HRESULT Hand(std::vector<unsigned char>* bytes, size_t size) override
        {
            return owner.Take(run, itemsDone, bytes, size);
        }
        HRESULT Last(std::vector<unsigned char>* bytes, size_t size) override { return Hand(bytes, size); }

        CParallelLines& owner;
        CItemLines lines;
        CReportWriter out;
        HANDLE thread = nullptr;
        size_t run = 0, itemsDone = 0;
    };

    static DWORD WINAPI Run(void* worker)
    {
        CWorker& w = *static_cast<CWorker*>(worker);
        // An exception that left the thread's start function would end the process, so it is
        // caught here and kept for the writer.
        try {
            w.owner.Work(w);
        } catch (...) {
            w.owner.Fail(std::current_exception());
        }
        return 0;
    }

    void Fail(const std::exception_ptr& error)
    {
        CHold hold(&m_lock);
        // The first error wins; later ones are often only its consequences.
        if (!m_error)
            m_error = error;
        m_stop = true;
        hold.Release();
        // Both sides may be asleep: workers on the window or the cap, the writer on the head run.
        WakeAllConditionVariable(&m_workersWake);
        WakeConditionVariable(&m_writerWake);
    }

    void Work(CWorker& w)
    {
        for (;;) {
            CHold hold(&m_lock);
            // A claim must stay inside the window, or its slot would still belong to an earlier
            // run. With a window of 10 and the head at 3, run 13 has to wait.
            while (!m_stop && m_claimed < m_runCount && m_claimed >= m_head + m_window) {
                ++m_workersWaiting;
                hold.Wait(&m_workersWake, INFINITE);
                --m_workersWaiting;
            }
            if (m_stop || m_claimed >= m_runCount)
                return;
            // Claimed under the lock, so each run goes to one worker and runs are claimed in
            // order.
            w.run = m_claimed++;
            hold.Release();
            const size_t begin = w.run * m_runItems, end = std::min(m_items.size(), begin + m_runItems);
            int64_t hits = 0;
            w.itemsDone = begin;
            // The stop flag is read without the lock between items; being late by an item does no
            // harm, as Take drops pieces once it is set.
            for (size_t i = begin; i < end && !m_stop.load(std::memory_order_relaxed); ++i) {
                // The items lie all over the heap: the one a few ahead is asked for now.
                if (i + 4 < end)
                    __builtin_prefetch(m_items[i + 4].get());
                hits += w.lines.Put(w.out, i, m_items[i].get());
                // Set before Done, which may hand on a piece that already includes this item.
                w.itemsDone = i + 1;
                w.out.Done();
            }
            // The buffer must be empty before the run is marked finished: anything left would go
            // out with the next run this worker claims and stand in the wrong place.
            w.out.HandRest();
            hold.Acquire();
            CRun& run = m_runs[w.run % m_window];
            run.hits = hits;
            run.finished = true;
            // The writer sleeps only for the head run, so finishing another run need not wake it.
            const bool wake = w.run == m_head && m_writerWaiting;
            hold.Release();
            if (wake)
                WakeConditionVariable(&m_writerWake);
        }
    }

    // A worker's piece of the given run; a run ahead of the one being written waits while too many pieces are.
    HRESULT Take(size_t runIndex, size_t itemsDone, std::vector<unsigned char>* bytes, size_t size)
    {
        if (size == 0)
            return S_OK;
        CHold hold(&m_lock);
        // The head run is exempt from the cap. If it could wait here, all room might be taken by
        // later runs while the writer waited for this one, and neither would go on.
        while (!m_stop && runIndex != m_head && m_inFlight >= m_pieceCap) {
            ++m_workersWaiting;
            hold.Wait(&m_workersWake, INFINITE);
            --m_workersWaiting;
        }
        // After a stop the piece is dropped with a success; the report's result comes from Write.
        if (m_stop)
            return S_OK;
        CRun& run = m_runs[runIndex % m_window];
        run.pieces.emplace_back();
        CPiece& piece = run.pieces.back();
        piece.bytes.swap(*bytes);
        piece.size = size;
        piece.itemsDone = itemsDone;
        ++m_inFlight;
        // A used buffer is given in exchange if there is one. Otherwise the caller is left with an
        // empty one, which CReportWriter sizes again.
        if (!m_spare.empty()) {
            bytes->swap(m_spare.back());
            m_spare.pop_back();
        }
        const bool wake = runIndex == m_head && m_writerWaiting;
        hold.Release();
        if (wake)
            WakeConditionVariable(&m_writerWake);
        return S_OK;
    }

    static HRESULT Put(CPieceWriter& pieces, std::vector<unsigned char>* carry, const CPiece& piece)
    {
        // A piece of full length goes straight to the stream when nothing is waiting before it,
        // which saves a copy.
        if (carry->empty() && piece.size >= kFlushChars)
            return pieces.Write(piece.bytes.data(), piece.size);
        carry->insert(carry->end(), piece.bytes.data(), piece.bytes.data() + piece.size);
        // Short pieces gather until they reach a full one: 10000 bytes waiting and 30000 new ones
        // make 40000 and are written together.
        if (carry->size() < kFlushChars)
            return S_OK;
        const HRESULT hr = pieces.Write(carry->data(), carry->size());
        carry->clear();
        return hr;
    }

    // Stops the threads and waits for them.
    void Stop()
    {
        // May run twice, from Write and again from the destructor. The handles are cleared after
        // the first time, so the second finds nothing to wait for.
        CHold hold(&m_lock);
        m_stop = true;
        hold.Release();
        WakeAllConditionVariable(&m_workersWake);
        for (const auto& worker : m_workers) {
            if (!worker->thread)
                continue;
            WaitForSingleObject(worker->thread, INFINITE);
            CloseHandle(worker->thread);
            worker->thread = nullptr;
        }
    }

    const std::vector<ItemPtr>& m_items;
    const size_t m_runItems, m_runCount;
    IOutputEncoding* m_encoder;
    const int m_format, m_tabSize;
    const bool m_context;
    std::vector<std::unique_ptr<CWorker>> m_workers;

    // Guards the runs, the counters, the error, the spare buffers and the waiting flags that both
    // sides use.
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_workersWake = CONDITION_VARIABLE_INIT, m_writerWake = CONDITION_VARIABLE_INIT;
    // Changed under the lock but atomic, since Work also reads it between items without the lock.
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_error;
    // Runs from m_head up to m_claimed are being made; each lies at its index modulo m_window.
    std::vector<CRun> m_runs;
    // Indices of runs, not slots: the head is the run being written, m_claimed the next to be
    // handed out, and they stay at most m_window apart.
    size_t m_window = 0, m_head = 0, m_claimed = 0;
    size_t m_inFlight = 0, m_pieceCap = 0;
    // How many workers sleep, so that the writer can skip the wake-up call when there are none.
    int m_workersWaiting = 0;
    bool m_writerWaiting = false;
    std::vector<std::vector<unsigned char>> m_spare;
    // The writer's pieces being written.
    std::deque<CPiece> m_batch;
};

// Lays a report out in one of the three formats: Begin, then one of Files, Lines or Summary, then
// End. S_FALSE from any of them means the user stopped, and the caller must not go on.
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
        // Only HTML has a frame around the content. m_charset goes into the page's head, so it
        // must be set before this call.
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
        // Without a progress object the report runs to its end.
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
                // Text counts each item twice, once for measuring and once for writing: with 100
                // items this pass shows positions up to 99 of 200 and the next goes on from 100.
                if (Step(i, items.size() * 2))
                    return S_FALSE;
                // Measured on the text with its tabs expanded, as Row writes it; the raw length
                // would put the columns out of line.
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
        // Formats without the measuring pass start at 0 and count each item once.
        size_t offset = m_format == IReportFormat::FORMAT_TEXT ? items.size() : 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (Step(offset + i, offset + items.size()))
                return S_FALSE;
            std::vector<std::wstring> row;
            for (CField* f : fields)
                row.push_back(FieldText(f, items[i]));
            hits += HitCount(dynamic_cast<IContainerItemCache*>(items[i].get()));
            RETURN_IF_FAILED(Row(row, fields, widths, false));
        }
        if (m_format == IReportFormat::FORMAT_HTML)
            RETURN_IF_FAILED(m_out.Add(L"</table>\r\n"));
        return Totals(items.size(), hits);
    }

    // A long report in UTF-8 is formatted by several threads while this one writes it.
    HRESULT Lines(const std::vector<ItemPtr>& items, const ReportThreads& threads, CPieceWriter& pieces,
                  IOutputEncoding* encoder)
    {
        const bool context = (m_options & IReportFormat::OPTION_CONTEXT) != 0;
        if (m_format == IReportFormat::FORMAT_CSV && Headings())
            RETURN_IF_FAILED(m_out.Add(L"File,Line,Kind,Text\r\n"));
        int64_t hits = 0;
        // 0 stands for no choice and takes the number from the machine.
        const unsigned workers = threads.workers ? threads.workers : DefaultWorkers();
        // Several threads need UTF-8, because the pieces are taken over and put back as finished
        // bytes; for another encoding the text goes through the encoder on this thread.
        if (m_out.IsUtf8() && workers > 0 && !items.empty() && items.size() >= threads.minItems) {
            // Shows position 0 and asks once before any thread is started; Write carries on from
            // there.
            if (Step(0, items.size()))
                return S_FALSE;
            CParallelLines parallel(items, threads.runItems, encoder, m_format, m_tabSize, context);
            if (parallel.Start(workers)) {
                const HRESULT hr = parallel.Write(m_out, pieces, m_progress, &hits);
                // Write returns S_OK only with every run written. After a stop or a failure the
                // totals are left out and the result is passed up.
                return hr == S_OK ? Totals(items.size(), hits) : hr;
            }
        }
        // Also reached when no thread could be started. Nothing of the items has been written by
        // then, so the loop begins at the first.
        CItemLines lines(m_format, m_tabSize, context);
        for (size_t i = 0; i < items.size(); ++i) {
            if (Step(i, items.size()))
                return S_FALSE;
            // The items lie all over the heap: the one a few ahead is asked for now.
            if (i + 4 < items.size())
                __builtin_prefetch(items[i + 4].get());
            hits += lines.Put(m_out, i, items[i].get());
            // Asked after each item, when Put has returned and no line list is locked any more.
            RETURN_IF_FAILED(m_out.Done());
        }
        return Totals(items.size(), hits);
    }

    HRESULT Summary(const boost::shared_ptr<ISessionSearch>& search, size_t itemCount)
    {
        // Name and value pairs are collected first, so that one loop can write them in every
        // format and the text form knows its width.
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        std::vector<CString> errors;
        if (!search) {
            rows.push_back({L"Search", L"No search has been run."});
        } else {
            CString text;
            search->GetSearchText(&text);
            rows.push_back({L"Search text", (LPCWSTR)text});
            ISearchState* state = search->GetState();
            // Kept when there is no state object or none of the tests below applies. The order
            // matters: a search still running is reported as such before its result is looked at.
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
        // The values line up behind the longest name. With a width of 12, the name State gets its
        // colon and 12 + 2 - 5 = 9 spaces.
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

    // Set by Generate from the encoder's code page before Begin.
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
                // The test keeps the unsigned difference from wrapping round if a cell is wider
                // than its column was measured.
                std::wstring pad(widths[f] > cell.size() ? widths[f] - cell.size() : 0, L' ');
                // Numbers are aligned to the right, but their headings to the left like all
                // headings.
                bool right = fields[f]->IsNumeric() && !heading;
                if (f)
                    line += L"  ";
                // Text in the last column gets no padding, so lines do not end in spaces.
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
        // CSV gets no totals, whatever the option says, so that each row keeps the same columns.
        if (!(m_options & IReportFormat::OPTION_TOTALS) || m_format == IReportFormat::FORMAT_CSV)
            return S_OK;
        // Singular for exactly one: "1 file, 3 hits".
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

// Makes the reports, stores and restores the choices in them, and runs a generator over a report
// of its own kind. It keeps only the thread settings between calls.
class CReportsMgr : public IReportsMgr {
public:
    explicit CReportsMgr(const ReportThreads& threads) : m_threads(threads) {}

    HRESULT GetReportList(const boost::shared_ptr<IConfigDataMgr>& config,
                          std::vector<boost::shared_ptr<IReport>>* reports) override
    {
        if (!reports)
            return E_POINTER;
        reports->clear();
        for (const auto& report : MakeReports()) {
            // Without a configuration the reports keep their built-in defaults.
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
            // The list holds interfaces; a report made elsewhere has no styles that can be read
            // here and is skipped.
            auto* report = dynamic_cast<CReport*>(r.get());
            if (!report)
                continue;
            int id = report->GetId();
            // Written with the same names that Load reads, so the two must be changed together.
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
        // Gives null for a null report as well as for one of another kind, so both end as an
        // invalid argument.
        auto* ours = dynamic_cast<CReport*>(report);
        if (!ours || !stream || !encoder)
            return E_INVALIDARG;
        CStyle* style = ours->Current();
        IReportFormat* format = style->GetCurrentFormat();
        // Declared before the report writer, which refers to it, and so destroyed after it. Its
        // destructor waits for the thread on every early way out, and the caller's stream is not
        // used after the return.
        CPieceWriter pieces(stream);
        CReportWriter out(&pieces, encoder);
        // The cast holds because every style of these reports has its formats from MakeStyle. A
        // tab size of 0 or less becomes 4.
        CGenerator generator(out, format->GetId(), static_cast<CFormat*>(format)->GetOptions(),
                             tabSize > 0 ? tabSize : 4, progress);
        generator.m_charset = Charset(encoder->GetCodePage());
        HRESULT hr = generator.Begin((LPCWSTR)report->GetName());
        // Compared with S_OK rather than tested for success: S_FALSE means stopped, and then the
        // end of the report and the flush are skipped. Pieces already handed on are still written.
        if (hr == S_OK) {
            switch (report->GetId()) {
            case REPORT_FILES:
                hr = generator.Files(items, style);
                break;
            case REPORT_LINES:
                hr = generator.Lines(items, m_threads, pieces, encoder);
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
        // The last position is shown only once every piece has been written.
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
        // Cleared when nothing is found, so that a pointer from an earlier call is not taken for
        // the answer.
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
        // The whole report is gathered before anything is written, because its first bytes decide
        // how it is decoded.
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
            // A stream may signal its end by a read of nothing or by S_FALSE with the last bytes,
            // which have been appended by now.
            if (got == 0 || hr == S_FALSE)
                break;
        }
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        TextLayout layout;
        // A byte-order mark picks the encoding and the number of bytes to pass over, two for
        // UTF-16 and three for UTF-8. Without one the layout keeps its default.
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
        CPieceWriter pieces(target);
        CReportWriter out(&pieces, encoder);
        RETURN_IF_FAILED(out.Add(L"<!DOCTYPE html>\r\n<html><head><meta charset=\"" + Charset(encoder->GetCodePage()) +
                                 L"\"><style>pre{font-family:Consolas,monospace;font-size:9pt}</style></head>"
                                 L"<body><pre>"));
        for (size_t i = 0; i < lines.size(); ++i) {
            // Shown and asked only every 256 lines, starting with the first.
            if (progress && i % 256 == 0) {
                if (progress->IsCancelled())
                    return S_FALSE;
                progress->SetProgress(int64_t(i), int64_t(lines.size()), nullptr);
            }
            // Each line gets a CRLF of its own, so the page has uniform breaks whatever the source
            // used.
            RETURN_IF_FAILED(out.Add(HtmlText(lines[i]) + L"\r\n"));
        }
        RETURN_IF_FAILED(out.Add(L"</pre></body></html>\r\n"));
        // Writes the remainder and waits for the earlier pieces, so a failure of any write shows
        // in this result.
        return out.Flush();
    }

private:
    ReportThreads m_threads;

    static void Load(const boost::shared_ptr<IConfigDataMgr>& config, CReport* report)
    {
        int id = report->GetId();
        // An unknown stored id finds no style, and SetCurrentStyle ignores the null; the report
        // stays on its default. The format below works in the same way.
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
                // A stored choice that hides the name column has no effect, as IsActive overrules
                // it for such a field.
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
    // The configuration argument is not used here; stored choices are read when GetReportList is
    // given one.
    if (!reportsMgr)
        return E_POINTER;
    reportsMgr->reset(new CReportsMgr(ReportThreads()));
    return S_OK;
}

HRESULT CreateReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&, const ReportThreads& threads,
                         boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* reportsMgr)
{
    if (!reportsMgr)
        return E_POINTER;
    // As above, but the caller sets how many threads are used, the number of items from which they
    // are, and how many items make a run.
    reportsMgr->reset(new CReportsMgr(threads));
    return S_OK;
}

} // namespace SEEKWELL
