// The contents view as accessibility clients read it: a list whose children are the accessible item's text
// lines (line view) or the result items (item view), with names, states, places, the selection and the
// default action; focus changes of the selected line are announced.
#include "ContentsView.h"
#include <oleacc.h>
#include <comdef.h>
#include "AppMessages.h"
#include "resultitemwrapper.h"

using namespace INTERNAL_IFC;

namespace {

// Only VT_I4 child ids are accepted, and callers check this before they read lVal, because the
// other members of the VARIANT union would make that value meaningless. A VT_I2 id is therefore
// turned down even when its number would fit.
bool IsI4(const VARIANT& v)
{
    return v.vt == VT_I4;
}

// Hands out a newly allocated BSTR that the accessibility client must free. The length is passed
// explicitly, so the copy does not stop at an embedded null, and an empty text still yields a
// non-null BSTR.
HRESULT PutText(BSTR* out, const CString& text)
{
    *out = ::SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    // SysAllocStringLen gives null when memory runs out. That leaves here as a _com_error
    // exception, so a caller that gets a return value always gets S_OK.
    if (!*out)
        _com_issue_error(E_OUTOFMEMORY);
    return S_OK;
}

} // namespace

// Picks the one item whose lines are exposed as children in line view: the selected item, or the
// first in the list while nothing is selected. The list is checked first, so a selection still
// held while the list is empty is not used. Child ids therefore change meaning when the selection
// moves to another item.
CContentsView::ItemPtr CContentsView::AccessibleItem(IContentViewDocument* document)
{
    INTERNAL_RESULT_LIST::IResultList* list = document ? document->GetResultList() : nullptr;
    if (!list || list->GetCount() == 0)
        return ItemPtr();
    return m_selectedItem ? m_selectedItem : list->GetItem(0);
}

// Turns a 0-based line index into a line of the accessible item, or null. Callers pass the child
// id minus 1, so child 1 is index 0. Note that *item may already be filled when the result is
// null, so test the returned line and not the item.
CContentsView::LinePtr CContentsView::GetAccessibleLine(int index, ItemPtr* item)
{
    ItemPtr accessible = AccessibleItem(Document());
    if (!accessible)
        return LinePtr();
    CResultItemWrapper wrapper(accessible);
    boost::shared_ptr<IHitSource> lines = wrapper.GetTextLines();
    if (!lines)
        return LinePtr();
    if (item)
        *item = accessible;
    ITextLineList::LinePtr line;
    // The negative test comes first so that GetAt is never asked for such an index; an index it
    // refuses ends as a null line as well.
    if (index < 0 || FAILED(lines->GetAt(&line, index)))
        return LinePtr();
    return line;
}

// Looks the line up in the graphic that the screen passes made, so the answer reflects what was
// drawn and composes nothing new. The out values count only when the result is true.
bool CContentsView::GetDrawnLine(int index, const LinePtr& line, POINT* start, POINT* end, int* width)
{
    ItemPtr item = AccessibleItem(Document());
    boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(item);
    CFileGraphic::LineGraphicPtr group = graphic ? graphic->GetLineGraphic(index) : CFileGraphic::LineGraphicPtr();
    // The index alone is not enough: the line numbers must agree too, so that a graphic whose
    // lines differ from the item's current ones yields false and not another line's place.
    if (!group || !line || group->GetLine()->GetLineNumber() != line->GetLineNumber())
        return false;
    IComposition* composition = group->FindOwnLineComposition(group->GetLine());
    if (!composition)
        return false;
    composition->GetStartPosition(*start);
    composition->GetEndPosition(*end);
    // A line composition that was made but never drawn has no place yet (its end is still {-1, -1}).
    if (end->x == -1 && end->y == -1)
        return false;
    // For example, with start.x at 40, a pen-relative 260 is returned as 260, and a right edge of
    // 300 gives 300 - 40 = 260.
    CMeasurement w;
    composition->GetWidth(w);
    // A pen-relative width runs from the start; any other is the right edge itself, which already holds the
    // start's left offset.
    *width = w.m_relativity == CMeasurement::Pen ? w.m_value : w.m_value - start->x;
    return true;
}

