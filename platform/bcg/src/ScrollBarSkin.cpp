// Scroll bars in the theme's colours. The system draws a window's own scroll bars and scroll bar controls
// in its own style, at times of its choosing: in WM_NCPAINT or WM_PAINT, when the scroll state is set, on
// hover, and inside its tracking loop while the thumb is dragged. So the skin lets the system do all the
// work (hit testing, tracking, the messages the window gets, its track position) and paints the bars over
// right after each of those moments: after every message of a skinned window that may have drawn them, and
// inside the tracking loop through the message filter the loop calls for each message.
#include "BCGPInternal.h"
#include <commctrl.h>
#include <algorithm>
#include <cstring>

namespace {

const UINT_PTR kSkinId = 0x42435342;  // "BCSB"

struct SkinState {
    bool control = false;  // a scroll bar control rather than a window with its own bars
    bool busy = false;     // inside our own painting or checks: the messages they cause pass through
    SCROLLBARINFO seen[2] = {};
};

bool g_active = false;
CBCGPVisualManager::ScrollBarColors g_colors = {};
DWORD g_hookThread = 0;
HHOOK g_createHook = NULL, g_filterHook = NULL;

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

// The skin's state of a window also stands in a window property, so that the hooks find it.
const wchar_t kStateProperty[] = L"BCGPScrollBarSkin";

SkinState* StateOf(HWND hwnd) { return static_cast<SkinState*>(::GetPropW(hwnd, kStateProperty)); }

bool ReadBar(HWND hwnd, const SkinState& state, int index, SCROLLBARINFO& info) {
    info = {};
    info.cbSize = sizeof(info);
    const LONG object = state.control ? OBJID_CLIENT : (index == 0 ? OBJID_VSCROLL : OBJID_HSCROLL);
    if (state.control && index == 1) return false;
    if (!::GetScrollBarInfo(hwnd, object, &info)) return false;
    return !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) && !::IsRectEmpty(&info.rcScrollBar);
}

bool IsVertical(HWND hwnd, const SkinState& state, int index) {
    return state.control ? (::GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT) != 0 : index == 0;
}

void DrawArrow(HDC hdc, const RECT& rc, int direction, COLORREF face, COLORREF glyph) {
    bcgp::FillColor(hdc, rc, face);
    // A small filled triangle pointing up (0), down (1), left (2) or right (3).
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const int size = std::max(2, static_cast<int>(std::min(rc.right - rc.left, rc.bottom - rc.top)) / 4);
    POINT points[3];
    switch (direction) {
    case 0:
        points[0] = {cx - size, cy + size / 2};
        points[1] = {cx + size, cy + size / 2};
        points[2] = {cx, cy - size / 2 - 1};
        break;
    case 1:
        points[0] = {cx - size, cy - size / 2};
        points[1] = {cx + size, cy - size / 2};
        points[2] = {cx, cy + size / 2 + 1};
        break;
    case 2:
        points[0] = {cx + size / 2, cy - size};
        points[1] = {cx + size / 2, cy + size};
        points[2] = {cx - size / 2 - 1, cy};
        break;
    default:
        points[0] = {cx - size / 2, cy - size};
        points[1] = {cx - size / 2, cy + size};
        points[2] = {cx + size / 2 + 1, cy};
        break;
    }
    HBRUSH brush = ::CreateSolidBrush(glyph);
    HPEN pen = ::CreatePen(PS_SOLID, 1, glyph);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush), oldPen = ::SelectObject(hdc, pen);
    ::Polygon(hdc, points, 3);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// One bar at rc (device coordinates of hdc); cursor in the same coordinates.
