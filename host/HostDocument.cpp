#include "HostDocument.h"
#include "CharFold.h"
#include "LocationSpec.h"
#include "NamePatterns.h"
#include "Linecraft.h"
#include "Seekwell.h"
#include "ResultItem.h"
#include <memory>
#include <typeinfo>

namespace {

// Letter case folded by one table look-up a character: the same folding as SEEKWELL::FoldChar, made once.
const wchar_t* FoldTable()
{
    static const std::vector<wchar_t> table = [] {
        std::vector<wchar_t> t(65536);
        for (size_t c = 0; c < t.size(); ++c)
            t[c] = SEEKWELL::FoldChar(wchar_t(c));
        return t;
    }();
    return table.data();
}

// A text to look for anywhere in a name, letter case ignored: folded once, each name folded as it is read.
// (A scan for the first character's cases, with the table only behind a hit, measured slower than this.)
class CFoldedText {
public:
    explicit CFoldedText(const std::wstring& text) : m_fold(FoldTable())
    {
        for (wchar_t c : text)
            m_needle += m_fold[c];
    }
    bool FoundIn(const wchar_t* text, size_t length) const
    {
        const size_t n = m_needle.size();
        if (n == 0)
            return true;
        const wchar_t first = m_needle[0];
        for (size_t i = 0; i + n <= length; ++i) {
            if (m_fold[text[i]] != first)
                continue;
            size_t k = 1;
            while (k < n && m_fold[text[i + k]] == m_needle[k])
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

private:
    const wchar_t* m_fold;
    std::wstring m_needle;
};

// The column filters of one pass over the results, each parsed once: the same test as the column's own
// MatchesFilter, without parsing the filter again for every item.
class CFilterPass {
public:
    explicit CFilterPass(const std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>& columns)
    {
        for (const auto& column : columns) {
            const CString filter = column->GetFilterText();
            if (filter.IsEmpty())
                continue;
            Test test;
            test.column = column.get();
            test.byName = column->GetType() == COLUMN::CT_NAME;
            test.pattern = (LPCWSTR)filter;
            test.wildcard = test.pattern.find_first_of(L"*?") != std::wstring::npos;
            if (!test.wildcard) {
                test.patterns.Parse(L"\"" + test.pattern + L"\"");
                // One text to look for (the usual case).
                const auto& includes = test.patterns.Includes();
                if (includes.size() == 1 && test.patterns.Excludes().empty() &&
                    includes[0].find_first_of(L"*?") == std::wstring::npos)
                    test.plain.reset(new CFoldedText(includes[0]));
            }
            m_tests.push_back(std::move(test));
        }
    }
    // The name is the item's name as the result list keeps it: a name column's test reads it, not the item.
    bool Matches(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const wchar_t* name,
                 size_t nameLength) const
    {
        for (const Test& test : m_tests) {
            if (test.byName && name) {
                if (!Passes(test, name, nameLength))
                    return false;
                continue;
            }
            CString read;
            test.column->GetCellText(item, &read);
            if (!Passes(test, read.GetString(), size_t(read.GetLength())))
                return false;
        }
        return true;
    }
    bool Empty() const { return m_tests.empty(); }
    // The test of the rows, or none when every row passes.
    HOST::CShownResultList::RowTest RowTest() const
    {
        if (Empty())
            return HOST::CShownResultList::RowTest();
        return [this](const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const wchar_t* name, size_t length) {
            return Matches(item, name, length);
        };
    }

private:
    struct Test {
        INTERNAL_IFC::ICustomListColumn* column = nullptr;
        bool byName = false;
        std::wstring pattern;
        bool wildcard = false;
        // Set for one text to look for (the usual case).
        std::shared_ptr<CFoldedText> plain;
        SEEKWELL::CNamePatterns patterns;
    };
    static bool Passes(const Test& test, const wchar_t* text, size_t length)
    {
        if (test.plain)
            return test.plain->FoundIn(text, length);
        const std::wstring whole(text, length);
        return test.wildcard ? SEEKWELL::MatchWildcard(test.pattern.c_str(), whole.c_str())
                             : test.patterns.Matches(whole);
    }
    std::vector<Test> m_tests;
};

// An item's attributes, found once for each kind of item: objects of one type hold their attributes at the same
// place, and a dynamic_cast across modules compares type names (measured at a third of a microsecond an item).
// The search's own results are known as such, so that their names are read where they lie.
class CItemKinds {
public:
    INTERNAL_IFC::IContainerItemAttributes* Attributes(INTERNAL_IFC::IContainerItem* item)
    {
        return Learn(item)
                   ? reinterpret_cast<INTERNAL_IFC::IContainerItemAttributes*>(reinterpret_cast<char*>(item) + m_offset)
                   : nullptr;
    }
    // The item as a result of the search, or null for another kind.
    const SEEKWELL::CResultItem* Result(INTERNAL_IFC::IContainerItem* item)
    {
        return Learn(item) && m_result ? static_cast<const SEEKWELL::CResultItem*>(item) : nullptr;
    }

private:
    bool Learn(INTERNAL_IFC::IContainerItem* item)
    {
        if (!item)
            return false;
        const std::type_info* type = &typeid(*item);
        if (type == m_type)
            return m_hasAttributes;
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item);
        m_type = type;
        m_hasAttributes = attributes != nullptr;
        m_offset = attributes ? reinterpret_cast<char*>(attributes) - reinterpret_cast<char*>(item) : 0;
        m_result = *type == typeid(SEEKWELL::CResultItem);
        return m_hasAttributes;
    }

    const std::type_info* m_type = nullptr;
    bool m_hasAttributes = false, m_result = false;
    ptrdiff_t m_offset = 0;
};

} // namespace

namespace HOST {

CHostDocument::CHostDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
    : m_config(config),
      m_selected(LINECRAFT::CreateResultList(true)),
      m_order(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true)),
      m_terms(new CSearchTermMgr)
{
    for (COLUMN::ColumnType type : {COLUMN::CT_NAME, COLUMN::CT_LOCATION, COLUMN::CT_SIZE, COLUMN::CT_MODIFIED,
                                    COLUMN::CT_TYPE, COLUMN::CT_HITS})
        if (auto column = SEEKWELL::CreateCustomListColumn(config, type, true))
            m_columns.push_back(column);
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> name;
    GetColumn(COLUMN::CT_NAME, &name);
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> location;
    GetColumn(COLUMN::CT_LOCATION, &location);
    // Called under the list's lock, one item at a time.
    auto kinds = std::make_shared<CItemKinds>();
    m_shown.reset(new CShownResultList([name, location, kinds](const ItemPtr& item, CShownResultList::RowFacts* facts) {
        // The name column's text is the item's name; a file's location is its folder's text, an archive entry's
        // adds its folder inside the archive.
        facts->attributes = kinds->Attributes(item.get());
        if (const SEEKWELL::CResultItem* result = kinds->Result(item.get())) {
            // A result of the search: its name is read where the item keeps it, for as long as it lives.
            facts->nameChars = result->NameChars();
            facts->nameLength = result->NameLength();
            facts->nameLasts = true;
            if (result->LocatedByContainer() && (facts->sharedContainer = &result->Container())->get())
                return;
            facts->sharedContainer = nullptr;
        } else if (facts->attributes) {
            facts->name = facts->attributes->GetName();
            if (facts->attributes->GetLocationSuffix().IsEmpty() && (facts->container = item->GetContainer()))
                return;
        } else if (name)
            name->GetCellText(item, &facts->name);
        if (location)
            location->GetCellText(item, &facts->folderText);
    }));
    m_terms->ApplyConfig(config);
}

void CHostDocument::BeginSearch(const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search,
                                const std::vector<std::wstring>& terms, bool caseSensitive, int type)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_search = search;
    }
    m_running.store(true);
    ClearItems();
    m_removed.store(0);
    m_terms->Clear();
    for (const std::wstring& t : terms)
        m_terms->AddTerm(t.c_str(), caseSensitive, type);
}

