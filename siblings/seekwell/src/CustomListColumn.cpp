// The columns of a result list: name, location, size, modified date, type, hit count and the filler.
#include "Seekwell.h"
#include "NamePatterns.h"
#include "Settler.h"
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>

namespace SEEKWELL {

namespace {
using INTERNAL_IFC::IContainerItem;
using INTERNAL_IFC::IContainerItemAttributes;

// One row of the column table; nothing changes it at run time. A column object starts from these
// values, and GetDefaultWidth and GetSortAscendingDefault go on answering from them after the user
// has changed the live ones.
struct ColumnInfo {
    COLUMN::ColumnType type;
    const wchar_t* key;        // the column's name in the configuration
    int textNumber;            // its heading in the language file (0: the fallback only)
    const wchar_t* fallback;
    int width;
    int alignment;             // 0 left, 1 right
    bool ascending;            // first sort direction
};

// The order of the rows is also the default order on screen: the constructor takes a row's index
// as the column's first position, so Name starts at 0, Size at 2 and Filler at 6. Moving a row
// moves the column for users without saved settings.
const ColumnInfo kColumns[] = {
    {COLUMN::CT_NAME, L"Name", 371, L"Name", 220, 0, true},
    {COLUMN::CT_LOCATION, L"Location", 0, L"In folder", 280, 0, true},
    {COLUMN::CT_SIZE, L"Size", 291, L"Size", 90, 1, false},
    {COLUMN::CT_MODIFIED, L"Modified", 0, L"Modified", 130, 0, false},
    {COLUMN::CT_TYPE, L"Type", 654, L"Type", 110, 0, true},
    {COLUMN::CT_HITS, L"Hits", 634, L"Hits", 60, 1, false},
    {COLUMN::CT_FILLER, L"Filler", 0, L"", 0, 0, true},
};

// Gives a pointer into the table itself, not to a copy, because the column keeps a reference to
// the row and works out its position from the address. An unknown type gives null.
const ColumnInfo* Find(COLUMN::ColumnType type)
{
    for (const ColumnInfo& c : kColumns)
        if (c.type == type)
            return &c;
    return nullptr;
}

// A missing language manager or a missing text both end at the fallback, so a heading is found
// even before any language is loaded.
CString Heading(const ColumnInfo& info)
{
    if (info.textNumber) {
        boost::shared_ptr<RES::ILanguageMgr> language;
        SETTLER::GetGlobalMgr(language);
        const wchar_t* text = language ? language->GetText(info.textNumber) : nullptr;
        if (text)
            return text;
    }
    return info.fallback;
}

// Sets a comma wherever the digits still to come are a multiple of three. 1234567 has seven
// digits, so commas go in before index 1 (six left) and index 4 (three left): 1,234,567. The test
// for i > 0 keeps 123456 from starting with a comma.
CString Grouped(uint64_t n)
{
    std::wstring digits = std::to_wstring(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out.c_str();
}

// Starts from -1 as the mark for "no count", which an item without a cache keeps. GetCellText
// leaves the cell blank for it, while a true 0 is shown, and CompareItems sorts it below 0.
int64_t HitsOf(IContainerItem* item)
{
    auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item);
    int64_t hits = -1;
    if (cache && cache->GetCache())
        cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits);
    return hits;
}

// One column: the fixed row of the table plus the state the user can change. Display, sorting and
// filtering all build on GetCellText, so a change to a cell's text also changes what a filter
// finds and how the text columns sort.
class CCustomListColumn : public INTERNAL_IFC::ICustomListColumn,
                          public boost::enable_shared_from_this<CCustomListColumn>
{
public:
    // The row must be an element of kColumns, since the position is the distance from the table's
    // start.
    explicit CCustomListColumn(const ColumnInfo& info)
        : m_info(info), m_name(Heading(info)), m_width(info.width), m_position(int(&info - kColumns)),
          m_ascending(info.ascending)
    {
    }

    void GetSharedPtr(boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* self) override
    {
        // Works only on an object already owned by a shared pointer, which CreateCustomListColumn
        // sees to.
        if (self)
            *self = shared_from_this();
    }
    void LoadSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) override
    {
        if (!config)
            return;
        // The present value goes in as the default, so a setting that was never saved leaves the
        // table's value in place.
        m_width = config->GetInt(kSection, Key(L"Width"), m_width);
        m_position = config->GetInt(kSection, Key(L"Position"), m_position);
        m_visible = config->GetBool(kSection, Key(L"Visible"), m_visible);
        m_ascending = config->GetBool(kSection, Key(L"SortAscending"), m_ascending);
    }
    void SaveSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) override
    {
        if (!config)
            return;
        config->SetInt(kSection, Key(L"Width"), m_width);
        config->SetInt(kSection, Key(L"Position"), m_position);
        config->SetBool(kSection, Key(L"Visible"), m_visible);
        config->SetBool(kSection, Key(L"SortAscending"), m_ascending);
    }
    bool GetSortAscendingDefault() override { return m_info.ascending; }
    int GetPosition() override { return m_position; }
    int GetWidth() override { return m_width; }
    CString GetName() override { return m_name; }
    int GetAlignment() override { return m_info.alignment; }
    bool IsVisible() override { return m_visible; }
    void SetActive(bool active) override { m_active = active; }
    bool IsActive() override { return m_active; }
    COLUMN::ColumnType GetType() override { return m_info.type; }
    CString GetFilterText() override { return m_filter; }
    bool GetSortAscending() override { return m_ascending; }
    void SetAutoWidth(int width) override { m_autoWidth = width; }
    int GetAutoWidth() override { return m_autoWidth; }
    void SetSortAscending(bool ascending) override { m_ascending = ascending; }
    void SetPosition(int position) override { m_position = position; }
    void SetWidth(int width) override { m_width = width < 0 ? 0 : width; }
    void SetVisible(bool visible) override { m_visible = visible; }
    int GetDefaultWidth() override { return m_info.width; }
    void SetFilterText(const CString& text) override { m_filter = text; }

    // The text is emptied before anything can fail. CompareItems and MatchesFilter ignore the
    // result code and rely on getting an empty text then.
    HRESULT GetCellText(const boost::shared_ptr<IContainerItem>& item, CString* text) override
    {
        if (!text)
            return E_POINTER;
        text->Empty();
        auto* a = dynamic_cast<IContainerItemAttributes*>(item.get());
        if (!a)
            return m_info.type == COLUMN::CT_FILLER ? S_OK : E_NOINTERFACE;
        switch (m_info.type) {
        case COLUMN::CT_NAME: *text = a->GetName(); break;
        case COLUMN::CT_LOCATION: {
            boost::shared_ptr<INTERNAL_IFC::IContainer> c = item->GetContainer();
            CString where = c ? c->GetLocationText() : CString();
            CString suffix = a->GetLocationSuffix();
            if (!suffix.IsEmpty()) {
                // An archive entry's folder inside its archive, without the closing separator.
                where += L"\\" + suffix;
                where.TrimRight(L'\\');
            }
            *text = where;
            break;
        }
        case COLUMN::CT_SIZE:
            // Rounds up to whole kilobytes: 1 byte shows as 1 KB, 1025 bytes as 2 KB, and only an
            // empty file as 0 KB. Folders stay blank.
            if (!a->IsFolder())
                *text = Grouped((a->GetSize() + 1023) / 1024) + L" KB";
            break;
        case COLUMN::CT_MODIFIED: {
            FILETIME utc, local;
            SYSTEMTIME st;
            // If any of the three steps fails the cell stays blank rather than showing a wrong
            // date.
            if (SUCCEEDED(a->GetModifiedTime(&utc)) && FileTimeToLocalFileTime(&utc, &local) &&
                FileTimeToSystemTime(&local, &st)) {
                wchar_t date[64] = L"", time[64] = L"";
                GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64, nullptr);
                GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
                *text = CString(date) + L" " + time;
            }
            break;
        }
        case COLUMN::CT_TYPE: *text = a->GetTypeName(); break;
        case COLUMN::CT_HITS: {
            int64_t hits = HitsOf(item.get());
            if (hits >= 0)
                *text = Grouped(uint64_t(hits));
            break;
        }
        default: break;
        }
        return S_OK;
    }

    // Gives a negative number, 0 or a positive one in ascending terms; the sort direction is not
    // applied here. An item without attributes comes before one that has them.
    int CompareItems(const boost::shared_ptr<IContainerItem>& first, const boost::shared_ptr<IContainerItem>& second) override
    {
        auto* a = dynamic_cast<IContainerItemAttributes*>(first.get());
        auto* b = dynamic_cast<IContainerItemAttributes*>(second.get());
        if (!a || !b)
            return a ? 1 : (b ? -1 : 0);
        // Compares instead of subtracting, because a difference of 64-bit sizes would not fit the
        // int result.
        auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (m_info.type) {
        // Goes by exact bytes, so files of 10 and 900 bytes are ordered although both show 1 KB.
        case COLUMN::CT_SIZE: return order(a->GetSize(), b->GetSize());
        case COLUMN::CT_HITS: return order(HitsOf(first.get()), HitsOf(second.get()));
        case COLUMN::CT_MODIFIED: {
            FILETIME x = {}, y = {};
            a->GetModifiedTime(&x);
            b->GetModifiedTime(&y);
            return CompareFileTime(&x, &y);
        }
        case COLUMN::CT_FILLER: return 0;
        default: {
            CString x, y;
            GetCellText(first, &x);
            GetCellText(second, &y);
            // Names compare as Explorer orders them: letter case ignored, digits by value.
            int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE | SORT_DIGITSASNUMBERS, x, x.GetLength(),
                                    y, y.GetLength(), nullptr, nullptr, 0);
            // CompareStringEx answers 1, 2 or 3 for less, equal and greater, which becomes -1, 0
            // or 1. Its 0 means failure and counts as equal; without the test it would turn into
            // -2, "less".
            return r == 0 ? 0 : r - 2;
        }
        }
    }

    // The filter sees the text of the cell, not the value behind it: a file of 1234567 bytes is
    // matched as "1,206 KB". An empty filter lets every item through.
    bool MatchesFilter(const boost::shared_ptr<IContainerItem>& item) override
    {
        if (m_filter.IsEmpty())
            return true;
        CString text;
        GetCellText(item, &text);
        std::wstring f = (LPCWSTR)m_filter;
        if (f.find_first_of(L"*?") != std::wstring::npos)
            return MatchWildcard(f.c_str(), text);
        return CNamePatterns(L"\"" + f + L"\"").Matches((LPCWSTR)text);
    }

private:
    // Builds names such as "Name.Width". Changing a key in the table cuts users off from the
    // settings saved under the old one.
    std::wstring Key(const wchar_t* what) const { return std::wstring(m_info.key) + L"." + what; }
    static constexpr const wchar_t* kSection = L"Columns";

    const ColumnInfo& m_info;
    CString m_name, m_filter;
    int m_width, m_position;
    bool m_visible = true, m_active = false, m_ascending;
    int m_autoWidth = -1;
};
} // namespace

// Gives null for a type that is not in the table, so the caller has to check. A null config is
// allowed even with loadSettings, as LoadSettings then does nothing.
boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> CreateCustomListColumn(
    const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, COLUMN::ColumnType type, bool loadSettings)
{
    const ColumnInfo* info = Find(type);
    if (!info)
        return nullptr;
    boost::shared_ptr<CCustomListColumn> column = boost::make_shared<CCustomListColumn>(*info);
    if (loadSettings)
        column->LoadSettings(config);
    return column;
}

} // namespace SEEKWELL
