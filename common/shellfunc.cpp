// The shell and path helpers.
#include "shellfunc.h"

#include <afxwin.h>
#include <shlobj.h>
#include <shellapi.h>
#include <cwctype>
#include <locale>
#include <boost/make_shared.hpp>

#include "ErrorReport.h"
#include "Settler.h"
#include "TextHelpers.h"

namespace {

// The 0x8004 range is the interface-specific facility, so these codes cannot be mistaken for
// wrapped Win32 errors, which start with 0x8007.
const HRESULT E_CHILD_NOT_FOUND = static_cast<HRESULT>(0x80040607);
const HRESULT E_EXECUTE_FAILED = static_cast<HRESULT>(0x8004060D);
const HRESULT E_NO_PATH_PARTS = static_cast<HRESULT>(0x80040612);

// The share prefix begins with the same four characters as the plain one, so code that tells them
// apart has to look for the 8-character form too. The lengths 4 and 8 are written out as numbers
// in StripLongPathPrefix and GetPathRoot and must change with these texts.
const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// NULL is a normal result here: a thread that MFC does not know has no CWinThread, and a thread
// may have no main window. CDisabledWindow then does nothing and the shell call runs without an
// owner.
HWND ThreadMainWindow()
{
    CWinThread* thread = AfxGetThread();
    if (!thread)
        return NULL;
    CWnd* main = thread->GetMainWnd();
    return main ? main->GetSafeHwnd() : NULL;
}

// The comparison is case-sensitive. A text shorter than the prefix is simply unequal, since
// wcsncmp stops at its terminator.
bool StartsWith(const wchar_t* text, const wchar_t* prefix)
{
    return wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

// Holds a window disabled while the shell runs its modal dialogs over it.
class CDisabledWindow
{
public:
    // A handle that is no longer a window is stored as NULL, which turns the destructor into a
    // no-op as well.
    explicit CDisabledWindow(HWND window) : m_window(IsWindow(window) ? window : NULL)
    {
        if (m_window)
            EnableWindow(m_window, FALSE);
    }
    ~CDisabledWindow()
    {
        if (m_window)
            EnableWindow(m_window, TRUE);
    }

private:
    HWND m_window;
};

// A whole path: a drive letter with its root, or a share with its server and share name. Anything else the
// file functions and the shell take against the current folder or drive.
bool IsWholePath(const CString& path)
{
    // Both separators count, because the path may not have gone through GetFullPathNameW yet.
    // "C:\a" passes, while "C:a" fails: it depends on the current folder of drive C.
    auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const int length = path.GetLength();
    if (length >= 3 && iswalpha(path[0]) && path[1] == L':' && separator(path[2]))
        return true;
    // The shortest share is "\\s\x", five characters.
    if (length < 5 || !separator(path[0]) || !separator(path[1]))
        return false;
    int server = 2;
    while (server < length && !separator(path[server]))
        ++server;
    // "\\.\" and "\\?\" lead to devices and to the object namespace, not to a share.
    const CString name = path.Mid(2, server - 2);
    // For "\\srv\share" the scan stops at server = 5, so name is "srv" and path[6], the "s" of
    // "share", proves that a share name follows. "\\srv\" fails because nothing stands behind the
    // separator.
    return server > 2 && name != L"." && name != L"?" && server + 1 < length && !separator(path[server + 1]);
}

CString FullPathOf(const CString& path)
{
    // Called without a buffer, the function returns the size needed including the terminator;
    // called with one, it returns the length without it. A second result that does not fit means
    // the answer grew between the two calls, and that counts as a failure, reported as an empty
    // string.
    DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0)
        return CString();
    std::vector<wchar_t> full(size + 1);
    size = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return CString();
    return CString(full.data(), static_cast<int>(size));
}

// Trimming stops at the root, so "C:\a\" becomes "C:\a" but "C:\" keeps its separator; "C:" would
// mean the current folder of the drive.
CString WithoutTrailingSeparators(CString path)
{
    const int root = static_cast<int>(GetPathRoot(path).size());
    while (path.GetLength() > root && (path.Right(1) == L"\\" || path.Right(1) == L"/"))
        path.Truncate(path.GetLength() - 1);
    return path;
}

// Where what a path opens really is, links followed: its volume and its path on that volume. False when
// that cannot be read.
bool ResolvedLocationOf(const std::wstring& longForm, DWORD& volume, CString& name)
{
    // Access 0 is enough to ask for metadata and needs no right to read the content. The backup
    // flag is required to open a folder at all. Without FILE_FLAG_OPEN_REPARSE_POINT the open
    // follows links, which is what this function is after.
    HANDLE handle = CreateFileW(longForm.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information = {};
    // The structure is followed by room for 32768 characters, above the longest path Windows
    // accepts, so the name is not cut off.
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto text = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    const bool read = GetFileInformationByHandle(handle, &information) &&
                      GetFileInformationByHandleEx(handle, FileNameInfo, text, static_cast<DWORD>(buffer.size()));
    CloseHandle(handle);
    if (!read)
        return false;
    volume = information.dwVolumeSerialNumber;
    // FileNameLength counts bytes and the name carries no terminator, hence the division and the
    // explicit length.
    name = CString(text->FileName, static_cast<int>(text->FileNameLength / sizeof(wchar_t)));
    return true;
}

// Longest paths the shell's deletion handles: its walk joins a folder with "\*" in a MAX_PATH buffer, and a
// path that does not fit makes it delete names in the current folder instead.
bool FitsShellBuffers(const CString& path, bool folder)
{
    // The 2 stands for "\*", and the strict comparison leaves room for the terminator. With
    // MAX_PATH at 260, a folder of 257 characters fits (259) and one of 258 does not; a file may
    // have 259.
    return path.GetLength() + (folder ? 2 : 0) < MAX_PATH;
}

// Whether the shell may be given the tree at folder (normalised): every path in it fits the shell's buffers,
// no folder in it is a link, and every folder in it can be listed.
bool ShellMayWalk(const CString& folder)
{
    // Runs again for each subfolder through the recursion below, so the link test covers every
    // level and not just the top.
    if (!FitsShellBuffers(folder, true) || IsFolderLink(folder))
        return false;
    WIN32_FIND_DATAW data;
    // The long form lets the listing work at any length. An empty folder still yields "." and
    // "..", so an invalid handle means that the folder could not be listed.
    HANDLE find = FindFirstFileW((LongFormOf(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool safe = true;
    std::vector<CString> subfolders;
    do {
        const CString name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const CString path = folder + L"\\" + name;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The reparse attribute is tested for folders alone, because a file gives the walk nothing
        // to descend into. Folders that pass are examined more closely by IsFolderLink when their
        // own turn comes.
        if (!FitsShellBuffers(path, isFolder) || (isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)))
            safe = false;
        else if (isFolder)
            subfolders.push_back(path);
    } while (safe && FindNextFileW(find, &data));
    // When safe is still true the loop ended because FindNextFileW failed, so the last error
    // belongs to that call. It must be read before FindClose. Any code but "no more files" means
    // the listing broke off and entries may have gone unseen.
    if (safe && GetLastError() != ERROR_NO_MORE_FILES)
        safe = false;
    FindClose(find);
    // Subfolders are visited after the search handle is closed, so a deep tree does not hold one
    // open handle per level.
    for (size_t i = 0; safe && i < subfolders.size(); ++i)
        safe = ShellMayWalk(subfolders[i]);
    return safe;
}

// What the shell's deletion may be given, on either route: the entries normalised, each an existing item
// whose whole tree the shell walks safely. Fails closed: whatever cannot be checked is refused.
HRESULT CheckShellDeleteList(const std::vector<BYTE>& doubleNulList, std::vector<CString>& entries)
{
    // The two closing zeros are demanded first because the wcslen calls below rely on them to stay
    // inside the buffer. An empty path list, which MakeDoubleNulList turns into a single zero
    // character, is refused here through chars < 2.
    const size_t chars = doubleNulList.size() / sizeof(wchar_t);
    const wchar_t* text = reinterpret_cast<const wchar_t*>(doubleNulList.data());
    if (chars < 2 || text[chars - 1] != 0 || text[chars - 2] != 0 || text[0] == 0)
        return E_INVALIDARG;
    // Every entry is checked before any tree is walked: a list with one bad entry is refused as a whole.
    std::vector<CString> normalised;
    // Steps from string to string and ends at the first empty one, as the shell reads such a list.
    for (const wchar_t* entry = text; entry < text + chars && *entry; entry += wcslen(entry) + 1) {
        CString path;
        if (!NormaliseDeletePath(CString(entry), path) ||
            GetFileAttributesW(LongFormOf(path).c_str()) == INVALID_FILE_ATTRIBUTES)
            return E_INVALIDARG;
        // One spelling more of an entry already listed would be a second deletion of it, and a failure.
        bool listed = false;
        // Works on the normalised forms, so "C:\a" and "c:\A\" count as one entry and the first
        // spelling is kept.
        for (const CString& earlier : normalised)
            listed = listed || earlier.CompareNoCase(path) == 0;
        if (!listed)
            normalised.push_back(path);
    }
    for (const CString& path : normalised) {
        // The attributes are read afresh, since the item may have changed since the first loop.
        // INVALID_FILE_ATTRIBUTES has every bit set, so an item that has vanished is taken for a
        // folder with a reparse point and is refused.
        const DWORD attributes = GetFileAttributesW(LongFormOf(path).c_str());
        const bool folder = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!FitsShellBuffers(path, folder) ||
            (folder && ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !ShellMayWalk(path))))
            return E_SHELL_DELETE_TREE;
    }
    // The swap comes last, so the caller's vector stays as it was when anything is refused.
    entries.swap(normalised);
    return S_OK;
}

// Owns one COM reference. Its p is passed by address to calls that fill it and is released on any
// way out, exceptions included. Copying a filled one would release the same reference twice.
template <class T> struct CReleaser
{
    T* p = nullptr;
    ~CReleaser()
    {
        if (p)
            p->Release();
    }
};

} // namespace

CString StripLongPathPrefix(const CString& path)
{
    // This test passes for both prefixes, because the share form starts with the plain one; the
    // share form must therefore be picked out before the general cut of four characters.
    if (path.Find(kLongPrefix) != 0)
        return path;
    if (path.Find(kLongUncPrefix) == 0)
        return CString(L"\\\\") + path.Mid(8);
    return path.Mid(4);
}

void MakeDoubleNulList(const std::vector<CString>& paths, std::vector<BYTE>& out)
{
    // Starts at 1 for the closing zero. "C:\a" and "C:\b" take 1 + 5 + 5 = 11 characters, 22
    // bytes.
    size_t chars = 1;
    for (const CString& path : paths)
        chars += static_cast<size_t>(path.GetLength()) + 1;
    // Filling with zeros provides every terminator, so the loop copies the bare text and skips one
    // character after it. In the example above the second path starts at offset 5.
    out.assign(chars * sizeof(wchar_t), 0);
    size_t offset = 0;
    for (const CString& path : paths)
    {
        memcpy(out.data() + offset * sizeof(wchar_t), static_cast<const wchar_t*>(path),
               path.GetLength() * sizeof(wchar_t));
        offset += static_cast<size_t>(path.GetLength()) + 1;
    }
}

// The main window stays disabled until the function returns, on failure too, because disabled is
// declared outside the try block. S_OK does not tell the caller whether the user cancelled, so a
// caller that must know has to look at the files.
HRESULT ShellDeleteFiles(const std::vector<BYTE>& doubleNulList, bool allowUndo)
{
    HRESULT hr = S_OK;
    HWND owner = ThreadMainWindow();
    CDisabledWindow disabled(owner);
    try
    {
        std::vector<CString> entries;
        HRESULT checked = CheckShellDeleteList(doubleNulList, entries);
        if (FAILED(checked))
            throw CCP_Exception(checked, L"Delete File Operation", 0, false, __LINE__);
        // The shell gets the entries as they were checked, never the caller's own spelling.
        std::vector<BYTE> list;
        // list has to outlive the shell call, as pFrom points into its buffer.
        MakeDoubleNulList(entries, list);
        SHFILEOPSTRUCTW operation = {};
        operation.hwnd = owner;
        operation.wFunc = FO_DELETE;
        operation.pFrom = reinterpret_cast<const wchar_t*>(list.data());
        operation.pTo = nullptr;
        operation.fFlags = allowUndo ? (FOF_SIMPLEPROGRESS | FOF_ALLOWUNDO) : FOF_SIMPLEPROGRESS;
        int result = SHFileOperationW(&operation);
        // Cancelling the shell's dialog is not a failure.
        if (result != 0 && result != 0x75 && result != ERROR_CANCELLED)
            throw CCP_Exception(E_FAIL, L"Delete File Operation", GetLastError(), false, __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

bool NormaliseDeletePath(const CString& entry, CString& normalised)
{
    // The prefix goes first because its own "?" would otherwise trip the wildcard test below.
    const CString text = StripLongPathPrefix(entry);
    // Remembers that the caller used a "\\?\" form. There "\\?\C:\a." names an item ending in a
    // dot, while the plain spelling resolves to "C:\a"; the two differ, so the entry is refused
    // instead of deleting the wrong item.
    const bool literal = text != entry;
    if (text.IsEmpty() || text.FindOneOf(L"*?\"<>|") >= 0 || !IsWholePath(text))
        return false;
    // Resolving also removes "." and "..", so the tests are repeated on the result: "C:\a\.."
    // becomes "C:\", no longer than its root, and is refused. A device name can resolve to a
    // "\\.\" path, which IsWholePath rejects.
    CString full = WithoutTrailingSeparators(FullPathOf(text));
    if (full.IsEmpty() || !IsWholePath(full) || full.GetLength() <= static_cast<int>(GetPathRoot(full).size()))
        return false;
    // "\\?\" names the text as it stands; one that the plain spelling would read otherwise is not guessed at.
    if (literal && full != WithoutTrailingSeparators(text))
        return false;
    normalised = full;
    return true;
}

// The prefix switches off Windows' own path parsing, so the argument must already be free of "/",
// "." and "..". For a share the two leading separators are dropped: "\\srv\share\a" becomes
// "\\?\UNC\srv\share\a".
std::wstring LongFormOf(const CString& normalised)
{
    if (normalised.Left(2) == L"\\\\")
        return kLongUncPrefix + std::wstring(normalised.Mid(2));
    return kLongPrefix + std::wstring(normalised);
}

// Asks three sources in turn: the attributes, the reparse tag of the folder itself, and finally
// where the path resolves to. Each can answer yes; no is returned only after the last.
bool IsFolderLink(const CString& normalised)
{
    const std::wstring longForm = LongFormOf(normalised);
    const DWORD attributes = GetFileAttributesW(longForm.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself instead of its target, so the tag read
    // below is the link's own.
    HANDLE handle = CreateFileW(longForm.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    // A file system that cannot supply the tag is no verdict yet: tagged is then false and the
    // comparison of locations decides.
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    const BOOL tagged = GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag));
    CloseHandle(handle);
    if (tagged && ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || tag.ReparseTag != 0))
        return true;
    // Some file systems report a link as a plain folder: it is one when it resolves somewhere else than
    // beneath its parent.
    const int slash = normalised.ReverseFind(L'\\');
    if (slash < 0)
        return true;
    // For "C:\a" the last separator is at 2 and the root is 3 long, so the parent is "C:\" with
    // its separator. For "C:\a\b" it is at 4, and the parent is "C:\a".
    const int root = static_cast<int>(GetPathRoot(normalised).size());
    const CString parent = slash < root ? normalised.Left(root) : normalised.Left(slash);
    DWORD volume = 0, parentVolume = 0;
    CString resolved, resolvedParent;
    if (!ResolvedLocationOf(longForm, volume, resolved) ||
        !ResolvedLocationOf(LongFormOf(parent), parentVolume, resolvedParent))
        return true;
    // Building on the resolved parent confines the test to the last step of the path. If "C:\a" is
    // a junction to "C:\x", the parent resolves to "\x" and "C:\a\b" to "\x\b", as expected, so b
    // is not called a link. A parent that is a volume root already ends in "\".
    CString expected = resolvedParent;
    if (expected.Right(1) != L"\\")
        expected += L"\\";
    expected += normalised.Mid(slash + 1);
    // The resolved names carry no drive, so equal names on two volumes are told apart by the
    // serial numbers.
    return volume != parentVolume || resolved.CompareNoCase(expected) != 0;
}

// The parts are compared in order of rank, the minor version mattering only when the major ones
// are equal: 10.0 passes a test for 5.1 although 0 is less than 1.
bool IsWindowsVersionOrLater(DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.wServicePackMajor = 0;
    DWORDLONG condition = 0;
    VER_SET_CONDITION(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    VER_SET_CONDITION(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    VER_SET_CONDITION(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, condition) !=
           FALSE;
}

HRESULT ExecuteIdList(HWND owner, PCIDLIST_ABSOLUTE idList)
{
    HRESULT hr = S_OK;
    try
    {
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof(info);
        info.hwnd = owner;
        info.lpIDList = const_cast<ITEMIDLIST*>(reinterpret_cast<const ITEMIDLIST*>(idList));
        info.nShow = SW_SHOWNORMAL;
        // SEE_MASK_IDLIST makes the shell take the item from lpIDList instead of a file name. The
        // verb stays null, which selects the default one.
        info.fMask = SEE_MASK_IDLIST | SEE_MASK_UNICODE;
        // The flag keeps the launch within this call instead of letting it go on in the background
        // after the caller has moved on; ShellExecutePath frees the id list as soon as this
        // returns.
        if (IsWindowsVersionOrLater(5, 1))
            info.fMask |= SEE_MASK_NOASYNC;
        if (!ShellExecuteExW(&info))
            throw CCP_Exception(E_EXECUTE_FAILED, L"Executing item", GetLastError(), false, __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Tries the shell's own parser first and, when that fails, walks the namespace by displayed names
// through GetShellItemForPath. If both fail, the parser's error is the one raised.
void ShellExecutePath(HWND owner, const wchar_t* path)
{
    PIDLIST_ABSOLUTE idList = nullptr;
    HRESULT hr = S_OK;
    try
    {
        CString name = StripLongPathPrefix(CString(path ? path : L""));
        SFGAOF attributes = 0;
        HRESULT parsed = SHParseDisplayName(name, nullptr, &idList, SFGAO_FOLDER | SFGAO_FILESYSTEM, &attributes);
        if (FAILED(parsed))
        {
            idList = nullptr;
            CReleaser<IShellItem> item;
            if (FAILED(GetShellItemForPath(name, &item.p)))
                ThrowIfFailed(parsed, L"Parsing item", __LINE__);
            ThrowIfFailed(SHGetIDListFromObject(item.p, &idList), L"Getting id list from shell item", __LINE__);
            SFGAOF itemAttributes = 0;
            ThrowIfFailed(item.p->GetAttributes(SFGAO_FOLDER | SFGAO_FILESYSTEM, &itemAttributes),
                          L"Getting attributes of item", __LINE__);
        }
        ThrowIfFailed(ExecuteIdList(owner, idList), L"Executing item from name", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    (void)hr; // logged; the caller gets nothing back
    // Placed after the catch clauses so that the list is freed on success and failure alike; null
    // is allowed.
    CoTaskMemFree(idList);
}

void ShellExecuteItems(const std::vector<CString>& paths)
{
    HWND owner = ThreadMainWindow();
    for (const CString& path : paths)
        ShellExecutePath(owner, path);
}

HRESULT GetShellItemName(IShellItem* item, CString& name)
{
    wchar_t* text = nullptr;
    HRESULT hr = item->GetDisplayName(static_cast<SIGDN>(0x8007C001), &text);
    if (SUCCEEDED(hr))
        name = text;
    // The text is allocated by the shell and belongs to this function; name has its own copy by
    // now.
    CoTaskMemFree(text);
    return hr;
}

namespace {

// Whether a child's address-bar name stands for the path part: equal ignoring case, a drive's name ("C:\")
// also without its separator.
bool NamesPart(CString childName, const CString& part)
{
    if (childName.CompareNoCase(part) == 0)
        return true;
    // Splitting a path at "\" leaves "C:" for the drive, while the shell may show "C:\". childName
    // is a copy, so shortening it here does not affect the caller.
    if (childName.GetLength() == 3 && childName[1] == L':' && childName[2] == L'\\')
        childName.Truncate(2);
    return childName.CompareNoCase(part) == 0;
}

// The children of parent through its shell folder, for shells whose items have no enumeration handler: the
// first whose name stands for part, with a reference of its own, or null.
IShellItem* FindChildThroughFolder(IShellItem* parent, const CString& part, HRESULT& hr)
{
    PIDLIST_ABSOLUTE parentList = nullptr;
    ThrowIfFailed(SHGetIDListFromObject(parent, &parentList), L"Getting id list from shell item", __LINE__);
    CReleaser<IShellFolder> desktop, folder;
    CReleaser<IEnumIDList> children;
    IShellItem* found = nullptr;
    hr = SHGetDesktopFolder(&desktop.p);
    // An id list whose first entry has size 0 is the desktop itself. There is nothing to bind to
    // in that case, so the desktop folder is used directly.
    if (SUCCEEDED(hr))
        hr = parentList->mkid.cb == 0
                 ? desktop.p->QueryInterface(IID_IShellFolder, reinterpret_cast<void**>(&folder.p))
                 : desktop.p->BindToObject(parentList, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder.p));
    if (SUCCEEDED(hr))
        hr = folder.p->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &children.p);
    // EnumObjects may succeed without giving an enumerator, which is treated as a failure.
    // parentList has no owner object, so it must be freed before the throw.
    if (FAILED(hr) || !children.p) {
        CoTaskMemFree(parentList);
        ThrowIfFailed(FAILED(hr) ? hr : E_FAIL, L"Binding to enumeration ifc", __LINE__);
    }
    PITEMID_CHILD childList = nullptr;
    ULONG fetched = 0;
    while (!found && (hr = children.p->Next(1, &childList, &fetched)) == S_OK && fetched == 1) {
        IShellItem* item = nullptr;
        // A match keeps the reference it was created with and passes it to the caller; other items
        // are released at once.
        if (SUCCEEDED(SHCreateShellItem(parentList, folder.p, childList, &item)) && item) {
            CString childName;
            if (SUCCEEDED(GetShellItemName(item, childName)) && NamesPart(childName, part))
                found = item;
            else
                item->Release();
        }
        CoTaskMemFree(childList);
        childList = nullptr;
    }
    CoTaskMemFree(parentList);
    return found;
}

} // namespace

// On success the caller owns a reference to *child; on failure *child is not written. The result
// can be S_FALSE when the match came from a last, partly filled batch, so test it with SUCCEEDED
// or FAILED, not against S_OK.
HRESULT FindChildShellItem(IShellItem* parent, const CString& name, IShellItem** child)
{
    HRESULT hr = S_OK;
    CReleaser<IEnumShellItems> items;
    try {
        IShellItem* found = nullptr;
        const HRESULT bound =
            parent->BindToHandler(nullptr, BHID_EnumItems, IID_IEnumShellItems, reinterpret_cast<void**>(&items.p));
        // These codes mean that the item offers no enumerator, and the older folder interface is
        // tried instead. items.p is then null, which skips the loop below. Other failures are
        // raised.
        if (bound == MK_E_NOOBJECT || bound == E_NOTIMPL || bound == E_NOINTERFACE)
            found = FindChildThroughFolder(parent, name, hr);
        else
            ThrowIfFailed(bound, L"Binding to enumeration ifc", __LINE__);
        while (!found && items.p) {
            IShellItem* batch[10] = {};
            ULONG fetched = 0;
            // The last batch may hold fewer than 10 items and come with S_FALSE, so the count
            // decides when to stop, not the result.
            hr = items.p->Next(10, batch, &fetched);
            if (fetched == 0)
                break;
            // Runs to the end of the batch even after a match, because every fetched item carries
            // a reference to release. The match gets one of its own first.
            for (ULONG i = 0; i < fetched; ++i)
            {
                CString childName;
                if (!found && SUCCEEDED(GetShellItemName(batch[i], childName)) && NamesPart(childName, name)) {
                    found = batch[i];
                    found->AddRef();
                }
                batch[i]->Release();
            }
        }
        if (!found)
            throw CCP_Exception(E_CHILD_NOT_FOUND, L"Locating shell folder item", 0, false, __LINE__);
        *child = found;
        // An enumeration error does not matter once the child has been found.
        if (FAILED(hr))
            hr = S_OK;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// "C:/a" is split into "C:" and "a"; the walk goes from Computer to the drive and then to its
// child a. current holds one reference throughout, given up at each step down. A null item turns
// the call into a mere test of the path.
HRESULT GetShellItemForPath(const CString& path, IShellItem** item)
{
    HRESULT hr = S_OK;
    CReleaser<IShellItem> computer;
    IShellItem* current = nullptr;
    try
    {
        CString walk = path;
        walk.Replace(L'/', L'\\');
        std::vector<CString> parts;
        TokenizeString(walk, L"\\", parts, true, false, false);
        if (parts.empty())
            throw CCP_Exception(E_NO_PATH_PARTS, L"Testing folder path", 0, false, __LINE__);
        ThrowIfFailed(SHGetKnownFolderItem(FOLDERID_ComputerFolder, static_cast<KNOWN_FOLDER_FLAG>(0x4000), nullptr,
                                           IID_IShellItem, reinterpret_cast<void**>(&computer.p)),
                      L"Getting computer folder", __LINE__);
        CString computerName;
        ThrowIfFailed(GetShellItemName(computer.p, computerName), L"Getting computer name", __LINE__);
        current = computer.p;
        // computer releases its own reference at the end, so the walk needs a separate one.
        current->AddRef();
        for (size_t i = 0; i < parts.size() && current; ++i)
        {
            IShellItem* child = nullptr;
            HRESULT step = FindChildShellItem(current, parts[i], &child);
            if (FAILED(step))
            {
                // A path may start with the displayed name of the Computer folder itself. That
                // part is skipped and the walk stays where it is, but only after no child answered
                // to the name.
                if (i == 0 && parts[i].CompareNoCase(computerName) == 0)
                {
                    hr = S_OK;
                    continue;
                }
                ThrowIfFailed(step, L"Getting shell item sub item", __LINE__);
            }
            hr = step;
            current->Release();
            current = child;
        }
        if (item)
        {
            *item = current;
            // The reference now belongs to the caller; clearing current keeps the release at the
            // end from taking it back.
            current = nullptr;
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (current)
        current->Release();
    return hr;
}

DWORD ReadPathAttributes(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes;
    std::wstring text(path ? path : L"");
    if (!text.empty() && text.back() == L'\\')
    {
        attributes = GetFileAttributesW(text.substr(0, text.size() - 1).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return attributes;
    }
    DWORD error = GetLastError();
    std::wstring message = L"Unable to read attributes for: " + text + L". Err: " + std::to_wstring(error);
    if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> log = GetLogger())
        log->WriteError(CCP_Exception(E_FAIL, message.c_str(), error, true, -1), message);
    return INVALID_FILE_ATTRIBUTES;
}

std::wstring GetPathRoot(const wchar_t* path)
{
    std::wstring text(path ? path : L"");
    // start is where the search for the separator closing the root begins. "C:\a" is searched from
    // 2 and gives "C:\"; "\\?\C:\a" from 4 gives "\\?\C:\". For a share the server name is skipped
    // first: in "\\srv\share\x" start moves from 2 to 6, and the separator at 11 ends the root.
    size_t start = 2;
    bool share = false;
    if (StartsWith(text.c_str(), kLongUncPrefix))
    {
        start = 8;
        share = true;
    }
    else if (StartsWith(text.c_str(), kLongPrefix))
        start = 4;
    else
        share = StartsWith(text.c_str(), L"\\\\");
    if (start > text.size())
        start = text.size();
    if (share)
    {
        size_t server = text.find(L'\\', start);
        start = server == std::wstring::npos ? text.size() : server + 1;
    }
    size_t end = text.find(L'\\', start);
    // Without a further separator the whole text is the root and gains one, so the result can be
    // longer than the path: "C:" gives "C:\". Callers must not use its size as an index into the
    // path unchecked.
    std::wstring root = end == std::wstring::npos ? text : text.substr(0, end + 1);
    if (!root.empty() && root.back() != L'\\')
        root += L'\\';
    return root;
}

bool PathExists(const wchar_t* path)
{
    if (!path)
        return false;
    std::wstring text(path);
    // Stripping ends at the root, so "C:\" is tested as it stands and does not turn into "C:", the
    // current folder of that drive.
    size_t floor = GetPathRoot(path).size();
    while (text.size() > floor && !text.empty() && text.back() == L'\\')
        text.pop_back();
    return GetFileAttributesW(text.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The caller owns the returned block. A destination larger than the source is accepted and keeps
// its remaining bytes. A failed lock raises an MFC exception instead of returning NULL.
HGLOBAL CopyGlobalMemory(HGLOBAL destination, HGLOBAL source)
{
    SIZE_T size = GlobalSize(source);
    if (!destination)
    {
        destination = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
        if (!destination)
            return NULL;
    }
    else if (GlobalSize(destination) < size)
        return NULL;
    // A movable block of size 0 has no memory behind it and cannot be locked, so it is returned
    // before the locks are tried.
    if (size == 0)
        return destination;
    void* to = GlobalLock(destination);
    void* from = GlobalLock(source);
    if (!to || !from)
    {
        // Whichever lock did succeed is undone before the exception leaves.
        if (to)
            GlobalUnlock(destination);
        if (from)
            GlobalUnlock(source);
        AfxThrowInvalidArgException();
    }
    memcpy(to, from, size);
    GlobalUnlock(source);
    GlobalUnlock(destination);
    return destination;
}

// Changes base in place and returns it. " C:\app " and "x.dll" give "C:\app\x.dll"; a blank base
// gives part alone, with no separator in front.
std::wstring& AppendPathPart(std::wstring& base, const std::wstring& part)
{
    std::locale locale;
    auto blank = [&](wchar_t c) { return std::isspace(c, locale); };
    size_t first = 0;
    while (first < base.size() && blank(base[first]))
        ++first;
    size_t last = base.size();
    while (last > first && blank(base[last - 1]))
        --last;
    base = base.substr(first, last - first);
    if (!base.empty() && base.back() != L'\\')
        base += L'\\';
    base += part;
    return base;
}

HRESULT GetInstallFilePath(const std::wstring& fileName, std::wstring* out)
{
    HRESULT hr = S_OK;
    try
    {
        // The path is built in a local string, so *out is assigned only once the folder is known.
        std::wstring folder;
        hr = SETTLER::GetAppPath(folder);
        ThrowIfFailed(hr, L"Getting path", __LINE__);
        *out = AppendPathPart(folder, fileName);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}
