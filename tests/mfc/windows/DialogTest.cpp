// Dialogs from resource templates: data exchange both ways, validation, modal runs driven to OK and Cancel.
#include "WindowsTestUtil.h"

namespace {

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

// The member initializers are the values the tests expect to see in the controls after creation.
// OnInitDialog fills the lists, and DoDataExchange then carries the members out to the controls or
// back.
class CDdxDialog : public CDialog {
public:
    CDdxDialog(CWnd* pParent) : CDialog(IDD_DDX, pParent) {}
    CString m_name = _T("Alice");
    int m_count = -42;
    // Above 2147483647, so the value survives only if the text is converted as unsigned in both
    // directions.
    UINT m_unsigned = 4000000000u;
    long m_long = 123456;
    DWORD m_dword = 7;
    int m_check = 1;
    // Zero-based position in the radio group: 2 is the third button, and -1 stands for no choice.
    int m_radio = 2;
    int m_comboIndex = 1;
    CString m_comboText = _T("beta");
    CWnd m_nameCtl;
    int maxName = 10;
    // Starts as TRUE so that FALSE after a modal run can only come from OnInitDialog having seen a
    // disabled owner.
    BOOL ownerEnabledAtInit = TRUE;
    int inits = 0;

    BOOL OnInitDialog() override {
        inits++;
        ownerEnabledAtInit = m_pParentWnd != NULL && m_pParentWnd->IsWindowEnabled();
        // Both lists must be filled before CDialog::OnInitDialog, because that call loads the
        // members into the controls. With empty lists, index 1 and "beta" would have nothing to
        // select.
        for (LPCTSTR s : {_T("zero"), _T("one"), _T("two")})
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, (LPARAM)s);
        for (LPCTSTR s : {_T("alpha"), _T("beta"), _T("gamma")})
            SendDlgItemMessage(IDC_COMBOEDIT, CB_ADDSTRING, 0, (LPARAM)s);
        return CDialog::OnInitDialog();
    }
    // One function serves both directions, chosen by pDX. A failed conversion or check leaves it
    // by an exception, so the fields listed after the failing one are not saved, while those
    // before it already are.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Attaches m_nameCtl to the edit on the first exchange; later exchanges find it attached
        // and leave it so.
        DDX_Control(pDX, IDC_NAME, m_nameCtl);
        DDX_Text(pDX, IDC_NAME, m_name);
        // Has to follow the DDX_Text of the same control directly, since a failure is reported
        // against the control exchanged last. On loading it sets the edit's text limit, on saving
        // it checks the length.
        DDV_MaxChars(pDX, m_name, maxName);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDX_Text(pDX, IDC_UNSIGNED, m_unsigned);
        DDX_Text(pDX, IDC_LONG, m_long);
        DDX_Text(pDX, IDC_DWORD, m_dword);
        DDX_Check(pDX, IDC_CHECK, m_check);
        DDX_Radio(pDX, IDC_RADIO1, m_radio);
        DDX_CBIndex(pDX, IDC_COMBO, m_comboIndex);
        DDX_CBString(pDX, IDC_COMBOEDIT, m_comboText);
    }
};

// Every test gets a fresh owner window, whose enabled state shows whether a modal run has cleaned
// up after itself.
struct DialogFixture : ::testing::Test {
    CWnd owner;
    void SetUp() override { ASSERT_TRUE(WinTest::CreateTop(owner, _T("Owner"))); }
    void TearDown() override { owner.DestroyWindow(); }
};

TEST_F(DialogFixture, ModelessDialogLoadsMembersIntoControlsAndSavesThemBack) {
    CDdxDialog dlg(&owner);
    // Create runs OnInitDialog before it returns, so the controls are already filled on the next
    // line.
    ASSERT_TRUE(dlg.Create(IDD_DDX, &owner));
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.m_nameCtl.m_hWnd, dlg.GetDlgItem(IDC_NAME)->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_nameCtl.m_hWnd), &dlg.m_nameCtl);
    CString s;
    struct TextCase {
        int id;
        LPCTSTR text;
    } loaded[] = {{IDC_NAME, _T("Alice")}, {IDC_COUNT, _T("-42")}, {IDC_UNSIGNED, _T("4000000000")},
                  {IDC_LONG, _T("123456")}, {IDC_DWORD, _T("7")}, {IDC_COMBOEDIT, _T("beta")}};
    for (const TextCase& c : loaded) {
        dlg.GetDlgItemText(c.id, s);
        EXPECT_EQ(s, c.text) << c.id;
    }
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 1);
    // the edit limits its text as DDV_MaxChars says
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_NAME, EM_GETLIMITTEXT), 10);
    // the radio group ends at the next WS_GROUP control: the check box after it is not a choice
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AFTER_RADIOS), 0u);

    dlg.SetDlgItemText(IDC_NAME, _T("Bob"));
    // The blanks around the number are accepted: the member becomes 17.
    dlg.SetDlgItemText(IDC_COUNT, _T("  17 "));
    dlg.SetDlgItemText(IDC_UNSIGNED, _T("0"));
    dlg.SetDlgItemText(IDC_LONG, _T("-9"));
    // The largest DWORD, 2^32 - 1, which a signed conversion would refuse or change.
    dlg.SetDlgItemText(IDC_DWORD, _T("4294967295"));
    dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    dlg.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 2);
    // Not an item of the list: the member takes the text of the edit part, whatever is selected.
    dlg.SetDlgItemText(IDC_COMBOEDIT, _T("free text"));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_name, _T("Bob"));
    EXPECT_EQ(dlg.m_count, 17);
    EXPECT_EQ(dlg.m_unsigned, 0u);
    EXPECT_EQ(dlg.m_long, -9);
    EXPECT_EQ(dlg.m_dword, 4294967295u);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_comboIndex, 2);
    EXPECT_EQ(dlg.m_comboText, _T("free text"));

    // and out again
    dlg.m_comboText = _T("gam");
    // No button matches -1, so loading clears the whole group and GetCheckedRadioButton finds 0.
    dlg.m_radio = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_COMBOEDIT, CB_GETCURSEL), 2);  // the item that starts so
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), 0);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
}

