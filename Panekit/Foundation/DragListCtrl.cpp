/*
 * Turns a left-button drag into the move of one row. OnBeginDrag builds the drag image and
 * captures the mouse, OnMouseMove moves the image and redraws the insertion line, and OnLButtonUp
 * ends the drag before it moves the row. Both mouse handlers ask GetDropIndex for the target, so
 * the line and the drop follow the same rule. m_dragging is TRUE only between a fully successful
 * start and EndDrag.
 */
#include "DragListCtrl.h"
#include "AppMessageBox.h"

IMPLEMENT_DYNAMIC(CDragListCtrl, CBCGPListCtrl)

BEGIN_MESSAGE_MAP(CDragListCtrl, CBCGPListCtrl)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const int kHotSpot = 8;
const int kLineLength = 20;
} // namespace

CDragListCtrl::CDragListCtrl() : m_dragImage(nullptr), m_dragging(FALSE), m_dragIndex(-1), m_lastLine(0, 0, 0, 0)
{
    m_insertionPen.CreatePen(PS_SOLID, 2, RGB(100, 200, 255));
}

CDragListCtrl::~CDragListCtrl()
{
    if (m_dragging) {
        ImageList_DragLeave(GetSafeHwnd());
        ImageList_EndDrag();
    }
    delete m_dragImage;
}

void CDragListCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLISTVIEW* view = reinterpret_cast<const NMLISTVIEW*>(header);
    m_dragIndex = view->iItem;
    // Each stage below undoes the earlier ones when it fails, so a failed start leaves no image
    // and no open drag. The failure of DragEnter must also end the drag that BeginDrag opened.
    delete m_dragImage;
    CPoint origin(kHotSpot, kHotSpot);
    m_dragImage = CreateDragImage(m_dragIndex, &origin);
    if (!m_dragImage || !m_dragImage->GetSafeHandle()) {
        delete m_dragImage;
        m_dragImage = nullptr;
        ShowAppMessageBox(L"Problem with CreateDragImage");
        return;
    }
    if (!ImageList_BeginDrag(m_dragImage->GetSafeHandle(), 0, kHotSpot, kHotSpot)) {
        delete m_dragImage;
        m_dragImage = nullptr;
        ShowAppMessageBox(L"Problem with BeginDrag");
        return;
    }
    if (!ImageList_DragEnter(GetSafeHwnd(), view->ptAction.x, view->ptAction.y)) {
        ImageList_EndDrag();
        delete m_dragImage;
        m_dragImage = nullptr;
        ShowAppMessageBox(L"Problem with DragEnter");
        return;
    }
    // With the capture, moves and the button release arrive even when the pointer is outside the
    // list.
    SetCapture();
    m_dragging = TRUE;
}

void CDragListCtrl::RepaintLastLine()
{
    // The repaint happens at once, so the old line is gone before the new one is drawn straight
    // onto the window.
    RedrawWindow(&m_lastLine, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDragListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_dragging) {
        ImageList_DragMove(point.x, point.y);
        // The drag image is hidden while the list is painted and shown again afterwards. Painting
        // under a visible image would leave traces of it.
        ImageList_DragShowNolock(FALSE);
        RepaintLastLine();
        int row = -1;
        if (GetDropIndex(point, row)) {
            CPoint start(0, 0);
            // A target behind the last row has no position of its own, so the line goes under the
            // label of the last row.
            if (row >= GetItemCount()) {
                CRect label;
                if (GetItemRect(row - 1, &label, LVIR_LABEL))
                    start = CPoint(label.left, label.bottom);
            } else {
                GetItemPosition(row, &start);
            }
            CClientDC dc(this);
            CPen* oldPen = dc.SelectObject(&m_insertionPen);
            dc.MoveTo(start);
            dc.LineTo(start.x + kLineLength, start.y);
            dc.SelectObject(oldPen);
            // Covers the line and its two-pixel pen, with the top kept at 0 or more. A line
            // starting at (40, 60) gives the rectangle 0, 58, 62, 62.
            m_lastLine = CRect(0, start.y <= 2 ? 0 : start.y - 2, start.x + kLineLength + 2, start.y + 2);
        }
        ImageList_DragShowNolock(TRUE);
    }
    CBCGPListCtrl::OnMouseMove(nFlags, point);
}

void CDragListCtrl::EndDrag()
{
    m_dragging = FALSE;
    ReleaseCapture();
    ImageList_DragLeave(GetSafeHwnd());
    ImageList_EndDrag();
    delete m_dragImage;
    m_dragImage = nullptr;
}

void CDragListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_dragging) {
        // The drag ends first, so neither the image nor the window lock is in the way of the
        // repaint and the row changes.
        EndDrag();
        int row = -1;
        if (GetDropIndex(point, row)) {
            RepaintLastLine();
            MoveItem(point, m_dragIndex, row);
        }
    }
    CBCGPListCtrl::OnLButtonUp(nFlags, point);
}

bool CDragListCtrl::GetDropIndex(const CPoint& point, int& row)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    CWnd* under = WindowFromPoint(screen);
    if (under && under->GetSafeHwnd() == GetSafeHwnd()) {
        // Probes 10 pixels below the pointer, so the lower part of a row selects the next one.
        // With rows 20 pixels high, a pointer 12 pixels into row 3 probes at 22 and gives row 4.
        const int hit = HitTest(CPoint(point.x, point.y + 10));
        if (hit != -1) {
            row = hit;
            return true;
        }
        if (point.y <= 0 || point.x <= 0) {
            row = -1;
            return false;
        }
        const int perPage = GetCountPerPage();
        const int count = GetItemCount();
        // In free space the row goes behind the visible page, or to the end when all rows fit.
        // With top row 5, 10 rows per page and 40 rows the target is 15.
        row = perPage < count ? GetTopIndex() + perPage : count;
        return true;
    }
    // A drop on the column header means the place before the first visible row.
    if (under && under->GetSafeHwnd() && under->GetSafeHwnd() == GetHeaderCtrl().GetSafeHwnd()) {
        row = GetTopIndex();
        return true;
    }
    row = 0;
    return false;
}

BOOL CDragListCtrl::MoveItem(const CPoint&, int from, int to)
{
    const CString text = GetItemText(from, 0);
    LVITEM item = {};
    item.mask = LVIF_TEXT;
    item.iItem = to;
    item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
    const int inserted = InsertItem(&item);
    if (inserted < 0)
        return FALSE;
    // The copy is inserted before the source is deleted, which shifts a source that lies behind
    // it. Moving 5 to 2 makes the source 6, while moving 2 to 5 leaves it at 2 and the row ends at
    // 4. When both are equal, the source is the copy itself, and deleting it leaves the list as it
    // was.
    const int source = from > to ? from + 1 : from;
    SetItemData(inserted, GetItemData(source));
    SetCheck(inserted, GetCheck(source));
    const UINT state = GetItemState(source, 0xFFFFFFFF);
    SetItemState(inserted, state, 0xFFFFFFFF);
    return DeleteItem(source);
}
