// The context menu of result items: the shell's own IContextMenu for files on disk, with cut and copy of
// every item (archive entries through their extracted copies) and the host's list commands.
#include "Seekwell.h"
#include <afxwin.h>
#include <algorithm>
#include <shlobj.h>
#include <shlwapi.h>

namespace ODDMENTS {

namespace {
using INTERNAL_IFC::IContainerItem;
using INTERNAL_IFC::IMenuDocument;

// The shell's commands take the first ids of the popup; ours (copy, cut) follow. A command id travels in the
// 16 bits of WM_COMMAND, so the range ends below 0x10000 however high the first id is.
const UINT kShellRange = 0x6000;
const UINT kOwnCommands = 2;
const UINT kIdLimit = 0x10000;
// The host's list commands that ExecuteCommand 1 to 3 stand for.
const UINT kHostCommands[] = {32783, 32772, 32771};

// Nulls the pointer as well, so a second call does nothing.
template <class T> void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Puts the files on the clipboard as Explorer does: CF_HDROP and the preferred drop effect.
HRESULT PutFilesOnClipboard(HWND owner, const std::vector<std::wstring>& paths, bool cut)
{
    if (paths.empty())
        return S_FALSE;
    // The list ends with an extra null after the last path's own: paths of 3 and 5 characters take
    // 1 + 4 + 6 = 11.
    size_t chars = 1;
    for (const std::wstring& p : paths)
        chars += p.size() + 1;
    // The zeroed memory already holds that final null and clears the DROPFILES fields that are not
    // set below.
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    HGLOBAL effect = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (!drop || !effect) {
        GlobalFree(drop);
        GlobalFree(effect);
        return E_OUTOFMEMORY;
    }
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    // The paths start right behind the header; pFiles is their offset in bytes, and fWide marks
    // them as UTF-16.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    wchar_t* at = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& p : paths) {
        memcpy(at, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
        at += p.size() + 1;
    }
    GlobalUnlock(drop);
    *static_cast<DWORD*>(GlobalLock(effect)) = cut ? DROPEFFECT_MOVE : (DROPEFFECT_COPY | DROPEFFECT_LINK);
    GlobalUnlock(effect);
    // The blocks still belong to this function here, so it frees them. After a successful
    // SetClipboardData they belong to the system and must not be freed.
    if (!OpenClipboard(owner)) {
        GlobalFree(drop);
        GlobalFree(effect);
        return HRESULT_FROM_WIN32(GetLastError());
    }
    // Has to come before SetClipboardData: it drops the old formats and makes the window passed to
    // OpenClipboard the clipboard's owner.
    EmptyClipboard();
    SetClipboardData(CF_HDROP, drop);
    SetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT), effect);
    CloseClipboard();
    return S_OK;
}

// Cut or copy: the tokens of the items give the paths (an archive entry's extracted copy).
class CClipboardCommand : public INTERNAL_IFC::IMenuCommand
{
public:
    explicit CClipboardCommand(bool cut) : m_cut(cut) {}
    void SetTokenList(const boost::shared_ptr<INTERNAL_IFC::IItemTokenList>& tokens) override { m_tokens = tokens; }
    // Needs a token list set before, or it returns E_FAIL. Items whose token or access cannot be
    // had are left out; when no path remains, the clipboard is untouched and the result is
    // S_FALSE.
    HRESULT Execute(HWND owner) override
    {
        if (!m_tokens)
            return E_FAIL;
        std::vector<std::wstring> paths;
        for (int i = 0; i < m_tokens->GetCount(); ++i) {
            boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
            boost::shared_ptr<IAccessToken> access;
            if (SUCCEEDED(m_tokens->GetToken(&token, i)) && token && SUCCEEDED(token->GetAccess(&access)) && access)
                paths.push_back((LPCWSTR)access->GetPath());
        }
        return PutFilesOnClipboard(owner, paths, m_cut);
    }

private:
    bool m_cut;
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_tokens;
};

// Initialize fills a popup and keeps the shell's menu object, which InvokeCommand, GetCommandHelp
// and HandleMenuMsg then work on, so they belong to the latest Initialize. Menu ids are m_first
// plus an offset: the shell's offsets run from 0 to m_shellRange - 1, and copy and cut come right
// after. ShowMenu goes through the whole round by itself, while ExecuteCommand needs no menu at
// all.
class CContextMenuMgr : public INTERNAL_IFC::IContextMenuMgr
{
public:
    ~CContextMenuMgr() override { Reset(); }