void DrawBar(HDC hdc, RECT rc, bool vertical, const SCROLLBARINFO& info, POINT cursor) {
    const CBCGPVisualManager::ScrollBarColors& c = g_colors;
    bcgp::FillColor(hdc, rc, c.track);
    const bool disabled = (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0;
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    // The arrow buttons are as long as the bar is thick (or share a short bar).
    const int arrow = std::min(::GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    RECT first = rc, second = rc;
    if (vertical) {
        first.bottom = rc.top + arrow;
        second.top = rc.bottom - arrow;
    } else {
        first.right = rc.left + arrow;
        second.left = rc.right - arrow;
    }
    const bool firstOff = disabled || (info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE);
    const bool secondOff = disabled || (info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE);
    DrawArrow(hdc, first, vertical ? 0 : 2, c.arrowFace, firstOff ? c.glyphDisabled : c.glyph);
    DrawArrow(hdc, second, vertical ? 1 : 3, c.arrowFace, secondOff ? c.glyphDisabled : c.glyph);
    if (disabled || info.xyThumbBottom <= info.xyThumbTop) return;
    RECT thumb = rc;
    if (vertical) {
        thumb.top = rc.top + info.xyThumbTop;
        thumb.bottom = rc.top + info.xyThumbBottom;
        ::InflateRect(&thumb, -3, 0);
    } else {
        thumb.left = rc.left + info.xyThumbTop;
        thumb.right = rc.left + info.xyThumbBottom;
        ::InflateRect(&thumb, 0, -3);
    }
    const bool hot = ::PtInRect(&thumb, cursor) || (info.rgstate[3] & STATE_SYSTEM_PRESSED);
    bcgp::FillColor(hdc, thumb, hot ? c.thumbHot : c.thumb);
}

// Paints the bars of hwnd over what the system drew; hdc, when given, is a DC whose origin is the window's
// (non-client bars) or the control's client area (a control).
void PaintBars(HWND hwnd, SkinState& state, HDC given = NULL) {
    if (!g_active || state.busy || (!given && !::IsWindowVisible(hwnd))) return;
    state.busy = true;
    RECT window;
    ::GetWindowRect(hwnd, &window);
    POINT origin = {window.left, window.top};
    if (state.control) {
        origin = {0, 0};
        ::ClientToScreen(hwnd, &origin);
    }
    HDC hdc = given ? given : (state.control ? ::GetDC(hwnd) : ::GetWindowDC(hwnd));
    POINT cursor = {-32000, -32000};
    if (::GetCursorPos(&cursor)) {
        cursor.x -= origin.x;
        cursor.y -= origin.y;
    }
    RECT bars[2] = {};
    bool shown[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCROLLBARINFO info;
        shown[i] = ReadBar(hwnd, state, i, info);
        state.seen[i] = info;
        if (!shown[i]) continue;
        bars[i] = info.rcScrollBar;
        ::OffsetRect(&bars[i], -origin.x, -origin.y);
        DrawBar(hdc, bars[i], IsVertical(hwnd, state, i), info, cursor);
    }
    if (shown[0] && shown[1]) {
        // The box where the two bars meet.
        RECT corner = {bars[0].left, bars[1].top, bars[0].right, bars[1].bottom};
        bcgp::FillColor(hdc, corner, g_colors.track);
    }
    if (!given) ::ReleaseDC(hwnd, hdc);
    state.busy = false;
}

bool SameBar(const SCROLLBARINFO& a, const SCROLLBARINFO& b) {
    return ::EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.xyThumbTop == b.xyThumbTop &&
           a.xyThumbBottom == b.xyThumbBottom && memcmp(a.rgstate, b.rgstate, sizeof(a.rgstate)) == 0;
}

bool Changed(HWND hwnd, SkinState& state) {
    if (state.busy) return false;
    state.busy = true;
    bool changed = false;
    for (int i = 0; i < 2 && !changed; ++i) {
        SCROLLBARINFO info;
        ReadBar(hwnd, state, i, info);
        changed = !SameBar(info, state.seen[i]);
    }
    state.busy = false;
    return changed;
}

// Messages after which the system may have drawn the bars without changing their state.
bool MayHaveDrawn(UINT msg) {
    switch (msg) {
    case WM_NCPAINT:
    case WM_PAINT:
    case WM_NCACTIVATE:
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SETREDRAW:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_TIMER:
    case WM_SHOWWINDOW:
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case SBM_SETPOS:
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
    case SBM_ENABLE_ARROWS:
    case SBM_SETSCROLLINFO:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    SkinState* state = reinterpret_cast<SkinState*>(ref);
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, SkinProc, id);
        ::RemovePropW(hwnd, kStateProperty);
        delete state;
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    if (!g_active || state->busy) return ::DefSubclassProc(hwnd, msg, wp, lp);
    if (state->control) {
        switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hwnd, &ps);
            PaintBars(hwnd, *state, hdc);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintBars(hwnd, *state, reinterpret_cast<HDC>(wp));
            return 0;
        default:
            break;
        }
    } else if (!(::GetWindowLongW(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL))) {
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
    // A control's own messages (a viewer sends its editor many thousands) are not checked one by one: one
    // that moves the content invalidates it, and the paint that follows is.
    if (msg == WM_PRINT && (lp & PRF_NONCLIENT) && !state->control) PaintBars(hwnd, *state, reinterpret_cast<HDC>(wp));
    else if (MayHaveDrawn(msg) || (msg < WM_USER && Changed(hwnd, *state))) PaintBars(hwnd, *state);
    return result;
}

bool WantsSkin(HWND hwnd, bool* control) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    *control = _wcsicmp(name, L"ScrollBar") == 0;
    if (*control) return !(::GetWindowLongW(hwnd, GWL_STYLE) & SBS_SIZEGRIP);
    // Windows that show their own bars as their content grows, and any window made with them.
    static const wchar_t* const kScrolling[] = {L"SysListView32", L"Scintilla", L"ListBox",    L"ComboLBox",
                                                L"SysTreeView32", L"Edit",      L"RichEdit20W"};
    for (const wchar_t* scrolling : kScrolling)
        if (_wcsicmp(name, scrolling) == 0) return true;
    return (::GetWindowLongW(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0;
}

void Attach(HWND hwnd) {
    bool control = false;
    if (StateOf(hwnd) || !WantsSkin(hwnd, &control)) return;
    SkinState* state = new SkinState;
    state->control = control;
    if (!::SetPropW(hwnd, kStateProperty, state)) {
        delete state;
        return;
    }
    if (!::SetWindowSubclass(hwnd, SkinProc, kSkinId, reinterpret_cast<DWORD_PTR>(state))) {
        ::RemovePropW(hwnd, kStateProperty);
        delete state;
    }
}

BOOL CALLBACK AttachChild(HWND hwnd, LPARAM) {
    if (::GetWindowThreadProcessId(hwnd, NULL) == ::GetCurrentThreadId()) Attach(hwnd);
    return TRUE;
}

BOOL CALLBACK AttachTop(HWND hwnd, LPARAM) {
    Attach(hwnd);
    ::EnumChildWindows(hwnd, AttachChild, 0);
    return TRUE;
}

// A window made on the skinned thread is skinned once its creation (and any class library's subclassing
// during it) is done.
LRESULT CALLBACK CreateHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const CWPRETSTRUCT* ret = reinterpret_cast<const CWPRETSTRUCT*>(lp);
        if (ret->message == WM_CREATE && ret->lResult != -1 && g_active) Attach(ret->hwnd);
    }
    return ::CallNextHookEx(g_createHook, code, wp, lp);
}

