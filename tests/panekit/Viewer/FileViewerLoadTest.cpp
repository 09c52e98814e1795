// What the viewer control over the host shows as results are picked: large files read off the UI thread with a
// sign that Escape answers, files past the viewer's limit, lines too long to lay out, results that cannot be
// shown, and files changed on disk since they were shown.
#include "ViewerCtrlFixture.h"
#include "CStringPrinter.h"
#include "ViewerDisplayText.h"

using namespace VIEWERTEST;

namespace {

class FileViewerLoadTest : public ViewerCtrlFixture {
protected:
    void TearDown() override
    {
        CFileViewerView::BackgroundLoadSize() = m_backgroundLoadSize;
        if (m_gate)
            CloseHandle(m_gate);
        ViewerCtrlFixture::TearDown();
    }
    // The control as the host makes it: told to reload whenever the host changes its current item.
    void MakeHostControl()
    {
        ASSERT_NE(nullptr, MakeControl());
        const HWND control = m_control->GetSafeHwnd();
        m_historyApp->onReload = [control]() {
            if (::IsWindow(control))
                ::SendMessageW(control, WM_APP_RELOAD_ITEM, 0, 0);
        };
    }
    // A search of the whole tree by file names only: every file is a result.
    void SearchNames()
    {
        HOST::CSearchSession session(m_host);
        SEEKWELL::SearchOptions options;
        options.locations = m_tree->Root();
        options.names = L"*";
        std::wstring error;
        ASSERT_TRUE(session.Start(options, m_config, error)) << error;
        session.Wait();
    }
    std::string EditorText()
    {
        const int64_t length = Text()->SendEditor(SCI_GETLENGTH);
        std::string text(size_t(length) + 1, '\0');
        Text()->SendEditor(SCI_GETTEXT, WPARAM(length + 1), LPARAM(&text[0]));
        text.resize(size_t(length));
        return text;
    }
    int64_t EditorLineLength(int line) { return Text()->SendEditor(SCI_LINELENGTH, WPARAM(line)); }
    bool Shows(const std::string& part) { return EditorText().find(part) != std::string::npos; }
    // Until the host has read the file and the editor has taken its text.
    bool WaitLoaded()
    {
        return TestSupport::PumpUntil([&] { return !m_historyApp->IsLoading() && !Text()->IsLoadingText(); }, 20000);
    }
    // Loads above this many bytes go to a worker held until Release.
    void HoldLoads(uint64_t readAtOnce)
    {
        m_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_historyApp->SetReadAtOnceSize(readAtOnce);
        m_historyApp->HoldLoadsUntil(m_gate);
    }
    void Release() { SetEvent(m_gate); }
    // Escape pressed on the keyboard, the focus in the viewer's text.
    void PressEscape()
    {
        m_frame->SetForegroundWindow();
        ::SetFocus(Text()->GetEditorWindow());
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = VK_ESCAPE;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ASSERT_EQ(2u, ::SendInput(2, input, sizeof(INPUT)));
    }
    // A log of about megabytes MB whose last line holds the word apple.
    static std::string BigLog(int megabytes)
    {
        std::string text;
        const std::string line = "2026-12-28 04:21:19 INFO worker 17 finished a step of the nightly job\n";
        text.reserve(size_t(megabytes) << 20);
        while (text.size() < (size_t(megabytes) << 20))
            text += line;
        return text + "the last line names an apple\n";
    }

