// The control's window: painting, scrolling, the mouse selection, clicks, keys and the context menu.
#include <mshtmcid.h>
#include <windowsx.h>
#include <algorithm>
#include "Browser.h"
#include "Paint.h"

namespace wb {
namespace {

// The scrolling step of one line, in page pixels.
const int kLine = 16;

// Starts with n itself and climbs through its parents, so a click on text or an image inside a
// link finds the link. A null n gives null.
const Node* AnchorAround(const Node* n) {
    for (; n; n = n->parent)
        if (n->Is(L"a") && n->Attr(L"href")) return n;
    return nullptr;
}

}  // namespace

LRESULT CALLBACK Browser::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The Browser comes in as the creation parameter. m_window is set here, before CreateWindowEx
    // returns, so handlers that run during creation already have the handle.
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        static_cast<Browser*>(cs->lpCreateParams)->m_window = window;
    }
    auto* self = reinterpret_cast<Browser*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    // Both links are cut, so the object no longer uses the dead window and a late message no
    // longer reaches the object.
    if (message == WM_NCDESTROY) {
        self->m_window = nullptr;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // A handler can run host or page code that drops the last outside reference; this one keeps
    // the object alive until OnMessage has returned.
    self->AddRef();
    LRESULT result = self->OnMessage(message, wParam, lParam);
    self->Release();
    return result;
}

