// The list actions' shell context menu, its commands without a menu, and the owner-drawn menu messages that
// the open menu needs.
#include "BaseFileListCtrl.h"

#include <memory>
#include <boost/make_shared.hpp>

#include "AppMessageBox.h"
#include "ErrorReport.h"
#include "LanguageText.h"
#include "LibraryGlobals.h"
#include "Logging.h"
#include "Seekwell.h"
#include "VantrelMenuDoc.h"

namespace {

const HRESULT E_MENU_IN_USE = static_cast<HRESULT>(0x80040602);

// Both callers run this after their try block, so the user hears of items that failed to prepare
// even when the command itself ended in an exception. A count of zero shows nothing.
void ShowPreparationFailures(size_t failures)
{
    if (failures)
        ShowAppMessageBox(std::wstring(PANEKIT::FormatLanguageText(
            361, L"%d of the items could not be prepared for the command.", static_cast<int>(failures))));
}

} // namespace

void CBaseFileListCtrl::OnContextMenu(CWnd*, CPoint screenPoint)
{
    // The menu is built from the document's selection, not from the list's rows, so the list's
    // selection is published before anything else happens.
    NotifySelectionChange();
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        // From the keyboard: half a row height in from the focused row's left edge, at its middle.
        if (m_pList->GetSelectedCount() <= 0)
            return;
        // The selection mark stands in for the focused row; when the list has none (-1), the first
        // selected row is used.
        int row = m_pList->GetSelectionMark();
        if (row == -1)
            row = m_pList->GetFirstSelected();
        RECT rect = {};
        if (!m_pList->GetItemRect(row, &rect))
            return;
        // GetItemRect answers in the list's client coordinates, while the menu wants screen
        // coordinates. Both corners of the rectangle are mapped in one call as two points.
        if (HWND window = ListHwnd())
            ::MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
        // For a row from top 40 to bottom 60 with its left edge at 10, half is 10 and the menu
        // opens at (20, 50).
        const int half = (rect.bottom - rect.top) / 2;
        screenPoint = CPoint(rect.left + half, rect.top + half);
    }
    ShowContextMenu(screenPoint);
}

// m_contextMenuMgr doubles as the mark that a menu is open: it is filled here, checked on entry,
// and read by ForwardMenuMessage while the menu runs. It has to be empty again on the way out, or
// the next call would be turned down as a second menu.
void CBaseFileListCtrl::ShowContextMenu(CPoint screenPoint)
{
    if (m_contextMenuMgr) {
        // The shell menu's own loop is still running; a second menu would pull the manager from under it.
        const wchar_t* text = L"Menu still in use, ignoring.";
        if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> log = GetLogger())
            log->WriteError(CCP_Exception(E_MENU_IN_USE, text, GetLastError(), true, -1), text);
        return;
    }
    HRESULT hr = S_OK;
    // Declared outside the try block so that its failure count can still be read after an
    // exception.
    std::unique_ptr<CVantrelMenuDoc> menuDocument;
    try {
        IFileListDocument* document = Document();
        if (document && document->GetSelectedCount() > 0) {
            ThrowIfFailed(ODDMENTS::CreateContextMenuMgr(&m_contextMenuMgr), L"Creating context menu mgr", __LINE__);
            menuDocument.reset(new CVantrelMenuDoc(document, Container(), true));
            // The items are fetched before the menu runs, because the cleanup afterwards needs the
            // ones the command was applied to, whatever the selection is by then.
            std::vector<ItemPtr> items;
            menuDocument->GetItems(&items);
            int fastThreshold = 50;
            bool fastDisabled = false;
            if (IFileListContainer* container = Container())
                if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = container->GetConfig()) {
                    fastThreshold = config->GetInt(L"Options", L"FastContextMenu", 50);
                    fastDisabled = config->GetBool(L"Options", L"FastContextMenuDisabled", false);
                }
            int mode = INTERNAL_IFC::CONTEXT_MENU_FULL;
            // With the default threshold of 50, 50 items still get the normal menu and 51 get the
            // fast one. When the fast menu is disabled, the mode stays full whatever the count.
            if (!fastDisabled)
                mode = static_cast<int>(items.size()) > fastThreshold ? INTERNAL_IFC::CONTEXT_MENU_FAST
                                                                      : INTERNAL_IFC::CONTEXT_MENU_NORMAL;
            // The manager may be released by a re-entrant call; the menu keeps its own reference.
            boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr> manager = m_contextMenuMgr;
            hr = manager->Initialize(menuDocument.get(), mode);
            ThrowIfFailed(hr, L"initializing context menu mgr", __LINE__);
            // A success code other than S_OK, such as S_FALSE, is no error but shows no menu
            // either.
            if (hr == S_OK) {
                hr = manager->ShowMenu(menuDocument.get(), ListHwnd(), screenPoint);
                ThrowIfFailed(hr, L"Running context menu", __LINE__);
                // Cleared before the rows are touched, so that menu messages arriving during the
                // cleanup are no longer forwarded. The local reference keeps the manager alive
                // until this block ends.
                m_contextMenuMgr.reset();
                CWaitCursor wait;
                // The document goes first: RemoveRowsOfGoneItems compares against the document's
                // result list and would find nothing gone before this call.
                document->RemoveItems(items);
                RemoveRowsOfGoneItems(items);
                NotifySelectionChange();
            }
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(368), hr)
    m_contextMenuMgr.reset();
    if (menuDocument)
        ShowPreparationFailures(menuDocument->GetFailureCount());
}

