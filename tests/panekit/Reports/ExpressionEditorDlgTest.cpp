// The expression editor opened through its export and driven as a user would, over Linecraft's file-list
// manager: an expression split into lines and joined back, a file reference, a preset, the two modes, Cancel, and OK without a type.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <boost/make_shared.hpp>
#include "ExpressionEditorDlg.h"
#include "LibraryGlobals.h"
#include "Panekit.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "../Foundation/ComboTestUtil.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {
// Operates the real expression editor while it is modal. Opening it blocks the test until it
// closes, so a ModalDriver is first given one action for each expected window, in order of
// appearance. The actions work the controls and copy what they see into local variables, which the
// test checks after the call returns. CFakeHost supplies the type, the type list and the file
// history, and records what the dialog reports back.
class CPreset : public INTERNAL_IFC::IConfigInterpreter {
public:
    CString GetName() override { return L"Invoice numbers"; }
    CString GetExpression() override { return L"INV-\\d+"; }
    int GetExpressionType() override { return 4; }
};

class CFakeHost : public IExpressionComboHost {
public:
    // The type the dialog starts with; a test that needs another sets it before opening the
    // dialog.
    int type = 4;
    int accepted = 0;
    boost::shared_ptr<ComboTest::CFixedHistory> history =
        boost::make_shared<ComboTest::CFixedHistory>(std::vector<CString>{L"C:\\lists\\names.txt"});
    int GetExpressionType() override { return type; }
    // The order matters: the tests choose by index, where 0 is type 0, 1 is type 4 and 2 is the
    // preset with type 8.
    void FillTypeCombo(CExpressionComboBox* combo) override
    {
        combo->AddType(0);
        combo->AddType(4);
        combo->AddEntry(L"Invoice numbers", new CExpressionComboBox::CExprCustomData(8, boost::make_shared<CPreset>()));
        combo->SelectType(type, L"");
    }
    void OnFileReferenceAccepted() override { ++accepted; }
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetFileListHistory() override { return history; }
};

std::wstring Text(HWND dialog, int id)
{
    return TestSupport::ItemText(dialog, id);
}
// Sent, not posted, so the dialog has handled the click when this returns and its effect can be
// read at once.
void Click(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}
bool Enabled(HWND dialog, int id)
{
    // A missing control also counts as disabled, because IsWindowEnabled fails for a null handle.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

struct ExpressionEditorFixture : testing::Test {
    TestSupport::CTestHostWnd window{L"Search", (HBRUSH)(COLOR_BTNFACE + 1)};
    CFakeHost host;
    // Queues the actions, opens the dialog and returns the chosen type, or -1 after Cancel. The
    // second action is for a message box that follows the dialog's first step. Both texts are
    // passed by pointer and may be changed by the dialog.
    int Run(CString* expression, CString* second, ModalDriver::Action action, ModalDriver::Action next = nullptr)
    {
        ModalDriver driver;
        driver.ExpectDialog(std::move(action));
        if (next)
            driver.ExpectDialog(std::move(next));
        int type = PANEKIT::OpenExpressionEditorDialog(nullptr, &host, expression, second, &window);
        EXPECT_TRUE(driver.WaitAllHandled());
        return type;
    }
};
} // namespace

TEST_F(ExpressionEditorFixture, ListModeShowsTheLinesAndJoinsTheEditedOnes)
{
    // Any of the words: one word or quoted phrase a line.
    host.type = 5;
    // The second text starts with a value so the test can see that OK without a preset empties it.
    CString expression = L"alpha \"beta gamma\" delta", second = L"unchanged";
    std::wstring lines;
    std::wstring report;
    // Each flag starts as the opposite of what is expected, so an action that never ran cannot
    // pass the checks.
    bool listEnabled = false, fileEnabled = true, browseEnabled = true;
    int type = Run(
        &expression, &second,
        [&](const SeenWindow& seen) {
            HWND dialog = seen.hwnd;
            lines = Text(dialog, 3073);
            listEnabled = Enabled(dialog, 3073);
            fileEnabled = Enabled(dialog, 3070);
            browseEnabled = Enabled(dialog, 3008);
            SendMessageW(GetDlgItem(dialog, 3073), WM_SETTEXT, 0, (LPARAM)L"one\ntwo\nthree");
            SendMessageW(GetDlgItem(dialog, 3080), CB_SETCURSEL, 0, 0);
            // Posted because OK brings up a message box; a sent message would hold this action
            // until that box closed, and the box needs the next action.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&](const SeenWindow& box) {
            report = box.AllText();
            PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
        });
    // The quotes only keep "beta gamma" together as one entry, so they are missing from its line.
    EXPECT_EQ(L"alpha\r\nbeta gamma\r\ndelta", lines);
    EXPECT_TRUE(listEnabled);
    EXPECT_FALSE(fileEnabled || browseEnabled);
    // The box's line feeds became "\r\n" lines, and three plain-text lines need a regular expression (type 4),
    // which the dialog reported before closing.
    EXPECT_NE(std::wstring::npos, report.find(PANEKIT::GetLanguageText(794, L"<no language>"))) << report;
    EXPECT_EQ(4, type);
    // Each line becomes a group of its own, and the groups are joined with "|", so any one of them
    // can match.
    EXPECT_EQ(L"(?:one)|(?:two)|(?:three)", expression);
    EXPECT_EQ(L"", second);
}