boost::shared_ptr<INTERNAL_IFC::IResultMgr> CHostDocument::Search() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_search;
}

void CHostDocument::PostArrival()
{
    if (m_notify && !m_arrivalPosted.exchange(true))
        PostMessageW(m_notify, WM_APP_RESULTS_ARRIVED, 0, 0);
}

void CHostDocument::OnResults(const std::vector<ItemPtr>& items)
{
    AddItems(items);
    PostArrival();
}

void CHostDocument::OnSearchDone(HRESULT)
{
    m_running.store(false);
    m_arrivalPosted.store(false);
    PostArrival();
}

void CHostDocument::AddItems(const std::vector<ItemPtr>& items)
{
    if (!m_filterOn) {
        m_shown->AddFound(items, CShownResultList::RowTest());
        return;
    }
    const CFilterPass filter(m_columns);
    m_shown->AddFound(items, filter.RowTest());
}

void CHostDocument::ClearItems()
{
    m_shown->Clear();
    m_selected->Clear();
}

void CHostDocument::GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr)
{
    if (termMgr)
        *termMgr = m_terms;
}

namespace {

bool Missing(const std::wstring& path)
{
    // Asked in the "\\?\" form, so that paths of any length are answered.
    if (::GetFileAttributesW(SEEKWELL::ToLongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Known to be gone: its file (an archive entry's archive) is not there while the folder holding it is. An item
// that cannot be told apart from an unreachable one stays.
bool IsGone(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    if (!attributes)
        return false;
    std::wstring path;
    if (attributes->GetItemKind() == INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
        path = (LPCWSTR)attributes->GetFullPath();
    else if (boost::shared_ptr<INTERNAL_IFC::IContainer> container = item->GetContainer())
        path = (LPCWSTR)container->GetPath();
    // The folder is judged as the file functions read the path ("." and ".." resolved, trailing dots gone).
    if (path.size() > 2 && (path[1] == L':' || path.compare(0, 2, L"\\\\") == 0) &&
        path.compare(0, 4, L"\\\\?\\") != 0) {
        std::vector<wchar_t> full(path.size() + MAX_PATH);
        const DWORD length = ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length > 0 && length < full.size())
            path.assign(full.data(), length);
    }
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return false;
    return Missing(path) && !Missing(path.substr(0, slash + 1));
}

} // namespace

// After a shell menu, a drag or a delete: only the items whose files are gone leave the results.
void CHostDocument::RemoveItems(const std::vector<ItemPtr>& items)
{
    std::vector<ItemPtr> gone;
    for (const ItemPtr& item : items)
        if (IsGone(item))
            gone.push_back(item);
    if (gone.empty())
        return;
    m_lastRemovedRow = -1;
    for (const ItemPtr& item : gone) {
        const int row = m_shown->IndexOfItem(item.get());
        if (row >= 0 && (m_lastRemovedRow < 0 || row < m_lastRemovedRow))
            m_lastRemovedRow = row;
    }
    m_shown->RemoveItems(gone);
    m_selected->RemoveItems(gone);
    m_removed += gone.size();
    // Sent, not posted: the list's rows must stand for the remaining results before it places its focus.
    if (m_notify)
        ::SendMessageW(m_notify, WM_APP_RESULTS_REMOVED, 0, 0);
}

HRESULT CHostDocument::ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                                     INTERNAL_IFC::CTokenExtractFailures* failures,
                                     INTERNAL_IFC::ITokenExtractParms* parms, INTERNAL_IFC::IWorkProgress* progress)
{
    if (!tokens)
        return E_POINTER;
    HRESULT result = S_OK;
    int64_t done = 0;
    for (const ItemPtr& item : items) {
        if (progress) {
            if (progress->IsCancelled())
                return S_FALSE;
            progress->SetProgress(done++, int64_t(items.size()), nullptr);
        }
        auto* tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get());
        boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
        HRESULT hr = tokenizable ? tokenizable->CreateToken(&token, parms, progress) : E_NOINTERFACE;
        if (SUCCEEDED(hr) && token) {
            tokens->AddToken(token);
            continue;
        }
        result = FAILED(hr) ? hr : E_FAIL;
        if (failures)
            failures->push_back(INTERNAL_IFC::CTokenExtractFailure(
                item, boost::shared_ptr<CCP_Exception>(new CCP_Exception(result, L"Preparing the item", 0, false, __LINE__))));
    }
    if (progress)
        progress->Finish(nullptr);
    return result;
}

void CHostDocument::SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items)
{
    m_selected->Clear();
    for (INTERNAL_IFC::IContainerItem* item : items) {
        int row = m_shown->IndexOfItem(item);
        if (row >= 0)
            m_selected->Add(m_shown->GetItem(row));
    }
    if (m_notify)
        ::PostMessageW(m_notify, WM_APP_SELECTION_PUBLISHED, 0, 0);
}

CString CHostDocument::GetStatusText()
{
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> search = Search();
    CString text;
    text.Format(L"%d items", m_shown->GetCount());
    if (search) {
        CString more;
        more.Format(L", %lld files in %lld folders searched, %d errors", (long long)search->GetFileCount(),
                    (long long)search->GetFolderCount(), search->GetErrorCount());
        text += more;
    }
    return text;
}

void CHostDocument::GetColumn(COLUMN::ColumnType type, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column)
{
    if (!column)
        return;
    column->reset();
    for (const auto& c : m_columns)
        if (c->GetType() == type)
            *column = c;
}

int CHostDocument::GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns)
{
    if (columns)
        *columns = m_columns;
    return int(m_columns.size());
}