HRESULT CContentsView::get_accChildCount(long* count)
{
    if (!count)
        return E_INVALIDARG;
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    *count = 0;
    // Children are counted only for line view; a message or the item view reports 0.
    if (document->HasMessage() || !document->IsLineView())
        return S_OK;
    // The lines of the item that the names, states and selection describe.
    ItemPtr item = AccessibleItem(document);
    if (item)
        *count = CResultItemWrapper(item).GetTextLineCount();
    return S_OK;
}

// S_FALSE with a null dispatch tells the client that the child is a simple element without an
// object of its own. The client then goes on asking this view, passing the child id.
HRESULT CContentsView::get_accChild(VARIANT child, IDispatch** dispatch)
{
    if (!dispatch || !IsI4(child))
        return E_INVALIDARG;
    *dispatch = nullptr;
    return S_FALSE;
}

HRESULT CContentsView::get_accName(VARIANT child, BSTR* name)
{
    if (!IsI4(child) || !name)
        return E_INVALIDARG;
    *name = nullptr;
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    // While a message is shown, every child id gets the message title, even a negative one,
    // because this test runs before the range check.
    if (child.lVal == CHILDID_SELF || document->HasMessage())
        return PutText(name, document->GetMessageTitle());
    if (child.lVal < 0)
        return S_FALSE;
    if (document->IsLineView()) {
        LinePtr line = GetAccessibleLine(child.lVal - 1, nullptr);
        if (!line)
            return S_FALSE;
        CString text;
        text.Format(L"Line %d", line->GetLineNumber());
        return PutText(name, text);
    }
    INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
    ItemPtr item = list ? list->GetItem(child.lVal - 1) : ItemPtr();
    // dynamic_cast on a null pointer gives null, so this one test covers both a missing item and
    // an item without the attributes interface.
    auto* attributes = dynamic_cast<IContainerItemAttributes*>(item.get());
    if (!attributes)
        return S_FALSE;
    return PutText(name, CResultItemWrapper(item).GetFullPath());
}

// No element has a value, so the text is null throughout; only the return code tells the list
// itself from a child.
HRESULT CContentsView::get_accValue(VARIANT child, BSTR* value)
{
    if (!IsI4(child))
        return E_INVALIDARG;
    if (value)
        *value = nullptr;
    return child.lVal == CHILDID_SELF ? S_OK : S_FALSE;
}

HRESULT CContentsView::get_accDescription(VARIANT child, BSTR* description)
{
    if (!IsI4(child) || !description)
        return E_INVALIDARG;
    *description = nullptr;
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    const bool message = document->HasMessage();
    // The list itself takes the summary at the end, and so does any child id while a message is
    // shown. Other children are described by their line text or by their item's description.
    if (child.lVal != CHILDID_SELF && !message) {
        if (child.lVal < 0)
            return S_FALSE;
        if (document->IsLineView()) {
            LinePtr line = GetAccessibleLine(child.lVal - 1, nullptr);
            if (!line)
                return S_FALSE;
            CString text;
            line->GetText(&text);
            return PutText(description, text);
        }
        INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
        ItemPtr item = list ? list->GetItem(child.lVal - 1) : ItemPtr();
        if (!item)
            return S_FALSE;
        return PutText(description, CResultItemWrapper(item).GetDescription());
    }
    ItemPtr item = AccessibleItem(document);
    // Without an item to describe, the message details stand in. Otherwise the text is the full
    // path, and line view adds the count, as in ", 3 lines found".
    if (!item)
        return PutText(description, document->GetMessageDetails());
    CResultItemWrapper wrapper(item);
    CString text = wrapper.GetFullPath();
    if (document->IsLineView()) {
        CString lines;
        lines.Format(L", %d lines found", wrapper.GetTextLineCount());
        text += lines;
    }
    return PutText(description, text);
}

HRESULT CContentsView::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role)
        return E_INVALIDARG;
    if (!IsI4(child))
        return (child.vt == VT_EMPTY || (child.vt == VT_I2 && child.iVal == 0)) ? S_OK : E_INVALIDARG;
    if (child.lVal < 0)
        return S_OK;
    role->vt = VT_I4;
    // The role follows from the id alone: 0 is the list and a positive id is a list item, with no
    // check that such a child exists.
    role->lVal = child.lVal == CHILDID_SELF ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    return S_OK;
}

