#pragma once
// The list actions shared by the result grid and the preview's thumbnail list: publishing the selection,
// opening, the shell context menu, menu commands, drag start, select all, tokens, delete, rename and cut.
// Owned by its list control and bound to that list's IFileListCtrl. UI thread only.
#include <afxwin.h>
#include <commctrl.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContextMenuMgr.h"
#include "FileListCtrl.h"
#include "ItemTokens.h"

namespace INTERNAL_IFC {
class IWorkProgress;
}
class CFileListDataSource;
class CFileListDropSource;

class CBaseFileListCtrl : public INTERNAL_IFC::ITokenProviderUI
{
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
    // How the selected items' paths are handed to the shell for opening; tests put a recorder in its place.
    typedef void (*ShellOpenFunction)(const std::vector<CString>& paths);

    explicit CBaseFileListCtrl(INTERNAL_IFC::IFileListCtrl* list);
    virtual ~CBaseFileListCtrl();

    // INTERNAL_IFC::ITokenProviderUI
    virtual HRESULT GetTokenList(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>* items,
                                 INTERNAL_IFC::IItemTokenList* tokens);

    void NotifySelectionChange();
    HRESULT OpenSelectedItems();
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnContextMenu(CWnd* window, CPoint screenPoint);
    void ShowContextMenu(CPoint screenPoint);
    HRESULT ExecuteMenuCommand(int command);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    // allowedEffects: 5 left button, 6 left button with Shift, 7 right button.
    void BeginDrag(DWORD allowedEffects);
    LRESULT SelectAll();
    void GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row);

    void DeleteSelectedItems();
    void DeleteItems(bool toRecycleBin);
    HRESULT CollectDeletePaths(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items,
                               bool displayPaths, std::vector<CString>* paths);
    HRESULT DeletePermanently(std::vector<CString>& paths, LONG* removed, INTERNAL_IFC::IWorkProgress* progress);
    void CollectFolderTree(const CString& folder, std::vector<CString>* found, INTERNAL_IFC::IWorkProgress* progress);
    void Cut();
    void OnUpdateCut(CCmdUI* cmdUI);
    void BeginRename();
    void OnUpdateRename(CCmdUI* cmdUI);
    void OnBeginLabelEdit(NMLVDISPINFOW* info, LRESULT* result);
    void OnEndLabelEdit(NMLVDISPINFOW* info, LRESULT* result);
    HRESULT RenameItem(int row, const CString& newName, CString* finalName);

    // Returns the function that was in place.
    static ShellOpenFunction SetShellOpenFunction(ShellOpenFunction open);

    // Set by the list when its selection changed and the document has not been told yet.
    bool m_bSelectionChanged;
    INTERNAL_IFC::IFileListCtrl* m_pList;
    // Held only while a shell context menu is open.
    boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr> m_contextMenuMgr;
    // Cleared by the list when the user cancels an in-place edit; set again when an edit begins.
    bool m_bAcceptLabelEdit;

protected:
    // Where the mouse is, in screen coordinates; false when the system cannot tell.
    virtual bool ReadCursorPos(POINT* point);
    // The OLE drag loop over the prepared data; returns the effect the drop took.
    virtual DWORD RunDragDrop(CFileListDataSource* data, DWORD allowedEffects, CFileListDropSource* dropSource);

private:
    IFileListDocument* Document();
    IFileListContainer* Container();
    CWnd* ListWnd();
    HWND ListHwnd();
    // The document's selected items in row order; empty without a document.
    std::vector<ItemPtr> DocumentSelection();
    // Whether the document's first selected item may be renamed.
    bool IsFirstSelectedModifiable();
    // Whether the list's selection holds an item that lives inside a container (kind 1).
    bool SelectionHoldsVirtualItem();
    LRESULT ForwardMenuMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After the document dropped what left of items: the list loses their rows and publishes what stays selected.
    void RemoveRowsOfGoneItems(const std::vector<ItemPtr>& items);
    // Runs the removal of paths as an action behind a progress dialog; its HRESULT.
    HRESULT RunPermanentDelete(std::vector<CString>& paths);
};
