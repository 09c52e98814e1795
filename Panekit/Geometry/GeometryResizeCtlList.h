#pragma once
// The bindings of one layout-managed window, and the batch move and size of its controls.
#include <afxtempl.h>
#include <string>
#include <vector>

#include "GeometryLayout.h"

namespace Geometry {

// One control move of a layout pass.
struct CQueuedMove {
    int left;
    int top;
    int width;
    int height;
    HWND hwnd;
    UINT flags;
    // Combo edit selection saved before the move; -1 when none was saved.
    DWORD editSel;
    std::wstring text;
};

class CResizeCtlList {
public:
    CResizeCtlList();
    virtual ~CResizeCtlList();
    CResizeCtlList(const CResizeCtlList&) = delete;
    CResizeCtlList& operator=(const CResizeCtlList&) = delete;

    // Binds the control to the constraint, or replaces the constraint of its binding (keeping its recorded
    // rectangle). A new binding records the control's current rectangle when parent has a window. Always true.
    bool AddOrReplace(UINT id, const CConstraint& constraint, HWND parent);
    // The same for a parent window object (a CWnd or anything with GetSafeHwnd), which may be null.
    template <class TWnd>
    bool AddOrReplace(UINT id, const CConstraint& constraint, TWnd* parent)
    {
        return AddOrReplace(id, constraint, parent ? parent->GetSafeHwnd() : static_cast<HWND>(nullptr));
    }
    // Frees the first binding of the id.
    void Remove(UINT id);
    // Frees every binding; the last applied size stays.
    void RemoveAll();
    // Records every bound control's current rectangle; a missing control keeps its rectangle.
    void RecordOriginalRects(HWND parent);
    // One layout pass for the new client size: nothing when it equals the last applied size; a positive
    // maximum caps each dimension. All moves go in one DeferWindowPos batch.
    void ApplyAll(HWND parent, SIZE newSize, SIZE recordedSize, SIZE maxSize);
    // Computes one control's place and queues its move unless it is there already.
    void ApplyOne(CBindCtlToConstraint* binding, HWND parent, SIZE newSize, SIZE recordedSize,
                  std::vector<CQueuedMove>& queue);
    // The same for a control already found (null: skipped).
    void ApplyOne(CBindCtlToConstraint* binding, HWND control, HWND parent, SIZE newSize, SIZE recordedSize,
                  std::vector<CQueuedMove>& queue);

    INT_PTR GetCount() const { return m_bindings.GetCount(); }
    // The binding of the id (the first one), or null.
    const CBindCtlToConstraint* Find(UINT id) const;
    SIZE GetLastSize() const { return m_lastSize; }

private:
    CBindCtlToConstraint* FindBinding(UINT id) const;
    void ExecuteMoves(HWND parent, const std::vector<CQueuedMove>& queue);

    CList<CBindCtlToConstraint*, CBindCtlToConstraint*> m_bindings;
    SIZE m_lastSize;
    // Some binding saves and restores its control's text around a move.
    bool m_restoreText;
};

// A child's window rectangle in its parent's client coordinates.
RECT ChildRectInParent(HWND child, HWND parent);

// The parent's direct children by control id, as GetDlgItem finds them (the first in z-order wins), found in
// one walk over the children instead of one search per control.
class CChildrenById {
public:
    explicit CChildrenById(HWND parent);
    HWND Find(UINT id) const;

private:
    std::vector<std::pair<UINT, HWND>> m_children; // sorted by id, first in z-order kept
};

} // namespace Geometry
