#pragma once
// Result items, containers and a host document as the host hands them to the library: items with their
// attributes, folders on disk and archive entries, a result source with its traversal data, and a document
// over a Linecraft result list whose sort prepares its order as a cancellable step and whose filter keeps the
// rows whose name holds a text.
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <map>
#include <numeric>
#include <vector>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>

#include "FileListDocument.h"
#include "Linecraft.h"
#include "Search.h"

namespace ResultFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// Carries the modifiable interface beside the plain one, while CPlainContainer has the plain one
// alone, so code that asks a container whether it can be changed can be given both cases.
class CContainer : public INTERNAL_IFC::IContainer, public INTERNAL_IFC::IContainerModifiable
{
public:
    CContainer(const CString& path, const CString& location, int kind = INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
        : path(path), location(location), kind(kind)
    {
    }
    boost::shared_ptr<IContainer> GetParentContainer() override { return {}; }
    int GetContainerKind() override { return kind; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return path; }
    CString GetLocationText() override { return location; }
    bool CanModifyItem(const ItemPtr&) override { return canModify; }
    // Records the request and reports a final name that differs from the one asked for: a.txt
    // comes back as a.txt-final, which tells a caller that uses the reported name from one that
    // keeps its own. The final name is written even when renameResult is a failure, and the item
    // itself is not renamed.
    HRESULT RenameItem(const ItemPtr&, const CString& newName, CString* finalName) override
    {
        renames.push_back(newName);
        if (finalName)
            *finalName = newName + L"-final";
        return renameResult;
    }

    // For a folder this ends in a backslash, because CItem::GetFullPath joins path and name
    // without adding one.
    CString path;
    CString location;
    int kind;
    bool canModify = true;
    HRESULT renameResult = S_OK;
    std::vector<CString> renames;
};

// A container that cannot be changed.
class CPlainContainer : public INTERNAL_IFC::IContainer
{
public:
    explicit CPlainContainer(const CString& path) : path(path) {}
    boost::shared_ptr<IContainer> GetParentContainer() override { return {}; }
    int GetContainerKind() override { return INTERNAL_IFC::ITEM_KIND_VIRTUAL; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return path; }
    CString GetLocationText() override { return path; }
    CString path;
};

// Only OpenContainer succeeds. Resolving folders and extracting items answer E_NOTIMPL and leave
// their out parameters untouched.
class CTraverseData : public INTERNAL_IFC::ITreewalkData
{
public:
    HRESULT ResolveFolder(const boost::shared_ptr<INTERNAL_IFC::IContainer>&, INTERNAL_IFC::IWorkProgress*,
                          boost::shared_ptr<INTERNAL_IFC::IResolvedFolder>*, int*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ExtractItem(const ItemPtr&, boost::shared_ptr<INTERNAL_IFC::IItemToken>*,
                        INTERNAL_IFC::IWorkProgress*) override
    {
        return E_NOTIMPL;
    }
    HRESULT OpenContainer(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container, INTERNAL_IFC::IWorkProgress*,
                          boost::shared_ptr<INTERNAL_IFC::IContainer>* opened) override
    {
        // Counts every call. By default the container passed in is its own opened form; setting
        // openedReplacement makes the opened container a different object.
        ++openCount;
        *opened = openedReplacement ? openedReplacement : container;
        return S_OK;
    }
    int openCount = 0;
    boost::shared_ptr<INTERNAL_IFC::IContainer> openedReplacement;
};

// A manager with no search behind it: the setters do nothing, the counts are zero, and the calls
// that would start or describe a search answer E_NOTIMPL. The traversal data is the one thing it
// really hands out.
class CResultMgr : public INTERNAL_IFC::IResultMgr
{
public:
    HRESULT Initialize(const boost::shared_ptr<INTERNAL_IFC::ISearchParms>&, bool, int) override { return E_NOTIMPL; }
    HRESULT CreateContentSearcher(boost::shared_ptr<INTERNAL_IFC::IContentSearcher>*) override { return E_NOTIMPL; }
    HRESULT GetSearchParms(boost::shared_ptr<INTERNAL_IFC::ISearchParms>*) override { return E_NOTIMPL; }
    HRESULT SetLocations(const boost::shared_ptr<INTERNAL_IFC::ILocationList>&) override { return E_NOTIMPL; }
    HRESULT SetNamePatterns(const CString&) override { return E_NOTIMPL; }
    void SetResultSink(INTERNAL_IFC::IResultSink*) override {}
    HRESULT Search(INTERNAL_IFC::IWorkProgress*) override { return E_NOTIMPL; }
    void Cancel() override {}
    bool IsCancelled() override { return false; }
    void GetResults(std::vector<ItemPtr>*) override {}
    int64_t GetFileCount() override { return 0; }
    int64_t GetFolderCount() override { return 0; }
    int64_t GetHitCount() override { return 0; }
    int64_t GetBytesSearched() override { return 0; }
    int GetErrorCount() override { return 0; }
    void GetErrors(std::vector<CString>*) override {}
    void SetSubFolders(bool) override {}
    bool GetSubFolders() override { return true; }
    void SetMaxResults(int64_t) override {}
    int64_t GetElapsedMilliseconds() override { return 0; }
    bool IsRunning() override { return false; }
    bool WasCancelled() override { return false; }
    // The data pointer is filled whatever traverseResult says, so a test can pair a failure code
    // with a valid pointer.
    HRESULT GetTraverseData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data) override
    {
        *data = traverse;
        return traverseResult;
    }
    boost::shared_ptr<CTraverseData> traverse = boost::make_shared<CTraverseData>();
    HRESULT traverseResult = S_OK;
};

class CResultSource : public INTERNAL_IFC::IResultSource
{
public:
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* manager) override
    {
        *manager = resultMgr;
        return S_OK;
    }
    // Created together with the source, so a test can set up the manager and its traversal data
    // before any code asks for them.
    boost::shared_ptr<CResultMgr> resultMgr = boost::make_shared<CResultMgr>();
};

