/*
 * Turns stored placement text into a window rectangle that fits the attached monitors, and centres
 * message boxes over their owner. Parsing and fitting are plain arithmetic: the caller passes the
 * work areas in, and MonitorWorkAreas can supply them. Message boxes are moved by a thread hook,
 * whose state is in two thread-local variables shared by CenteredMessageBox and the hook
 * procedure.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace HOST {
namespace {

// Widths and distances in 64 bits: right - left of two ints can pass INT_MAX.
int64_t Width(const RECT& r)
{
    return int64_t(r.right) - r.left;
}

int64_t Height(const RECT& r)
{
    return int64_t(r.bottom) - r.top;
}

int64_t Overlap(LONG a0, LONG a1, LONG b0, LONG b1)
{
    return std::max<int64_t>(0, int64_t(std::min(a1, b1)) - std::max(a0, b0));
}

// Gap between two spans along one axis, 0 when they overlap.
int64_t Gap(LONG a0, LONG a1, LONG b0, LONG b1)
{
    if (a1 <= b0)
        return int64_t(b0) - a1;
    if (b1 <= a0)
        return int64_t(a0) - b1;
    return 0;
}

// Leaves p at the first character after the digits, so the caller checks the separator; value is
// written only on success.
bool ReadInt(const wchar_t*& p, int& value)
{
    while (*p == L' ')
        ++p;
    const wchar_t* start = p;
    if (*p == L'-' || *p == L'+')
        ++p;
    if (!iswdigit(*p))
        return false;
    int64_t magnitude = 0;
    for (; iswdigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - L'0');
        // One above INT_MAX is let through so that -2147483648 can be read; stopping here also
        // keeps magnitude from overflowing on long digit runs.
        if (magnitude > int64_t(INT_MAX) + 1)
            return false;
    }
    int64_t signedValue = *start == L'-' ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = int(signedValue);
    return true;
}

// Moves [lo, hi) of the given length inside [areaLo, areaHi), which is at least that long.
void Clamp(LONG& lo, LONG& hi, int64_t length, LONG areaLo, LONG areaHi)
{
    // The start is limited so that the end fits too: length 800 in 0..1920 allows 0 to 1120, so lo
    // 2000 becomes 1120 and hi 1920.
    int64_t start = std::clamp<int64_t>(lo, areaLo, int64_t(areaHi) - length);
    lo = LONG(start);
    hi = LONG(start + length);
}

} // namespace

bool ParsePlacement(const std::wstring& text, RECT& rect, bool& maximized)
{
    int values[5];
    const wchar_t* p = text.c_str();
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && *p++ != L',')
            return false;
        if (!ReadInt(p, values[i]))
            return false;
    }
    if (*p != L'\0')
        return false;
    RECT read = {values[0], values[1], values[2], values[3]};
    // An inverted rectangle has a negative width or height and fails here too.
    if (Width(read) < kMinPlacementWidth || Height(read) < kMinPlacementHeight)
        return false;
    // The outputs are written only after every check, so the caller's values survive a failure.
    rect = read;
    maximized = values[4] != 0;
    return true;
}

bool FitPlacementToWorkAreas(RECT& rect, const std::vector<RECT>& workAreas)
{
    if (Width(rect) < kMinPlacementWidth || Height(rect) < kMinPlacementHeight)
        return false;
    const RECT* target = nullptr;
    int64_t bestOverlap = 0;
    double bestGap = 0;
    for (const RECT& area : workAreas) {
        if (Width(area) <= 0 || Height(area) <= 0)
            continue;
        int64_t overlap = Overlap(rect.left, rect.right, area.left, area.right) *
                          Overlap(rect.top, rect.bottom, area.top, area.bottom);
        // Gaps reach 2^32, so their squares are summed as doubles.
        double gapX = double(Gap(rect.left, rect.right, area.left, area.right));
        double gapY = double(Gap(rect.top, rect.bottom, area.top, area.bottom));
        double gap = gapX * gapX + gapY * gapY;
        // Any overlap beats any gap; gaps count only while no area overlaps. On a tie the earlier
        // area stays.
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && (!target || gap < bestGap))) {
            target = &area;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    if (!target)
        return false;
    bool fits = Width(rect) <= Width(*target) && Height(rect) <= Height(*target);
    if (bestOverlap > 0 && fits)
        return true;
    // A rectangle 2000..2800 beside an area 0..1920 keeps its width and moves to 1120..1920; one
    // 3000 wide is cut to 1920.
    int64_t width = std::min(Width(rect), Width(*target));
    int64_t height = std::min(Height(rect), Height(*target));
    Clamp(rect.left, rect.right, width, target->left, target->right);
    Clamp(rect.top, rect.bottom, height, target->top, target->bottom);
    return true;
}

std::vector<RECT> MonitorWorkAreas()
{
    std::vector<RECT> areas;
    // The enumeration calls this before it returns, so the pointer to the local vector stays
    // valid. TRUE continues it even when a monitor gave no information.
    auto collect = [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(monitor, &info))
            reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
        return TRUE;
    };
    ::EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

POINT CenterOver(const RECT& owner, int cx, int cy, const RECT& workArea)
{
    LONG x = LONG((int64_t(owner.left) + owner.right - cx) / 2);
    LONG y = LONG((int64_t(owner.top) + owner.bottom - cy) / 2);
    // The left edge is applied last, so a window wider than the work area starts at its left and
    // runs over on the right.
    x = std::max(workArea.left, std::min<LONG>(x, workArea.right - cx));
    y = std::max(workArea.top, std::min<LONG>(y, workArea.bottom - cy));
    return {x, y};
}

namespace {
thread_local HHOOK t_centerHook = nullptr;
thread_local HWND t_centerOwner = nullptr;

LRESULT CALLBACK CenterOnActivate(int code, WPARAM wParam, LPARAM lParam)
{
    // Copied because the variable is cleared below, before the call is passed on.
    const HHOOK hook = t_centerHook;
    if (code == HCBT_ACTIVATE && hook) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        ::GetClassNameW(box, name, 16);
        // The system's window class for dialogs; activation of other windows leaves the hook
        // waiting.
        if (wcscmp(name, L"#32770") == 0) {
            // Only the first dialog of the call: the box itself.
            ::UnhookWindowsHookEx(hook);
            t_centerHook = nullptr;
            RECT owner, rect;
            if (::GetWindowRect(t_centerOwner, &owner) && ::GetWindowRect(box, &rect)) {
                MONITORINFO monitor{};
                monitor.cbSize = sizeof(monitor);
                ::GetMonitorInfoW(::MonitorFromWindow(t_centerOwner, MONITOR_DEFAULTTONEAREST), &monitor);
                const POINT at = CenterOver(owner, rect.right - rect.left, rect.bottom - rect.top, monitor.rcWork);
                ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}
} // namespace

int CenteredMessageBox(HWND owner, const std::wstring& text, UINT flags)
{
    // A hidden or minimized owner has no useful position on screen, so the box then keeps its
    // default place.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner) && !t_centerHook) {
        t_centerOwner = owner;
        t_centerHook = ::SetWindowsHookExW(WH_CBT, &CenterOnActivate, nullptr, ::GetCurrentThreadId());
    }
    const int answer = ::MessageBoxW(owner, text.c_str(), L"Vantrel", flags);
    // Still set when no dialog was activated, for example because the box failed to open; left in
    // place, it would move a later dialog.
    if (t_centerHook) {
        ::UnhookWindowsHookEx(t_centerHook);
        t_centerHook = nullptr;
    }
    return answer;
}

} // namespace HOST