    HRESULT Initialize(IMenuDocument* document, CMenu* popup, UINT firstId, int) override
    {
        // The highest first id allowed is 65533, which leaves one id for the shell and two for
        // copy and cut.
        if (!document || !popup || !popup->GetSafeHmenu() || firstId > kIdLimit - 1 - kOwnCommands)
            return E_INVALIDARG;
        // Comes before the early returns below, so that a failed or empty call does not leave the
        // previous selection's shell menu in use.
        Reset();
        m_first = firstId;
        // A first id of 0xF000 leaves 0xFFE ids to the shell, up to 0xFFFD; copy is then 0xFFFE
        // and cut 0xFFFF, the last id that fits in 16 bits.
        m_shellRange = std::min(kShellRange, kIdLimit - kOwnCommands - firstId);
        std::vector<boost::shared_ptr<IContainerItem>> items;
        HRESULT hr = document->GetItems(&items);
        if (FAILED(hr))
            return hr;
        if (items.empty())
            return S_FALSE;
        HMENU menu = popup->GetSafeHmenu();
        std::vector<std::wstring> paths;
        // The shell's entries go in behind those the popup already has. The last id passed is
        // inclusive, hence the - 1; one more would collide with copy.
        if (FileSystemPaths(items, paths) && SUCCEEDED(MakeShellMenu(paths)))
            m_menu->QueryContextMenu(menu, UINT(GetMenuItemCount(menu)), firstId, firstId + m_shellRange - 1,
                                     CMF_NORMAL | (document->CanModify(items) ? 0 : CMF_NOVERBS));
        // Also the case when the shell could not make a menu for files on disk, since m_menu is
        // set only by a successful GetUIObjectOf.
        if (!m_menu) {
            // No shell menu (archive entries): our own cut and copy.
            AppendMenuW(menu, MF_STRING, firstId + OwnCopy(), L"&Copy");
        }
        return S_OK;
    }

    // Builds no menu and leaves an existing one alone; the result tells whether there are items to
    // act on, S_FALSE meaning none.
    HRESULT InitializeMode(IMenuDocument* document, int mode) override
    {
        if (!document)
            return E_INVALIDARG;
        m_mode = mode;
        std::vector<boost::shared_ptr<IContainerItem>> items;
        HRESULT hr = document->GetItems(&items);
        return FAILED(hr) ? hr : (items.empty() ? S_FALSE : S_OK);
    }

    HRESULT ShowMenu(IMenuDocument* document, HWND owner, POINT point) override
    {
        CMenu popup;
        if (!popup.CreatePopupMenu())
            return HRESULT_FROM_WIN32(GetLastError());
        // The first id must not be 0, because TrackPopupMenu returns 0 when nothing was chosen.
        HRESULT hr = Initialize(document, &popup, 1, 0);
        // S_FALSE, for no items, stops here too, so an empty popup is not shown.
        if (hr != S_OK)
            return hr;
        HWND window = document->GetOwner(owner);
        // TPM_RETURNCMD gives the choice back as the result instead of sending WM_COMMAND.
        // Messages for the shell's submenus still go to this window, and reach the shell only when
        // it passes them to HandleMenuMsg.
        UINT command = UINT(TrackPopupMenu(popup.GetSafeHmenu(), TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                           window, nullptr));
        return command ? InvokeCommand(document, window, command) : S_FALSE;
    }

    HRESULT ExecuteCommand(IMenuDocument* document, int command, HWND owner) override
    {
        if (!document)
            return E_INVALIDARG;
        HWND window = document->GetOwner(owner);
        // The command less 1 is the index into kHostCommands, so command 2 sends 32772. The call
        // returns after the window has handled the message, and its answer is not looked at.
        if (command >= INTERNAL_IFC::CONTEXT_COMMAND_HOST1 && command <= INTERNAL_IFC::CONTEXT_COMMAND_HOST3) {
            ::SendMessageW(window, WM_COMMAND, kHostCommands[command - 1], 0);
            return S_OK;
        }
        if (command == INTERNAL_IFC::CONTEXT_COMMAND_CUT || command == INTERNAL_IFC::CONTEXT_COMMAND_COPY) {
            bool cut = command == INTERNAL_IFC::CONTEXT_COMMAND_CUT;
            std::vector<boost::shared_ptr<IContainerItem>> items;
            document->GetItems(&items);
            // Entries of archives can be copied (as extracted copies) but not cut.
            if (cut && !document->CanModify(items))
                return S_FALSE;
            CClipboardCommand run(cut);
            // The document sees the command first, and only S_OK from it leads to Execute; any
            // other result goes back to the caller. The command lives on the stack, so the
            // document must not keep a pointer to it after this method.
            HRESULT hr = document->ExecuteCommand(&run);
            return hr == S_OK ? run.Execute(window) : hr;
        }
        return E_INVALIDARG;
    }

