// The contents view's input side: its message map, clicks into the glyph trees, keyboard navigation from
// line to line across items, zoom, copy, the keyword colour button in the corner and the synchronisation
// with the host's result list (the selection check and each item's remembered scroll position).
#include "ContentsView.h"
#include <afxpriv.h>
#include "AppImageList.h"
#include "AppMessages.h"
#include "ContainerItem.h"
#include "KeywordColorButton.h"
#include "inline.h"

using namespace INTERNAL_IFC;

// Messages with the same effect share a handler. OnInvalidateOnly repaints with the composed
// graphics as they are, OnOptionsChanged invalidates the screen graphics before the repaint, and
// the result messages go through SyncWithDocument. A new message should join the group whose
// effect it needs.
BEGIN_MESSAGE_MAP(CContentsView, CBCGPScrollView)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETOBJECT()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND_RANGE(CContentsView::kZoomInCommand, CContentsView::kZoomOutCommand, OnZoom)
    ON_MESSAGE(WM_APP_PROGRESS, OnInvalidateOnly)
    ON_MESSAGE(WM_APP_STATS_CHANGED, OnInvalidateOnly)
    ON_MESSAGE(WM_APP_REDRAW_RESULTS, OnInvalidateOnly)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsReset)
    ON_MESSAGE(WM_APP_CURRENT_ITEMS_CHANGED, OnCurrentItemsChanged)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_RESET_LAYOUT, OnResetLayoutMessage)
    ON_MESSAGE(WM_APP_WORD_WRAP_CHANGED, OnOptionsChanged)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnOptionsChanged)
    ON_MESSAGE(WM_APP_KEYWORD_COLORS_CHANGED, OnOptionsChanged)
    // A new theme: the fonts' colours are the theme's.
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnOptionsChanged)
    ON_MESSAGE(WM_APP_EXPAND_ALL, OnExpandAll)
    ON_MESSAGE(WM_APP_COLLAPSE_ALL, OnCollapseAll)
    ON_MESSAGE(WM_APP_PRINT, OnPrintMessage)
    ON_MESSAGE(WM_APP_PRINT_PREVIEW, OnPrintPreviewMessage)
    ON_MESSAGE(WM_APP_OPEN_LINE, OnOpenLine)
END_MESSAGE_MAP()

void CContentsView::OnMouseMove(UINT, CPoint)
{
    // Goes to the window procedure directly, so the scroll view's own mouse handling is skipped.
    Default();
}

BOOL CContentsView::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

BOOL CContentsView::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without drawing it, which avoids flicker. Painting must
    // therefore cover the whole client area itself, or old pixels stay behind.
    return TRUE;
}

void CContentsView::OnSize(UINT type, int cx, int cy)
{
    CBCGPScrollView::OnSize(type, cx, cy);
}

void CContentsView::OnLButtonDown(UINT, CPoint point)
{
    // The glyph tree hears of the click before default handling runs.
    NotifyGlyphTree(WM_APP_GLYPH_CLICK, point);
    Default();
}

void CContentsView::OnRButtonDown(UINT, CPoint point)
{
    // Default() is not called here. The context menu does not depend on it, as Windows raises
    // WM_CONTEXTMENU from the button's release.
    NotifyGlyphTree(WM_APP_GLYPH_CLICK, point);
}

void CContentsView::OnLButtonDblClk(UINT, CPoint point)
{
    NotifyGlyphTree(WM_APP_ACTIVATE_ITEM, point);
    Default();
}

// Hands a mouse event to the composed page as a notification carrying the point in page
// coordinates. Before anything is composed the cast gives null, and a click then only announces
// focus on the window.
void CContentsView::NotifyGlyphTree(UINT code, CPoint point)
{
    auto* observer = dynamic_cast<IObserver*>(m_screenComposition.get());
    if (!observer) {
        if (code == WM_APP_GLYPH_CLICK)
            AnnounceWindowFocus();
        return;
    }
    CClientDC dc(this);
    // OnPrepareDC sets the scroll offset on the DC, so DPtoLP turns the client point into a page
    // point. In a pixel mapping scrolled down by 300, a click at y = 20 becomes y = 320.
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    boost::shared_ptr<IUnknownParms> parms(new CNotifyPoint(point));
    const long answer = observer->Notify(this, code, parms);
    // An answer of 1 to a click drops the current selection and puts the accessibility focus on
    // the window as a whole. The answer to a double-click is ignored.
    if (code == WM_APP_GLYPH_CLICK && answer == 1) {
        if (m_selectedLine) {
            ClearSelection();
            Invalidate(FALSE);
        }
        AnnounceWindowFocus();
    }
}

