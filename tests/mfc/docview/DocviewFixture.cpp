/*
 * Gives the document/view tests a real parent window, a shared call log and helpers for layout and
 * messages. HostWindow creates and shows its window, then pumps messages so that a test starts
 * with the window settled, and it pumps again after destroying it. The log is one vector for the
 * whole process, so it keeps entries from earlier steps until a test clears it.
 */
#include "DocviewFixture.h"

namespace DocviewTest {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

namespace {
const wchar_t kHostClass[] = L"DocviewTestHost";

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}
} // namespace

HostWindow::HostWindow(int cx, int cy) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc);
        registered = true;
    }
    // The requested size is the client area, so the rectangle is grown by the borders and caption.
    // Its left and top turn negative, hence the subtractions for width and height.
    RECT rc = {0, 0, cx, cy};
    AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    m_hwnd = CreateWindowExW(0, kHostClass, L"Host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                             rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(m_hwnd);
    Pump();
}

HostWindow::~HostWindow() {
    // The window may already be gone if a test destroyed it.
    if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    Pump();
}

CRect ChildRect(HWND hChild) {
    CRect rc;
    GetWindowRect(hChild, &rc);
    // Converts the two corners from screen to parent coordinates in one call, treating the
    // rectangle as two points.
    MapWindowPoints(nullptr, GetParent(hChild), (POINT*)(RECT*)&rc, 2);
    return rc;
}

void Pump() { TestSupport::PumpFor(30); }

} // namespace DocviewTest