HRESULT CHostDocument::ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress)
{
    m_filterOn = on;
    const CFilterPass filter(m_columns);
    const HRESULT hr = m_shown->ShowMatching(on ? filter.RowTest() : CShownResultList::RowTest(), progress);
    if (hr != S_OK)
        return hr;
    if (m_order && m_order->IsSorted())
        Sort(m_order);
    return S_OK;
}

bool CHostDocument::SortColumnOf(COLUMN::ColumnType type, SortColumn* sort)
{
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> column;
    GetColumn(type, &column);
    if (!column)
        return false;
    // The columns' own order: names and texts letter case ignored with digits by value, numbers as integers.
    switch (type) {
    case COLUMN::CT_NAME:
        sort->kind = SortColumn::BY_NAME;
        return true;
    case COLUMN::CT_LOCATION:
        sort->kind = SortColumn::BY_LOCATION;
        return true;
    case COLUMN::CT_SIZE:
    case COLUMN::CT_MODIFIED:
    case COLUMN::CT_HITS:
        sort->kind = SortColumn::BY_NUMBER;
        sort->number = [type](INTERNAL_IFC::IContainerItem* item,
                              INTERNAL_IFC::IContainerItemAttributes* a) -> uint64_t {
            if (!a)
                return 0;
            if (type == COLUMN::CT_SIZE)
                return a->GetSize();
            if (type == COLUMN::CT_MODIFIED) {
                FILETIME t = {};
                a->GetModifiedTime(&t);
                return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
            }
            auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item);
            int64_t hits = -1;
            if (cache && cache->GetCache())
                cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits);
            // Signed counts as unsigned keys in the same order (none, -1, first).
            return uint64_t(hits) ^ (uint64_t(1) << 63);
        };
        return true;
    case COLUMN::CT_FILLER:
        return false;
    default:
        sort->kind = SortColumn::BY_TEXT;
        sort->text = [column](const ItemPtr& item, CString* text) { column->GetCellText(item, text); };
        return true;
    }
}

