#pragma once
// A report-view list whose rows the user reorders by dragging them with the left mouse button: the row's drag
// image follows the mouse, a short blue line marks where it goes, and the release moves it there. The rows carry
// the data (text, item data, check and state); owners read the order back from the list.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGCBProInc.h>

class CDragListCtrl : public CBCGPListCtrl {
    DECLARE_DYNAMIC(CDragListCtrl)

public:
    CDragListCtrl();
    ~CDragListCtrl() override;

    // Moves row from to the place before row to; the drop point is for derived lists. The row's first column
    // text, item data, check and state bits travel; the result is that of deleting the source row.
    virtual BOOL MoveItem(const CPoint& point, int from, int to);

    // The row before which a row dropped at point (client coordinates) is inserted; false: no drop there.
    bool GetDropIndex(const CPoint& point, int& row);

    bool IsDragging() const { return m_dragging != FALSE; }

protected:
    void RepaintLastLine();
    void EndDrag();

    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CImageList* m_dragImage;
    BOOL m_dragging;
    int m_dragIndex;
    CPen m_insertionPen;
    CRect m_lastLine;
};