void CContentsView::AnnounceWindowFocus()
{
    // Object and child 0 stand for the window itself, not for a line in it.
    if (GetSafeHwnd())
        globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), 0, 0);
}

// Undoes the selection in three places: the flag on the line, the state of every line group in the
// item's graphic, and the two members. The members are reset last because the graphic is looked up
// through m_selectedItem. The window is not invalidated here, so callers do that.
void CContentsView::ClearSelection()
{
    if (m_selectedLine)
        m_selectedLine->SetSelected(false);
    if (boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem)) {
        for (int i = 0; i < graphic->GetLineGraphicCount(); ++i)
            if (CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(i))
                group->ClearSelection();
        graphic->InvalidateAll();
    }
    m_selectedItem.reset();
    m_selectedLine.reset();
}

// Sweeps all composed items, not just the selected one. Unlike ClearSelection it leaves
// m_selectedItem and m_selectedLine set, so the caller has to replace them, for example through
// SetSelection.
void CContentsView::ClearAllSelections()
{
    if (m_selectedLine)
        m_selectedLine->SetSelected(false);
    for (auto& entry : m_screenGraphics) {
        for (int i = 0; i < entry.second->GetLineGraphicCount(); ++i)
            if (CFileGraphic::LineGraphicPtr group = entry.second->GetLineGraphic(i))
                if (group->GetSelectedLine())
                    group->ClearSelection();
    }
}

// Only records the pair. It neither marks the line as selected nor clears the previous one nor
// repaints.
void CContentsView::SetSelection(const ItemPtr& item, const LinePtr& line)
{
    m_selectedItem = item;
    m_selectedLine = line;
}

void CContentsView::NotifyFocusChanged()
{
    AnnounceFocus(m_selectedItem, m_selectedLine);
}

// A pure lookup that never composes a graphic. The result is empty for a null item and for one not
// composed yet, so callers must test it.
boost::shared_ptr<CFileGraphic> CContentsView::FindScreenGraphic(const ItemPtr& item)
{
    if (!item)
        return boost::shared_ptr<CFileGraphic>();
    auto found = m_screenGraphics.find(item);
    return found == m_screenGraphics.end() ? boost::shared_ptr<CFileGraphic>() : found->second;
}

// Uses the mouse position rather than the message's point, so a menu raised from the keyboard gets
// the cursor's place too.
void CContentsView::OnContextMenu(CWnd*, CPoint)
{
    POINT cursor;
    if (!::GetCursorPos(&cursor))
        return;
    ScreenToClient(&cursor);
    // The point lives on this stack frame. That works because SendMessage returns only after the
    // parent has handled it, and the parent must not keep the pointer.
    CNotifyPoint point(cursor);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_CONTENTS_CONTEXT_MENU, 0, reinterpret_cast<LPARAM>(&point));
}

