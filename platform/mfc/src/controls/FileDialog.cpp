// CCommonDialog, CFileDialog and CFolderPickerDialog.
#include <afxdlgs.h>
#include <shlwapi.h>
#include <string>

// Runs the file open, file save and folder dialogs and keeps the chosen paths in m_results, which
// the path methods read. DoModal tries the shell's dialog first when it is wanted and falls back
// to the classic one if that cannot be created. Both take their settings from m_ofn, so a change
// must be made there before DoModal. Afterwards the shell route writes its choice back into m_ofn
// through StoreResults, and the classic route reads its choice out of m_ofn through
// ParseClassicResults.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFolderPickerDialog, CFileDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd), m_pOwnerWnd(pParentWnd) {}

CCommonDialog::~CCommonDialog() {}

HWND CCommonDialog::GetOwnerHwnd() const {
    // A child window (a view) never owns a popup: its top-level window does; no parent means the main window.
    return CWnd::GetSafeOwner_(m_pOwnerWnd ? m_pOwnerWnd->GetSafeHwnd() : NULL, NULL);
}

namespace {
// Keeps COM initialised for the dialog's run when the calling thread has not done it.
class CComScope {
public:
    CComScope() : m_hr(::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~CComScope() {
        // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
        // needs its matching call. A thread set up in another mode gives a failure, and then there
        // is nothing to undo.
        if (SUCCEEDED(m_hr)) ::CoUninitialize();
    }

private:
    HRESULT m_hr;
};

// The shell's dialog classes, defined here so that the DLL needs no GUID library.
const CLSID kClsidFileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
const CLSID kClsidFileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};

// Pairs a classic flag with the shell dialog's option for the same behaviour.
struct FlagMap {
    DWORD ofn;
    FILEOPENDIALOGOPTIONS fos;
};
// A classic flag without a row here has no effect on the shell dialog.
const FlagMap kFlagMap[] = {
    {OFN_OVERWRITEPROMPT, FOS_OVERWRITEPROMPT},   {OFN_NOCHANGEDIR, FOS_NOCHANGEDIR},
    {OFN_NOVALIDATE, FOS_NOVALIDATE},             {OFN_ALLOWMULTISELECT, FOS_ALLOWMULTISELECT},
    {OFN_PATHMUSTEXIST, FOS_PATHMUSTEXIST},       {OFN_FILEMUSTEXIST, FOS_FILEMUSTEXIST},
    {OFN_CREATEPROMPT, FOS_CREATEPROMPT},         {OFN_SHAREAWARE, FOS_SHAREAWARE},
    {OFN_NOREADONLYRETURN, FOS_NOREADONLYRETURN}, {OFN_NOTESTFILECREATE, FOS_NOTESTFILECREATE},
    {OFN_NODEREFERENCELINKS, FOS_NODEREFERENCELINKS}, {OFN_DONTADDTORECENT, FOS_DONTADDTORECENT},
    {OFN_FORCESHOWHIDDEN, FOS_FORCESHOWHIDDEN},
};

bool IsFolder(const CString& path) {
    DWORD attr = ::GetFileAttributes(path);
    // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, so a missing path
    // would otherwise pass as a folder.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder that is empty or cannot be resolved leaves the dialog's own starting folder in place.
void SetFolderOf(IFileDialog* pDialog, const CString& folder) {
    if (folder.IsEmpty()) return;
    IShellItem* pItem = NULL;
    if (SUCCEEDED(::SHCreateItemFromParsingName(folder, NULL, IID_PPV_ARGS(&pItem)))) {
        pDialog->SetFolder(pItem);
        pItem->Release();
    }
}

CString ItemPath(IShellItem* pItem, BOOL bNonFileSys) {
    CString path;
    LPWSTR psz = NULL;
    HRESULT hr = pItem->GetDisplayName(SIGDN_FILESYSPATH, &psz);
    // Items such as virtual folders have no file system path, so their parsing name is used if the
    // caller allows it. Otherwise the result is empty.
    if (FAILED(hr) && bNonFileSys) hr = pItem->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &psz);
    if (SUCCEEDED(hr) && psz) {
        path = psz;
        ::CoTaskMemFree(psz);
    }
    return path;
}

bool IsAbsolute(const CString& s) {
    // Looks at the first two characters alone: a drive such as "C:" or the start of a network
    // path.
    return s.GetLength() >= 2 && (s[1] == L':' || (s[0] == L'\\' && s[1] == L'\\'));
}
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL bVistaStyle)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_bVistaStyle(bVistaStyle),
      m_bPickFolders(FALSE), m_bPickNonFileSysFolders(FALSE) {
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;
    m_ofn.lStructSize = sizeof(m_ofn);
    // m_ofn points into this object's own arrays and strings, so it is good for no longer than the
    // object lives.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = _countof(m_szFileTitle);
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetResourceHandle();
    SetDefExt(lpszDefExt);
    // lstrcpyn cuts a name that is too long and still terminates it.
    if (lpszFileName != NULL) lstrcpyn(m_szFileName, lpszFileName, _countof(m_szFileName));
    if (lpszFilter != NULL) {
        // "a|b||" becomes the NUL-separated list the dialogs read; the buffer keeps its length.
        m_strFilter = lpszFilter;
        int n = m_strFilter.GetLength();
        LPTSTR p = m_strFilter.GetBuffer(n + 1);
        for (int i = 0; i < n; ++i)
            if (p[i] == L'|') p[i] = 0;
        // The length must be given, because a search for the terminator would stop after the first
        // name. "Text|*.txt||" keeps its 12 characters, and its last two NULs end the list.
        m_strFilter.ReleaseBuffer(n);
        // Points into m_strFilter, so this must be set again if that string ever changes.
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() {}

// Keeps its own copy of the text and points m_ofn at it. Null and empty text both end up as NULL,
// meaning no default extension.
void CFileDialog::SetDefExt(LPCTSTR lpsz) {
    m_strDefExt = lpsz ? lpsz : _T("");
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : (LPCTSTR)m_strDefExt;
}

INT_PTR CFileDialog::DoModal() {
    // Clears the paths of an earlier run, so a cancelled dialog does not leave old ones behind.
    m_results.clear();
    HWND hOwner = GetOwnerHwnd();
    if (m_bVistaStyle || m_bPickFolders) {
        BOOL bUnavailable = FALSE;
        INT_PTR nResult = DoModalVista(hOwner, &bUnavailable);
        // The classic dialog cannot pick folders, so a folder picker without the shell dialog
        // counts as cancelled.
        if (!bUnavailable || m_bPickFolders) return bUnavailable ? IDCANCEL : nResult;
    }
    return DoModalClassic(hOwner);
}

namespace {
// The dialog's options from the classic flags and the folder-picking choices.
void ApplyOptions(IFileDialog* pDialog, DWORD ofnFlags, BOOL bPickFolders, BOOL bPickNonFileSysFolders,
                  BOOL bOpenFileDialog) {
    FILEOPENDIALOGOPTIONS fos = 0;
    // Starts from the dialog's present options, so its defaults survive unless they are changed
    // below.
    pDialog->GetOptions(&fos);
    for (const FlagMap& m : kFlagMap)
        if (ofnFlags & m.ofn) fos |= m.fos;
    if (bPickFolders) fos |= FOS_PICKFOLDERS;
    if (!bPickNonFileSysFolders) fos |= FOS_FORCEFILESYSTEM;
    // Multiple selection belongs to open dialogs, so it is masked out for saving even if the
    // caller's flags ask for it.
    if (!bOpenFileDialog) fos &= ~FOS_ALLOWMULTISELECT;
    pDialog->SetOptions(fos);
}

// The filter pairs of the classic filter string ("name\0pattern\0...\0") and the chosen one.
void ApplyFilters(IFileDialog* pDialog, const OPENFILENAME& ofn) {
    std::vector<COMDLG_FILTERSPEC> specs;
    // Takes one name and one pattern per turn and stops at the empty string that ends the list.
    // The specs point into the filter text and copy nothing, so that text must stay unchanged
    // until SetFileTypes has run.
    for (LPCTSTR p = ofn.lpstrFilter; p && *p;) {
        LPCTSTR name = p;
        p += lstrlen(p) + 1;
        // A name without a pattern ends the list and is dropped.
        if (!*p) break;
        specs.push_back({name, p});
        p += lstrlen(p) + 1;
    }
    if (!specs.empty()) {
        pDialog->SetFileTypes((UINT)specs.size(), specs.data());
        // Filter numbers start at 1, and 0 means that the caller chose none.
        pDialog->SetFileTypeIndex(ofn.nFilterIndex ? ofn.nFilterIndex : 1);
    }
}

// The start: an initial folder, or the folder and name in the file buffer.
void ApplyStart(IFileDialog* pDialog, const OPENFILENAME& ofn) {
    // Set first, so a folder found in the file buffer below takes its place.
    if (ofn.lpstrInitialDir) SetFolderOf(pDialog, ofn.lpstrInitialDir);
    CString start = ofn.lpstrFile ? ofn.lpstrFile : _T("");
    if (start.IsEmpty()) return;
    // Trailing backslashes go, because a path ending in one would leave an empty file name. Three
    // characters are kept, so "C:\" stays a root.
    CString trimmed = start;
    while (trimmed.GetLength() > 3 && trimmed.Right(1) == _T("\\")) trimmed = trimmed.Left(trimmed.GetLength() - 1);
    if (IsFolder(trimmed)) {
        SetFolderOf(pDialog, trimmed);
    } else {
        int slash = trimmed.ReverseFind(L'\\');
        // A backslash at index 2 belongs to a drive root: "C:\a.txt" gives "C:\", while
        // "C:\d\a.txt" gives "C:\d".
        if (slash >= 0) SetFolderOf(pDialog, trimmed.Left(slash == 2 ? 3 : slash));
        pDialog->SetFileName(slash >= 0 ? (LPCTSTR)trimmed.Mid(slash + 1) : (LPCTSTR)trimmed);
    }
}

// Takes over the caller's reference and releases it in either case. An item without a usable path
// is left out.
void AppendItemPath(IShellItem* pItem, BOOL bPickNonFileSysFolders, std::vector<CString>& paths) {
    CString path = ItemPath(pItem, bPickNonFileSysFolders);
    if (!path.IsEmpty()) paths.push_back(path);
    pItem->Release();
}

// What the user chose: every item of an open dialog, the one item of a save dialog.
std::vector<CString> ChosenPaths(IFileDialog* pDialog, BOOL bOpenFileDialog, BOOL bPickNonFileSysFolders) {
    std::vector<CString> paths;
    IFileOpenDialog* pOpen = NULL;
    // The list of results exists on the open dialog's interface alone, so saving, or a failed
    // query, uses the single result.
    if (bOpenFileDialog && SUCCEEDED(pDialog->QueryInterface(IID_PPV_ARGS(&pOpen)))) {
        IShellItemArray* pItems = NULL;
        if (SUCCEEDED(pOpen->GetResults(&pItems))) {
            DWORD count = 0;
            pItems->GetCount(&count);
            for (DWORD i = 0; i < count; ++i) {
                IShellItem* pItem = NULL;
                if (SUCCEEDED(pItems->GetItemAt(i, &pItem))) AppendItemPath(pItem, bPickNonFileSysFolders, paths);
            }
            pItems->Release();
        }
        pOpen->Release();
    } else {
        IShellItem* pItem = NULL;
        if (SUCCEEDED(pDialog->GetResult(&pItem))) AppendItemPath(pItem, bPickNonFileSysFolders, paths);
    }
    return paths;
}
}  // namespace

INT_PTR CFileDialog::DoModalVista(HWND hOwner, BOOL* pbUnavailable) {
    // Declared first so that COM is closed last, after the dialog has been released.
    CComScope com;
    IFileDialog* pDialog = NULL;
    HRESULT hr = ::CoCreateInstance(m_bOpenFileDialog ? kClsidFileOpenDialog : kClsidFileSaveDialog, NULL,
                                    CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pDialog));
    // Reported apart from a cancel, so that DoModal knows it may try the classic dialog.
    if (FAILED(hr) || pDialog == NULL) {
        *pbUnavailable = TRUE;
        return IDCANCEL;
    }
    ApplyOptions(pDialog, m_ofn.Flags, m_bPickFolders, m_bPickNonFileSysFolders, m_bOpenFileDialog);
    ApplyFilters(pDialog, m_ofn);
    if (m_ofn.lpstrDefExt) pDialog->SetDefaultExtension(m_ofn.lpstrDefExt);
    if (m_ofn.lpstrTitle) pDialog->SetTitle(m_ofn.lpstrTitle);
    ApplyStart(pDialog, m_ofn);

    INT_PTR nResult = IDCANCEL;
    // Show returns a failure code when the user cancels, so that case skips the results and leaves
    // IDCANCEL.
    if (SUCCEEDED(pDialog->Show(hOwner))) {
        std::vector<CString> paths = ChosenPaths(pDialog, m_bOpenFileDialog, m_bPickNonFileSysFolders);
        UINT nType = 0;
        // Writes the user's filter back, so the caller can read it and the next run starts with
        // it.
        if (SUCCEEDED(pDialog->GetFileTypeIndex(&nType))) m_ofn.nFilterIndex = nType;
        // If none of the chosen items has a usable path, the dialog counts as cancelled, so IDOK
        // means there is at least one path.
        if (!paths.empty()) {
            StoreResults(paths);
            nResult = IDOK;
        }
    }
    pDialog->Release();
    return nResult;
}

INT_PTR CFileDialog::DoModalClassic(HWND hOwner) {
    m_ofn.hwndOwner = hOwner;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    // FALSE stands for a cancel and for an error alike, such as a file buffer too small for the
    // selection.
    if (!ok) return IDCANCEL;
    ParseClassicResults();
    return m_results.empty() ? IDCANCEL : IDOK;
}

// paths must not be empty, since its first element is read without a test. DoModalVista checks
// this before the call.
void CFileDialog::StoreResults(const std::vector<CString>& paths) {
    m_results = paths;
    if (m_ofn.lpstrFile == NULL || m_ofn.nMaxFile == 0) return;
    // The classic buffer form: one full path, or the common folder followed by the names.
    std::wstring buf;
    // Without a backslash the search gives -1, which is raised to 0 and makes the folder empty.
    CString folder = paths[0].Left(std::max(paths[0].ReverseFind(L'\\'), 0));
    bool common = paths.size() > 1 && !folder.IsEmpty();
    // The folder is compared without regard to case and with its backslash, so "C:\d" does not
    // match "C:\data".
    for (const CString& p : paths)
        if (common && p.Left(folder.GetLength() + 1).CompareNoCase(folder + _T("\\")) != 0) common = false;
    if (common) {
        buf.append((LPCTSTR)folder).push_back(0);
        // "C:\d\a.txt" and "C:\d\b.txt" become "C:\d", "a.txt" and "b.txt", each ended by a NUL.
        for (const CString& p : paths) buf.append((LPCTSTR)p.Mid(folder.GetLength() + 1)).push_back(0);
    } else {
        for (const CString& p : paths) buf.append((LPCTSTR)p).push_back(0);
    }
    buf.push_back(0);
    // Both sizes count characters, and buf already includes its closing NULs.
    if (buf.size() <= m_ofn.nMaxFile) {
        memcpy(m_ofn.lpstrFile, buf.data(), buf.size() * sizeof(wchar_t));
    } else {
        // A list that is too long empties the buffer, so no name is cut in half. The path methods
        // are not affected, because they read m_results.
        m_ofn.lpstrFile[0] = 0;
    }
    int slash = paths[0].ReverseFind(L'\\');
    // For "C:\d\a.txt" the name starts at 5 and the extension at 7. The offset 5 also fits the
    // folder form, where a NUL replaces the backslash.
    m_ofn.nFileOffset = (WORD)(slash + 1);
    int dot = paths[0].ReverseFind(L'.');
    // A dot before the last backslash belongs to a folder name, so the extension is then 0.
    m_ofn.nFileExtension = (WORD)(dot > slash ? dot + 1 : 0);
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle)
        lstrcpyn(m_ofn.lpstrFileTitle, paths[0].Mid(slash + 1), m_ofn.nMaxFileTitle);
}

