// Opening Explorer on result items: the items are sorted by container, each run of one folder becomes one
// Explorer window with its entries selected. A folder whose location starts on disk is parsed through the
// desktop folder; any other is found by walking the shell namespace by display names.
#include "ExplorerHelper.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <boost/make_shared.hpp>

#include "ErrorReport.h"
#include "ItemTokens.h"
#include "Logging.h"
#include "ProgressHelper.h"
#include "Treewalk.h"
#include "inline.h"
#include "resultitemwrapper.h"
#include "shellfunc.h"

namespace {

// For a parse that reports success yet hands back no ID list: ThrowIfFailed needs a failing code
// to throw.
const HRESULT E_NO_FOLDER_ID_LIST = static_cast<HRESULT>(0x80040602);

// Null stands for the shell's own function. Shared by all calls and not locked, which fits the UI
// thread rule in the header.
OpenFolderFunction g_openFolder = nullptr;

HRESULT CallOpenFolder(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY children, DWORD flags)
{
    OpenFolderFunction function = g_openFolder ? g_openFolder : &SHOpenFolderAndSelectItems;
    return function(folder, count, children, flags);
}

// A set, so an entry is selected once however many items lead to it: two hits inside one archive
// both give the archive's name.
typedef std::set<std::wstring> NameSet;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

void LogError(HRESULT hr, const std::wstring& text)
{
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> logger = GetLogger();
    if (!logger)
        return;
    CCP_Exception record(hr, text.c_str(), ::GetLastError(), true, -1);
    logger->WriteError(record, text);
}

// Frees the ID lists it holds on every way out.
struct CIdLists {
    PIDLIST_ABSOLUTE folder = nullptr;
    // Owned like folder: each list put in here is freed with CoTaskMemFree by the destructor.
    std::vector<LPCITEMIDLIST> children;
    ~CIdLists()
    {
        for (LPCITEMIDLIST child : children)
            ::CoTaskMemFree(const_cast<LPITEMIDLIST>(child));
        ::CoTaskMemFree(folder);
    }
    // Throws when the call fails, so a returned value is a success code. With no children the
    // shell takes folder itself as the item to select and opens the folder above it.
    HRESULT Open(const wchar_t* step)
    {
        HRESULT hr =
            CallOpenFolder(folder, static_cast<UINT>(children.size()), children.empty() ? nullptr : children.data(), 0);
        ThrowIfFailed(hr, step, __LINE__);
        return hr;
    }
};

// Releases the interface when the scope ends, also when ThrowIfFailed leaves it early. It takes
// over the reference that a call stores through &p and adds none, so it must not be copied.
template <class T> struct CReleaser {
    T* p = nullptr;
    ~CReleaser()
    {
        if (p)
            p->Release();
    }
};

// Compares without regard to case, character by character, so "C:\Docs\" and "c:\docs\" count as
// one folder and share a window.
bool SameFolderText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// Items without a container sort before those with one, and two without are equal. std::sort needs
// such a consistent order; answering true both ways round would break it.
bool CompareItemContainers(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& a,
                           const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& b)
{
    boost::shared_ptr<INTERNAL_IFC::IContainer> left = a ? a->GetContainer() : nullptr;
    boost::shared_ptr<INTERNAL_IFC::IContainer> right = b ? b->GetContainer() : nullptr;
    if (!left || !right)
        return !left && right;
    return left->IsLessThan(right);
}

// Turns a missing container and a failed lookup into the same null result, so callers have one
// test to make.
boost::shared_ptr<INTERNAL_IFC::IContainerPart> PartAt(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                                                       int index)
{
    boost::shared_ptr<INTERNAL_IFC::IContainerPart> part;
    if (container && FAILED(container->GetPart(index, &part)))
        part.reset();
    return part;
}

// Gives the folder to open for a container and, through entryName, the entry to select there.
// entryName is written only when the container goes on below that folder, for instance into an
// archive; otherwise the caller's file name stays. The resolver is tried first, and if it is
// missing or fails the path is joined from the parts.
std::wstring GetItemFolderPath(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container, std::wstring* entryName,
                               const boost::shared_ptr<INTERNAL_IFC::ITreewalkData>& resolver)
{
    if (!container)
        return std::wstring();
    if (resolver) {
        CProgressHelper progress;
        boost::shared_ptr<INTERNAL_IFC::IResolvedFolder> folder;
        int last = -1;
        CString path;
        if (SUCCEEDED(resolver->ResolveFolder(container, &progress, &folder, &last)) && folder &&
            SUCCEEDED(folder->GetFolderPath(&path))) {
            // The part after the resolved ones is the entry to select: with last = 1 and three
            // parts it is part 2, with two parts there is none.
            if (entryName && last + 1 < container->GetPartCount())
                if (boost::shared_ptr<INTERNAL_IFC::IContainerPart> part = PartAt(container, last + 1))
                    *entryName = (LPCWSTR)part->GetText();
            return (LPCWSTR)StripLongPathPrefix(path);
        }
    }
    std::wstring text;
    const int count = container->GetPartCount();
    for (int i = 0; i < count; ++i) {
        boost::shared_ptr<INTERNAL_IFC::IContainerPart> part = PartAt(container, i);
        if (!part)
            continue;
        // An archive is a file to Explorer, so the path stops before it. Parts "C:\", "Docs" and
        // an archive "a.zip" give the folder "C:\Docs\" and the entry "a.zip".
        if (part->GetKind() == INTERNAL_IFC::IContainerPart::PART_ARCHIVE) {
            if (entryName)
                *entryName = (LPCWSTR)part->GetText();
            break;
        }
        text += (LPCWSTR)part->GetText();
        // The empty test comes first because back() must not be called on an empty string. "C:\"
        // already ends in a backslash and gets no second one.
        if (text.empty() || text.back() != L'\\')
            text += L'\\';
    }
    return text;
}

HRESULT OpenFolderAndSelectItemsDirect(const std::wstring& folderText, const NameSet& names)
{
    HRESULT hr = S_OK;
    try {
        CReleaser<IShellFolder> desktop;
        ThrowIfFailed(::SHGetDesktopFolder(&desktop.p), L"Getting desktop folder", __LINE__);
        CIdLists lists;
        // An ID list relative to the desktop folder is an absolute one, which is why the cast to
        // the relative type fits here.
        ThrowIfFailed(desktop.p->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(folderText.c_str()), nullptr,
                                                  reinterpret_cast<PIDLIST_RELATIVE*>(&lists.folder), nullptr),
                      L"Parsing display name for dir", __LINE__);
        if (!lists.folder)
            ThrowIfFailed(E_NO_FOLDER_ID_LIST, L"Getting folder ID list", __LINE__);
        CReleaser<IShellFolder> folder;
        ThrowIfFailed(
            desktop.p->BindToObject(lists.folder, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder.p)),
            L"Binding to folder", __LINE__);
        // Room for every name in advance: push_back then cannot fail for lack of memory while a
        // freshly parsed child is not yet owned by lists.
        lists.children.reserve(names.size());
        for (const std::wstring& name : names) {
            PIDLIST_RELATIVE child = nullptr;
            HRESULT parsed = folder.p->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(name.c_str()), nullptr,
                                                        &child, nullptr);
            // A name that cannot be parsed is logged and left out; the folder still opens with the
            // others selected.
            if (SUCCEEDED(parsed) && child)
                lists.children.push_back(child);
            else
                LogError(parsed, L"Unable to find file: " + name);
        }
        hr = lists.Open(L"Opening folder (direct) and selecting items");
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Does the work of the direct variant through shell items: the folder is looked up by its text,
// asked for its ID list, and searched for each name. Names not found are logged and skipped here
// too.
HRESULT OpenFolderAndSelectItemsParsed(const std::wstring& folderText, const NameSet& names)
{
    HRESULT hr = S_OK;
    try {
        CReleaser<IShellItem> item;
        ThrowIfFailed(GetShellItemForPath(folderText.c_str(), &item.p), L"Parsing for folder", __LINE__);
        CReleaser<IPersistIDList> persist;
        if (FAILED(item.p->QueryInterface(IID_IPersistIDList, reinterpret_cast<void**>(&persist.p))) || !persist.p)
            ThrowIfFailed(E_NOINTERFACE, L"Querying folder for idl list", __LINE__);
        CIdLists lists;
        ThrowIfFailed(persist.p->GetIDList(&lists.folder), L"Getting ID List for folder", __LINE__);
        for (const std::wstring& name : names) {
            CReleaser<IShellItem> child;
            HRESULT found = FindChildShellItem(item.p, name.c_str(), &child.p);
            PIDLIST_ABSOLUTE childList = nullptr;
            if (SUCCEEDED(found) && child.p)
                found = ::SHGetIDListFromObject(child.p, &childList);
            if (SUCCEEDED(found) && childList)
                lists.children.push_back(childList);
            else
                LogError(found, L"Unable to find file: " + name);
        }
        hr = lists.Open(L"Opening folder (parsed) and selecting items");
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

} // namespace

// The result is never null, so a caller can keep it and pass it back later to restore the earlier
// state.
OpenFolderFunction SetOpenFolderFunction(OpenFolderFunction function)
{
    OpenFolderFunction previous = g_openFolder ? g_openFolder : &SHOpenFolderAndSelectItems;
    g_openFolder = function;
    return previous;
}

HRESULT OpenItemsInExplorer(ExplorerItemList& items)
{
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<INTERNAL_IFC::ITreewalkData> resolver;
        // The resolver is optional; without it GetItemFolderPath joins the parts of the container.
        if (FAILED(TREEWALK::InitTreewalkData(&resolver)))
            resolver.reset();
        // Runs are found by comparing neighbours only, so items of one folder must stand together.
        // Folders A, B, A become A, A, B: the first item only adds its name, the second opens A
        // with both names, the third opens B.
        std::sort(items.begin(), items.end(), CompareItemContainers);
        bool opened = false;
        NameSet names;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i])
                continue;
            boost::shared_ptr<INTERNAL_IFC::IContainer> container = items[i]->GetContainer();
            // The name as the folder knows it: the display name is the whole path.
            std::wstring entry = (LPCWSTR)CResultItemWrapper(items[i]).GetFileName();
            const std::wstring folderText = GetItemFolderPath(container, &entry, resolver);
            // Stays in place when no item follows. It matches no disk folder, as Windows names
            // cannot contain "<", so the last run is opened too.
            std::wstring nextText = L"<end>";
            if (i + 1 < items.size() && items[i + 1])
                nextText = GetItemFolderPath(items[i + 1]->GetContainer(), nullptr, resolver);
            if (!entry.empty())
                names.insert(entry);
            if (SameFolderText(folderText, nextText))
                continue;
            boost::shared_ptr<INTERNAL_IFC::IContainerPart> first = PartAt(container, 0);
            HRESULT groupHr = first && first->GetKind() == INTERNAL_IFC::IContainerPart::PART_FOLDER
                                  ? OpenFolderAndSelectItemsDirect(folderText, names)
                                  : OpenFolderAndSelectItemsParsed(folderText, names);
            // One folder that fails is logged and the walk goes on with the next.
            if (FAILED(groupHr)) {
                wchar_t text[1024];
                swprintf(text, 1024, L"Explorer launch failed (%ls), continuing...", folderText.c_str());
                LogError(groupHr, text);
            } else {
                opened = true;
            }
            // Also cleared after a failure, or the names would be looked for in the next folder.
            names.clear();
        }
        // S_FALSE passes SUCCEEDED, so a caller who wants to know whether a window opened must
        // compare with S_OK.
        hr = opened ? S_OK : S_FALSE;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CopyItemPathsToClipboard(const ExplorerItemList& items, HWND owner)
{
    HRESULT hr = S_OK;
    try {
        CString text;
        for (size_t i = 0; i < items.size(); ++i) {
            // The break goes before every item but the first, so the text does not end in one. A
            // null item leaves an empty line: a path, null and a path give two breaks in a row.
            if (i)
                text += L"\r\n";
            if (items[i])
                text += CResultItemWrapper(items[i]).GetFullPath();
        }
        ThrowIfFailed(CopyTextToClipboard(text, owner), L"Saving text to clipboard", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}