void CContentsView::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    // Read before the selection moves, so the cases below compare against the position the user
    // was looking at.
    const CPoint scroll = GetScrollPosition();
    switch (key) {
    case VK_TAB:
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(::GetKeyState(VK_SHIFT) < 0 ? WM_APP_FOCUS_PREV_PANE : WM_APP_FOCUS_NEXT_PANE, 0, 0);
        break;
    case VK_DOWN:
        if (CFileGraphic::LineGraphicPtr group = SelectNextLine()) {
            POINT p;
            group->GetOwnLineStartPosition(p, m_selectedLine);
            // The point is the bottom edge of the line, so that the whole line comes into view and
            // not just its top.
            EnsureVisible(CPoint(scroll.x, p.y + group->GetOwnLineHeight(m_selectedLine)));
        }
        break;
    case VK_UP: {
        // Kept to tell a real step from one that ended on the same line because there was nothing
        // above it.
        const LinePtr before = m_selectedLine;
        if (CFileGraphic::LineGraphicPtr group = SelectPreviousLine()) {
            boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem);
            const bool first = graphic && graphic->GetLineGraphic(0) == group;
            POINT p;
            group->GetOwnLineStartPosition(p, m_selectedLine);
            // Up on the topmost line selects it again. The view then goes to the very top, so
            // whatever is drawn above the first line can still be reached from the keyboard.
            if (before == m_selectedLine && first)
                EnsureVisible(CPoint(scroll.x, 0));
            else if (p.y < scroll.y)
                EnsureVisible(CPoint(scroll.x, p.y));
        }
        break;
    }
    case VK_NEXT:
        PageMove(true);
        break;
    case VK_PRIOR:
        PageMove(false);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem))
            if (CFileGraphic::LineGraphicPtr group = graphic->GetSelectedLineGraphic()) {
                // Right expands the group and Left collapses it. After a collapse the selection
                // goes to the group's own line, since the selected line may be among those folded
                // away.
                group->SetExpanded(key == VK_RIGHT);
                if (key == VK_LEFT && group->GetLine())
                    group->SelectLine(group->GetLine());
            }
        break;
    default:
        break;
    }
}

// Moves the selection line by line until the heights passed exceed the client height, then scrolls
// once to the line reached. With a client 100 high and lines of 20, h starts at 20 and grows to
// 40, 60, 80, 100 and 120, so the selection moves five lines. At least one step is tried even when
// a single line is taller than the window.
void CContentsView::PageMove(bool down)
{
    if (!m_selectedItem || !m_selectedLine)
        return;
    CRect client;
    GetClientRect(&client);
    boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem);
    CFileGraphic::LineGraphicPtr firstGroup = graphic ? graphic->GetLineGraphic(0) : CFileGraphic::LineGraphicPtr();
    int h = firstGroup ? firstGroup->GetOwnLineHeight(m_selectedLine) : 10;
    CFileGraphic::LineGraphicPtr last;
    bool changed = true;
    do {
        const LinePtr before = m_selectedLine;
        CFileGraphic::LineGraphicPtr group = down ? SelectNextLine() : SelectPreviousLine();
        // With no step made there is nothing to scroll to. After earlier steps, the last group
        // reached is still the target.
        if (!group) {
            if (!last)
                return;
            break;
        }
        last = group;
        h += group->GetOwnLineHeight(m_selectedLine);
        // At either end of the list the same line is selected again. Without this test the loop
        // would add its height over and over until the page was full.
        changed = before != m_selectedLine;
    } while (h <= client.Height() && changed);
    const CPoint scroll = GetScrollPosition();
    POINT p;
    last->GetOwnLineStartPosition(p, m_selectedLine);
    if (down) {
        EnsureVisible(CPoint(scroll.x, p.y + last->GetOwnLineHeight(m_selectedLine)));
    } else if (!changed) {
        // Paging up ended on the topmost line, so the view goes to the very top, as with the Up
        // key.
        EnsureVisible(CPoint(scroll.x, 0));
    } else if (p.y < scroll.y) {
        EnsureVisible(CPoint(scroll.x, p.y));
    }
}

CFileGraphic::LineGraphicPtr CContentsView::SelectNextLine()
{
    return SelectAdjacent(true);
}

CFileGraphic::LineGraphicPtr CContentsView::SelectPreviousLine()
{
    return SelectAdjacent(false);
}