    HANDLE m_gate = nullptr;
    const size_t m_backgroundLoadSize = CFileViewerView::BackgroundLoadSize();
};

TEST_F(FileViewerLoadTest, ALargeFileLoadsOffTheUiThreadBehindASignThatEscapeAnswers)
{
    const std::string log = BigLog(3);
    m_tree->Write(L"big.log", log);
    Search(L"apple");
    MakeCurrent(L"a.txt");
    MakeHostControl();
    ASSERT_TRUE(Shows("green apple pie"));
    ASSERT_GT(Doc()->GetPrimaryHitCount(), 0);
    HoldLoads(64 << 10);

    // Picking the large result returns at once: the viewer says what it loads, the last file and its hits gone.
    ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(Result(L"big.log")));
    EXPECT_TRUE(m_historyApp->IsLoading());
    EXPECT_EQ(0u, EditorText().find("Loading big.log (3.0 MB)...")) << EditorText();
    EXPECT_TRUE(Shows("Press Escape to stop."));
    EXPECT_FALSE(Shows("apple pie"));
    EXPECT_EQ(0, Doc()->GetPrimaryHitCount());
    Paint();
    TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(L"viewer_loading.png"));

    // Escape on the keyboard gives up; the load finishing afterwards changes nothing.
    PressEscape();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return !m_historyApp->IsLoading(); }, 5000));
    EXPECT_EQ(0u, EditorText().find("Showing big.log was stopped.")) << EditorText();
    Release();
    TestSupport::PumpFor(300);
    EXPECT_TRUE(Shows("was stopped"));

    // Picked again, it is shown whole with its hit, the editor taking the text from a worker too.
    m_historyApp->HoldLoadsUntil(nullptr);
    CFileViewerView::BackgroundLoadSize() = 1u << 20;
    ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(Result(L"big.log")));
    // One message at a time: right after the host's read ends, the editor is taking the text from its worker.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    MSG msg;
    while (m_historyApp->IsLoading() && GetTickCount64() < deadline) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    EXPECT_TRUE(Text()->IsLoadingText());
    EXPECT_EQ("Loading the text...", EditorText());
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(int64_t(log.size()), Text()->SendEditor(SCI_GETLENGTH));
    EXPECT_EQ(log.substr(0, 200), EditorText().substr(0, 200));
    EXPECT_EQ(1, Doc()->GetPrimaryHitCount());
    // The new document is read-only UTF-8, and the first hit (the last line) is in view.
    EXPECT_EQ(SC_CP_UTF8, Text()->SendEditor(SCI_GETCODEPAGE));
    EXPECT_EQ(1, Text()->SendEditor(SCI_GETREADONLY));
    const int64_t lastLine = Text()->SendEditor(SCI_GETLINECOUNT) - 2;
    EXPECT_EQ(lastLine, Text()->SendEditor(SCI_LINEFROMPOSITION, Text()->SendEditor(SCI_GETCURRENTPOS)));
    EXPECT_EQ(CString(L"big.log"), Doc()->GetName().Right(7));
}

TEST_F(FileViewerLoadTest, AFilePastTheViewersLimitSaysSoWithTheLimit)
{
    // Sparse files: their size is what matters, not their bytes.
    const struct {
        const wchar_t* name;
        uint64_t size;
        const char* said;
    } cases[] = {
        {L"just-over.txt", (256ull << 20) + 1, "The file is too large to show: 268,435,457 bytes."},
        {L"gigabyte.txt", 1ull << 30, "The file is too large to show: 1,073,741,824 bytes."},
    };
    for (const auto& c : cases) {
        const std::wstring path = m_tree->Write(c.name, "");
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        LARGE_INTEGER size;
        size.QuadPart = LONGLONG(c.size);
        ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    SearchNames();
    MakeCurrent(L"a.txt");
    MakeHostControl();
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(Result(c.name)));
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(0u, EditorText().find(c.said)) << EditorText();
        EXPECT_TRUE(Shows("The viewer shows files up to 268,435,456 bytes (256 MB).")) << EditorText();
        EXPECT_EQ(0, Doc()->GetPrimaryHitCount());
    }
    Paint();
    TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(L"viewer_too_large.png"));
}

TEST_F(FileViewerLoadTest, ALineTooLongToLayOutIsCutWithAMarkAndStillSearchedWhole)
{
    // One line of 300,000 characters, the word at its very end; a short line after it.
    const std::string longLine = std::string(300000 - 5, 'x') + "apple";
    m_tree->Write(L"one-line.txt", longLine + "\nafter the long line\n");
    Search(L"apple");
    MakeCurrent(L"one-line.txt");
    MakeHostControl();
    const CStringA mark = VIEWER_TEXT::CutMark(300000);
    EXPECT_EQ(int64_t(VIEWER_TEXT::MAX_SHOWN_LINE + mark.GetLength() + 1), EditorLineLength(0));
    EXPECT_TRUE(Shows("line cut here: 20000 of 300000 characters shown; all are searched"));
    EXPECT_TRUE(Shows("\nafter the long line\n")) << "the lines after it keep their numbers";
    EXPECT_EQ(3, int(Text()->SendEditor(SCI_GETLINECOUNT)));
    // The host's hit on the line's last word is kept, and the find bar finds it in the whole line.
    EXPECT_EQ(1, Doc()->GetPrimaryHitCount());
    Find()->SetSearchText(L"apple");
    Find()->RunSearch();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return Doc()->GetSecondaryHitCount() > 0; }, 10000));
    EXPECT_EQ(1, Doc()->GetSecondaryHitCount());
    Paint();
    TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(L"viewer_long_line.png"));
}