// The system's scroll bar tracking loop asks this filter about each message before it handles it: paint
// over what the last one drew, and have one more message come right after this one for the same reason.
LRESULT CALLBACK FilterHook(int code, WPARAM wp, LPARAM lp) {
    if (code == MSGF_SCROLLBAR && g_active) {
        const MSG* msg = reinterpret_cast<const MSG*>(lp);
        HWND tracking = ::GetCapture();
        if (SkinState* state = tracking ? StateOf(tracking) : NULL) {
            PaintBars(tracking, *state);
            if (msg->message != WM_NULL) ::PostMessageW(tracking, WM_NULL, 0, 0);
        }
    }
    return ::CallNextHookEx(g_filterHook, code, wp, lp);
}

}  // namespace

namespace bcgp {

void UpdateScrollBarSkin() {
    CBCGPVisualManager::ScrollBarColors colors = {};
    g_active = CBCGPVisualManager::GetInstance()->GetScrollBarColors(colors) != FALSE;
    if (!g_active) return;
    g_colors = colors;
    const DWORD thread = ::GetCurrentThreadId();
    if (g_hookThread != thread) {
        if (g_createHook) ::UnhookWindowsHookEx(g_createHook);
        if (g_filterHook) ::UnhookWindowsHookEx(g_filterHook);
        g_createHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, CreateHook, NULL, thread);
        g_filterHook = ::SetWindowsHookExW(WH_MSGFILTER, FilterHook, NULL, thread);
        g_hookThread = thread;
    }
    ::EnumThreadWindows(thread, AttachTop, 0);
}

}  // namespace bcgp