HRESULT CHostDocument::PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress)
{
    // The same column again, rows untouched since: the order is only turned round, nothing to prepare.
    const boost::shared_ptr<INTERNAL_IFC::ISortOrder> current = m_order;
    if (current && current->IsSorted() && current->GetColumnType() == type && m_shown->IsAsOrdered())
        return S_OK;
    SortColumn column;
    if (!SortColumnOf(type, &column))
        return S_OK;
    PreparedOrder order;
    const HRESULT hr = m_shown->PrepareOrder(column, progress, &order);
    std::lock_guard<std::mutex> hold(m_preparedLock);
    m_sortCancelled = hr != S_OK;
    if (hr == S_OK) {
        m_prepared = std::move(order);
        m_preparedType = type;
    }
    return hr;
}

void CHostDocument::Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order)
{
    const boost::shared_ptr<INTERNAL_IFC::ISortOrder> previous = m_order;
    m_order = order;
    PreparedOrder prepared;
    COLUMN::ColumnType preparedType;
    bool cancelled;
    {
        std::lock_guard<std::mutex> hold(m_preparedLock);
        prepared = std::move(m_prepared);
        m_prepared = PreparedOrder();
        preparedType = m_preparedType;
        m_preparedType = COLUMN::CT_NONE;
        cancelled = m_sortCancelled;
        m_sortCancelled = false;
    }
    if (!order || !order->IsSorted()) {
        // After a cancelled sort the rows stay as they were; else they go back to the order found (the filter kept).
        if (!cancelled)
            m_shown->ShowInFoundOrder();
        return;
    }
    const COLUMN::ColumnType type = order->GetColumnType();
    const bool ascending = order->IsAscending();
    if (previous && previous->IsSorted() && previous->GetColumnType() == type && m_shown->IsAsOrdered()) {
        if (previous->IsAscending() != ascending)
            m_shown->ReverseOrdered();
        return;
    }
    if (preparedType == type && m_shown->ApplyOrder(std::move(prepared), ascending))
        return;
    // Not prepared (or the rows changed since): made here.
    SortColumn column;
    if (!SortColumnOf(type, &column))
        return;
    PreparedOrder now;
    if (m_shown->PrepareOrder(column, nullptr, &now) == S_OK)
        m_shown->ApplyOrder(std::move(now), ascending);
}

