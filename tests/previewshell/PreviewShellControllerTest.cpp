// The shell preview controller over the test preview handler, in a small window that plays the preview host
// view: it tries the shell controller first and falls back to a stand-in controller, as the view does.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <shlwapi.h>
#include <algorithm>
#include <memory>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "PreviewShellController.h"
#include "TestHandlerIds.h"
#include "TestHandlerRegistration.h"
#include "TestSupport.h"

using namespace PreviewShellTest;

namespace {

// What the host view falls back to: it shows the item by its name.
class CFallbackController : public INTERNAL_IFC::IPreviewController {
public:
    bool IsLoaded() override { return true; }
    HRESULT Unload(bool) override { return S_OK; }
    HRESULT Hide() override { return S_OK; }
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const CString&) override { return S_OK; }
    HRESULT SetFocus() override { return S_OK; }
    HRESULT Resize(const RECT&) override { return S_OK; }
    int Paint() override { return 1; }
    bool WantsHits() override { return false; }
    int GetFocusMode() override { return 0; }
};

const COLORREF kHostPaper = RGB(90, 90, 90);

class CPreviewHostWnd : public CWnd, public INTERNAL_IFC::IPreviewHost {
public:
    explicit CPreviewHostWnd(bool withWindow = true) : m_withWindow(withWindow)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::CreateSolidBrush(kHostPaper)),
                 L"Shell preview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(60, 60, 660, 460), nullptr, 0);
        ShowWindow(SW_SHOWNOACTIVATE);
        UpdateWindow();
    }
    ~CPreviewHostWnd() override
    {
        m_controller.reset();
        DestroyWindow();
    }

    // The view's choice: the shell controller when it answers S_OK, else the fallback.
    HRESULT Show(const std::wstring& path)
    {
        if (m_controller)
            m_controller->Unload(true);
        if (!m_shell)
            m_shell = boost::make_shared<CPreviewShellController>(this);
        const HRESULT hr = m_shell->Load(boost::shared_ptr<INTERNAL_IFC::IContainerItem>(), path.c_str());
        if (hr == S_OK)
            m_controller = m_shell;
        else
            m_controller = boost::make_shared<CFallbackController>();
        PostMessage(WM_APP_PREVIEW_RESIZE);
        return hr;
    }
    bool ShowsShellPreview() const { return m_controller && m_controller == m_shell; }
    void DropController()
    {
        m_controller.reset();
        m_shell.reset();
    }
    CPreviewShellController* Shell() { return m_shell.get(); }
    // The window another process placed in this one, or null.
    HWND HandlerWindow() const
    {
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            DWORD process = 0;
            GetWindowThreadProcessId(child, &process);
            if (process != GetCurrentProcessId())
                return child;
        }
        return nullptr;
    }
    int resizes = 0;
    int wakeUps = 0; // timer ticks answered

    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() override { return {}; }
    CWnd* GetWnd() override { return m_withWindow ? this : nullptr; }
    boost::shared_ptr<INTERNAL_IFC::ITextLineList> GetHits() override { return {}; }
    HRESULT OpenItemFile(boost::shared_ptr<INTERNAL_IFC::ITextLineList>*) override { return E_NOTIMPL; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfigDataMgr() override { return {}; }
    IPreviewViewerApp* GetViewerApp() override { return nullptr; }
    IFileListDocument* GetFileListDocument() override { return nullptr; }
    IFileListContainer* GetFileListContainer() override { return nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_APP_PREVIEW_RESIZE:
            if (m_controller) {
                CRect client;
                GetClientRect(&client);
                ++resizes;
                m_controller->Resize(client);
            }
            return 0;
        case WM_SIZE: {
            LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            PostMessage(WM_APP_PREVIEW_RESIZE);
            return result;
        }
        case WM_APP_DEFERRED_FOCUS:
            if (m_controller)
                m_controller->SetFocus();
            return 0;
        case WM_TIMER:
            ++wakeUps;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    bool m_withWindow;
    boost::shared_ptr<CPreviewShellController> m_shell;
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> m_controller;
};

// The log lines that hold text, without their process ids.
std::vector<std::string> Steps(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& line : lines) {
        const std::string step = line.substr(line.find(' ') + 1);
        if (step.find(text) != std::string::npos)
            found.push_back(step);
    }
    return found;
}

DWORD ProcessOf(const std::vector<std::string>& lines, const std::string& step)
{
    for (const auto& line : lines)
        if (line.find(step) != std::string::npos)
            return static_cast<DWORD>(std::stoul(line.substr(0, line.find(' '))));
    return 0;
}

bool WaitForProcessEnd(DWORD pid, DWORD timeoutMs)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return true; // gone already
    bool ended = false;
    TestSupport::PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
    ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