// Tries the selected item's own graphic first, then walks the result list in the given direction,
// and at its end steps back within the original item. For items A, B and C, with B not composed
// and without hits, a step forward from A's last line passes over B and asks C. The result is the
// group holding the new selection, or empty when nothing was selected or no line was found.
CFileGraphic::LineGraphicPtr CContentsView::SelectAdjacent(bool forward)
{
    if (!m_selectedItem || !m_selectedLine)
        return CFileGraphic::LineGraphicPtr();
    const ItemPtr original = m_selectedItem;
    boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(original);
    if (graphic) {
        if (CFileGraphic::LineGraphicPtr group = forward ? graphic->SelectNextLine() : graphic->SelectPreviousLine())
            return group;
    }
    IContentViewDocument* document = Document();
    INTERNAL_RESULT_LIST::IResultList* list = document ? document->GetResultList() : nullptr;
    if (list) {
        int index = list->IndexOf(original);
        // A negative index skips the walk. Going back, the walk stops at index 0; going forward,
        // it stops when GetItemAt fails.
        while (index >= 0) {
            if (!forward && index <= 0)
                break;
            ItemPtr next;
            if (!list->GetItemAt(forward ? index + 1 : index - 1, &next) || !next)
                break;
            // Advanced before the checks below, because their continue would otherwise fetch the
            // same item forever.
            index = forward ? index + 1 : index - 1;
            // An item no pass has composed yet (outside the drawn band) is composed for the step, unless it has
            // no hit line to step to.
            auto* file = dynamic_cast<IContainerFile*>(next.get());
            boost::shared_ptr<ITextLineList> hits = file ? file->GetHitSource() : boost::shared_ptr<ITextLineList>();
            if (!FindScreenGraphic(next) && (!hits || hits->GetCount() == 0))
                continue;
            if (boost::shared_ptr<CFileGraphic> other = ScreenGraphicFor(next))
                if (CFileGraphic::LineGraphicPtr group =
                        forward ? other->SelectNextLine() : other->SelectPreviousLine())
                    return group;
        }
    }
    // The list ended: the original item's first or last line again, so the selection never leaves the view.
    if (graphic)
        return forward ? graphic->SelectPreviousLine() : graphic->SelectNextLine();
    return CFileGraphic::LineGraphicPtr();
}

// Scrolls vertically only as far as needed to bring a page point into view, and does nothing when
// it is already there. The horizontal position stays as it is.
void CContentsView::EnsureVisible(CPoint point)
{
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    if (!GetScrollInfo(SB_VERT, &info))
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&client);
    if (client.PtInRect(point))
        return;
    // A point above the window becomes the new top, and one below it becomes the new bottom. With
    // a page of 200, a point at 700 gives 500. For nMax = 999 the maximum is 800, so a point at
    // 1100 gives 900 and is cut to 800.
    int y = point.y < client.top ? point.y : point.y - static_cast<int>(info.nPage);
    const int maximum = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    y = std::max(0, std::min(y, maximum));
    SetScrollPos(SB_VERT, y, TRUE);
    ScrollToPosition(CPoint(GetScrollPosition().x, y));
    // Puts the corner button back in case the scroll moved it.
    PlaceKeywordButton();
    Invalidate(FALSE);
    UpdateWindow();
}

BOOL CContentsView::OnScroll(UINT scrollCode, UINT position, BOOL doScroll)
{
    // The horizontal code is in the low byte and the vertical one in the high byte.
    const UINT horizontal = LOBYTE(scrollCode), vertical = HIBYTE(scrollCode);
    if (horizontal == SB_THUMBTRACK || vertical == SB_THUMBTRACK) {
        SCROLLINFO info = {sizeof(info), SIF_ALL};
        // While the thumb is dragged, the position in the scroll message has only 16 bits.
        // nTrackPos has the full 32, without which pages longer than 65535 units would jump back
        // during a drag.
        if (GetScrollInfo(horizontal == SB_THUMBTRACK ? SB_HORZ : SB_VERT, &info))
            position = static_cast<UINT>(info.nTrackPos);
    }
    // Drawing is off while the base class scrolls, so no half-moved state shows. Turning it on
    // again repaints nothing by itself, hence the Invalidate.
    SetRedraw(FALSE);
    const BOOL result = CBCGPScrollView::OnScroll(scrollCode, position, doScroll);
    SetRedraw(TRUE);
    Invalidate(FALSE);
    return result;
}

