// The list edit box as its parents use it: the list as window text, selection by EM_SETSEL, a button lined
// up beside the editor, the edit commands only with the focus in the editor, copy and clear, resizing, Escape
// to the parent, and the box deleting itself with its window.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "ClipboardTestUtil.h"
#include "EditBox.h"
#include "Panekit.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {
// Drives the list edit box inside a real parent window. The fixture builds a new host and box for
// each of its tests, which then steer the box mostly with window messages: WM_COMMAND for buttons
// and edit commands, EM_SETSEL for the selection. Results are read back from the window text, the
// editor's selection, the clipboard or a saved file. The clipboard belongs to the whole desktop
// session, so its contents carry over from one test to the next.
const UINT kBoxId = 3004;

using ClipboardTest::ClipboardText;

// Returns void because ASSERT_TRUE leaves the function with a plain return; it ends this helper,
// not the calling test.
void SetClipboard(const wchar_t* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Room for the terminator is included: "untouched" has 9 characters, so 10 * 2 = 20 bytes.
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    // On success the system owns the memory, which is why it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

class CCancelHost : public TestSupport::CTestHostWnd {
public:
    CCancelHost() : TestSupport::CTestHostWnd(L"Edit box", (HBRUSH)(COLOR_BTNFACE + 1)) {}
    int cancels = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A zero lParam means the command did not come from a control; a Cancel button would pass
        // its window handle and not be counted.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0)
            ++cancels;
        return TestSupport::CTestHostWnd::OnCommand(wParam, lParam);
    }
};

struct EditBoxFixture : testing::Test {
    CCancelHost host;
    // Not deleted by the fixture: the object goes away with its window, so a delete here would be
    // a second one.
    CWnd* box = nullptr;
    void SetUp() override
    {
        box = PANEKIT::CreateEditBox(&host, CRect(10, 40, 410, 260), L"Folders to search", kBoxId);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use box
        // without checking it.
        ASSERT_NE(nullptr, box);
    }
    CEditBox& Box() { return *dynamic_cast<CEditBox*>(box); }
    CString Text()
    {
        CString text;
        box->GetWindowText(text);
        return text;
    }
    // Uses the editor's selection positions as indexes into the window text, so both must count
    // characters the same way.
    CString Selected()
    {
        int start = 0, end = 0;
        Box().GetEditCtrl().GetSel(start, end);
        return Text().Mid(start, end - start);
    }
};
} // namespace

TEST_F(EditBoxFixture, IsPlacedLabelledAndCarriesTheListAsItsText)
{
    CRect rect;
    box->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while the box was placed in the host's client
    // coordinates.
    host.ScreenToClient(&rect);
    EXPECT_EQ(CRect(10, 40, 410, 260), rect);
    EXPECT_EQ((int)kBoxId, box->GetDlgCtrlID());
    CString label;
    box->GetDlgItemText(3054, label);
    EXPECT_EQ(L"Folders to search", label);
    box->SetWindowText(L"C:\\A\nD:\\B\n");
    EXPECT_EQ(L"C:\\A\nD:\\B\n", Text());
    // Two lines of four characters and a line feed make 5 + 5 = 10; line ends expanded to "\r\n"
    // would give 12.
    EXPECT_EQ(10, box->GetWindowTextLength());
    // Position 5 is the start of the second line, and -1 stands for the end of the text.
    box->SendMessage(EM_SETSEL, 5, -1);
    EXPECT_EQ(L"D:\\B\n", Selected());
    EXPECT_TRUE(Box().GetEditCtrl().IsLineNumbersMarginVisible());
    EXPECT_FALSE(box->GetDlgItem(3083)->IsWindowVisible());
    EXPECT_EQ(0, Box().GetEditCtrl().GetLeftMarginWidth());
    // The four image buttons are the library's flat buttons.
    for (UINT id : {3055u, 3057u, 3009u, 3011u}) {
        // Only the permanent map gives the object really attached to the handle; a temporary CWnd
        // wrapper would fail the class check below.
        CWnd* button = CWnd::FromHandlePermanent(box->GetDlgItem(id)->GetSafeHwnd());
        ASSERT_NE(nullptr, button) << id;
        EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CSemiButton))) << id;
    }
    TestSupport::SaveWindowPng(host.m_hWnd, TestSupport::PngPath(L"EditBox.png"));
}