TEST_F(FileViewerLoadTest, TheViewerShowsTheSelectedResultOrSaysWhyItCannot)
{
    m_tree->Write(L"report.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n%%EOF\n");
    m_tree->Write(L"tool.bin", std::string("MZ\0\0\x01\x02 apple", 12));
    SearchNames();
    MakeCurrent(L"a.txt");
    MakeHostControl();
    ASSERT_TRUE(Shows("green apple pie"));
    const struct {
        const wchar_t* name; // null: nothing selected
        const char* said;
        const wchar_t* picture;
    } cases[] = {
        {L"report.pdf", "The viewer cannot show PDF files yet.", L"viewer_says_pdf.png"},
        {L"tool.bin", "The file is binary: it holds no text to show.", L"viewer_says_binary.png"},
        {nullptr, "No result is selected.", nullptr},
        {nullptr, "The search was stopped. Select a result to show it.", nullptr},
        {nullptr, "The search could not run: the expression is not valid.", L"viewer_says_search_failed.png"},
    };
    for (const auto& c : cases) {
        // Each case follows a shown text file with its hits.
        m_host->GetSelectedResultList()->Clear();
        m_host->GetSelectedResultList()->Add(Result(L"b.txt"));
        m_historyApp->ShowSelection(m_host->GetSelectedResultList(), L"unused");
        ASSERT_TRUE(Shows("two pears"));
        m_host->GetSelectedResultList()->Clear();
        if (c.name)
            m_host->GetSelectedResultList()->Add(Result(c.name));
        m_historyApp->ShowSelection(m_host->GetSelectedResultList(), CString(c.said));
        EXPECT_EQ(std::string(c.said), EditorText().substr(0, strlen(c.said))) << EditorText();
        EXPECT_FALSE(Shows("two pears"));
        EXPECT_EQ(0, Doc()->GetPrimaryHitCount());
        EXPECT_EQ(0, m_historyApp->LastHitStatus(1));
        if (c.picture) {
            Paint();
            TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(c.picture));
        }
    }

    // Results cleared for a new search: the viewer clears too; a row of the new search is shown when picked,
    // though it is the same file as before.
    m_host->GetSelectedResultList()->Clear();
    m_host->GetSelectedResultList()->Add(Result(L"b.txt"));
    m_historyApp->ShowSelection(m_host->GetSelectedResultList(), L"");
    ASSERT_TRUE(Shows("two pears"));
    m_host->ClearItems();
    m_historyApp->ShowSelection(m_host->GetSelectedResultList(), L"No result is selected.");
    EXPECT_EQ("No result is selected.", EditorText());
    Search(L"pears");
    m_host->GetSelectedResultList()->Add(Result(L"b.txt"));
    m_historyApp->ShowSelection(m_host->GetSelectedResultList(), L"");
    EXPECT_TRUE(Shows("two pears"));
    EXPECT_EQ(1, Doc()->GetPrimaryHitCount());
}

TEST_F(FileViewerLoadTest, AReloadNoticesAFileDeletedOrRewrittenSinceItWasShown)
{
    const struct {
        const wchar_t* name;
        const char* before;
        const char* after; // null: deleted
        const char* said;
    } cases[] = {
        {L"gone.txt", "an apple that goes\n", nullptr, "The file is no longer there: it was deleted or moved."},
        {L"longer.txt", "an apple\n", "an apple and a second apple\n", "an apple and a second apple\n"},
        {L"same-size.txt", "apple one\n", "apple two\n", "apple two\n"},
    };
    for (const auto& c : cases)
        m_tree->Write(c.name, c.before);
    Search(L"apple");
    MakeCurrent(L"a.txt");
    MakeHostControl();
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(Result(c.name)));
        ASSERT_EQ(std::string(c.before), EditorText());
        const std::wstring path = m_tree->Root() + L"\\" + c.name;
        if (c.after) {
            // A later write time, as a rewrite within the same tick of the clock would not show one.
            m_tree->Write(c.name, c.after);
            HANDLE file =
                CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            ULARGE_INTEGER later;
            later.LowPart = now.dwLowDateTime;
            later.HighPart = now.dwHighDateTime;
            later.QuadPart += 20000000;
            now.dwLowDateTime = later.LowPart;
            now.dwHighDateTime = later.HighPart;
            SetFileTime(file, nullptr, nullptr, &now);
            CloseHandle(file);
        } else {
            ASSERT_TRUE(DeleteFileW(path.c_str()));
        }
        m_control->SendMessage(WM_APP_RELOAD_ITEM);
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(0u, EditorText().find(c.said)) << CStringA(c.name).GetString() << ": " << EditorText();
    }
}

} // namespace
