// The list actions that take result files away: delete (through the shell, or for good behind a progress
// dialog when the paths are too long for the recycle bin) and cut.
#include "BaseFileListCtrl.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "AppMessageBox.h"
#include "BaseFileListCtrlAction.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Rivulet.h"
#include "TextHelpers.h"
#include "resultitemwrapper.h"
#include "shellfunc.h"

namespace {

const HRESULT E_PATH_TOO_LONG_FOR_RECYCLE_BIN = static_cast<HRESULT>(0x80040621);

int ItemKind(INTERNAL_IFC::IContainerItem* item)
{
    auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item);
    return attributes ? attributes->GetItemKind() : 0;
}

// The file functions take paths of any length in their "\\?\" form; a path given as no delete may take it
// (relative, a root, wildcards, a "\\?\" form that names something else) has none, and nothing is done with it.
std::wstring SystemPath(const CString& path)
{
    CString normalised;
    return NormaliseDeletePath(path, normalised) ? LongFormOf(normalised) : std::wstring();
}

bool IsPlainFolder(const CString& path, DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != FILE_ATTRIBUTE_DIRECTORY)
        return false;
    CString normalised;
    return NormaliseDeletePath(path, normalised) && !IsFolderLink(normalised);
}

// Removes one entry, never what a link leads to. A link to a folder goes with DeleteFileW only: removing the
// folder would, on some file systems, take the folder it leads to when that is empty.
bool RemoveEntry(const CString& path)
{
    const std::wstring system = SystemPath(path);
    if (system.empty())
        return false;
    DWORD attributes = GetFileAttributesW(system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return !PathExists(system.c_str());
    BOOL removed = FALSE;
    if (IsPlainFolder(path, attributes))
        removed = RemoveDirectoryW(system.c_str());
    else {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(system.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        removed = DeleteFileW(system.c_str());
    }
    return removed || !PathExists(system.c_str());
}

} // namespace

void CBaseFileListCtrl::DeleteSelectedItems()
{
    const int first = m_pList->GetNextItem(-1);
    DeleteItems(GetKeyState(VK_SHIFT) >= 0);
    m_pList->ClearSelection();
    if (first < 0)
        return;
    const int row = std::min(first, m_pList->GetItemCount() - 1);
    if (row >= 0)
        m_pList->SetFocusedItem(row);
}

void CBaseFileListCtrl::DeleteItems(bool toRecycleBin)
{
    CWaitCursor wait;
    const std::vector<ItemPtr> selected = DocumentSelection();
    std::vector<ItemPtr> deletable;
    for (const ItemPtr& item : selected)
        if (ItemKind(item.get()) == INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
            deletable.push_back(item);

    bool go = true;
    if (deletable.size() < selected.size())
        go = ShowAppMessageBox(PANEKIT::GetLanguageText(358), MB_YESNO) == IDYES;
    if (go && !deletable.empty()) {
        std::vector<CString> paths;
        HRESULT shell = CollectDeletePaths(deletable, false, &paths);
        if (shell == S_OK) {
            std::vector<BYTE> list;
            MakeDoubleNulList(paths, list);
            shell = ShellDeleteFiles(list, toRecycleBin);
            if (FAILED(shell) && shell != E_SHELL_DELETE_TREE)
                ShowAppMessageBox(PANEKIT::GetLanguageText(359));
        }
        // Too long for the shell, or a tree it would not delete safely (nothing was deleted): removed here for
        // good, which is asked first on either route, as the shell asks before its own deletion.
        if ((shell == E_PATH_TOO_LONG_FOR_RECYCLE_BIN || shell == E_SHELL_DELETE_TREE) &&
            ShowAppMessageBox(PANEKIT::GetLanguageText(799), MB_YESNO) == IDYES &&
            SUCCEEDED(CollectDeletePaths(deletable, true, &paths)) && !paths.empty()) {
            if (RunPermanentDelete(paths) != S_OK)
                ShowAppMessageBox(PANEKIT::GetLanguageText(359));
        }
    }
    // Also after a No or a failure: the document drops the rows whose items are gone.
    if (IFileListDocument* document = Document())
        document->RemoveItems(selected);
}

HRESULT CBaseFileListCtrl::RunPermanentDelete(std::vector<CString>& paths)
{
    HRESULT hr = S_OK;
    try {
        LONG removed = 0;
        hr = LIST_ACTIONS::RunAction(ListWnd(), 800, [&](INTERNAL_IFC::IWorkProgress* progress) {
            return DeletePermanently(paths, &removed, progress);
        });
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

HRESULT CBaseFileListCtrl::CollectDeletePaths(const std::vector<ItemPtr>& items, bool displayPaths,
                                              std::vector<CString>* paths)
{
    std::vector<CString> collected;
    collected.reserve(items.size());
    for (const ItemPtr& item : items) {
        CResultItemWrapper wrapper(item);
        CString path = displayPaths ? wrapper.GetDisplayPath() : wrapper.GetFullPath();
        if (!displayPaths && path.GetLength() >= MAX_PATH)
            return E_PATH_TOO_LONG_FOR_RECYCLE_BIN;
        collected.push_back(path);
    }
    paths->swap(collected);
    return S_OK;
}

HRESULT CBaseFileListCtrl::DeletePermanently(std::vector<CString>& paths, LONG* removed,
                                             INTERNAL_IFC::IWorkProgress* progress)
{
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> scan = progress->CreateItemProgress(0, 2, nullptr);
    // What is walked and removed is the normalised path, whatever spelling the caller gave.
    for (CString& path : paths) {
        CString normalised;
        if (NormaliseDeletePath(path, normalised))
            path = normalised;
    }
    std::vector<CString> found;
    for (size_t i = 0; i < paths.size() && !progress->IsCancelled(); ++i)
        if (IsPlainFolder(paths[i], GetFileAttributesW(SystemPath(paths[i]).c_str())))
            CollectFolderTree(paths[i], &found, progress);
    paths.insert(paths.end(), found.begin(), found.end());
    // Longest first: what a folder holds goes before the folder.
    std::stable_sort(paths.begin(), paths.end(),
                     [](const CString& a, const CString& b) { return a.GetLength() > b.GetLength(); });

    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> removal = progress->CreateItemProgress(1, 2, nullptr);
    const int64_t count = static_cast<int64_t>(paths.size());
    for (int64_t i = 0; i < count && !progress->IsCancelled(); ++i) {
        if (RemoveEntry(paths[i]))
            ++*removed;
        if (removal)
            removal->SetProgress(i, count, paths[i]);
    }
    return *removed == count ? S_OK : S_FALSE;
}

void CBaseFileListCtrl::CollectFolderTree(const CString& folder, std::vector<CString>* found,
                                          INTERNAL_IFC::IWorkProgress* progress)
{
    const std::wstring system = SystemPath(folder);
    if (system.empty())
        return;
    const std::wstring pattern = system + L"\\*.*";
    const bool win7 = IsWindowsVersionOrLater(6, 1);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern.c_str(), win7 ? FindExInfoBasic : FindExInfoStandard, &data,
                                   FindExSearchNameMatch, nullptr, win7 ? FIND_FIRST_EX_LARGE_FETCH : 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    CString text = CString(PANEKIT::GetLanguageText(710)) + L": " + folder;
    progress->SetProgress(1, 10, text);
    std::vector<CString> subfolders;
    do {
        const CString name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const CString path = AppendToPath(folder, name);
        found->push_back(path);
        // A junction or link to a folder is listed but never entered.
        if (IsPlainFolder(path, data.dwFileAttributes))
            subfolders.push_back(path);
    } while (FindNextFileW(find, &data) && !progress->IsCancelled());
    FindClose(find);
    for (const CString& subfolder : subfolders) {
        if (progress->IsCancelled())
            break;
        CollectFolderTree(subfolder, found, progress);
    }
}

bool CBaseFileListCtrl::SelectionHoldsVirtualItem()
{
    std::vector<INTERNAL_IFC::IContainerItem*> items;
    m_pList->GetSelectedItems(items);
    for (INTERNAL_IFC::IContainerItem* item : items)
        if (ItemKind(item) == INTERNAL_IFC::ITEM_KIND_VIRTUAL)
            return true;
    return false;
}

void CBaseFileListCtrl::Cut()
{
    if (CEdit* editor = m_pList->GetEditControl()) {
        editor->SendMessage(WM_CUT);
        return;
    }
    // Entries of archives cannot be moved out of them.
    if (!SelectionHoldsVirtualItem())
        ExecuteMenuCommand(INTERNAL_IFC::CONTEXT_COMMAND_CUT);
}

void CBaseFileListCtrl::OnUpdateCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(!SelectionHoldsVirtualItem());
}