TEST_F(ExpressionEditorFixture, FileReferenceOpensInFileModeAndComesBackWithOneEqualsSign)
{
    // The leading equals sign marks a file reference; the file field shows the path without it.
    CString expression = L"=C:\\lists\\names.txt", second;
    std::wstring file;
    bool fileChecked = false, listEnabled = true;
    int type = Run(&expression, &second, [&](const SeenWindow& seen) {
        HWND dialog = seen.hwnd;
        file = Text(dialog, 3070);
        fileChecked = IsDlgButtonChecked(dialog, 3074) == BST_CHECKED;
        listEnabled = Enabled(dialog, 3073);
        // One equals sign too many is typed here. The result must carry exactly one, and the
        // history entry none.
        SetWindowTextW(GetDlgItem(dialog, 3070), L"==D:\\more names.txt");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(L"C:\\lists\\names.txt", file);
    EXPECT_TRUE(fileChecked);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(4, type);
    EXPECT_EQ(L"=D:\\more names.txt", expression);
    ASSERT_EQ(1u, host.history->added.size());
    EXPECT_EQ(L"D:\\more names.txt", host.history->added[0]);
    EXPECT_EQ(1, host.accepted);
}

TEST_F(ExpressionEditorFixture, SwitchingModesEnablesExactlyOneSide)
{
    CString expression = L"a|b", second;
    struct State {
        bool list, file, browse;
    } fileMode = {}, listMode = {};
    Run(&expression, &second, [&](const SeenWindow& seen) {
        HWND dialog = seen.hwnd;
        // Setting the radio buttons sends no click notification, so the click is sent separately
        // to make the dialog switch modes.
        CheckRadioButton(dialog, 3072, 3074, 3074);
        Click(dialog, 3074);
        fileMode = {Enabled(dialog, 3073), Enabled(dialog, 3070), Enabled(dialog, 3008)};
        CheckRadioButton(dialog, 3072, 3074, 3072);
        Click(dialog, 3072);
        listMode = {Enabled(dialog, 3073), Enabled(dialog, 3070), Enabled(dialog, 3008)};
        Click(dialog, IDCANCEL);
    });
    // List and file controls are opposites, and the browse button follows the file field.
    EXPECT_TRUE(!fileMode.list && fileMode.file && fileMode.browse);
    EXPECT_TRUE(listMode.list && !listMode.file && !listMode.browse);
}

TEST_F(ExpressionEditorFixture, PresetGivesItsNameAndCancelLeavesTheTexts)
{
    CString expression = L"x|y", second;
    int type = Run(&expression, &second, [&](const SeenWindow& seen) {
        HWND dialog = seen.hwnd;
        // Index 2 is the entry FillTypeCombo adds last, the preset.
        SendMessageW(GetDlgItem(dialog, 3080), CB_SETCURSEL, 2, 0);
        Sleep(300);
        // Paints the dialog and its children at once, so the picture shows the new selection.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestSupport::SaveWindowPng(dialog, TestSupport::PngPath(L"ExpressionEditorDlg-preset.png"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(8, type);
    EXPECT_EQ(L"Invoice numbers", second);
    // A preset comes back by name in the second text; its own expression INV-\d+ does not replace
    // the one being edited.
    EXPECT_EQ(L"x|y", expression);

    CString kept = L"kept|text", keptSecond = L"name";
    // Cancel returns -1, which is no valid type here, and both texts keep the values they came
    // with.
    EXPECT_EQ(-1, Run(&kept, &keptSecond, ModalDriver::Press(IDCANCEL)));
    EXPECT_EQ(L"kept|text", kept);
    EXPECT_EQ(L"name", keptSecond);
}

// OK without a chosen type must report it and leave the dialog open, not let the failure escape.
TEST_F(ExpressionEditorFixture, OkWithoutATypeIsReportedAndTheDialogStaysOpen)
{
    CString expression = L"a|b", second;
    HWND dialog = nullptr;
    std::wstring report;
    bool openAfterReport = false;
    ModalDriver driver;
    driver.ExpectDialog([&](const SeenWindow& seen) {
        // Remembered for the second action, which is given the message box but must also look at
        // the dialog behind it.
        dialog = seen.hwnd;
        // An index of -1 removes the selection, leaving no type to accept.
        SendMessageW(GetDlgItem(dialog, 3080), CB_SETCURSEL, (WPARAM)-1, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    driver.ExpectDialog([&](const SeenWindow& box) {
        report = box.AllText();
        PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
        // The dialog is judged only after the report is gone, since it could still close once the
        // box returns.
        TestSupport::WaitUntil([&] { return !IsWindow(box.hwnd); }, 3000);
        openAfterReport = IsWindow(dialog) && IsWindowVisible(dialog);
        // The dialog is still open, so it has to be cancelled or the opening call would never
        // return.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    int type = PANEKIT::OpenExpressionEditorDialog(nullptr, &host, &expression, &second, &window);
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_NE(std::wstring::npos, report.find(L"Checking expression type configuration")) << report;
    EXPECT_TRUE(openAfterReport);
    EXPECT_EQ(-1, type);
    EXPECT_EQ(L"a|b", expression);
}

TEST_F(ExpressionEditorFixture, UnsplittableExpressionIsReportedAndOpensAsItIs)
{
    // An unclosed quote cannot be split into words.
    host.type = 5;
    CString expression = L"\"unclosed words", second;
    std::wstring report, lines;
    ModalDriver driver;
    // The order is reversed here: the report appears before the editor, because the text is split
    // while the dialog opens.
    driver.ExpectDialog([&](const SeenWindow& box) {
        report = box.AllText();
        PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
    });
    driver.ExpectDialog([&](const SeenWindow& seen) {
        lines = Text(seen.hwnd, 3073);
        Click(seen.hwnd, IDCANCEL);
    });
    PANEKIT::OpenExpressionEditorDialog(nullptr, &host, &expression, &second, &window);
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_NE(std::wstring::npos, report.find(PANEKIT::GetLanguageText(792, L"<no language>"))) << report;
    // The text is shown as given, with its opening quote, so the user can correct it.
    EXPECT_EQ(L"\"unclosed words", lines);
}