void CHostDocument::GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order)
{
    if (order)
        *order = m_order;
}

bool CHostDocument::CanModifyItems(const std::vector<ItemPtr>& items)
{
    // Archive entries are read only; files on disk can be renamed, moved and deleted.
    for (const ItemPtr& item : items) {
        auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        if (!a || a->GetItemKind() != INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
            return false;
    }
    return !items.empty();
}

void CHostDocument::GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search)
{
    if (search)
        *search = m_viewerSearch;
}

void CHostDocument::SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>& search)
{
    m_viewerSearch = search;
}

HRESULT CHostDocument::GetCellData(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int, CString* text,
                                   INTERNAL_IFC::IRunningStatus*)
{
    if (!column || !text)
        return E_POINTER;
    return column->GetCellText(item, text);
}

HRESULT CHostDocument::GetCellNumber(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int64_t* value)
{
    if (!column || !value)
        return E_POINTER;
    auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    if (!a)
        return S_FALSE;
    switch (column->GetType()) {
    case COLUMN::CT_SIZE: *value = int64_t(a->GetSize()); return S_OK;
    case COLUMN::CT_MODIFIED: {
        FILETIME t;
        if (FAILED(a->GetModifiedTime(&t)))
            return S_FALSE;
        *value = int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
        return S_OK;
    }
    case COLUMN::CT_HITS: {
        auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get());
        return cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, value) ? S_OK : S_FALSE;
    }
    default: return S_FALSE;
    }
}

