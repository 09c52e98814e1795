#pragma once
// Fixtures shared by every test program. Every wait here is bounded.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// Dispatches this thread's messages until pred() holds or timeoutMs passes; returns pred()'s last answer.
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000);
// Dispatches this thread's messages for about ms milliseconds.
void PumpFor(DWORD ms);
// Polls pred, without dispatching messages, until it holds or timeoutMs passes; for conditions that another
// thread brings about. Returns pred()'s last answer.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000);

// A window's whole text; a window of another thread is waited for at most timeoutMs (empty when it hangs).
std::wstring WindowText(HWND hwnd, DWORD timeoutMs = 2000);
// The text of the dialog's control with this id.
std::wstring ItemText(HWND dialog, int id, DWORD timeoutMs = 2000);
// The menu a shown popup menu window holds, and the texts of its items in their order.
HMENU MenuOfPopup(HWND popup);
std::vector<std::wstring> MenuItemTexts(HMENU menu);

// A window seen by the modal driver, with the texts of its child controls in z order.
struct SeenWindow {
    HWND hwnd = nullptr;
    std::wstring className;
    std::wstring caption;
    std::vector<std::wstring> texts;
    // All child texts joined by '\n', for a quick "contains" check.
    std::wstring AllText() const;
};

// Watches, on a thread of its own, for top-level windows of this process that appear while a call runs
// (dialogs, message boxes, task dialogs, popup menus) and answers each with the next queued action.
// A window that is still up when no action is left is closed after the grace time, so a test never hangs.
class ModalDriver {
public:
    using Action = std::function<void(const SeenWindow&)>;

    explicit ModalDriver(DWORD graceMs = 10000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Queues an action for the next window whose class is className ("#32770" for dialogs and message boxes,
    // "#32768" for popup menus; empty for any class).
    ModalDriver& Expect(const std::wstring& className, Action action);
    ModalDriver& ExpectDialog(Action action) { return Expect(L"#32770", std::move(action)); }

    // Presses the button with this id (BM_CLICK when the button exists, else WM_COMMAND to the dialog).
    static Action Press(int id);
    // Presses the button whose text, without '&', equals text.
    static Action PressText(const std::wstring& text);
    // Sets an edit child's text by control id, then runs next.
    static Action SetEdit(int id, const std::wstring& text, Action next);
    // Dismisses a popup menu (Escape to the menu window).
    static Action CloseMenu();
    // Chooses the n-th (0-based) item of a popup menu by arrow keys and Enter.
    static Action ChooseMenuItem(int n);

    // Windows answered so far, in order.
    std::vector<SeenWindow> Seen() const;
    size_t HandledCount() const;
    // Windows that had to be closed because no action was queued for them.
    size_t UnexpectedCount() const;
    // Waits (pumping this thread) until every queued action ran.
    bool WaitAllHandled(DWORD timeoutMs = 5000);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Reads a top-level or child window's texts as the driver sees them.
SeenWindow DescribeWindow(HWND hwnd);

// A 32-bit top-down image: pixels as 0x00RRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    COLORREF At(int x, int y) const;
    bool Empty() const { return pixels.empty(); }
};

// A 32-bit top-down DIB section (pixels 0xAARRGGBB, row by row from the top); bits receives its memory.
HBITMAP CreateTopDownDib(HDC hdc, int cx, int cy, void** bits);

// Copies a rectangle of a DC (a memory DC, or a window DC).
Image CaptureDc(HDC hdc, const RECT& rc);
// Paints the window (redrawing it and its children first) and captures its whole window rectangle.
Image CaptureWindow(HWND hwnd);
// PNG writing and reading (8-bit RGB).
bool SavePng(const Image& image, const std::wstring& path);
Image LoadPng(const std::wstring& path);
bool SaveWindowPng(HWND hwnd, const std::wstring& path);
bool SaveDcPng(HDC hdc, const RECT& rc, const std::wstring& path);
// Where tests save PNGs for a person to look at: %PANEKIT_PNG_DIR% when set, else "png" beside the test program.
std::wstring PngPath(const std::wstring& fileName);

// Colour distance check for drawn pixels (each channel within tolerance).
bool ColorNear(COLORREF a, COLORREF b, int tolerance = 8);

} // namespace TestSupport
