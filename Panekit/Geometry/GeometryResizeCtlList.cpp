/*
 * Keeps the list of controls bound to anchors and moves them when the parent's client size
 * changes. AddOrReplace fills the list and RecordOriginalRects stores the rectangles that later
 * calculations start from. ApplyAll then computes each control's place from that recorded
 * rectangle, not from its present one, so rounding does not build up over repeated resizes.
 * ApplyOne queues only real changes, and ExecuteMoves carries them out as one batch. The list owns
 * its bindings, and deletes them on removal or destruction.
 */
#include "GeometryResizeCtlList.h"

#include <algorithm>
#include <cstring>

namespace Geometry {

RECT ChildRectInParent(HWND child, HWND parent)
{
    RECT rc{};
    GetWindowRect(child, &rc);
    // A RECT is passed as two points, so both corners are converted in one call.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Takes a snapshot of the direct children sorted by id, which lets Find use a binary search.
// Windows created or destroyed later are not reflected, so build it anew for each pass.
CChildrenById::CChildrenById(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        m_children.emplace_back(static_cast<UINT>(GetDlgCtrlID(child)), child);
    // Stable, so that among children with one id the first in z-order comes first.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const std::pair<UINT, HWND>& a, const std::pair<UINT, HWND>& b) { return a.first < b.first; });
}

HWND CChildrenById::Find(UINT id) const
{
    // The lower bound is the first entry with an id not below the key; it may belong to a larger
    // id, hence the equality test.
    auto it = std::lower_bound(m_children.begin(), m_children.end(), id,
                               [](const std::pair<UINT, HWND>& a, UINT key) { return a.first < key; });
    return it != m_children.end() && it->first == id ? it->second : nullptr;
}

namespace {

void CopyConstraint(CBindCtlToConstraint& b, const CConstraint& c)
{
    b.m_flags = c.m_flags;
    b.m_factorX = c.m_factorX;
    b.m_factorY = c.m_factorY;
    b.m_factorCX = c.m_factorCX;
    b.m_factorCY = c.m_factorCY;
    b.m_restoreText = c.m_restoreText;
}

std::wstring ReadText(HWND hwnd)
{
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return std::wstring();
    // The reported length leaves out the terminator, so one more character is reserved. The string
    // is then cut to the count actually copied, which can be smaller than the reported length.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                     reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

} // namespace

// No client area measures -1 by -1, so the first ApplyAll cannot be mistaken for a repeated size.
CResizeCtlList::CResizeCtlList() : m_bindings(10), m_lastSize{-1, -1}, m_restoreText(false) {}

CResizeCtlList::~CResizeCtlList()
{
    RemoveAll();
}

CBindCtlToConstraint* CResizeCtlList::FindBinding(UINT id) const
{
    for (POSITION pos = m_bindings.GetHeadPosition(); pos;) {
        CBindCtlToConstraint* b = m_bindings.GetNext(pos);
        if (b->m_id == id)
            return b;
    }
    return nullptr;
}

const CBindCtlToConstraint* CResizeCtlList::Find(UINT id) const
{
    return FindBinding(id);
}

bool CResizeCtlList::AddOrReplace(UINT id, const CConstraint& constraint, HWND parent)
{
    // This list-wide switch enables the restore pass in ExecuteMoves. Removing bindings does not
    // clear it; the queued text and selection still decide what is restored for each control.
    if (constraint.m_restoreText)
        m_restoreText = true;
    if (CBindCtlToConstraint* existing = FindBinding(id)) {
        // Only the anchors change; the rectangle recorded earlier stays the base for the layout.
        CopyConstraint(*existing, constraint);
        return true;
    }
    CBindCtlToConstraint* b = new CBindCtlToConstraint;
    std::memset(b, 0, sizeof(*b));
    b->m_id = id;
    CopyConstraint(*b, constraint);
    // Without a valid parent or a matching child the rectangle stays all zero until
    // RecordOriginalRects finds the control.
    if (parent && IsWindow(parent)) {
        if (HWND child = GetDlgItem(parent, static_cast<int>(id)))
            b->m_rect = ChildRectInParent(child, parent);
    }
    m_bindings.AddTail(b);
    return true;
}

void CResizeCtlList::Remove(UINT id)
{
    for (POSITION pos = m_bindings.GetHeadPosition(); pos;) {
        // GetNext advances pos, so the position of the current node is kept for RemoveAt.
        const POSITION at = pos;
        CBindCtlToConstraint* b = m_bindings.GetNext(pos);
        if (b->m_id == id) {
            m_bindings.RemoveAt(at);
            delete b;
            return;
        }
    }
}

void CResizeCtlList::RemoveAll()
{
    while (m_bindings.GetCount() > 0)
        delete m_bindings.RemoveHead();
}

// Call it while the parent has the client size that is later passed as recordedSize, because the
// two together form the base of each calculation. A binding whose control is absent keeps its
// former rectangle.
void CResizeCtlList::RecordOriginalRects(HWND parent)
{
    const CChildrenById children(parent);
    for (POSITION pos = m_bindings.GetHeadPosition(); pos;) {
        CBindCtlToConstraint* b = m_bindings.GetNext(pos);
        if (HWND child = children.Find(b->m_id))
            b->m_rect = ChildRectInParent(child, parent);
    }
}

// Looks the control up itself, for a single binding; ApplyAll passes in a handle from its snapshot
// instead.
void CResizeCtlList::ApplyOne(CBindCtlToConstraint* binding, HWND parent, SIZE newSize, SIZE recordedSize,
                              std::vector<CQueuedMove>& queue)
{
    ApplyOne(binding, GetDlgItem(parent, static_cast<int>(binding->m_id)), parent, newSize, recordedSize, queue);
}

void CResizeCtlList::ApplyOne(CBindCtlToConstraint* binding, HWND control, HWND parent, SIZE newSize,
                              SIZE recordedSize, std::vector<CQueuedMove>& queue)
{
    if (!control)
        return;
    const CLayoutRect r = ComputeControlRect(*binding, newSize, recordedSize);
    // The target is compared with where the control is now, so one that something else has moved
    // is put back.
    const RECT current = ChildRectInParent(control, parent);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
    if (r.left == current.left && r.top == current.top)
        flags |= SWP_NOMOVE;
    if (r.width == current.right - current.left && r.height == current.bottom - current.top)
        flags |= SWP_NOSIZE;
    // Neither place nor size changes, so the control stays out of the batch.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE))
        return;

    // A selection of -1 means that there is none to restore.
    CQueuedMove move{r.left, r.top, r.width, r.height, control, flags, static_cast<DWORD>(-1), std::wstring()};
    if (binding->m_restoreText) {
        // With null pointers the message returns start and end packed in one value, the form
        // CB_SETEDITSEL takes back. Both are read before the move, which may disturb them.
        move.editSel = static_cast<DWORD>(SendMessageW(control, CB_GETEDITSEL, 0, 0));
        move.text = ReadText(control);
    }
    queue.push_back(std::move(move));
}

void CResizeCtlList::ExecuteMoves(HWND parent, const std::vector<CQueuedMove>& queue)
{
    // One repaint for the whole batch instead of one per moved control.
    const bool visible = IsWindowVisible(parent) != FALSE;
    // Turning redraw back on also sets the visible style, so a hidden parent is left out or it
    // would appear.
    if (visible)
        SendMessageW(parent, WM_SETREDRAW, FALSE, 0);
    HDWP batch = BeginDeferWindowPos(static_cast<int>(queue.size()));
    for (const CQueuedMove& m : queue) {
        if (!batch)
            break;
        // The handle may change with each call, so the returned one must be used next; null means
        // the batch is lost.
        batch = DeferWindowPos(batch, m.hwnd, nullptr, m.left, m.top, m.width, m.height, m.flags);
    }
    if (!batch || !EndDeferWindowPos(batch)) {
        // A failed batch is dropped whole by Windows: move the controls one by one instead.
        for (const CQueuedMove& m : queue)
            SetWindowPos(m.hwnd, nullptr, m.left, m.top, m.width, m.height, m.flags);
    }
    if (m_restoreText) {
        // Text goes first, because setting it resets the edit selection. Text that was empty is
        // not written back.
        for (const CQueuedMove& m : queue) {
            if (!m.text.empty())
                SendMessageW(m.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m.text.c_str()));
            if (m.editSel != static_cast<DWORD>(-1))
                SendMessageW(m.hwnd, CB_SETEDITSEL, 0, static_cast<LPARAM>(m.editSel));
        }
    }
    if (visible) {
        SendMessageW(parent, WM_SETREDRAW, TRUE, 0);
        // Nothing was painted while redraw was off, so the parent, its frame and all children are
        // invalidated together.
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    UpdateWindow(parent);
}

void CResizeCtlList::ApplyAll(HWND parent, SIZE newSize, SIZE recordedSize, SIZE maxSize)
{
    // A repeated size returns at once, even if bindings have changed since the last pass.
    if (newSize.cx == m_lastSize.cx && newSize.cy == m_lastSize.cy)
        return;
    // A width of 1000 under a cap of 800 is laid out as 800; a cap of 0 leaves it at 1000.
    if (maxSize.cx > 0 && newSize.cx > maxSize.cx)
        newSize.cx = maxSize.cx;
    if (maxSize.cy > 0 && newSize.cy > maxSize.cy)
        newSize.cy = maxSize.cy;

    std::vector<CQueuedMove> queue;
    queue.reserve(static_cast<size_t>(m_bindings.GetCount()));
    // One snapshot serves the whole pass, sparing a window search per binding.
    const CChildrenById children(parent);
    for (POSITION pos = m_bindings.GetHeadPosition(); pos;) {
        CBindCtlToConstraint* b = m_bindings.GetNext(pos);
        ApplyOne(b, children.Find(b->m_id), parent, newSize, recordedSize, queue);
    }
    if (!queue.empty())
        ExecuteMoves(parent, queue);
    m_lastSize = newSize;
}

} // namespace Geometry