HRESULT CHostDocument::CompleteItems(INTERNAL_RESULT_LIST::IResultList* items, bool waitForSearch,
                                     INTERNAL_IFC::IWorkProgress* progress)
{
    if (!items)
        return E_POINTER;
    auto cancelled = [progress] { return progress && progress->IsCancelled(); };
    // The search delivers from its own threads; its end is seen within one short wait.
    while (waitForSearch && m_running.load()) {
        if (cancelled())
            return S_FALSE;
        ::Sleep(20);
    }
    std::vector<ItemPtr> all;
    items->GetItems(&all);
    std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> columns;
    GetAllColumns(&columns);
    const int64_t count = int64_t(all.size());
    for (int64_t i = 0; i < count; ++i) {
        if (cancelled())
            return S_FALSE;
        for (const auto& column : columns) {
            CString text;
            GetCellData(column.get(), all[size_t(i)], INTERNAL_IFC::IFileListRowSource::VALUE_FULL, &text, nullptr);
        }
        if (progress)
            progress->SetProgress(i + 1, count, nullptr);
    }
    return S_OK;
}

void CHostDocument::SetPreviewItem(const ItemPtr& item)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_previewItem = item;
}

void CHostDocument::GetPreviewHits(boost::shared_ptr<ITextLineList>* hits)
{
    if (!hits)
        return;
    hits->reset();
    ItemPtr item;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        item = m_previewItem;
    }
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get());
    if (!file)
        return;
    *hits = file->GetHitSource();
    if (*hits && (*hits)->GetItem() != item)
        (*hits)->SetItem(item);
}

HRESULT CHostDocument::OpenItemFile(const ItemPtr& item, boost::shared_ptr<ITextLineList>* hits)
{
    if (!hits)
        return E_POINTER;
    hits->reset();
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get());
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    if (!file || !attributes)
        return E_NOINTERFACE;
    boost::shared_ptr<ITextLineList> lines = file->GetHitSource();
    if (!lines) {
        if (attributes->IsFolder())
            return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
        boost::shared_ptr<INTERNAL_IFC::IResultMgr> search;
        boost::shared_ptr<INTERNAL_IFC::IResultSource> source = attributes->GetSource();
        HRESULT hr = source ? source->GetResultMgr(&search) : E_NOINTERFACE;
        boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
        if (SUCCEEDED(hr) && search)
            hr = search->CreateContentSearcher(&searcher);
        if (FAILED(hr) || !searcher)
            return FAILED(hr) ? hr : E_FAIL;
        // An archive entry is read from its extracted copy, which goes with the token.
        auto* tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get());
        boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
        boost::shared_ptr<IAccessToken> access;
        hr = tokenizable ? tokenizable->CreateToken(&token, nullptr, nullptr) : E_NOINTERFACE;
        if (SUCCEEDED(hr) && token)
            hr = token->GetAccess(&access);
        if (FAILED(hr) || !access)
            return FAILED(hr) ? hr : E_FAIL;
        CString text;
        const std::wstring path = (LPCWSTR)access->GetPath();
        // A PDF's hits lie in the text the search read from it, placed on its pages by its meta data.
        const bool pdf = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".pdf") == 0 &&
                         SUCCEEDED(SEEKWELL::LoadPdfText(path, &text));
        hr = pdf ? S_OK : LINECRAFT::LoadTextFile(access->GetPath(), &text, nullptr);
        if (SUCCEEDED(hr))
            hr = searcher->SearchText(text, &lines);
        if (FAILED(hr) || !lines)
            return FAILED(hr) ? hr : E_FAIL;
        std::wstring metaPath;
        if (pdf && SUCCEEDED(SEEKWELL::GetPdfMetaDataFile(path, &metaPath)))
            lines = LINECRAFT::CreateMetaDataHitSource(lines, metaPath);
        file->SetHitSource(lines);
    }
    if (lines->GetItem() != item)
        lines->SetItem(item);
    *hits = lines;
    return S_OK;
}

} // namespace HOST
