#pragma once
// The list operations that the list actions and the host use on a list of result items. Modelled on the
// list-view control; the result grid and the preview's thumbnail list both offer it. UI thread only.
#include <afx.h>
#include <commctrl.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "FileListDocument.h"

class CEdit;
class CWnd;

namespace INTERNAL_IFC {

class IFileListCtrl
{
public:
    virtual ~IFileListCtrl() {}
    // Rows in every selection range; cached until the selection changes.
    virtual int GetSelectedCount() = 0;
    virtual int GetItemCount() = 0;
    // The first matching row from row 0, -1 when none.
    virtual int FindItem(const LVFINDINFOW* find) = 0;
    // The first selected row after start (-1: the first selected row), -1 when none.
    virtual int GetNextItem(int start) = 0;
    // The in-place editor of the focused row, null when no edit is open.
    virtual CEdit* GetEditControl() = 0;
    virtual CEdit* EditLabel(int row) = 0;
    // Ends the in-place edit without taking its text.
    virtual void CancelEditLabel() = 0;
    // The record's first member is the client point; the row under it or -1.
    virtual int HitTest(LVHITTESTINFO* hit) = 0;
    // The focused row.
    virtual int GetSelectionMark() = 0;
    // Whether the list has a laid-out row of that index (no position is given back).
    virtual bool GetItemPosition(int row) = 0;
    virtual bool GetItemRect(int row, RECT* rect) = 0;
    virtual CWnd* GetWnd() = 0;
    virtual IFileListDocument* GetFileListDocument() = 0;
    virtual IFileListContainer* GetFileListContainer() = 0;
    // The document has already dropped the item; the list takes one row off.
    virtual bool RemoveItem(IContainerItem* item) = 0;
    virtual void GetResultItem(boost::shared_ptr<IContainerItem>* item, int row) = 0;
    // Selects every row and publishes the selection.
    virtual void SelectAll() = 0;
    // Makes the row the only selection.
    virtual void SelectItem(int row) = 0;
    virtual void SetFocusedItem(int row) = 0;
    virtual void ClearSelection() = 0;
    // The items of the selected rows in row order, borrowed from the result list; left unchanged when
    // nothing is selected. Returns the vector's size.
    virtual int GetSelectedItems(std::vector<IContainerItem*>& items) = 0;
    // The first row of the first selection range, -1 when nothing is selected.
    virtual int GetFirstSelected() = 0;
};

} // namespace INTERNAL_IFC