LRESULT Browser::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WB_CONTINUE:
        if (m_document) m_document->Continue();
        return 0;
    case WM_TIMER:
        // Windows timers repeat, so this one is stopped on its first tick to act as a single
        // delayed retry.
        if (wParam == kRetryTimer) {
            ::KillTimer(m_window, kRetryTimer);
            if (m_document) m_document->Continue();
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SIZE:
        UpdateScrollBars();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // One wheel notch is 120, which scrolls three lines, 48 page pixels. A positive delta
        // means the wheel was turned away from the user, so it is subtracted.
        if (m_document)
            ScrollTo(m_document->scroll.x,
                     m_document->scroll.y - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * kLine / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, this makes the arrow keys and characters arrive here instead of moving
        // the focus.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        OnMouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnMouseUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // When another window takes the capture, tracking ends, and a later button-up is not taken for
    // a click.
    case WM_CAPTURECHANGED:
        m_tracking = false;
        return 0;
    case WM_CONTEXTMENU:
        OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// At a zoom of 200 a window 800 pixels wide counts as 400 page pixels. Without a window the size
// is zero.
SIZE Browser::ClientSize() const {
    RECT r = {};
    if (m_window) ::GetClientRect(m_window, &r);
    // A zoomed page is laid out and scrolled in page pixels, fewer of which fit in the window.
    return SIZE{MulDiv(r.right, 100, m_zoom), MulDiv(r.bottom, 100, m_zoom)};
}

void Browser::SetZoom(int percent) {
    // The lower limit also keeps m_zoom from becoming zero, which matters because it is used as a
    // divisor.
    percent = std::max(10, std::min(percent, 1000));
    if (percent == m_zoom) return;
    m_zoom = percent;
    Repaint();
}

Layout* Browser::CurrentLayout() { return m_document ? m_document->EnsureLayout(LayoutWidth()) : nullptr; }

// Layout waits for the paint: a document whose colours are set right after it loads is laid out once.
void Browser::Repaint() {
    if (m_window) {
        m_barsDirty = true;
        ::InvalidateRect(m_window, nullptr, FALSE);
    }
}

int Browser::LayoutWidth() const {
    SIZE size = ClientSize();
    // With no window or no width yet, layout goes ahead at 800 pixels.
    return size.cx > 0 ? size.cx : 800;
}

void Browser::UpdateScrollBars() {
    if (!m_window || !m_document) return;
    m_barsDirty = false;
    if (m_hostFlags & DOCHOSTUIFLAG_SCROLL_NO) {
        ::ShowScrollBar(m_window, SB_BOTH, FALSE);
        return;
    }
    // The layout width depends on whether the vertical bar shows: settle it in two passes at most.
    for (int pass = 0; pass < 2; ++pass) {
        SIZE client = ClientSize();
        Layout* layout = CurrentLayout();
        // SIF_DISABLENOSCROLL greys the vertical bar when the page fits instead of hiding it, so
        // the bar does not come and go with the page's height and change the layout width.
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL};
        si.nMax = std::max(0, layout->Height() - 1);
        si.nPage = UINT(std::max<LONG>(0, client.cy));
        // For a height of 2000 and a client of 600, nMax is 1999, nPage 600 and the furthest
        // position 1400. A page that has become shorter pulls the old position back into range;
        // one that fits gives 0.
        m_document->scroll.y = std::max(0, std::min<int>(m_document->scroll.y, layout->Height() - client.cy));
        si.nPos = m_document->scroll.y;
        ::SetScrollInfo(m_window, SB_VERT, &si, TRUE);
        // The horizontal bar does without that flag: an empty range hides it when the content is
        // no wider than the window.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = layout->Width() > client.cx ? layout->Width() - 1 : 0;
        si.nPage = layout->Width() > client.cx ? UINT(client.cx) : 0;
        m_document->scroll.x = std::max(0, std::min<int>(m_document->scroll.x, layout->Width() - client.cx));
        si.nPos = m_document->scroll.x;
        ::SetScrollInfo(m_window, SB_HORZ, &si, TRUE);
        // If the bars left the width alone, the layout just measured still holds; otherwise the
        // second pass measures again.
        if (ClientSize().cx == client.cx) break;
    }
}

void Browser::OnPaint() {
    // This comes before BeginPaint because showing a bar changes the client area and can
    // invalidate more of it, and the paint should cover the result.
    if (m_barsDirty) {
        m_barsDirty = false;
        UpdateScrollBars();
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_window, &ps);
    Layout* layout = CurrentLayout();
    RECT clip = ps.rcPaint;
    int w = clip.right - clip.left, h = clip.bottom - clip.top;
    if (layout && w > 0 && h > 0) {
        // Painted off screen and copied once, so a scroll never flickers.
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        // The bitmap is only as large as the area to repaint, so the origin set below shifts that
        // area to its top left corner. The shift applies after the zoom and therefore uses window
        // pixels.
        RECT pageClip = clip;
        if (m_zoom != 100) {
            ::SetGraphicsMode(mem, GM_ADVANCED);
            XFORM scale = {m_zoom / 100.0f, 0, 0, m_zoom / 100.0f, 0, 0};
            ::SetWorldTransform(mem, &scale);
            // The clip goes back to page pixels, with one more on the right and bottom against
            // rounding: at zoom 150, a right edge of 200 becomes 133, which covers only 199.5
            // window pixels, and 134 covers 201.
            pageClip = RECT{MulDiv(clip.left, 100, m_zoom), MulDiv(clip.top, 100, m_zoom),
                            MulDiv(clip.right, 100, m_zoom) + 1, MulDiv(clip.bottom, 100, m_zoom) + 1};
        }
        ::SetViewportOrgEx(mem, -clip.left, -clip.top, nullptr);
        // The caret lies before the anchor when the user selects backwards.
        int from = std::min(m_document->selAnchor, m_document->selCaret);
        int to = std::max(m_document->selAnchor, m_document->selCaret);
        PaintLayout(mem, *layout, m_document->scroll, pageClip, from, to);
        ::SetViewportOrgEx(mem, 0, 0, nullptr);
        // BitBlt reads its source in the memory DC's logical units, so the origin and the zoom are
        // reset before the copy.
        if (m_zoom != 100) ::ModifyWorldTransform(mem, nullptr, MWT_IDENTITY);
        ::BitBlt(dc, clip.left, clip.top, w, h, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(mem);
    }
    ::EndPaint(m_window, &ps);
}

void Browser::ScrollTo(int x, int y) {
    if (!m_document || !m_window) return;
    Layout* layout = CurrentLayout();
    SIZE client = ClientSize();
    // Callers may pass positions out of range. When the content is smaller than the window the
    // upper limit is negative, and the outer max makes it 0.
    x = std::max(0, std::min<int>(x, layout->Width() - client.cx));
    y = std::max(0, std::min<int>(y, layout->Height() - client.cy));
    POINT& s = m_document->scroll;
    // Without a real move there is no repaint and no scroll event.
    if (x == s.x && y == s.y) return;
    s = POINT{x, y};
    ::SetScrollPos(m_window, SB_VERT, y, TRUE);
    ::SetScrollPos(m_window, SB_HORZ, x, TRUE);
    ::InvalidateRect(m_window, nullptr, FALSE);
    // Fired last, when the position and the bars already agree, because a handler may change the
    // document or scroll again.
    m_document->FireScroll();
}

void Browser::OnScroll(int bar, WORD code) {
    if (!m_document) return;
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ::GetScrollInfo(m_window, bar, &si);
    int pos = si.nPos;
    // A page step keeps one line of the old view in sight: 600 visible pixels move by 584. It is
    // at least one line in a very small window.
    int page = std::max<int>(kLine, int(si.nPage) - kLine);
    switch (code) {
    case SB_LINEUP:
        pos -= kLine;
        break;
    case SB_LINEDOWN:
        pos += kLine;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos has 32 bits, while the position in the message has 16 and would wrap on long
        // pages.
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // This lies beyond the last valid position; ScrollTo brings it back.
        pos = si.nMax;
        break;
    default:
        return;
    }
    if (bar == SB_VERT) ScrollTo(m_document->scroll.x, pos);
    else ScrollTo(pos, m_document->scroll.y);
}

void Browser::OnKey(WPARAM key) {
    if (!m_document) return;
    bool control = ::GetKeyState(VK_CONTROL) < 0;
    SIZE client = ClientSize();
    // Targets are computed from this copy without limits, and End passes a huge y; ScrollTo does
    // the clamping.
    POINT s = m_document->scroll;
    int page = std::max<int>(kLine, client.cy - kLine);
    if (control && key == 'C') m_document->CopySelection();
    else if (control && key == 'A') m_document->SelectAllText();
    else if (key == VK_DOWN) ScrollTo(s.x, s.y + kLine);
    else if (key == VK_UP) ScrollTo(s.x, s.y - kLine);
    else if (key == VK_NEXT || key == VK_SPACE) ScrollTo(s.x, s.y + page);
    else if (key == VK_PRIOR) ScrollTo(s.x, s.y - page);
    else if (key == VK_HOME) ScrollTo(0, 0);
    else if (key == VK_END) ScrollTo(s.x, INT_MAX / 2);
    else if (key == VK_LEFT) ScrollTo(s.x - kLine, s.y);
    else if (key == VK_RIGHT) ScrollTo(s.x + kLine, s.y);
}

// The scroll position is already in page pixels, so it is added after unzooming: at zoom 200, x
// 100 with a scroll of 50 gives 100.
POINT Browser::ToDocument(POINT client) const {
    POINT s = m_document ? m_document->scroll : POINT{0, 0};
    return POINT{MulDiv(client.x, 100, m_zoom) + s.x, MulDiv(client.y, 100, m_zoom) + s.y};
}

void Browser::OnMouseDown(POINT p) {
    ::SetFocus(m_window);
    if (!m_document || m_document->State() != READYSTATE_COMPLETE) return;
    Layout* layout = CurrentLayout();
    ::SetCapture(m_window);
    m_tracking = true;
    // A press counts as a click until OnMouseMove sees it leave the drag threshold around
    // m_downPoint.
    m_dragging = false;
    m_downPoint = p;
    int position = layout->TextPositionAt(ToDocument(p));
    // With Shift down the old anchor stays, and the selection is extended to the new position.
    if (::GetKeyState(VK_SHIFT) >= 0) m_document->selAnchor = position;
    m_document->selCaret = position;
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void Browser::OnMouseMove(POINT p) {
    if (!m_tracking || !m_document) return;
    // Small jitters during a click are ignored. Once a drag has begun, coming back near the start
    // does not end it.
    if (!m_dragging && std::abs(p.x - m_downPoint.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
        std::abs(p.y - m_downPoint.y) <= ::GetSystemMetrics(SM_CYDRAG))
        return;
    m_dragging = true;
    SIZE client = ClientSize();
    // Dragging past an edge scrolls the page along.
    if (p.y < 0) ScrollTo(m_document->scroll.x, m_document->scroll.y + p.y);
    else if (p.y > client.cy) ScrollTo(m_document->scroll.x, m_document->scroll.y + p.y - client.cy);
    // Computed after the scrolling above, so the caret follows the text now under the mouse.
    m_document->selCaret = CurrentLayout()->TextPositionAt(ToDocument(p));
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void Browser::OnMouseUp(POINT p) {
    if (!m_tracking || !m_document) return;
    m_tracking = false;
    ::ReleaseCapture();
    // A drag has made a selection, and its release is not a click.
    if (m_dragging) return;
    // The click handler may navigate and replace m_document. The extra reference keeps this
    // document, and keep holds the tree that target points into, until the link has been dealt
    // with.
    Document* document = m_document;
    document->AddRef();
    const Node* target = CurrentLayout()->ElementAt(ToDocument(p));
    std::shared_ptr<Tree> keep = document->GetTree();
    bool allowDefault = true;
    document->FireClick(target, p, &allowDefault);
    // The link is followed only if the handler did not cancel the click and the browser still
    // shows the same document.
    if (allowDefault && document == m_document)
        if (const Node* anchor = AnchorAround(target)) FollowLink(*anchor->Attr(L"href"));
    document->Release();
}

void Browser::OnContextMenu(POINT screen) {
    if (!m_document) return;
    POINT client = screen;
    // Coordinates of -1, -1 mean the menu was opened from the keyboard; it then appears at the
    // window's top left corner.
    if (screen.x == -1 && screen.y == -1) {
        client = POINT{0, 0};
        screen = client;
        ::ClientToScreen(m_window, &screen);
    } else ::ScreenToClient(m_window, &client);
    bool selected = m_document->selAnchor != m_document->selCaret;
    if (m_uiHandler) {
        IHTMLElement* element =
            Element::Wrap(m_document, m_document->GetTree(), CurrentLayout()->ElementAt(ToDocument(client)));
        IOleCommandTarget* target = static_cast<IOleCommandTarget*>(m_document);
        HRESULT hr = m_uiHandler->ShowContextMenu(selected ? CONTEXT_MENU_TEXTSELECT : CONTEXT_MENU_DEFAULT, &screen,
                                                  target, element);
        if (element) element->Release();
        // S_OK means the host has shown its own menu; other results fall through to the built-in
        // one.
        if (hr == S_OK) return;
    }
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING | (selected ? 0 : MF_GRAYED), IDM_COPY, L"&Copy");
    ::AppendMenuW(menu, MF_STRING, IDM_SELECTALL, L"Select &All");
    // TPM_RETURNCMD hands back the chosen command directly, or 0 when the menu is dismissed.
    UINT command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_window, nullptr);
    ::DestroyMenu(menu);
    if (command) m_document->Exec(&CGID_MSHTML, command, 0, nullptr, nullptr);
}

}  // namespace wb
