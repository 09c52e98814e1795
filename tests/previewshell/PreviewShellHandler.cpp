// PreviewShellHandler <kind> <class> <log file> -Embedding: a preview handler in a COM local server of its own, as the
// tests register it for their extensions. It draws the first line of the file it was given; kind says how it
// is initialised ("stream", "file", or "none" for a handler that answers to neither). The first line can
// instead tell it to misbehave: "fail:initialize", "fail:preview", "hang" (DoPreview never returns) or "crash"
// (DoPreview faults). Each step is appended to the log file, one line each, led by the process id.
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>
#include <propsys.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <string>
#include "TestHandlerIds.h"

using namespace PreviewShellTest;

namespace {

// Copied from the command line before the class is registered; QueryInterface compares it to
// decide which initialise interface a handler admits to.
std::wstring g_kind;
std::wstring g_logPath;
// Counts living CHandler objects: the constructor raises it and Released lowers it. The static
// class factory is not counted, so it does not keep the server running.
LONG g_objects = 0;
LONG g_locks = 0;
// The thread running the message loop. WM_QUIT is posted to it by id, as the server has no window
// of its own to post to.
DWORD g_mainThread = 0;

// Opens, appends and closes on each call, so a step logged just before the process dies is already
// in the file. FILE_APPEND_DATA puts each write at the end, which lets several server processes
// share one log. If the log cannot be opened the line is dropped and the caller carries on.
void Log(const std::wstring& text)
{
    if (g_logPath.empty())
        return;
    HANDLE file = CreateFileW(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::wstring line = std::to_wstring(GetCurrentProcessId()) + L" " + text + L"\r\n";
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted and no zero byte ends up in the log.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

// The server ends when its last object and lock are gone.
void Released()
{
    // The test uses the value InterlockedDecrement returns, so just the release that reaches zero
    // posts the quit. LockServer makes the matching check for the case where the lock goes last.
    if (InterlockedDecrement(&g_objects) == 0 && g_locks == 0)
        PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
}

// Cuts at the first CR or LF, or takes everything if there is none, then converts from UTF-8. The
// bytes "hang\r\nmore" give "hang"; empty input gives empty text.
std::wstring FirstLine(const std::string& bytes)
{
    std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
    // A byte order mark left in place would become a character before the text, and a command such
    // as "hang" would no longer compare equal.
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    const int count = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(count, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &text[0], count);
    return text;
}

const wchar_t kWindowClass[] = L"PanekitTestPreviewHandler";

// The window's picture is drawn into a bitmap first and copied to the window; the bitmap is also written to
// "<log file>.pixels" (width, height, then 32-bit pixels row by row), since neither the test process nor this
// one can read a window placed in another process's window back off the display under Wine.
void DrawPicture(HDC dc, const RECT& client, const std::wstring* text)
{
    HBRUSH paper = CreateSolidBrush(kHandlerPaper);
    FillRect(dc, &client, paper);
    DeleteObject(paper);
    // The pointer comes from the window's user data, which is null until DoPreview stores it;
    // until then just the background is drawn.
    if (!text)
        return;
    HFONT font =
        CreateFontW(kHandlerFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, kHandlerFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kHandlerInk);
    TextOutW(dc, kHandlerTextX, kHandlerTextY, text->c_str(), static_cast<int>(text->size()));
    // The old font goes back first, because a font still selected into a device context must not
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

// Draws off screen, then uses the same bits for the window and for the picture file. An empty
// client area returns early, since no bitmap can be made for it and an earlier picture file stays
// as it was.
void Paint(HWND hwnd, HDC target)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0)
        return;
    HDC mem = CreateCompatibleDC(target);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first row in memory, and in the file, is
    // the top row of the window.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the pixel data is exactly width * height * 4
    // bytes: 200 by 100 gives 80000, after 8 bytes of size.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    DrawPicture(mem, client, reinterpret_cast<const std::wstring*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    // GDI may batch drawing calls. The flush makes sure they have reached the bitmap before its
    // memory is read directly below.
    GdiFlush();
    BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    const std::wstring path = g_logPath + L".pixels";
    // CREATE_ALWAYS replaces the file at each paint, so it holds the latest picture and not a
    // series.
    HANDLE file = g_logPath.empty()
                      ? INVALID_HANDLE_VALUE
                      : CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const int size[2] = {width, height};
        WriteFile(file, size, sizeof(size), &written, nullptr);
        WriteFile(file, bits, static_cast<DWORD>(width) * height * 4, &written, nullptr);
        CloseHandle(file);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
}

LRESULT CALLBACK HandlerWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background is erased, because Paint covers the whole client area itself; erasing
    // first would only flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One preview. Either Initialize hands its bytes to Take, which keeps the first line; SetWindow
// and SetRect keep the parent and the place; DoPreview creates the child window, and Unload
// destroys it. The window holds a pointer to m_line, so it must never outlive the object.
class CHandler : public IPreviewHandler,
                 public IInitializeWithStream,
                 public IInitializeWithFile,
                 public IObjectWithSite,
                 public IOleWindow {
public:
    CHandler() { InterlockedIncrement(&g_objects); }
    // The window goes first, while m_line still exists for it to point at. Released comes last,
    // since it may end the message loop.
    virtual ~CHandler()
    {
        DestroyOwnWindow();
        if (m_site)
            m_site->Release();
        Log(L"destroyed");
        Released();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Several bases each bring their own IUnknown, so IUnknown is always answered through
        // IPreviewHandler to give the object one identity. With the kind "none" both initialise
        // interfaces fall through to E_NOINTERFACE.
        if (riid == IID_IUnknown || riid == IID_IPreviewHandler)
            *object = static_cast<IPreviewHandler*>(this);
        else if (riid == IID_IInitializeWithStream && g_kind == L"stream")
            *object = static_cast<IInitializeWithStream*>(this);
        else if (riid == IID_IInitializeWithFile && g_kind == L"file")
            *object = static_cast<IInitializeWithFile*>(this);
        else if (riid == IID_IObjectWithSite)
            *object = static_cast<IObjectWithSite*>(this);
        else if (riid == IID_IOleWindow)
            *object = static_cast<IOleWindow*>(this);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_refs no longer exists once the object has deleted
        // itself.
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return refs;
    }

    // IInitializeWithStream
    HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD) override
    {
        if (!stream)
            return E_INVALIDARG;
        std::string bytes;
        char buffer[4096];
        ULONG read = 0;
        // The size is checked before each read, so full pieces stop after 16 of them (16 * 4096 =
        // 65536). A failed or empty read ends the loop too, and what has arrived so far is used.
        // The stream is not kept after the call.
        while (bytes.size() < 65536 && SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
            bytes.append(buffer, read);
        return Take(L"init-stream", bytes);
    }

    // IInitializeWithFile
    HRESULT STDMETHODCALLTYPE Initialize(LPCWSTR path, DWORD) override
    {
        if (!path)
            return E_INVALIDARG;
        HANDLE file =
            CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return HRESULT_FROM_WIN32(GetLastError());
        std::string bytes(65536, '\0');
        DWORD read = 0;
        ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        // Cuts off the zero bytes the buffer was filled with, which would otherwise count as part
        // of a line without an ending.
        bytes.resize(read);
        return Take(std::wstring(L"init-file ") + path, bytes);
    }

    // IPreviewHandler
    HRESULT STDMETHODCALLTYPE SetWindow(HWND parent, const RECT* rect) override
    {
        // May be called again while a preview is showing: the window then moves to the new parent.
        // A null rectangle keeps the one set before.
        m_parent = parent;
        if (rect)
            m_rect = *rect;
        Log(L"window");
        if (m_window) {
            SetParent(m_window, parent);
            Place();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRect(const RECT* rect) override
    {
        if (!rect)
            return E_INVALIDARG;
        m_rect = *rect;
        Log(L"rect " + std::to_wstring(m_rect.left) + L" " + std::to_wstring(m_rect.top) + L" " +
            std::to_wstring(m_rect.right) + L" " + std::to_wstring(m_rect.bottom));
        // Without a window this does nothing; the stored rectangle is then used when DoPreview
        // creates one.
        Place();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DoPreview() override
    {
        // Logged before any misbehaviour, so the step is on record even when the call does not
        // return.
        Log(L"preview " + m_line);
        // The commands must match the whole first line exactly; anything else is ordinary text to
        // draw.
        if (m_line == L"fail:preview")
            return E_FAIL;
        if (m_line == L"hang") {
            // Bounded, so a test that forgets the process cannot leave it behind for long.
            Sleep(60000);
            return S_OK;
        }
        if (m_line == L"crash") {
            // A fault inside a call would be caught by COM's stub and answered as a server fault: the process
            // dies as a handler's does when it faults outside COM's reach.
            TerminateProcess(GetCurrentProcess(), static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
        }
        // SetWindow has to come first, as a child window cannot be created without its parent.
        if (!m_parent)
            return E_UNEXPECTED;
        if (!m_window) {
            // Created hidden and with no size, so that Place can put it where it belongs before it
            // is shown.
            m_window = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_parent, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
            if (!m_window)
                return HRESULT_FROM_WIN32(GetLastError());
            // The window gets the address of m_line, not a copy, so a later Initialize changes
            // what the next paint draws.
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_line));
        }
        Place();
        // Shows the window without activating it, which leaves the activation with the host.
        ShowWindow(m_window, SW_SHOWNA);
        InvalidateRect(m_window, nullptr, TRUE);
        return S_OK;
    }
    // Parent, rectangle and site are kept, so the object can be initialised and previewed again
    // without another SetWindow.
    HRESULT STDMETHODCALLTYPE Unload() override
    {
        Log(L"unload");
        DestroyOwnWindow();
        m_line.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override
    {
        Log(L"focus");
        // The :: is needed: inside the class the plain name means this method.
        if (m_window)
            ::SetFocus(m_window);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryFocus(HWND* focus) override
    {
        // GetFocus knows only the calling thread's message queue, so the answer can be a null
        // window together with S_OK.
        if (!focus)
            return E_INVALIDARG;
        *focus = GetFocus();
        return S_OK;
    }
    // S_FALSE tells the host that the key was not handled here.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

    // IObjectWithSite
    HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override
    {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot drop its last reference. Null just clears it.
        if (site)
            site->AddRef();
        if (m_site)
            m_site->Release();
        m_site = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSite(REFIID riid, void** site) override
    {
        if (!site)
            return E_POINTER;
        *site = nullptr;
        return m_site ? m_site->QueryInterface(riid, site) : E_FAIL;
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_INVALIDARG;
        *window = m_window;
        // Fails before DoPreview and after Unload, with the output set to null.
        return m_window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    // The common end of both Initialize methods. The line is stored and logged before the refusal
    // is checked, so a test can see in the log why initialising failed.
    HRESULT Take(const std::wstring& step, const std::string& bytes)
    {
        m_line = FirstLine(bytes);
        Log(step + L" | " + m_line);
        if (m_line == L"fail:initialize")
            return E_FAIL;
        // When initialised again with the window still open, it must repaint to show the new line.
        if (m_window)
            InvalidateRect(m_window, nullptr, TRUE);
        return S_OK;
    }
    void Place()
    {
        // Turns edges into a size: left 10, top 20, right 310, bottom 220 becomes 300 by 200 at
        // (10, 20).
        if (m_window)
            MoveWindow(m_window, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, TRUE);
    }
    void DestroyOwnWindow()
    {
        if (m_window)
            DestroyWindow(m_window);
        // Clearing the handle lets Unload and the destructor both call this, and lets DoPreview
        // create a new window later.
        m_window = nullptr;
    }

    // Starts at one for the creator; CreateInstance gives that reference up.
    LONG m_refs = 1;
    HWND m_parent = nullptr;
    HWND m_window = nullptr;
    RECT m_rect = {0, 0, 0, 0};
    std::wstring m_line;
    // An owned reference, released when replaced and in the destructor.
    IUnknown* m_site = nullptr;
};

class CFactory : public IClassFactory {
public:
    virtual ~CFactory() {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object in wWinMain, so the counts are fixed values and nothing is
    // ever deleted through them.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* handler = new CHandler();
        Log(L"created");
        // On success the count goes 1, 2, 1, leaving one reference with the caller. If the
        // interface is refused it goes from 1 to 0 and the handler is destroyed at once, which can
        // also end the server.
        const HRESULT hr = handler->QueryInterface(riid, object);
        handler->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_locks);
        else if (InterlockedDecrement(&g_locks) == 0 && g_objects == 0)
            PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
        return S_OK;
    }
};

// Looks up by class and not by name, because the table has the same name under more than one
// class. The text must match exactly, including case; the result points into the table.
const HandlerKind* FindKind(const std::wstring& clsid)
{
    for (const auto& kind : kHandlerKinds)
        if (clsid == kind.clsid)
            return &kind;
    return nullptr;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The program's name and three arguments are required; anything after them is ignored. Each
    // early exit has its own code.
    if (!argv || argc < 4)
        return 2;
    g_kind = argv[1];
    const std::wstring clsidText = argv[2];
    g_logPath = argv[3];
    LocalFree(argv);
    const HandlerKind* kind = FindKind(clsidText);
    if (!kind)
        return 3;
    // Must be set before the class is registered, since from then on objects and locks can post
    // the quit to this thread.
    g_mainThread = GetCurrentThreadId();
    Log(L"start " + g_kind);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = HandlerWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);

    // In a single-threaded apartment the calls from clients arrive through the message loop below,
    // on the thread that also owns the preview windows.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 4;
    CLSID clsid;
    CLSIDFromString(kind->clsid, &clsid);
    static CFactory factory;
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets one running server answer many creation requests.
    if (FAILED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
        CoUninitialize();
        return 5;
    }
    // A server that nobody asks for within a minute ends by itself.
    const UINT_PTR idle = SetTimer(nullptr, 0, 60000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A timer without a window arrives as a thread message under the id SetTimer returned. It
        // is stopped at its first tick: if the server is in use by then, Released or LockServer
        // ends it later.
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == idle) {
            KillTimer(nullptr, idle);
            if (g_objects == 0 && g_locks == 0)
                break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The class is withdrawn before COM is shut down. The "exit" line marks an orderly end; a
    // server that was terminated has none.
    CoRevokeClassObject(cookie);
    CoUninitialize();
    Log(L"exit");
    return 0;
}