void EndProcess(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

// The text as the handler draws it, on its paper, in a bitmap of the given size.
TestSupport::Image Reference(const std::wstring& text, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = TestSupport::CreateTopDownDib(screen, width, height, &bits);
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    RECT all = {0, 0, width, height};
    HBRUSH paper = CreateSolidBrush(kHandlerPaper);
    FillRect(dc, &all, paper);
    DeleteObject(paper);
    HFONT font =
        CreateFontW(kHandlerFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, kHandlerFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kHandlerInk);
    TextOutW(dc, kHandlerTextX, kHandlerTextY, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
    DeleteObject(font);
    TestSupport::Image image = TestSupport::CaptureDc(dc, all);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return image;
}

// The host's client area as the screen shows it: the handler's window belongs to another process, so the
// host's own device context does not hold its pixels.
TestSupport::Image CaptureClient(CWnd& host)
{
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestSupport::PumpFor(300);
    CRect client;
    host.GetClientRect(&client);
    host.ClientToScreen(&client);
    HDC dc = ::GetDC(nullptr);
    TestSupport::Image image = TestSupport::CaptureDc(dc, client);
    ::ReleaseDC(nullptr, dc);
    return image;
}

// What the handler's window showed last, as the handler read it back from its own window.
TestSupport::Image HandlerPixels(const std::wstring& logPath)
{
    TestSupport::Image image;
    HANDLE file = CreateFileW((logPath + L".pixels").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return image;
    int size[2] = {0, 0};
    DWORD read = 0;
    if (ReadFile(file, size, sizeof(size), &read, nullptr) && read == sizeof(size) && size[0] > 0 && size[1] > 0) {
        image.pixels.resize(static_cast<size_t>(size[0]) * size[1]);
        const DWORD bytes = static_cast<DWORD>(image.pixels.size() * 4);
        if (ReadFile(file, image.pixels.data(), bytes, &read, nullptr) && read == bytes) {
            image.width = size[0];
            image.height = size[1];
            for (auto& p : image.pixels)
                p &= 0x00FFFFFF;
        } else {
            image.pixels.clear();
        }
    }
    CloseHandle(file);
    return image;
}

// The pane as a person sees it: the host's client area with the handler's pixels where its window lies.
TestSupport::Image Composed(const TestSupport::Image& host, const TestSupport::Image& handler, POINT at)
{
    TestSupport::Image image = host;
    for (int y = 0; y < handler.height && y + at.y < image.height; ++y)
        for (int x = 0; x < handler.width && x + at.x < image.width; ++x)
            image.pixels[static_cast<size_t>(y + at.y) * image.width + x + at.x] =
                handler.pixels[static_cast<size_t>(y) * handler.width + x];
    return image;
}

int DifferingPixels(const TestSupport::Image& a, const TestSupport::Image& b, int width, int height)
{
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!TestSupport::ColorNear(a.At(x, y), b.At(x, y), 8))
                ++differing;
    return differing;
}

class ShellPreviewTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_registration = new TestHandlerRegistration(); }
    static void TearDownTestSuite()
    {
        delete s_registration;
        s_registration = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ("", s_registration->Error());
        s_registration->ClearLog();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"panekit-shellpreview-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const auto& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_folder.c_str());
        // A server a test left hanging is ended here, by the id it logged.
        for (const auto& line : s_registration->LogLines()) {
            if (line.find(" start ") == std::string::npos)
                continue;
            const DWORD pid = static_cast<DWORD>(std::stoul(line.substr(0, line.find(' '))));
            if (!WaitForProcessEnd(pid, 3000))
                EndProcess(pid);
        }
    }

    std::wstring Write(const std::wstring& name, const std::string& text)
    {
        const std::wstring path = m_folder + L"\\" + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
        m_files.push_back(path);
        return path;
    }
    std::vector<std::string> Log() const { return s_registration->LogLines(); }
    bool LogHas(const std::string& step) const { return !Steps(Log(), step).empty(); }

    static TestHandlerRegistration* s_registration;
    std::wstring m_folder;
    std::vector<std::wstring> m_files;
};

TestHandlerRegistration* ShellPreviewTest::s_registration = nullptr;

struct KindCase {
    const char* kind;
    const wchar_t* extension;
    const char* initStep;
};

class ShellPreviewKindTest : public ShellPreviewTest, public testing::WithParamInterface<KindCase> {};

