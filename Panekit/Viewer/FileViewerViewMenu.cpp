// The text view's context menu: the viewer's commands for the shown item, and a last entry that opens the
// shell's own menu of that item (Seekwell's context-menu manager over a read-only menu document).
#include "FileViewerView.h"
#include <boost/make_shared.hpp>
#include "BaseTranslateMenu.h"
#include "ErrorReport.h"
#include "FileViewerDoc.h"
#include "LibraryGlobals.h"
#include "Logging.h"
#include "Seekwell.h"
#include "VantrelMenuDoc.h"
#include "ViewerCommands.h"
#include "resource.h"

namespace {
const int kShellMenuText = 382;

// Every entry that has a command id, submenus included.
UINT HighestCommandId(HMENU menu)
{
    UINT highest = 0;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(menu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        // An entry that opens a submenu counts through the entries below it, not through an id of
        // its own. An empty menu gives 0, so the maximum is unaffected by a submenu that has not
        // been filled yet.
        if (info.hSubMenu)
            highest = std::max(highest, HighestCommandId(info.hSubMenu));
        else
            highest = std::max(highest, info.wID);
    }
    return highest;
}

CString ItemText(CMenu* menu, UINT id)
{
    CString text;
    menu->GetMenuString(id, text, MF_BYCOMMAND);
    return text;
}

void SetItemText(CMenu* menu, UINT id, const CString& text)
{
    MENUITEMINFOW info = {sizeof(info)};
    // With MIIM_STRING alone the call replaces the caption and leaves the entry's id, state and
    // submenu as they were.
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPWSTR>(text.GetString());
    ::SetMenuItemInfoW(menu->GetSafeHmenu(), id, FALSE, &info);
}

// Takes the submenu out of the menu, so that destroying the menu leaves it alive.
void RemoveSubMenu(CMenu* menu, HMENU subMenu)
{
    // Counts down because removing an entry shifts the positions after it. RemoveMenu detaches a
    // submenu without destroying it, whereas DeleteMenu would destroy its handle too.
    for (int i = static_cast<int>(menu->GetMenuItemCount()) - 1; i >= 0; --i)
        if (::GetSubMenu(menu->GetSafeHmenu(), i) == subMenu)
            menu->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
}

void LogShellCommandFailure(HRESULT hr)
{
    const wchar_t text[] = L"Unable to execute shell menu option on file";
    if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> log = GetLogger())
        log->WriteError(CCP_Exception(hr, text, ::GetLastError(), false, __LINE__), text);
}
} // namespace

// Returns a reference to one function-local static, so assigning to it changes the source of the
// manager for every view in the process until it is assigned again.
CFileViewerView::MenuMgrFactory& CFileViewerView::ContextMenuMgrFactory()
{
    static MenuMgrFactory factory = [](boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* manager) {
        return ODDMENTS::CreateContextMenuMgr(manager);
    };
    return factory;
}

// The item the view shows, which the host's current item may already have left behind.
boost::shared_ptr<IFileViewerItem> CFileViewerView::ShownItem()
{
    CFileViewerDoc* doc = ViewerDoc();
    return doc ? doc->GetShownItem() : boost::shared_ptr<IFileViewerItem>();
}

void CFileViewerView::OnContextMenu(CWnd*, CPoint)
{
    boost::shared_ptr<IFileViewerItem> item = ShownItem();
    CPoint cursor;
    // No menu opens without a shown item or over a notice. The menu is placed at the mouse cursor;
    // the point passed with the message is not used.
    if (!item || item->IsNotice() || !::GetCursorPos(&cursor))
        return;
    CBaseTranslateMenu menu;
    if (!menu.LoadMenu(IDR_VIEWER_TEXT_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CFileViewerDoc* doc = ViewerDoc();
    PrepareContextMenu(popup, doc && doc->m_app && doc->m_app->GetWordWrap());
    // With TPM_RETURNCMD the chosen id comes back as the return value instead of being posted as
    // WM_COMMAND. Zero means that nothing was chosen.
    UINT command =
        static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, this, nullptr));
    if (command)
        RunMenuCommand(command);
    // Released only after RunMenuCommand, which needs both objects to invoke a shell command. The
    // menu messages sent while the popup is tracked need the manager as well.
    m_contextMenuMgr.reset();
    m_menuDocument.reset();
    // m_shellMenu goes on owning its handle after this method returns, so the detaching has to
    // come before DestroyMenu, which takes attached submenus with it.
    if (m_shellMenu)
        RemoveSubMenu(popup, m_shellMenu->GetSafeHmenu());
    menu.DestroyMenu();
}