class CItem : public INTERNAL_IFC::IContainerItem, public INTERNAL_IFC::IContainerItemAttributes
{
public:
    CItem(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container, const CString& name, uint64_t size = 0,
          bool folder = false, int kind = INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
        : container(container), name(name), size(size), folder(folder), kind(kind)
    {
        // A zero FILETIME is the start of 1601. Tests that care about times assign modified, which
        // also serves as the created and accessed time.
        modified.dwLowDateTime = 0;
        modified.dwHighDateTime = 0;
    }
    // The object's address, so an id is unique among items alive at the same time but differs
    // between runs and may come back once an item is freed.
    uint64_t GetId() override { return reinterpret_cast<uint64_t>(this); }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override
    {
        // Counts only requests through the interface. GetFullPath here and the document's sort
        // read the field directly and leave the counter alone.
        ++containerCalls;
        return container;
    }
    CString GetName() override { return name; }
    uint64_t GetSize() override { return size; }
    HRESULT GetModifiedTime(FILETIME* time) override
    {
        *time = modified;
        return S_OK;
    }
    HRESULT GetCreatedTime(FILETIME* time) override { return GetModifiedTime(time); }
    DWORD GetAttributeFlags() override { return folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL; }
    bool IsFolder() override { return folder; }
    int GetItemKind() override { return kind; }
    // Needs a container; an item built with a null one fails here.
    CString GetFullPath() override { return container->GetPath() + name; }
    CString GetLocationSuffix() override { return suffix; }
    CString GetExtension() override
    {
        // The last dot decides: a.tar.gz gives gz, a name without a dot gives an empty text, and
        // so does a name that ends in a dot.
        int dot = name.ReverseFind(L'.');
        return dot < 0 ? CString() : name.Mid(dot + 1);
    }
    CString GetTypeName() override { return CString(); }
    bool IsReadOnly() override { return false; }
    HRESULT GetAccessedTime(FILETIME* time) override { return GetModifiedTime(time); }
    uint64_t GetCompressedSize() override { return size; }
    bool IsHidden() override { return false; }
    int GetEncoding() override { return -1; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return source; }

    boost::shared_ptr<INTERNAL_IFC::IContainer> container;
    CString name;
    uint64_t size;
    bool folder;
    int kind;
    CString suffix;
    FILETIME modified;
    // Null until a test sets it, in which case GetSource hands out an empty pointer.
    boost::shared_ptr<INTERNAL_IFC::IResultSource> source;
    int containerCalls = 0;
};

// A token naming an item's file by path, as the host's token extraction hands it out.
class CAccess : public IAccessToken {
public:
    explicit CAccess(const CString& path) : path(path) {}
    bool IsTemporary() override { return false; }
    CString GetPath() override { return path; }
    CString path;
};

// The access object is made once with the token and shared, so repeated GetAccess calls return the
// same object, and a caller's reference keeps it alive after the token is gone.
class CToken : public INTERNAL_IFC::IItemToken {
public:
    CToken(const ItemPtr& item, const CString& path) : item(item), access(boost::make_shared<CAccess>(path)) {}
    ItemPtr GetItem() override { return item; }
    HRESULT GetAccess(boost::shared_ptr<IAccessToken>* out) override
    {
        *out = access;
        return S_OK;
    }
    ItemPtr item;
    boost::shared_ptr<CAccess> access;
};

inline FILETIME UtcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    // Stays zero if the conversion fails, as it does for an impossible date such as 30 February.
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    return file;
}