HRESULT CContentsView::get_accState(VARIANT child, VARIANT* state)
{
    if (!state)
        return E_INVALIDARG;
    if (IsI4(child) && child.lVal == CHILDID_SELF) {
        state->vt = VT_I4;
        state->lVal = 0;
        return S_OK;
    }
    IContentViewDocument* document = Document();
    if (!IsI4(child) || !document || child.lVal <= 0 || document->HasMessage() || !document->IsLineView())
        return S_FALSE;
    LinePtr line = GetAccessibleLine(child.lVal - 1, nullptr);
    if (!line)
        return S_FALSE;
    long value = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // This compares pointers and not line numbers, so the line counts as selected only if the list
    // hands out the same object that the selection holds.
    if (m_selectedLine && line == m_selectedLine)
        value |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
    POINT start, end;
    int width = 0;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = ScrollOffset();
    // Drawn places are page coordinates, so the scroll offset is taken off before comparing with
    // the client area. With a scroll of 1000 and a client height of 600, a line from 980 to 1000
    // ends at 0 and is off screen, while one from 1590 to 1610 starts at 590 and still shows.
    // Testing drawn first keeps start and end from being read when they were not set.
    const bool drawn = GetDrawnLine(child.lVal - 1, line, &start, &end, &width);
    // A line never drawn has no place on the screen either.
    if (!drawn || end.y - scroll.y <= client.top || start.y - scroll.y >= client.bottom)
        value |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    state->vt = VT_I4;
    state->lVal = value;
    return S_OK;
}

HRESULT CContentsView::get_accHelp(VARIANT, BSTR*)
{
    return S_FALSE;
}

HRESULT CContentsView::get_accHelpTopic(BSTR*, VARIANT, long*)
{
    return S_FALSE;
}

HRESULT CContentsView::get_accKeyboardShortcut(VARIANT, BSTR*)
{
    return S_FALSE;
}

// Focus cannot be queried here; clients learn of it from the focused state of the selected line
// and from the events AnnounceFocus sends.
HRESULT CContentsView::get_accFocus(VARIANT* child)
{
    if (!child)
        return E_INVALIDARG;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CContentsView::get_accSelection(VARIANT* children)
{
    if (!children)
        return E_INVALIDARG;
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    children->vt = VT_I4;
    children->lVal = CHILDID_SELF;
    if (document->IsLineView() && m_selectedLine && m_selectedItem) {
        boost::shared_ptr<IHitSource> lines = CResultItemWrapper(m_selectedItem).GetTextLines();
        // An index of -1 means the selected line is not among the item's text lines, and the
        // answer then stays the list itself. Otherwise index 0 becomes child 1, the numbering used
        // by the other methods.
        const int index = lines ? lines->IndexOf(m_selectedLine) : -1;
        if (index >= 0)
            children->lVal = index + 1;
    }
    return S_OK;
}

HRESULT CContentsView::get_accDefaultAction(VARIANT child, BSTR* action)
{
    IContentViewDocument* document = Document();
    if (!IsI4(child) || child.lVal <= 0 || !document || !document->IsLineView() || !action)
        return S_FALSE;
    // An action is offered only for a line that exists, the same condition under which
    // accDoDefaultAction acts.
    if (!GetAccessibleLine(child.lVal - 1, nullptr))
        return S_FALSE;
    return PutText(action, L"Double Click");
}

// The selection is stored before the event goes out, so a client that reacts by asking for the
// state or selection already reads the new line. Both fields must change together, because
// AccessibleItem takes the item from here and child ids index its lines.
void CContentsView::SelectAccessibleChild(const ItemPtr& item, const LinePtr& line)
{
    m_selectedItem = item;
    m_selectedLine = line;
    Invalidate(FALSE);
    AnnounceFocus(item, line);
}

HRESULT CContentsView::accSelect(long, VARIANT child)
{
    if (!IsI4(child))
        return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF)
        return S_OK;
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    if (!document->IsLineView() || child.lVal < 0)
        return S_FALSE;
    ItemPtr item;
    // The call fills item together with the line, so the pair passed on belongs together. An id
    // without a line changes nothing.
    LinePtr line = GetAccessibleLine(child.lVal - 1, &item);
    if (line)
        SelectAccessibleChild(item, line);
    return S_OK;
}