BOOL CContentsView::OnScrollBy(CSize sizeScroll, BOOL doScroll)
{
    // As the scroll view scrolls, except that the window's children (the keyword button in the corner) stay
    // where they are: moving the button with the page and back costs a repaint of it on every scroll. The view
    // clips its children, so the page is not scrolled from under the button.
    BOOL hasH = FALSE, hasV = FALSE;
    CheckScrollBars(hasH, hasV);
    if (!hasH)
        sizeScroll.cx = 0;
    if (!hasV)
        sizeScroll.cy = 0;
    // The largest scroll position of one bar, read from a separate scroll bar control if there is
    // one and otherwise from the window. A range of 0 to 999 with a page of 200 gives 999 - 199 -
    // 0 = 800. When the bar cannot be read the limit is 0.
    auto limit = [this](int bar) {
        CScrollBar* control = GetScrollBarCtrl(bar);
        const bool own = !control || !control->GetSafeHwnd();
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
        if (!::GetScrollInfo(own ? GetSafeHwnd() : control->GetSafeHwnd(), own ? bar : SB_CTL, &info))
            return 0;
        const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
        return std::max(0, info.nMax - page - info.nMin);
    };
    const CPoint from = GetDeviceScrollPosition();
    const int x = std::max(0, std::min(static_cast<int>(from.x + sizeScroll.cx), limit(SB_HORZ)));
    const int y = std::max(0, std::min(static_cast<int>(from.y + sizeScroll.cy), limit(SB_VERT)));
    // FALSE tells the caller that nothing can move, as at the end of the page. With doScroll false
    // the call only answers this question and changes nothing.
    if (x == from.x && y == from.y)
        return FALSE;
    // From 780 with a limit of 800, a scroll by 50 ends at 800, and the contents move by 780 - 800
    // = -20, that is, upwards. Only the uncovered strip is invalidated.
    if (doScroll) {
        ::ScrollWindowEx(GetSafeHwnd(), from.x - x, from.y - y, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        if (x != from.x)
            SetScrollPos(SB_HORZ, x);
        if (y != from.y)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

// The redraw argument is ignored and the bar is never redrawn from here. The result is always 0,
// so callers cannot use it as the previous position.
int CContentsView::SetScrollPos(int bar, int position, BOOL)
{
    CBCGPScrollView::SetScrollPos(bar, position, FALSE);
    return 0;
}

void CContentsView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CWnd* parent = GetParent();
    CView* parentView = parent ? DYNAMIC_DOWNCAST(CView, parent) : nullptr;
    // When this view sits inside another view, the parent stays the frame's active view, so the
    // frame keeps sending its commands there. Deactivation and any other parent take the normal
    // path.
    if (activate && parentView) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(parentView);
        return;
    }
    CBCGPScrollView::OnActivateView(activate, activateView, deactiveView);
}

BOOL CContentsView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // An exact comparison: Ctrl with Shift or a mouse button held does not zoom. The size of delta
    // does not matter, only its sign, so each message is one step. The message goes on to the base
    // class in either case.
    if (flags == MK_CONTROL) {
        if (IContentViewDocument* document = Document())
            document->Zoom(delta > 0 ? 1 : -1);
        ResetLayout();
    }
    return CBCGPScrollView::OnMouseWheel(flags, delta, point);
}

void CContentsView::OnZoom(UINT command)
{
    if (IContentViewDocument* document = Document())
        document->Zoom(command == kZoomInCommand ? 1 : -1);
    // A zoom changes the size of the text, so the old layout cannot be kept.
    ResetLayout();
}

void CContentsView::OnSetFocus(CWnd* old)
{
    CBCGPScrollView::OnSetFocus(old);
    if (boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem))
        if (CFileGraphic::LineGraphicPtr group = graphic->GetSelectedLineGraphic()) {
            // The selected group's trees are dropped when focus arrives and again in OnKillFocus,
            // so what was built for one focus state is not reused in the other.
            group->DropTrees();
            Invalidate(FALSE);
        }
}

void CContentsView::OnKillFocus(CWnd*)
{
    Default();
    if (boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(m_selectedItem))
        if (CFileGraphic::LineGraphicPtr group = graphic->GetSelectedLineGraphic()) {
            group->DropTrees();
            Invalidate(FALSE);
        }
}

void CContentsView::OnEditCopy()
{
    CString text;
    if (m_selectedLine)
        m_selectedLine->GetText(&text);
    // With no selection or an empty line a single space is copied, so the text handed over is
    // never empty. The length is given in bytes: three characters count as 6.
    if (text.IsEmpty())
        text = L" ";
    (void)CopyDataToClipboard(text.GetString(), text.GetLength() * static_cast<int>(sizeof(wchar_t)), CF_UNICODETEXT,
                              GetSafeHwnd());
}