// The host's document over one result list. PrepareSort computes the new order, checking for cancel as it
// goes, and Sort applies what was prepared (or the rows as found for the unsorted order). ApplyFilter keeps
// the rows whose name holds the filter text, in the order of the unfiltered rows.
class CHostDocument : public IFileListDocument
{
public:
    // Three separate lists that share the item objects: reordering or emptying one leaves the
    // others as they are.
    CHostDocument()
        : all(LINECRAFT::CreateResultList(false)), shown(LINECRAFT::CreateResultList(false)),
          selected(LINECRAFT::CreateResultList(false))
    {
    }
    void SetItems(const std::vector<ItemPtr>& items)
    {
        Replace(all.get(), items);
        Replace(shown.get(), items);
    }
    // Assign keeps the list's row index up to date item by item; emptied by Truncate the list indexes its
    // rows again only when asked, which makes replacing a million rows several times cheaper.
    static void Replace(INTERNAL_RESULT_LIST::IResultList* list, const std::vector<ItemPtr>& items)
    {
        if (list->GetCount() == 0)
        {
            list->Assign(items);
            return;
        }
        // The vector holds its own references, so emptying the list cannot free the rows that are
        // about to be added back.
        list->Truncate(0);
        list->AddItems(items);
    }
    // A snapshot of the shown rows in their present order. Row indexes in PrepareSort refer to
    // this copy and not to the live list.
    std::vector<ItemPtr> Rows()
    {
        std::vector<ItemPtr> rows;
        shown->GetItems(&rows);
        return rows;
    }