// Brings the visible list in line with the document: an item loses its row when the document's
// result list no longer knows it (negative index). Items that are still there keep their rows, so
// a command that removed nothing changes nothing here.
void CBaseFileListCtrl::RemoveRowsOfGoneItems(const std::vector<ItemPtr>& items)
{
    IFileListDocument* document = Document();
    INTERNAL_RESULT_LIST::IResultList* rows = document ? document->GetResultList() : nullptr;
    if (!rows)
        return;
    bool removed = false;
    for (const ItemPtr& item : items)
        if (rows->IndexOfItem(item.get()) < 0 && m_pList->RemoveItem(item.get()))
            removed = true;
    // The list's rows were rebuilt with the document's selection; the host is told what the list now selects.
    if (removed)
        m_bSelectionChanged = true;
}

// Runs a command on the selection without showing a menu. The manager is a local one, not
// m_contextMenuMgr, so this neither counts as an open menu nor receives forwarded menu messages.
// With nothing selected the result is S_OK and no manager is created.
HRESULT CBaseFileListCtrl::ExecuteMenuCommand(int command)
{
    HRESULT hr = S_OK;
    std::unique_ptr<CVantrelMenuDoc> menuDocument;
    try {
        NotifySelectionChange();
        IFileListDocument* document = Document();
        if (document && document->GetSelectedCount() >= 1) {
            boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr> manager;
            ThrowIfFailed(ODDMENTS::CreateContextMenuMgr(&manager), L"Creating context menu mgr", __LINE__);
            menuDocument.reset(new CVantrelMenuDoc(document, Container(), true));
            hr = manager->ExecuteCommand(menuDocument.get(), command, ListHwnd());
            ThrowIfFailed(hr, L"Executing menu option", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(360), hr)
    if (menuDocument)
        ShowPreparationFailures(menuDocument->GetFailureCount());
    return hr;
}

// Owner-drawn entries are measured and drawn by the manager, but Windows sends their messages to
// the list's window, so they are handed on from here. Without an open menu the answer is 0.
LRESULT CBaseFileListCtrl::ForwardMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_contextMenuMgr)
        m_contextMenuMgr->HandleMenuMessage(message, wParam, lParam, &result);
    return result;
}

LRESULT CBaseFileListCtrl::OnInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    return ForwardMenuMessage(WM_INITMENUPOPUP, wParam, lParam);
}

LRESULT CBaseFileListCtrl::OnDrawItem(WPARAM wParam, LPARAM lParam)
{
    return ForwardMenuMessage(WM_DRAWITEM, wParam, lParam);
}

LRESULT CBaseFileListCtrl::OnMeasureItem(WPARAM wParam, LPARAM lParam)
{
    return ForwardMenuMessage(WM_MEASUREITEM, wParam, lParam);
}

// Packs the split arguments back into the form of the raw message: the character in the low word,
// the flags in the high word, the menu handle in lParam. Character 0x61 with flags 0x10 becomes
// 0x00100061.
LRESULT CBaseFileListCtrl::OnMenuChar(UINT character, UINT flags, CMenu* menu)
{
    return ForwardMenuMessage(WM_MENUCHAR, MAKEWPARAM(character, flags),
                              reinterpret_cast<LPARAM>(menu ? menu->GetSafeHmenu() : NULL));
}