LRESULT CContentsView::OnInvalidateOnly(WPARAM, LPARAM)
{
    Invalidate(FALSE);
    return 1;
}

LRESULT CContentsView::OnResultsReset(WPARAM, LPARAM)
{
    // Comes before the layout reset because it stores the current scroll position for the item
    // shown until now, and the reset could change that position.
    SyncWithDocument();
    ResetLayout();
    return 1;
}

LRESULT CContentsView::OnCurrentItemsChanged(WPARAM, LPARAM)
{
    // The next pass takes the items again, whatever the list's change count says.
    m_shown.taken = false;
    SyncWithDocument();
    Invalidate(FALSE);
    return 1;
}

LRESULT CContentsView::OnRefresh(WPARAM, LPARAM)
{
    SyncWithDocument();
    ResetLayout();
    // By now m_previousList is a copy of the current list, so for an unchanged list a lone item
    // counts as already shown and its stored scroll position is not read again.
    SyncWithDocument();
    Invalidate(FALSE);
    return 1;
}

LRESULT CContentsView::OnResetLayoutMessage(WPARAM, LPARAM)
{
    ResetLayout();
    return 1;
}

LRESULT CContentsView::OnOptionsChanged(WPARAM, LPARAM)
{
    // Only the screen graphics are affected. Those for printing are invalidated when a preview
    // starts.
    InvalidateFileGraphics(m_screenGraphics);
    Invalidate(FALSE);
    return 1;
}

LRESULT CContentsView::OnExpandAll(WPARAM, LPARAM)
{
    // Follows the document's own expanded state rather than always expanding: if that state is
    // off, or there is no document, this collapses everything.
    SetExpanded(m_document ? m_document->IsExpanded() : false);
    return 1;
}

LRESULT CContentsView::OnCollapseAll(WPARAM, LPARAM)
{
    SetExpanded(false);
    return 1;
}

LRESULT CContentsView::OnPrintMessage(WPARAM, LPARAM)
{
    OnFilePrint();
    return 1;
}

LRESULT CContentsView::OnPrintPreviewMessage(WPARAM, LPARAM)
{
    if (!GetSafeHwnd())
        return 0;
    // Makes the preview start from fresh graphics instead of those kept from an earlier one.
    InvalidateFileGraphics(m_printGraphics);
    BCGPPrintPreview(this);
    return 1;
}

LRESULT CContentsView::OnOpenLine(WPARAM wParam, LPARAM lParam)
{
    // Passed up unchanged, and synchronously, so anything the parameters point to outlives the
    // call. The parent's answer is not returned.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_OPEN_LINE, wParam, lParam);
    return 1;
}

boost::shared_ptr<ISearchTermMgr> CContentsView::GetSearchTermMgr()
{
    // Fetched on first use and then kept, with the configuration applied once at that time. An
    // empty result is not remembered, so the next call asks the document again.
    if (!m_terms && m_document) {
        m_terms = m_document->GetSearchTermMgr();
        if (m_terms)
            m_terms->ApplyConfig(m_document->GetConfig());
    }
    return m_terms;
}

void CContentsView::EditKeywordColors()
{
    if (m_document)
        m_document->Notify(kEditKeywordColorsNotice);
}