void CFileDialog::ParseClassicResults() {
    m_results.clear();
    LPCTSTR p = m_ofn.lpstrFile;
    if (p == NULL || !*p) return;
    CString first = p;
    p += first.GetLength() + 1;
    // A single choice is one full path, even with multiple selection allowed. A second string
    // after it means that the first one is the folder.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*p) {
        m_results.push_back(first);
        return;
    }
    CString folder = first;
    // A drive root already ends in a backslash, so none is added there.
    if (folder.Right(1) != _T("\\")) folder += _T("\\");
    for (; *p; p += lstrlen(p) + 1) {
        CString name = p;
        // A name that already carries its own path is kept as it is and not joined to the folder.
        m_results.push_back(IsAbsolute(name) ? name : folder + name);
    }
}

CString CFileDialog::GetPathName() const { return m_results.empty() ? CString() : m_results[0]; }

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    // Without a backslash the search gives -1, so Mid(0) returns the whole text.
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz", and a name with no dot
// gives an empty string.
CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

// For a folder picker the chosen path is itself the folder. Otherwise the name is cut off, with
// the backslash of a drive root kept.
CString CFileDialog::GetFolderPath() const {
    CString path = GetPathName();
    if (m_bPickFolders) return path;
    int slash = path.ReverseFind(L'\\');
    return slash < 0 ? CString() : path.Left(slash == 2 ? 3 : slash);
}

