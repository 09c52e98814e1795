// The folder pickers behind the look-in combo's browse button and the multiple-folders dialog.
#include <afxdlgs.h>
#include <shlobj.h>
#include "AppMessageBox.h"
#include "ComboHelpers.h"
#include "LibraryGlobals.h"
#include "LookInCombo.h"
#include "shellfunc.h"

namespace {
const DWORD kFolderBufferChars = 260000;

bool IsFolder(const CString& path)
{
    // The failure value has all bits set, the directory bit too, so it must be excluded first or a
    // missing path would count as a folder.
    DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// Climbs one level at a time until a folder exists. If only C:\a exists, "C:\a\b\c" is cut to
// "C:\a\b", then "C:\a", and the result is "C:\a\". If nothing is found, start itself comes back
// with a backslash added.
CString NearestExistingFolder(const CString& start)
{
    CString folder = start;
    folder.TrimRight(L"\\");
    while (!folder.IsEmpty() && !IsFolder(folder)) {
        int slash = folder.ReverseFind(L'\\');
        folder = slash <= 0 ? CString() : folder.Left(slash);
    }
    return (folder.IsEmpty() ? start : folder) + L"\\";
}

namespace {

int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data)
{
    // The selection can be set only once the dialog's window exists, which this message announces.
    // TRUE says that data is a path string and not an item list.
    if (message == BFFM_INITIALIZED)
        ::SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
} // namespace

bool BrowseForFolders(CWnd* owner, const CString& start, CString* result)
{
    CString folder = NearestExistingFolder(start);
    // Systems before 6.1 get the older dialog, which returns a single folder.
    if (!IsWindowsVersionOrLater(6, 1))
        return ShowFolderBrowser(owner, folder, result);
    CFolderPickerDialog dialog(folder, OFN_ALLOWMULTISELECT, owner);
    // Holds the paths of a multiple selection. The dialog keeps only a pointer to it, so it must
    // outlive both DoModal and the loop that reads the names.
    std::vector<wchar_t> buffer(kFolderBufferChars, L'\0');
    // Copying one character less than the size leaves the last one zero, so the text stays
    // terminated.
    wcsncpy(buffer.data(), folder, kFolderBufferChars - 1);
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = kFolderBufferChars;
    if (dialog.DoModal() != IDOK)
        return false;
    // The result is written only after OK, so cancelling leaves the caller's string unchanged.
    std::vector<CString> folders;
    POSITION pos = dialog.GetStartPosition();
    while (pos)
        folders.push_back(dialog.GetNextPathName(pos));
    *result = JoinStrings(folders, L";", true);
    return true;
}

bool ShowFolderBrowser(CWnd* owner, const CString& start, CString* result)
{
    // This copy and the title are passed to the dialog as bare pointers and must stay alive until
    // SHBrowseForFolderW returns.
    CString startFolder = start;
    startFolder.TrimRight(L"\\ ");
    wchar_t displayName[MAX_PATH] = {};
    CString title = PANEKIT::GetLanguageText(1, L"<no language>");
    BROWSEINFOW info = {};
    info.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = (LPARAM)(LPCWSTR)startFolder;
    LPITEMIDLIST items = ::SHBrowseForFolderW(&info);
    if (!items)
        return false;
    wchar_t path[MAX_PATH] = {};
    // An item without a file system path yields no text; the user is then told, the result stays
    // unchanged and the function returns false.
    bool chosen = ::SHGetPathFromIDListW(items, path) && path[0];
    if (chosen)
        *result = path;
    else
        ShowAppMessageBox(PANEKIT::GetLanguageText(2, L"<no language>"));
    // The caller owns the returned item list and must free it with the shell's allocator, whether
    // or not a path was found.
    IMalloc* malloc = nullptr;
    HRESULT hr = ::SHGetMalloc(&malloc);
    if (SUCCEEDED(hr) && malloc) {
        malloc->Free(items);
        malloc->Release();
    } else {
        CString text;
        text.Format(L"Unable to SHGetMalloc (%x)", hr);
        ShowAppMessageBox((LPCWSTR)text);
    }
    return chosen;
}