    // Takes a menu id, not an offset. With a first id of 100 and the full range of 0x6000 (24576),
    // id 100 is the shell's offset 0, 24676 is copy and 24677 is cut.
    HRESULT InvokeCommand(IMenuDocument* document, HWND owner, UINT command) override
    {
        // The subtraction below is unsigned and would wrap to a huge offset for a smaller id.
        if (command < m_first)
            return E_INVALIDARG;
        UINT offset = command - m_first;
        // Our own two are tested first, because their offsets lie past the shell's range and the
        // check below would refuse them.
        if (offset == OwnCopy())
            return ExecuteCommand(document, INTERNAL_IFC::CONTEXT_COMMAND_COPY, owner);
        if (offset == OwnCut())
            return ExecuteCommand(document, INTERNAL_IFC::CONTEXT_COMMAND_CUT, owner);
        if (!m_menu || offset >= m_shellRange)
            return E_INVALIDARG;
        CMINVOKECOMMANDINFOEX info{};
        info.cbSize = sizeof(info);
        info.fMask = CMIC_MASK_UNICODE;
        info.hwnd = document ? document->GetOwner(owner) : owner;
        // The shell expects the offset from the first id given to QueryContextMenu, stored in
        // place of a verb string. Both fields are filled so that handlers reading either the ANSI
        // or the Unicode one find it.
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.lpVerbW = MAKEINTRESOURCEW(offset);
        info.nShow = SW_SHOWNORMAL;
        return m_menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info));
    }

    HRESULT GetCommandHelp(UINT command, CString* text) override
    {
        if (!text)
            return E_POINTER;
        text->Empty();
        if (command < m_first)
            return E_INVALIDARG;
        UINT offset = command - m_first;
        if (offset == OwnCopy()) {
            *text = L"Copies the selected items to the clipboard.";
            return S_OK;
        }
        if (!m_menu || offset >= m_shellRange)
            return E_INVALIDARG;
        wchar_t help[512] = L"";
        // The parameter is declared as char*, but GCS_HELPTEXTW makes the handler write UTF-16,
        // and 512 counts characters, not bytes.
        HRESULT hr = m_menu->GetCommandString(offset, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(help), 512);
        if (SUCCEEDED(hr))
            *text = help;
        return hr;
    }

    // For the menu messages of the window that shows the popup. IContextMenu3 is preferred because
    // it can return a message result; IContextMenu2 has none, so 0 is stored for it. S_FALSE means
    // neither interface is there.
    HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (m_menu3)
            return m_menu3->HandleMenuMsg2(message, wParam, lParam, result);
        if (m_menu2) {
            if (result)
                *result = 0;
            return m_menu2->HandleMenuMsg(message, wParam, lParam);
        }
        return S_FALSE;
    }