POSITION CFileDialog::GetStartPosition() const {
    // A position is the index plus one, so the first element does not look like NULL, which marks
    // the end.
    return m_results.empty() ? NULL : (POSITION)(INT_PTR)1;
}

// Returns the path at pos and moves pos on. With two results pos goes from 1 to 2 and then to
// NULL. A null or out-of-range position gives an empty string and ends the loop.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    size_t i = (size_t)(INT_PTR)pos - 1;
    if (pos == NULL || i >= m_results.size()) {
        pos = NULL;
        return CString();
    }
    pos = i + 1 < m_results.size() ? (POSITION)(INT_PTR)(i + 2) : NULL;
    return m_results[i];
}

// ---- CFolderPickerDialog --------------------------------------------------------------------------------
CFolderPickerDialog::CFolderPickerDialog(LPCTSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD dwSize,
                                         BOOL fNonFileSystemFolders)
    : CFileDialog(TRUE, NULL, lpszFolder, dwFlags, NULL, pParentWnd, dwSize, TRUE) {
    // Set here because the base constructor has just cleared both. It also put lpszFolder into the
    // file buffer, where ApplyStart finds it and opens the dialog there if the folder exists.
    m_bPickFolders = TRUE;
    m_bPickNonFileSysFolders = fNonFileSystemFolders;
}

CFolderPickerDialog::~CFolderPickerDialog() {}