    INTERNAL_RESULT_LIST::IResultList* GetSelectedResultList() override { return selected.get(); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return shown.get(); }
    unsigned GetChangeCount() override { return shown->GetChangeCount(); }
    void AddItems(const std::vector<ItemPtr>& items) override { shown->AddItems(items); }
    void ClearItems() override { shown->Clear(); }
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>*) override {}
    void RemoveItems(const std::vector<ItemPtr>& items) override { shown->RemoveItems(items); }
    void OnSelectionChanged() override {}
    HRESULT ExtractTokens(const std::vector<ItemPtr>&, INTERNAL_IFC::IItemTokenList*,
                          INTERNAL_IFC::CTokenExtractFailures*, INTERNAL_IFC::ITokenExtractParms*,
                          INTERNAL_IFC::IWorkProgress*) override
    {
        return E_NOTIMPL;
    }
    int GetSelectedCount() override { return selected->GetCount(); }
    bool IsSearchRunning() override { return false; }
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>&) override {}
    CString GetStatusText() override { return CString(); }

    // The key of a text column: the text lower-cased once, so that the sort compares code units only.
    static std::wstring FoldedKey(const CString& text)
    {
        // The length is passed along so that the whole text is taken, even with a null character
        // inside it.
        std::wstring key(text, text.GetLength());
        // Plain ASCII letters are folded by adding 32, so A (65) becomes a (97). Other characters
        // from 0x80 up go through the slower towlower, whose result depends on the C locale. The
        // name sort and the filter repeat the same rule inline, so a change here has to be made
        // there too.
        for (wchar_t& c : key)
            c = c < 0x80 ? ((c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c) : towlower(c);
        return key;
    }

    // Computes the ascending order of the shown rows for one column; the direction is left to
    // Sort. Size and location have their own keys and any other column type sorts by name. The
    // result is S_OK with the order in prepared, or S_FALSE when cancelled, in which case an
    // earlier prepared order is left as it was.
    HRESULT PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress) override
    {
        ++prepareCount;
        std::vector<ItemPtr> rows = Rows();
        const uint32_t count = static_cast<uint32_t>(rows.size());
        size_t compared = 0;
        // Once set it stays set, so every later check reports the cancel without asking progress
        // again.
        bool cancelled = false;
        // Checked every 256 comparisons; the row index breaks ties, so equal keys keep their order.
        auto check = [&]() {
            // True at comparisons 256, 512 and so on, which keeps the call to progress out of most
            // comparisons. A sort with fewer than 256 comparisons never asks, and a null progress
            // means the sort cannot be cancelled.
            if ((++compared & 0xFF) == 0 && progress && progress->IsCancelled())
                cancelled = true;
            if (onCompare)
                onCompare();
            return cancelled;
        };
        // Thrown out of a comparison because std::sort has no other way to stop early, and a
        // comparator that merely began answering false would break the ordering it relies on. What
        // is left half sorted is a local vector that is then dropped.
        struct CCancelled {};
        std::vector<uint32_t> order;
        order.reserve(count);
        try
        {
            // The rows are this host's own items, so their fields are read directly.
            if (type == COLUMN::CT_SIZE)
            {
                // Pairs compare by size and then by row index. Sizes 30, 10, 30 become (30,0),
                // (10,1), (30,2) and sort to the row order 1, 0, 2, with the two equal rows still
                // in sequence.
                std::vector<std::pair<uint64_t, uint32_t>> keyed(count);
                for (uint32_t i = 0; i < count; ++i)
                    keyed[i] = {static_cast<CItem*>(rows[i].get())->size, i};
                std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                    if (check())
                        throw CCancelled();
                    return a < b;
                });
                for (const auto& entry : keyed)
                    order.push_back(entry.second);
            }
            else if (type == COLUMN::CT_LOCATION)
            {
                // Few distinct folders: each is ranked once, then the rows sort by rank.
                std::unordered_map<INTERNAL_IFC::IContainer*, uint32_t> rankOf;
                std::vector<std::pair<std::wstring, INTERNAL_IFC::IContainer*>> folders;
                for (uint32_t i = 0; i < count; ++i)
                {
                    INTERNAL_IFC::IContainer* folder = static_cast<CItem*>(rows[i].get())->container.get();
                    // emplace reports true only the first time a folder is met, so its text is
                    // folded once however many rows share it. The 0 is a placeholder until the
                    // ranks are known.
                    if (rankOf.emplace(folder, 0).second)
                        folders.push_back({FoldedKey(folder->GetLocationText()), folder});
                }
                std::sort(folders.begin(), folders.end());
                // The position after sorting becomes the rank. With folders B and A, A gets 0 and
                // B gets 1, so rows in B, A, B carry (1,0), (0,1), (1,2) and come out as 1, 0, 2.
                // The row sort then compares two integers instead of two paths.
                for (uint32_t r = 0; r < folders.size(); ++r)
                    rankOf[folders[r].second] = r;
                std::vector<std::pair<uint32_t, uint32_t>> keyed(count);
                for (uint32_t i = 0; i < count; ++i)
                    keyed[i] = {rankOf[static_cast<CItem*>(rows[i].get())->container.get()], i};
                std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                    if (check())
                        throw CCancelled();
                    return a < b;
                });
                for (const auto& entry : keyed)
                    order.push_back(entry.second);
            }
            else
            {
                // The folded names back to back in one buffer, each row a view into it: one allocation
                // instead of one per row, and comparisons that stay inline.
                std::vector<wchar_t> arena;
                // An estimate of 20 characters a name, not a limit: the names from SyntheticItems
                // have 17, and longer ones just make the buffer grow.
                arena.reserve(static_cast<size_t>(count) * 20);
                struct CKey
                {
                    // An offset and not a pointer, because the buffer may move while names are
                    // still being appended.
                    size_t offset;
                    uint32_t length;
                    uint32_t row;
                };
                std::vector<CKey> keyed(count);
                for (uint32_t i = 0; i < count; ++i)
                {
                    const CString& name = static_cast<CItem*>(rows[i].get())->name;
                    const wchar_t* text = name;
                    const uint32_t length = static_cast<uint32_t>(name.GetLength());
                    // The start is noted before the characters go in. Names Ab and c are stored as
                    // abc, with offset 0 and length 2 for the first and offset 2 and length 1 for
                    // the second.
                    keyed[i] = {arena.size(), length, i};
                    for (uint32_t k = 0; k < length; ++k)
                    {
                        wchar_t c = text[k];
                        arena.push_back(c < 0x80 ? ((c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c)
                                                 : static_cast<wchar_t>(towlower(c)));
                    }
                }
                // Taken only after the last name has been appended; from here on the buffer no
                // longer moves and views into it stay valid.
                const wchar_t* base = arena.data();
                std::sort(keyed.begin(), keyed.end(), [&](const CKey& a, const CKey& b) {
                    if (check())
                        throw CCancelled();
                    const wchar_t* x = base + a.offset;
                    const wchar_t* y = base + b.offset;
                    const uint32_t shorter = a.length < b.length ? a.length : b.length;
                    for (uint32_t k = 0; k < shorter; ++k)
                        if (x[k] != y[k])
                            return x[k] < y[k];
                    // Reached when one name is the beginning of the other or both are equal. The
                    // shorter comes first, so ab stands before abc, and equal names fall back to
                    // the row index. The index also makes the order complete, which gives the same
                    // result on every run although std::sort is not stable.
                    return a.length != b.length ? a.length < b.length : a.row < b.row;
                });
                for (const CKey& entry : keyed)
                    order.push_back(entry.row);
            }
        }
        catch (const CCancelled&)
        {
            // S_FALSE counts as success for the SUCCEEDED macro, so a caller has to compare with
            // S_OK to notice the cancel.
            return S_FALSE;
        }
        // Replaced only after the sort has run to its end. The row indexes are turned into item
        // references, so the order no longer depends on the snapshot.
        prepared.clear();
        prepared.reserve(count);
        for (uint32_t index : order)
            prepared.push_back(rows[index]);
        // Sort compares this with the column it is asked for, so an order prepared for one column
        // is not applied to another.
        preparedType = type;
        return S_OK;
    }
    IFileListContainer* GetListContainer() override { return nullptr; }
    int GetUnfilteredCount() override { return all->GetCount(); }
    void SetFilterBarVisible(bool) override {}
    void GetColumn(COLUMN::ColumnType, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>*) override {}
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>*) override { return 0; }
    // Always starts from the full set, so a new filter text is not limited to what the previous
    // one kept, and the result is in the full set's order whatever sort was applied before.
    // Switching the filter off or leaving the text empty shows every row.
    HRESULT ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress) override
    {
        ++filterCount;
        std::vector<ItemPtr> rows;
        all->GetItems(&rows);
        if (!on || filterText.IsEmpty())
        {
            Replace(shown.get(), rows);
            return S_OK;
        }
        // Folded by the same rule as the names, which makes the match ignore case: LE01 finds
        // File01.txt through le01 in file01.txt.
        const std::wstring wanted = FoldedKey(filterText);
        std::vector<ItemPtr> kept;
        std::wstring name;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            // Asked at row 0 and then every 256 rows, so a cancel that is already pending stops
            // the filter before any work. The shown rows are unchanged on this path because
            // matches are gathered in a local vector.
            if ((i & 0xFF) == 0 && progress && progress->IsCancelled())
                return S_FALSE;
            if (onCompare)
                onCompare();
            // This host's own items: the name is folded into one reused buffer.
            const CString& text = static_cast<CItem*>(rows[i].get())->name;
            name.assign(text, text.GetLength());
            for (wchar_t& c : name)
                c = c < 0x80 ? ((c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c) : towlower(c);
            if (name.find(wanted) != std::wstring::npos)
                kept.push_back(rows[i]);
        }
        Replace(shown.get(), kept);
        return S_OK;
    }
    bool IsFilterBarVisible() override { return false; }
    void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order) override
    {
        // Kept before anything else, so GetSortOrder reports the latest request even when no
        // prepared order fits. The order must not be null, as it is used right away.
        sortOrder = order;
        if (!order->IsSorted())
        {
            std::vector<ItemPtr> rows;
            all->GetItems(&rows);
            Replace(shown.get(), rows);
            return;
        }
        // The column and the row count must both match what was prepared. Otherwise the shown rows
        // stay in the order they have.
        if (preparedType == order->GetColumnType() && prepared.size() == static_cast<size_t>(shown->GetCount()))
        {
            // PrepareSort is told the column but not the direction, so descending is the prepared
            // order turned round. That turns equal keys round as well: 1, 0, 2 from sizes 30, 10,
            // 30 becomes 2, 0, 1.
            if (!order->IsAscending())
                std::reverse(prepared.begin(), prepared.end());
            Replace(shown.get(), prepared);
        }
        // A prepared order serves one Sort. Clearing it releases its references to the items, and
        // the next sorted request needs a PrepareSort of its own.
        prepared.clear();
        preparedType = COLUMN::CT_NONE;
    }
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override { *order = sortOrder; }

    // Filled by SetItems alone. The filter and the unsorted order rebuild shown from it, and
    // GetUnfilteredCount reports its size.
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> all;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> shown;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> selected;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> sortOrder;
    // Holds rows only between a finished PrepareSort and the Sort that uses them.
    std::vector<ItemPtr> prepared;
    COLUMN::ColumnType preparedType = COLUMN::CT_NONE;
    CString filterText;
    // Called at every comparison and every filtered row (tests slow the host down with it).
    std::function<void()> onCompare;
    // Both counters go up on entry, so cancelled runs are counted too.
    int prepareCount = 0;
    int filterCount = 0;
};