// Checks, texts and the empty shell submenu, as the view and its document stand now.
void CFileViewerView::PrepareContextMenu(CMenu* popup, bool wrapped)
{
    CFileViewerDoc* doc = ViewerDoc();
    popup->CheckMenuItem(ID_VIEWER_WORD_WRAP, MF_BYCOMMAND | (wrapped ? MF_CHECKED : MF_UNCHECKED));
    // Also what GetCurrentWord returns, so a command run from this menu works on the text that its
    // caption shows. With an empty text the captions stay as loaded: "Find" becomes "Find:", a tab
    // and the word only when there is a word.
    m_menuText = GetSelectedText(true, false);
    if (!m_menuText.IsEmpty())
        for (UINT id : {ID_VIEWER_TOGGLE_FIND_FOCUS, ID_VIEWER_SEARCH_WORD, ID_VIEWER_SEARCH_WORD_NEW})
            SetItemText(popup, id, ItemText(popup, id) + L":\t" + m_menuText);

    // Attached empty, so that the cost of asking the shell for its commands is paid only if the
    // user opens the submenu; OnInitMenuPopupMessage fills it then.
    m_shellMenu = boost::make_shared<CMenu>();
    m_shellMenu->CreatePopupMenu();
    MENUITEMINFOW info = {sizeof(info)};
    info.fMask = MIIM_SUBMENU | MIIM_STRING;
    info.hSubMenu = m_shellMenu->GetSafeHmenu();
    CString shellText = PANEKIT::GetLanguageText(kShellMenuText, L"<no language>");
    info.dwTypeData = const_cast<LPWSTR>(shellText.GetString());
    ::SetMenuItemInfoW(popup->GetSafeHmenu(), ID_VIEWER_SHELL_MENU, FALSE, &info);

    // Splits the id space between viewer and shell. If the highest id in the popup is 40010, this
    // becomes 40011 and FillShellMenu numbers the shell's commands from 40012, so RunMenuCommand
    // can tell them apart by comparison.
    m_lastMenuId = HighestCommandId(popup->GetSafeHmenu()) + 1;
    if (!doc || !doc->CanChangeFile())
        popup->DeleteMenu(ID_VIEWER_OPEN_ITEM_AT_LINE, MF_BYCOMMAND);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (doc)
        doc->GetConfigDataMgr(&config);
    boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr> editors;
    // A failed creation or a missing manager counts as having no external editor, which greys the
    // entry instead of stopping the menu.
    bool hasEditor = SUCCEEDED(ODDMENTS::CreateExternalEditorMgr(config, &editors)) && editors && editors->HasEditor();
    popup->EnableMenuItem(ID_VIEWER_OPEN_AT_LINE_2, MF_BYCOMMAND | (hasEditor ? MF_ENABLED : MF_GRAYED));
    popup->CheckMenuItem(ID_VIEWER_TOGGLE_PRIMARY,
                         MF_BYCOMMAND | (doc && doc->ArePrimaryHitsShown() ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_VIEWER_TOGGLE_SECONDARY,
                         MF_BYCOMMAND | (doc && doc->AreSecondaryHitsShown() ? MF_CHECKED : MF_UNCHECKED));
}

// The viewer's own commands go through the view to the document; higher ids are the shell's.
void CFileViewerView::RunMenuCommand(UINT command)
{
    if (command <= m_lastMenuId) {
        SendMessage(WM_COMMAND, command, 0);
        return;
    }
    // Starts as a failure, so that a shell id arriving without a manager or menu document is
    // logged like a command that failed.
    HRESULT hr = E_FAIL;
    if (m_contextMenuMgr && m_menuDocument)
        hr = m_contextMenuMgr->InvokeCommand(m_menuDocument.get(), GetSafeHwnd(), command);
    if (FAILED(hr))
        LogShellCommandFailure(hr);
}

// Filled once, when the shell submenu first opens: the manager lists the shell's commands of the shown item.
void CFileViewerView::FillShellMenu(CMenu* popup)
{
    // A factory may report success and still leave the pointer empty, hence the separate E_POINTER
    // check below. Both cases leave by exception.
    ThrowIfFailed(ContextMenuMgrFactory()(&m_contextMenuMgr), L"Creating context menu mgr", __LINE__);
    if (!m_contextMenuMgr)
        ThrowIfFailed(E_POINTER, L"Creating context menu mgr", __LINE__);
    CFileViewerDoc* doc = ViewerDoc();
    boost::shared_ptr<IFileViewerItem> item = ShownItem();
    auto document = boost::make_shared<CVantrelMenuDoc>(doc ? doc->GetFileListDocument() : nullptr,
                                                        doc ? doc->GetFileListContainer() : nullptr, false);
    if (item && item->GetResultItem())
        document->Items().push_back(item->GetResultItem());
    // Kept in a member because the manager is given a raw pointer here, and RunMenuCommand passes
    // the same document again once the menu has closed.
    m_menuDocument = document;
    ThrowIfFailed(m_contextMenuMgr->Initialize(m_menuDocument.get(), popup, m_lastMenuId + 1, 0),
                  L"initializing context menu mgr", __LINE__);
}

LRESULT CFileViewerView::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam)
{
    HMENU popup = reinterpret_cast<HMENU>(wParam);
    // The zero count keeps a second opening from filling the submenu twice. A fill that failed
    // before adding an entry is tried again at the next opening.
    if (m_shellMenu && popup == m_shellMenu->GetSafeHmenu() && m_shellMenu->GetMenuItemCount() == 0) {
        HRESULT hr = S_OK;
        // FillShellMenu reports failures by throwing; they are caught here, inside the message
        // handler, with a display that goes to the log.
        try {
            FillShellMenu(m_shellMenu.get());
        }
        STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(GetLogger()), L"", hr)
        (void)hr;
        return 0;
    }
    return OnMenuMessage(wParam, lParam);
}

// Owner-drawn entries of the shell's menu are drawn and measured by its manager.
LRESULT CFileViewerView::OnMenuMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_contextMenuMgr) {
        // The handler's parameters lack the message number, which the manager needs to tell one
        // menu message from another, so it is taken from the message MFC is dispatching.
        const MSG* message = GetCurrentMessage();
        m_contextMenuMgr->HandleMenuMsg(message ? message->message : 0, wParam, lParam, &result);
    }
    return result;
}