TEST_F(DialogFixture, InvalidInputIsReportedAndTheMemberKeepsItsValue) {
    CDdxDialog dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_DDX, &owner));
    struct Case {
        int id;
        LPCTSTR text;
        const wchar_t* message;
    } cases[] = {
        {IDC_COUNT, _T("12abc"), L"Please enter an integer."},
        {IDC_COUNT, _T("99999999999"), L"Please enter an integer."},
        {IDC_UNSIGNED, _T("-1"), L"Please enter a positive integer."},
        {IDC_NAME, _T("much too long a name"), L"Please enter no more than 10 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Reloads all controls from the members, which removes the bad text of the case before.
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        int countBefore = dlg.m_count;
        // The limit set by DDV_MaxChars holds for typing, not for text set by a program, so the
        // long name does get into the edit.
        dlg.SetDlgItemText(c.id, c.text);
        std::wstring seen;
        ModalDriver driver;
        // Must be registered before UpdateData, which does not return until the message box it
        // shows has been closed.
        driver.ExpectDialog([&](const SeenWindow& w) {
            seen = w.AllText();
            ModalDriver::Press(IDOK)(w);
        });
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_NE(seen.find(c.message), std::wstring::npos) << seen;
        // In the IDC_UNSIGNED case m_count is saved before the failure, but from text just loaded
        // from it, so it is equal all the same.
        EXPECT_EQ(dlg.m_count, countBefore);
        // the failing control has the focus, ready for a correction
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(c.id)->m_hWnd);
        // DDX_Text stores the name before DDV_MaxChars refuses it, so the member is put back for
        // any case that follows.
        dlg.m_name = _T("Alice");
    }
    dlg.DestroyWindow();
}

TEST_F(DialogFixture, ModalDialogDrivenToOkSavesTheTypedValues) {
    CDdxDialog dlg(&owner);
    ModalDriver driver;
    // Set up ahead of DoModal, which blocks until the dialog ends. The text is typed first and the
    // button pressed after it.
    driver.ExpectDialog(ModalDriver::SetEdit(IDC_NAME, L"Typed", ModalDriver::Press(IDOK)));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(dlg.m_name, _T("Typed"));
    EXPECT_FALSE(dlg.ownerEnabledAtInit);  // the owner was disabled while the dialog ran
    EXPECT_TRUE(owner.IsWindowEnabled());  // and is enabled again
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    ASSERT_FALSE(driver.Seen().empty());
    EXPECT_EQ(driver.Seen()[0].caption, L"Data Exchange");
}

TEST_F(DialogFixture, ModalDialogDrivenToCancelLeavesTheMembers) {
    CDdxDialog dlg(&owner);
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::SetEdit(IDC_NAME, L"Discarded", ModalDriver::Press(IDCANCEL)));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.WaitAllHandled());
    // Cancel ends the dialog without a save, so the typed text does not reach the member.
    EXPECT_EQ(dlg.m_name, _T("Alice"));
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A timer of the dialog's own ends it: the modal loop dispatches its messages.
class CTimedDialog : public CDialog {
public:
    CTimedDialog(CWnd* pParent) : CDialog(IDD_SIMPLE, pParent) {}
    int ticks = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetTimer(1, 20, NULL);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // Killing the timer at the third tick keeps the count at exactly 3. The posted IDOK acts
        // like a press of the OK button, and is handled only after this handler has returned.
        if (++ticks == 3) {
            KillTimer(1);
            PostMessage(WM_COMMAND, IDOK);
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimedDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(DialogFixture, ModalLoopRunsTheDialogsOwnTimer) {
    CTimedDialog dlg(&owner);
    ModalDriver driver(20000);  // only a safety net: the dialog ends itself
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.ticks, 3);
}

class CEndsAtInitDialog : public CDialog {
public:
    CEndsAtInitDialog(CWnd* pParent) : CDialog(IDD_SIMPLE, pParent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The result is set before the modal loop waits for any message, so DoModal can return it
        // without input.
        EndDialog(IDABORT);
        return TRUE;
    }
};

TEST_F(DialogFixture, EndDialogDuringInitReturnsAtOnce) {
    CEndsAtInitDialog dlg(&owner);
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogFixture, MissingTemplateFailsWithoutShowingAnything) {
    // No template has this id. DoModal reports that as -1 and Create as FALSE, and the owner must
    // stay enabled.
    CDialog dlg(54321, &owner);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(dlg.Create(54321, &owner));
}

TEST_F(DialogFixture, DialogTemplateUsesTheShellDialogFont) {
    CDialog dlg(IDD_SIMPLE, &owner);
    ASSERT_TRUE(dlg.Create(IDD_SIMPLE, &owner));
    CFont* pFont = dlg.GetFont();
    ASSERT_NE(pFont, (CFont*)NULL);
    LOGFONTW lf = {};
    ::GetObjectW(pFont->GetSafeHandle(), sizeof(lf), &lf);
    // Checks only that the font has a face name, not which one it is.
    EXPECT_NE(lf.lfFaceName[0], 0);
    dlg.ShowWindow(SW_SHOW);
    // Writes a picture of the dialog to look at; no check depends on it.
    TestSupport::SaveWindowPng(dlg.m_hWnd, TestSupport::PngPath(L"MfcWindows_SimpleDialog.png"));
    dlg.DestroyWindow();
}

}  // namespace