// The handler's window shows the file's first line, fills the pane, follows its size, and goes with Unload;
// its server process ends once the pane lets the handler go.
TEST_P(ShellPreviewKindTest, ShowsTheFirstLineFollowsThePaneAndLetsTheServerGo)
{
    const KindCase& c = GetParam();
    const std::wstring line = L"Handler line: Wie heißt das Ding?";
    const std::wstring path = Write(std::wstring(L"first") + c.extension, "Handler line: Wie hei\xC3\x9F"
                                                                          "t das Ding?\r\nsecond line\r\n");
    CPreviewHostWnd host;
    ASSERT_EQ(S_OK, host.Show(path));
    EXPECT_TRUE(host.ShowsShellPreview());
    EXPECT_EQ(1u, Steps(Log(), "created").size());
    EXPECT_FALSE(Steps(Log(), c.initStep).empty()) << c.initStep;

    CRect client;
    host.GetClientRect(&client);
    HWND handlerWindow = nullptr;
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        handlerWindow = host.HandlerWindow();
        if (!handlerWindow || !::IsWindowVisible(handlerWindow))
            return false;
        RECT r;
        ::GetClientRect(handlerWindow, &r);
        return r.right == client.Width() && r.bottom == client.Height();
    })) << "the handler's window did not fill the pane";

    // The handler's window belongs to another process: this one cannot read it off the display (Wine keeps
    // each process's window pixels apart), so the handler reads back its own window after each paint.
    TestSupport::Image shown;
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        shown = HandlerPixels(s_registration->LogPath());
        return shown.width == client.Width() && shown.height == client.Height();
    })) << "the handler did not paint its window at the pane's size";
    RECT placed;
    ::GetWindowRect(handlerWindow, &placed);
    POINT at = {placed.left, placed.top};
    host.ScreenToClient(&at);
    TestSupport::SavePng(
        Composed(CaptureClient(host), shown, at),
        TestSupport::PngPath(std::wstring(L"shell-preview-") + std::wstring(c.extension + 1) + L".png"));
    const int width = 440, height = 48;
    TestSupport::Image expected = Reference(line, width, height);
    ASSERT_GE(shown.width, width);
    EXPECT_EQ(0, DifferingPixels(shown, expected, width, height)) << "the first line is not drawn as expected";
    EXPECT_TRUE(TestSupport::ColorNear(kHandlerPaper, shown.At(shown.width - 5, shown.height - 5), 8));

    // The pane grows: the handler follows.
    host.SetWindowPos(nullptr, 0, 0, 720, 520, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    host.GetClientRect(&client);
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        RECT r;
        ::GetClientRect(handlerWindow, &r);
        return r.right == client.Width() && r.bottom == client.Height();
    })) << "the handler did not follow the pane";

    // The selection changes: the handler unloads, its window goes; the pane lets it go: its process ends.
    const DWORD server = ProcessOf(Log(), " start ");
    ASSERT_NE(0u, server);
    host.Shell()->Unload(true);
    EXPECT_TRUE(LogHas("unload"));
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return !::IsWindow(handlerWindow); }));
    host.DropController();
    EXPECT_TRUE(WaitForProcessEnd(server, 10000)) << "the handler's server still runs";
    EXPECT_TRUE(LogHas("exit"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShellPreviewKindTest,
                         testing::Values(KindCase{"stream", L".pkstream", "init-stream"},
                                         KindCase{"file", L".pkfile", "init-file"}));

// One handler object serves consecutive files of its type; another type moves the cache; Unload empties it.
TEST_F(ShellPreviewTest, OneHandlerServesFilesOfTheSameType)
{
    const std::wstring a = Write(L"a.pkstream", "first A");
    const std::wstring b = Write(L"b.pkstream", "first B");
    const std::wstring c = Write(L"c.pkfile", "first C");
    CPreviewHostWnd host;
    ASSERT_EQ(S_OK, host.Show(a));
    // Loaded straight after the first (the host view unloads, and so empties the cache, between items).
    ASSERT_EQ(S_OK, host.Shell()->Load(boost::shared_ptr<INTERNAL_IFC::IContainerItem>(), b.c_str()));
    EXPECT_EQ(1u, Steps(Log(), "created").size());
    EXPECT_EQ(1u, Steps(Log(), "unload").size());
    EXPECT_EQ(1u, Steps(Log(), "init-stream | first B").size());

    ASSERT_EQ(S_OK, host.Shell()->Load(boost::shared_ptr<INTERNAL_IFC::IContainerItem>(), c.c_str()));
    ASSERT_EQ(S_OK, host.Shell()->Load(boost::shared_ptr<INTERNAL_IFC::IContainerItem>(), a.c_str()));
    EXPECT_EQ(3u, Steps(Log(), "created").size()) << "going back to the first type creates its handler again";

    host.Shell()->Unload(true);
    ASSERT_EQ(S_OK, host.Show(a));
    EXPECT_EQ(4u, Steps(Log(), "created").size()) << "Unload empties the cache";
}

// The long-path form reaches the handler without its prefix.
TEST_F(ShellPreviewTest, LongPathFormReachesTheHandlerPlain)
{
    const std::wstring path = Write(L"long.pkfile", "long form");
    CPreviewHostWnd host;
    ASSERT_EQ(S_OK, host.Show(L"\\\\?\\" + path));
    const std::string plain(path.begin(), path.end());
    EXPECT_EQ(1u, Steps(Log(), "init-file " + plain + " |").size());
}

struct FailureCase {
    const char* name;
    const wchar_t* file;
    const char* firstLine;
    HRESULT expected; // S_OK: any failure
};

class ShellPreviewFailureTest : public ShellPreviewTest, public testing::WithParamInterface<FailureCase> {};

// Each failure answers a failure code, the pane falls back, and the host window redraws normally.
TEST_P(ShellPreviewFailureTest, FallsBack)
{
    const FailureCase& c = GetParam();
    const std::wstring path = Write(c.file, c.firstLine);
    CPreviewHostWnd host;
    const HRESULT hr = host.Show(path);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    if (c.expected != S_OK) {
        EXPECT_EQ(c.expected, hr) << std::hex << hr;
    }
    EXPECT_FALSE(host.ShowsShellPreview());
    EXPECT_TRUE(host.IsWindowVisible()) << "redraw was left off";
    TestSupport::PumpFor(100);
    EXPECT_EQ(nullptr, host.HandlerWindow());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellPreviewFailureTest,
                         testing::Values(FailureCase{"FailsInitialize", L"f.pkstream", "fail:initialize", E_FAIL},
                                         FailureCase{"FailsPreview", L"f.pkfile", "fail:preview", E_FAIL},
                                         FailureCase{"NoInitialisation", L"f.pknone", "text",
                                                     static_cast<HRESULT>(0x80040602)},
                                         FailureCase{"NoHandler", L"f.pkunknown", "text", S_OK},
                                         FailureCase{"NoExtension", L"noextension", "text", S_OK}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// With no host window nothing is created and Load answers a failure.
TEST_F(ShellPreviewTest, NoHostWindowIsAFailure)
{
    const std::wstring path = Write(L"w.pkstream", "no window");
    CPreviewHostWnd host(false);
    EXPECT_TRUE(FAILED(host.Show(path)));
    EXPECT_FALSE(host.ShowsShellPreview());
    EXPECT_FALSE(LogHas("created"));
}

// A handler that hangs: the UI keeps answering its messages while the call waits, the call gives up at the
// limit, the pane falls back, and the next file is shown by a new handler.
TEST_F(ShellPreviewTest, HangingHandlerNeverBlocksTheUi)
{
    const std::wstring hang = Write(L"hang.pkhang", "hang");
    const std::wstring good = Write(L"good.pkstream", "after the hang");
    CPreviewHostWnd host;
    host.SetTimer(1, 50, nullptr);
    const HRESULT hr = host.Show(hang);
    const int ticksDuringLoad = host.wakeUps;
    host.KillTimer(1);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_FALSE(host.ShowsShellPreview());
    EXPECT_GT(ticksDuringLoad, 0) << "no message was answered while the handler hung";
    EXPECT_TRUE(LogHas("preview hang"));

    ASSERT_EQ(S_OK, host.Show(good));
    EXPECT_EQ(2u, Steps(Log(), "created").size());
    EXPECT_TRUE(host.ShowsShellPreview());
}

// A handler whose process crashes: the host keeps running and falls back; the next file gets a new handler.
TEST_F(ShellPreviewTest, CrashingHandlerLeavesTheHostRunning)
{
    const std::wstring crash = Write(L"crash.pkcrash", "crash");
    const std::wstring good = Write(L"good.pkfile", "after the crash");
    CPreviewHostWnd host;
    const HRESULT hr = host.Show(crash);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_FALSE(host.ShowsShellPreview());
    const DWORD crashed = ProcessOf(Log(), " start ");
    EXPECT_TRUE(WaitForProcessEnd(crashed, 10000));
    EXPECT_TRUE(::IsWindow(host.m_hWnd));
    EXPECT_EQ(0, host.SendMessage(WM_NULL));

    ASSERT_EQ(S_OK, host.Show(good));
    EXPECT_TRUE(host.ShowsShellPreview());
}

// The focus reaches the handler through the deferred focus message.
TEST_F(ShellPreviewTest, FocusIsDeferred)
{
    const std::wstring path = Write(L"deferred.pkstream", "deferred");
    CPreviewHostWnd host;
    ASSERT_EQ(S_OK, host.Show(path));
    EXPECT_EQ(2, host.Shell()->GetFocusMode());
    auto focusCalls = [&] {
        const auto steps = Steps(Log(), "focus");
        return std::count(steps.begin(), steps.end(), std::string("focus"));
    };
    EXPECT_EQ(0, focusCalls());
    host.PostMessage(WM_APP_DEFERRED_FOCUS);
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return focusCalls() == 1; })) << testing::PrintToString(Log());
}

} // namespace