// Creates the button once the document has search terms, keeps it in the top right corner and
// shows it only while there are terms. It is cheap to call repeatedly, and it must run after
// anything that may move the button or change the client width.
void CContentsView::PlaceKeywordButton()
{
    if (!m_document || !GetSafeHwnd())
        return;
    // Asks the document and not the cached m_terms, so the button follows the document's present
    // state.
    const bool hasTerms = static_cast<bool>(m_document->GetSearchTermMgr());
    if (!m_keywordButton && hasTerms) {
        boost::shared_ptr<CKeywordColorButton> button(new CKeywordColorButton(this));
        // If creation fails m_keywordButton stays empty and the next call tries again.
        if (button->Create(L"", 0x50018083, CRect(0, 0, 20, 20), this, kKeywordButtonId)) {
            boost::shared_ptr<IAppImageList> images;
            if (SUCCEEDED(PANEKIT::GetAppImageList(&images)) && images)
                images->SetButtonImage(button.get(), 11);
            button->SizeToContent();
            SIZE ideal = {0, 0};
            if (!button->SendMessage(BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) {
                CRect r;
                button->GetWindowRect(&r);
                // One is added because one is taken off below for both cases. A measured width of
                // 24 thus becomes 25 and ends as 24, the real width.
                ideal.cx = r.Width() + 1;
                ideal.cy = r.Height() + 1;
            }
            m_buttonSize.cx = ideal.cx - 1;
            m_buttonSize.cy = ideal.cy - 1;
            m_keywordButton = button;
        }
    }
    // The button is hidden rather than destroyed when the terms go away. For a client 500 wide and
    // a button 24 wide its left edge is at 476.
    if (m_keywordButton && m_keywordButton->GetSafeHwnd()) {
        CRect client, placed;
        GetClientRect(&client);
        m_keywordButton->GetWindowRect(&placed);
        ScreenToClient(&placed);
        // Moved and shown only when it is not already so: every paint places it.
        if (placed.left != client.right - m_buttonSize.cx || placed.top != 0)
            m_keywordButton->SetWindowPos(nullptr, client.right - m_buttonSize.cx, 0, 0, 0,
                                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if ((m_keywordButton->IsWindowVisible() != FALSE) != hasTerms)
            m_keywordButton->ShowWindow(hasTerms ? SW_SHOWNA : SW_HIDE);
    }
}

// Brings the view's state in line with the result list: drops a selection whose item is gone,
// stores the scroll position of a lone item that is being left, and asks for the stored position
// of a lone item that is new. It compares the list with the copy taken at the previous call. The
// scroll itself is only requested, through m_pendingScroll and m_scrollPending.
void CContentsView::SyncWithDocument()
{
    IContentViewDocument* document = Document();
    // Returning early leaves m_previousList untouched, so the change is still noticed at the next
    // call with a list that is ready.
    if (!document || !document->IsResultListReady())
        return;
    INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
    if (!list)
        return;
    if (m_selectedLine && !list->Contains(m_selectedItem))
        ClearSelection();
    ItemPtr single = list->GetCount() == 1 ? list->GetItem(0) : ItemPtr();
    if (m_previousList) {
        // A scroll position belongs to an item only if that item was shown alone. With several
        // items it would describe the whole list, so nothing is stored.
        if (m_previousList->GetCount() == 1) {
            ItemPtr previous = m_previousList->GetItem(0);
            if (previous && previous != single) {
                auto* cacheFace = dynamic_cast<IContainerItemCache*>(previous.get());
                if (IItemPropertyCache* cache = cacheFace ? cacheFace->GetCache() : nullptr) {
                    const CPoint at = GetScrollPosition();
                    // Packs y into the upper and x into the lower 32 bits: x = 3 and y = 120 give
                    // 120 * 2^32 + 3. The casts to uint32_t keep a negative x from spreading its
                    // sign bits over y.
                    const int64_t value =
                        (static_cast<int64_t>(static_cast<uint32_t>(at.y)) << 32) | static_cast<uint32_t>(at.x);
                    cache->SetValue(ITEMPROP_SCROLL_POS, &value);
                }
            }
        }
        // An item that was already in the previous list keeps the current position. Going from {A,
        // B} to {A} restores nothing, while going from {B} to {A} stores B's position and restores
        // A's.
        if (single && m_previousList->Contains(single))
            single.reset();
    }
    if (single) {
        auto* cacheFace = dynamic_cast<IContainerItemCache*>(single.get());
        int64_t value = 0;
        if (IItemPropertyCache* cache = cacheFace ? cacheFace->GetCache() : nullptr)
            if (cache->GetValue(ITEMPROP_SCROLL_POS, &value)) {
                m_pendingScroll.x = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFF));
                // Shifted as an unsigned value, so no sign bits are drawn in, then narrowed back
                // to the signed coordinate.
                m_pendingScroll.y = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
                m_scrollPending = true;
            }
    }
    // A copy, since the document's own list may change before the next call and the comparison
    // would then find no difference. It must be taken after the comparisons above.
    m_previousList = list->Clone();
    if (list->GetCount() == 0) {
        // An empty list asks for the top, so the old position does not linger for whatever is
        // shown next.
        m_pendingScroll = POINT{0, 0};
        m_scrollPending = true;
    }
}