HRESULT CContentsView::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height || !IsI4(child))
        return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
        CRect window;
        GetWindowRect(&window);
        *left = window.left;
        *top = window.top;
        *width = window.Width();
        *height = window.Height();
        return S_OK;
    }
    IContentViewDocument* document = Document();
    if (!document)
        return S_FALSE;
    if (child.lVal < 1 || !document->IsLineView())
        return S_OK;
    LinePtr line = GetAccessibleLine(child.lVal - 1, nullptr);
    POINT start, end;
    int w = 0;
    if (line && GetDrawnLine(child.lVal - 1, line, &start, &end, &w)) {
        const CPoint scroll = ScrollOffset();
        // Page coordinates become client coordinates by taking off the scroll offset, then screen
        // coordinates. With start (40, 1200), end.y 1220, scroll (0, 1000) and width 260, the
        // client rectangle is (40, 200) to (300, 220), reported as 260 wide and 20 high.
        CRect place(start.x - scroll.x, start.y - scroll.y, start.x - scroll.x + w, end.y - scroll.y);
        ClientToScreen(&place);
        *left = place.left;
        *top = place.top;
        *width = place.Width();
        *height = place.Height();
    }
    return S_OK;
}

// Runs accLocation's conversion backwards: screen to client, then plus the scroll offset to reach
// page coordinates. The answer is preset to the list itself, which stands whenever no line is
// found.
HRESULT CContentsView::accHitTest(long x, long y, VARIANT* child)
{
    if (!child)
        return E_INVALIDARG;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    IContentViewDocument* document = Document();
    if (!document || !document->IsLineView())
        return S_OK;
    CPoint point(x, y);
    ScreenToClient(&point);
    point += ScrollOffset();
    // Only the accessible item's graphic is asked, because child ids can name no other item's
    // lines.
    ItemPtr item = AccessibleItem(document);
    boost::shared_ptr<CFileGraphic> graphic = FindScreenGraphic(item);
    if (!graphic)
        return S_OK;
    LinePtr line = graphic->LineFromPoint(point);
    boost::shared_ptr<IHitSource> lines = CResultItemWrapper(item).GetTextLines();
    // A line that is not one of the item's text lines has no child id, so it gets -1 here and the
    // list is reported.
    const int index = line && lines ? lines->IndexOf(line) : -1;
    if (index >= 0)
        child->lVal = index + 1;
    return S_OK;
}

HRESULT CContentsView::accDoDefaultAction(VARIANT child)
{
    IContentViewDocument* document = Document();
    if (!IsI4(child) || child.lVal <= 0 || !document)
        return S_FALSE;
    // As the default action's name says: only a line has one (a result item of the item view does not).
    if (!document->IsLineView())
        return S_FALSE;
    ItemPtr item;
    LinePtr line = GetAccessibleLine(child.lVal - 1, &item);
    if (!line)
        return S_FALSE;
    // The message sent to the parent names no line, as both its parameters are 0, so the selection
    // has to be set first.
    SelectAccessibleChild(item, line);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_OPEN_LINE, 0, 0);
    return S_OK;
}

// Raises the focus event for a line, using the child id under which the other methods know it. It
// does nothing without accessibility support, an item, a line or a window.
void CContentsView::AnnounceFocus(const ItemPtr& item, const LinePtr& line)
{
    if (!globalData.IsAccessibilitySupport() || !m_bEnableActiveAccessibility || !item || !line || !GetSafeHwnd())
        return;
    boost::shared_ptr<IHitSource> lines = CResultItemWrapper(item).GetTextLines();
    const int index = lines ? lines->IndexOf(line) : -1;
    // A line found at index 4 is announced as child 5. One that is not in the list has no id, so
    // the event names the window itself.
    if (index >= 0)
        globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), OBJID_CLIENT, index + 1);
    else
        globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), 0, 0);
}