private:
    // Offsets from m_first, not menu ids; they move when Initialize shortens the shell's range.
    UINT OwnCopy() const { return m_shellRange; }
    UINT OwnCut() const { return m_shellRange + 1; }

    void Reset()
    {
        // The three pointers hold separate references, even when they lead to the same object, so
        // each is released.
        Release(m_menu3);
        Release(m_menu2);
        Release(m_menu);
    }

    // The paths of the items when every one is a file of the file system.
    static bool FileSystemPaths(const std::vector<boost::shared_ptr<IContainerItem>>& items, std::vector<std::wstring>& paths)
    {
        // One item of another kind rejects the whole selection; paths may then hold those gathered
        // so far and is not to be used.
        for (const auto& item : items) {
            auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            if (!a || a->GetItemKind() != INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
                return false;
            paths.push_back((LPCWSTR)a->GetFullPath());
        }
        return !paths.empty();
    }

    // Needs at least one path. Compares the parts up to and including the last backslash, ignoring
    // case: "C:\a\x.txt" gives "C:\a\". A path without a backslash gives an empty folder, as npos
    // + 1 is 0.
    static bool InOneFolder(const std::vector<std::wstring>& paths)
    {
        const std::wstring folder = paths[0].substr(0, paths[0].find_last_of(L'\\') + 1);
        for (const std::wstring& path : paths)
            if (_wcsicmp(folder.c_str(), path.substr(0, path.find_last_of(L'\\') + 1).c_str()) != 0)
                return false;
        return true;
    }

    // Items of several folders: the desktop's menu over their full item lists, as the shell makes it for a
    // search's results.
    HRESULT MakeShellMenuAcrossFolders(const std::vector<std::wstring>& paths)
    {
        IShellFolder* desktop = nullptr;
        HRESULT hr = SHGetDesktopFolder(&desktop);
        std::vector<PIDLIST_ABSOLUTE> ids;
        // Stops at the first path that cannot be parsed; the lists made until then are freed
        // below.
        for (size_t i = 0; SUCCEEDED(hr) && i < paths.size(); ++i) {
            PIDLIST_ABSOLUTE id = nullptr;
            hr = SHParseDisplayName(paths[i].c_str(), nullptr, &id, 0, nullptr);
            if (SUCCEEDED(hr))
                ids.push_back(id);
        }
        // The desktop takes full item lists where a folder takes its children's.
        std::vector<PCUITEMID_CHILD> children(ids.begin(), ids.end());
        if (SUCCEEDED(hr))
            hr = desktop->GetUIObjectOf(nullptr, UINT(children.size()), children.data(), IID_IContextMenu, nullptr,
                                        reinterpret_cast<void**>(&m_menu));
        if (SUCCEEDED(hr)) {
            // A failed query leaves its pointer null, which is how HandleMenuMsg knows what the
            // menu supports.
            m_menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&m_menu3));
            m_menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&m_menu2));
        }
        for (PIDLIST_ABSOLUTE id : ids)
            CoTaskMemFree(id);
        Release(desktop);
        return hr;
    }

    HRESULT MakeShellMenu(const std::vector<std::wstring>& paths)
    {
        if (!InOneFolder(paths))
            return MakeShellMenuAcrossFolders(paths);
        // Keeps the trailing backslash: for a file in the root of a drive, "C:\" is the root,
        // while "C:" would mean the drive's current folder.
        std::wstring folderPath = paths[0].substr(0, paths[0].find_last_of(L'\\') + 1);
        PIDLIST_ABSOLUTE folderId = nullptr;
        HRESULT hr = SHParseDisplayName(folderPath.c_str(), nullptr, &folderId, 0, nullptr);
        if (FAILED(hr))
            return hr;
        IShellFolder* desktop = nullptr;
        IShellFolder* folder = nullptr;
        hr = SHGetDesktopFolder(&desktop);
        if (SUCCEEDED(hr))
            hr = desktop->BindToObject(folderId, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        std::vector<PITEMID_CHILD> children;
        for (size_t i = 0; SUCCEEDED(hr) && i < paths.size(); ++i) {
            // The name is parsed relative to its folder, so the result is a single-level id, as
            // GetUIObjectOf needs for children.
            std::wstring name = paths[i].substr(paths[i].find_last_of(L'\\') + 1);
            PIDLIST_RELATIVE child = nullptr;
            hr = folder->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(name.c_str()), nullptr, &child, nullptr);
            if (SUCCEEDED(hr))
                children.push_back(static_cast<PITEMID_CHILD>(child));
        }
        if (SUCCEEDED(hr))
            hr = folder->GetUIObjectOf(nullptr, UINT(children.size()), const_cast<PCUITEMID_CHILD_ARRAY>(children.data()),
                                       IID_IContextMenu, nullptr, reinterpret_cast<void**>(&m_menu));
        if (SUCCEEDED(hr)) {
            m_menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&m_menu3));
            m_menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&m_menu2));
        }
        // Reached on success and failure alike, so the ids and folders gathered so far are given
        // back in both cases.
        for (PITEMID_CHILD c : children)
            CoTaskMemFree(c);
        CoTaskMemFree(folderId);
        Release(folder);
        Release(desktop);
        return hr;
    }

    IContextMenu* m_menu = nullptr;
    IContextMenu2* m_menu2 = nullptr;
    IContextMenu3* m_menu3 = nullptr;
    // Before the first Initialize these defaults make id 0x6001 copy, while shell ids are refused
    // because m_menu is null.
    UINT m_first = 1;
    UINT m_shellRange = kShellRange;
    int m_mode = INTERNAL_IFC::CONTEXT_MENU_NORMAL;
};
} // namespace

namespace {
// Has no lock, so change it only while no other thread makes managers.
ContextMenuMgrFactory g_factory = nullptr;
}

ContextMenuMgrFactory SetContextMenuMgrFactory(ContextMenuMgrFactory factory)
{
    ContextMenuMgrFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

HRESULT CreateContextMenuMgr(boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* menuMgr)
{
    if (!menuMgr)
        return E_POINTER;
    // The replacement gets the caller's pointer as it is, and its result is returned unchanged.
    if (g_factory)
        return g_factory(menuMgr);
    menuMgr->reset(new CContextMenuMgr);
    return S_OK;
}

} // namespace ODDMENTS