TEST_F(EditBoxFixture, AttachBelowLinesAButtonUpWithTheEditor)
{
    CButton button;
    // Starts level with the top of the box, 40, and 62 - 40 = 22 high. Only the top may change;
    // the left edge and the height are checked to stay.
    ASSERT_TRUE(button.Create(L"Browse", WS_CHILD | WS_VISIBLE, CRect(420, 40, 500, 62), &host, 1032));
    dynamic_cast<IEditBox*>(box)->AttachBelow(&button);
    CRect b, e;
    button.GetWindowRect(&b);
    Box().GetEditCtrl().GetWindowRect(&e);
    EXPECT_EQ(e.top, b.top);
    EXPECT_EQ(22, b.Height());
    host.ScreenToClient(&b);
    EXPECT_EQ(420, b.left);
}

TEST_F(EditBoxFixture, EditCommandsActOnlyWithTheFocusInTheEditor)
{
    box->SetWindowText(L"first\nsecond");
    SetClipboard(L"untouched");
    // The focus is on a button of the box, so neither command may reach the editor and the
    // clipboard keeps its marker text.
    box->GetDlgItem(3011)->SetFocus();
    box->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    box->SendMessage(WM_COMMAND, 32818);
    EXPECT_EQ(L"untouched", ClipboardText());
    Box().GetEditCtrl().SetFocus();
    box->SendMessage(EM_SETSEL, 0, 5);
    box->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_EQ(L"first", ClipboardText());
    // With the focus in the editor this command selects the whole text, which the cut below relies
    // on.
    box->SendMessage(WM_COMMAND, 32818);
    EXPECT_EQ(Text(), Selected());
    // From here each step needs the one before: cut puts both lines on the clipboard, undo and
    // redo bring them back and remove them, and paste restores them from the clipboard.
    box->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    EXPECT_EQ(L"", Text());
    box->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(L"first\nsecond", Text());
    box->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    EXPECT_EQ(L"", Text());
    box->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(L"first\nsecond", Text());
}

TEST_F(EditBoxFixture, CopyButtonCopiesTheListAndClearEmptiesIt)
{
    box->SetWindowText(L"C:\\A\nC:\\B");
    // Built like a button's own notification: id in the low word, BN_CLICKED in the high word, the
    // button's handle in lParam.
    box->SendMessage(WM_COMMAND, MAKEWPARAM(3009, BN_CLICKED), (LPARAM)box->GetDlgItem(3009)->m_hWnd);
    EXPECT_EQ(L"C:\\A\nC:\\B", ClipboardText());
    EXPECT_EQ(Text(), Selected());
    box->SendMessage(WM_COMMAND, MAKEWPARAM(3011, BN_CLICKED), (LPARAM)box->GetDlgItem(3011)->m_hWnd);
    EXPECT_EQ(L"", Text());
    EXPECT_EQ(Box().GetEditCtrl().m_hWnd, ::GetFocus());
    box->SendMessage(WM_COMMAND, MAKEWPARAM(3009, BN_CLICKED), (LPARAM)box->GetDlgItem(3009)->m_hWnd);
    // Copying an empty list puts a single space on the clipboard, not an empty text, and replaces
    // the earlier copy.
    EXPECT_EQ(L" ", ClipboardText());
}

TEST_F(EditBoxFixture, ResizingGivesTheEditorTheWholeWidthBelowTheButtons)
{
    // The flags make the call ignore the null window and the 0, 0 position, so only the size
    // changes.
    box->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    CRect client, edit;
    box->GetClientRect(&client);
    Box().GetEditCtrl().GetWindowRect(&edit);
    box->ScreenToClient(&edit);
    EXPECT_EQ(0, edit.left);
    EXPECT_EQ(client.Width(), edit.Width());
    // In client coordinates the bottom edge equals the client height only if the editor reaches
    // the lower end of the box.
    EXPECT_EQ(client.Height(), edit.bottom);
}

