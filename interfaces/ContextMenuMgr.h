#pragma once
// The shell context menu of result items: a manager over the shell's IContextMenu that adds the host's
// commands, cut and copy, and calls back into a menu document for the items, the owner and the commands.
#include <afx.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "ItemTokens.h"

class CMenu;

namespace INTERNAL_IFC {

// A command chosen from the menu; it gets the tokens of the menu's items and runs.
class IMenuCommand
{
public:
    virtual ~IMenuCommand() {}
    // Also when the extraction failed or was cancelled: the command decides.
    virtual void SetTokenList(const boost::shared_ptr<IItemTokenList>& tokens) = 0;
    virtual HRESULT Execute(HWND owner) = 0;
};

// What the menu is about: its items and who owns it.
class IMenuDocument
{
public:
    virtual ~IMenuDocument() {}
    // The window that owns the menu and the windows the commands open; suggested is the manager's guess.
    virtual HWND GetOwner(HWND suggested) = 0;
    // Whether the commands that change items (delete, rename, cut) are offered.
    virtual bool CanModify(const std::vector<boost::shared_ptr<IContainerItem>>& items) = 0;
    // Prepares the tokens of the items for the command and hands them over.
    virtual HRESULT ExecuteCommand(IMenuCommand* command) = 0;
    virtual HRESULT GetItems(std::vector<boost::shared_ptr<IContainerItem>>* items) = 0;
};

// Menu modes the list windows ask for.
enum ContextMenuMode
{
    CONTEXT_MENU_FULL = 0,   // the fast menu is switched off
    CONTEXT_MENU_FAST = 1,   // more items than the fast threshold
    CONTEXT_MENU_NORMAL = 4,
};

// Commands that run without a menu: 1 to 3 are the host's list commands 32783, 32772 and 32771.
enum ContextMenuCommand
{
    CONTEXT_COMMAND_HOST1 = 1,
    CONTEXT_COMMAND_HOST2 = 2,
    CONTEXT_COMMAND_HOST3 = 3,
    CONTEXT_COMMAND_CUT = 4,
    CONTEXT_COMMAND_COPY = 5,
};

class IContextMenuMgr
{
public:
    virtual ~IContextMenuMgr() {}
    // Fills popup with the items' shell commands, numbered from firstId.
    virtual HRESULT Initialize(IMenuDocument* document, CMenu* popup, UINT firstId, int reserved) = 0;
    // S_OK: the menu is to be shown; another success code: nothing to show.
    virtual HRESULT InitializeMode(IMenuDocument* document, int mode) = 0;
    // Returns when the menu has closed and its command ran.
    virtual HRESULT ShowMenu(IMenuDocument* document, HWND owner, POINT screenPoint) = 0;
    // One of ContextMenuCommand, without a menu.
    virtual HRESULT ExecuteCommand(IMenuDocument* document, int command, HWND owner) = 0;
    // A command of a popup filled by Initialize.
    virtual HRESULT InvokeCommand(IMenuDocument* document, HWND owner, UINT command) = 0;
    // The help text of a command of the filled popup.
    virtual HRESULT GetCommandHelp(UINT command, CString* text) = 0;
    // WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM and WM_MENUCHAR of the open menu go to the shell's menu.
    virtual HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

    HRESULT Initialize(IMenuDocument* document, int mode) { return InitializeMode(document, mode); }
    HRESULT HandleMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        return HandleMenuMsg(message, wParam, lParam, result);
    }
};

} // namespace INTERNAL_IFC