// Synthetic results: count files in a few hundred folders, names and sizes spread so that sorts move rows.
inline std::vector<ItemPtr> SyntheticItems(int count, std::vector<boost::shared_ptr<CContainer>>* folders = nullptr)
{
    std::vector<boost::shared_ptr<CContainer>> made;
    for (int f = 0; f < 500; ++f)
    {
        CString path;
        // 7919 shares no factor with 500, so the 500 numbers are all different but out of
        // sequence: 0, 419, 338 and so on. Sorting by location therefore has to move rows.
        path.Format(L"C:\\Data\\Folder%03d\\", (f * 7919) % 500);
        made.push_back(boost::make_shared<CContainer>(path, path));
    }
    std::vector<ItemPtr> items;
    items.reserve(count);
    // A fixed start value makes the same count produce the same names and sizes on every run.
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on. The
        // first step gives 3554416254, and from it the name File3884438_r.txt and the size
        // 22151015.
        seed = seed * 1103515245u + 12345u;
        CString name;
        name.Format(L"File%07u_%c.txt", (seed >> 8) % 10000000u, L'a' + (seed >> 3) % 26);
        // Rows go round the folders in turn, so neighbours lie in different folders and rows 0 and
        // 500 share one.
        items.push_back(boost::make_shared<CItem>(made[i % made.size()], name, (seed >> 4) % 100000000u));
    }
    // Hands out the same container objects the items point to, so a change a test makes to one of
    // them is seen by its items.
    if (folders)
        *folders = made;
    return items;
}

} // namespace ResultFixture