TEST_F(EditBoxFixture, EscapeCancelsTheParentAndTheBoxStays)
{
    box->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(1, host.cancels);
    EXPECT_TRUE(::IsWindow(box->m_hWnd));
    // The answer without a message in lParam is the baseline that an ordinary letter must match
    // below.
    UINT code = (UINT)Box().GetEditCtrl().SendMessage(WM_GETDLGCODE, VK_TAB, 0);
    MSG tab = {Box().GetEditCtrl().m_hWnd, WM_KEYDOWN, VK_TAB, 0};
    // Exactly DLGC_WANTCHARS, without the tab or all-keys flags, leaves Tab and Escape to the
    // dialog's own key handling.
    EXPECT_EQ((UINT)DLGC_WANTCHARS, (UINT)Box().GetEditCtrl().SendMessage(WM_GETDLGCODE, VK_TAB, (LPARAM)&tab));
    MSG escape = {Box().GetEditCtrl().m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_EQ((UINT)DLGC_WANTCHARS, (UINT)Box().GetEditCtrl().SendMessage(WM_GETDLGCODE, VK_ESCAPE, (LPARAM)&escape));
    MSG letter = {Box().GetEditCtrl().m_hWnd, WM_KEYDOWN, 'A', 0};
    EXPECT_EQ(code, (UINT)Box().GetEditCtrl().SendMessage(WM_GETDLGCODE, 'A', (LPARAM)&letter));
}

TEST(EditBox, DeletesItselfWithItsWindow)
{
    TestSupport::CTestHostWnd host(L"Edit box", (HBRUSH)(COLOR_BTNFACE + 1));
    CWnd* box = PANEKIT::CreateEditBox(&host, CRect(0, 0, 300, 200), L"x", 5);
    ASSERT_NE(nullptr, box);
    // Kept because box must not be used once the host, and the box with it, is destroyed.
    HWND hwnd = box->m_hWnd;
    host.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
}

namespace {
// Reads in binary mode so that line feeds and the byte order mark arrive unchanged. A file that
// cannot be opened gives an empty string, just like an empty file.
std::string FileBytes(const CString& path)
{
    std::string bytes;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return bytes;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    fclose(file);
    return bytes;
}

// Types the path into the file dialog's name field and presses its OK button.
TestSupport::ModalDriver::Action ChooseFile(const CString& path)
{
    // The path is captured by value because the action runs later, when the dialog appears.
    return [path](const TestSupport::SeenWindow& window) {
        SetDlgItemTextW(window.hwnd, 0x47C, path);
        SetDlgItemTextW(window.hwnd, 0x480, path);
        // Posted, so the action can return before the dialog starts to close.
        PostMessageW(window.hwnd, WM_COMMAND, IDOK, 0);
    };
}
} // namespace

TEST_F(EditBoxFixture, SavingAgainAsksAndYesWritesTheSameFileWithoutADialog)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"EditBoxList.txt";
    // A file left by an earlier run would bring an overwrite question into the first save.
    DeleteFileW(path);
    box->SetWindowText(L"C:\\A\nD:\\B");
    {
        TestSupport::ModalDriver driver;
        driver.ExpectDialog(ChooseFile(path));
        // Does not return until the modal dialog has closed, so the driver must already hold its
        // action.
        box->SendMessage(WM_COMMAND, MAKEWPARAM(3057, BN_CLICKED), (LPARAM)box->GetDlgItem(3057)->m_hWnd);
        EXPECT_TRUE(driver.WaitAllHandled());
    }
    ASSERT_EQ(0, Box().GetLastFile().CompareNoCase(path)) << (LPCWSTR)Box().GetLastFile();
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows: "\xBFC" would be read as one escape.
    EXPECT_EQ("\xEF\xBB\xBF"
              "C:\\A\nD:\\B",
              FileBytes(path));

    box->SetWindowText(L"E:\\C");
    std::wstring question;
    {
        TestSupport::ModalDriver driver;
        driver.ExpectDialog([&](const TestSupport::SeenWindow& window) {
            question = window.AllText();
            PostMessageW(window.hwnd, WM_COMMAND, IDYES, 0);
        });
        box->SendMessage(WM_COMMAND, MAKEWPARAM(3057, BN_CLICKED), (LPARAM)box->GetDlgItem(3057)->m_hWnd);
        EXPECT_TRUE(driver.WaitAllHandled());
        // One window in all: the question appeared and no file dialog followed the Yes.
        EXPECT_EQ(1u, driver.HandledCount());
    }
    EXPECT_NE(std::wstring::npos, question.find((LPCWSTR)path)) << question;
    EXPECT_EQ("\xEF\xBB\xBF"
              "E:\\C",
              FileBytes(path));

    // Emptied so that the text checked after loading can only come from the file.
    box->SetWindowText(L"");
    {
        TestSupport::ModalDriver driver;
        driver.ExpectDialog(ChooseFile(path));
        box->SendMessage(WM_COMMAND, MAKEWPARAM(3055, BN_CLICKED), (LPARAM)box->GetDlgItem(3055)->m_hWnd);
        EXPECT_TRUE(driver.WaitAllHandled());
    }
    // The byte order mark written by the save is not part of the loaded text.
    EXPECT_EQ(L"E:\\C", Text());
    DeleteFileW(path);
}
