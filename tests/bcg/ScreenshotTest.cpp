// A dialog of the toolkit's controls with the visual manager's look, saved as PNG in the light and the
// dark theme; its background and controls follow the theme switch.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

namespace {

// The controls come from the dialog template and are attached to toolkit objects in OnInitDialog;
// the toolbar alone is created in code.
class CThemedDialog : public CBCGPDialog {
public:
    CThemedDialog() : CBCGPDialog(IDD_TEST_DIALOG, NULL) {
        // Set in the constructor, before there is a window, so the look applies from the first
        // painting.
        EnableVisualManagerStyle(TRUE, TRUE);
        m_bControlsVisualManagerStyle = TRUE;
    }
    BOOL OnInitDialog() override {
        // The base class goes first, so that its own set-up is done before the controls are
        // attached and filled.
        CBCGPDialog::OnInitDialog();
        // SubclassDlgItem attaches the object to the window the template made, so a control must
        // be attached before its toolkit methods are used below.
        m_check1.SubclassDlgItem(IDC_T_CHECK1, this);
        m_check2.SubclassDlgItem(IDC_T_CHECK2, this);
        m_label.SubclassDlgItem(IDC_T_LABEL, this);
        m_edit.SubclassDlgItem(IDC_T_EDIT, this);
        m_search.SubclassDlgItem(IDC_T_SEARCH, this);
        m_combo.SubclassDlgItem(IDC_T_COMBO, this);
        m_list.SubclassDlgItem(IDC_T_LIST, this);
        m_progress.SubclassDlgItem(IDC_T_PROGRESS, this);
        m_color.SubclassDlgItem(IDC_T_COLOR, this);
        m_link.SubclassDlgItem(IDC_T_LINK, this);
        m_toggle.SubclassDlgItem(IDC_T_TOGGLE, this);
        m_push.SubclassDlgItem(IDC_T_PUSH, this);
        m_ok.SubclassDlgItem(IDOK, this);
        m_cancel.SubclassDlgItem(IDCANCEL, this);

        m_check1.SetCheck(BST_CHECKED);
        m_edit.SetWindowText(_T("C:\\Projects\\Vantrel"));
        m_edit.EnableBrowseButton(TRUE, _T("..."));
        m_search.EnableSearchMode(TRUE, _T("Type to filter"), (COLORREF)-1, TRUE, TRUE);
        m_combo.AddString(_T("Plain text"));
        m_combo.AddString(_T("Regular expression"));
        m_combo.AddString(_T("Whole words"));
        // The index must name an item that exists, so this follows the AddString calls; 2 is the
        // last of the three.
        m_combo.SetItemIndent(2, globalData.ScaleByDPI(25));
        m_combo.SetCurSel(1);
        m_list.InsertColumn(0, _T("Task"), LVCFMT_LEFT, 140);
        m_list.InsertColumn(1, _T("Seconds"), LVCFMT_RIGHT, 80);
        LPCTSTR tasks[] = {_T("Searching C:\\Projects"), _T("Building thumbnails"), _T("Writing report")};
        for (int i = 0; i < 3; ++i) {
            // InsertItem makes the row and fills column 0; SetItemText can then fill column 1 of
            // that same row.
            m_list.InsertItem(i, tasks[i]);
            m_list.SetItemText(i, 1, i == 0 ? _T("12.50") : i == 1 ? _T("3.20") : _T("0.75"));
        }
        // The rows stand in falling order of seconds already, 12.50, 3.20, 0.75, so the descending
        // mark fits what is shown.
        m_list.SetSortColumn(1, FALSE);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(65);
        m_color.SetColor(RGB(255, 220, 220));
        m_link.m_bDefaultClickProcess = TRUE;
        m_toggle.m_nFlatStyle = CBCGPButton::BUTTONSTYLE_FLAT;
        m_toggle.SetCheck(BST_CHECKED);
        m_push.SetTooltip(_T("Browse for folders"));

        // A toolbar with the test strip under the buttons.
        CBCGPToolBar::UseDefaultResourceHandle(FALSE);
        if (m_bar.Create(this, AFX_DEFAULT_TOOLBAR_STYLE, 3527) && m_bar.LoadToolBar(IDR_TEST_TOOLBAR, 0, 0, TRUE)) {
            // The bar is placed like a plain control, so the gripper and the border bits are
            // cleared and the other style bits kept.
            m_bar.SetPaneStyle(m_bar.GetPaneStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
            CBCGPToolBarParams params;
            params.m_uiHotResID = IDB_TEST_STRIP;
            m_bar.LoadBitmapEx(params, TRUE);
            // Set before CalcFixedLayout, so that the size asked for below can include the text.
            m_bar.GetButton(0)->m_bText = TRUE;
            CRect rc;
            GetDlgItem(IDC_T_PUSH)->GetWindowRect(&rc);
            // GetWindowRect gives screen coordinates, while a child is placed in its parent's
            // client coordinates. The bar then starts at the push button's left edge, 8 pixels
            // below it.
            ScreenToClient(&rc);
            CSize size = m_bar.CalcFixedLayout(FALSE, TRUE);
            m_bar.SetWindowPos(NULL, rc.left, rc.bottom + 8, size.cx, size.cy, SWP_NOZORDER);
            m_bar.SetOwner(this);
            // The present style is read first, so that just the disabled bit is added.
            m_bar.SetButtonStyle(1, m_bar.GetButtonStyle(1) | TBBS_DISABLED);
        }
        // Undoes the switch made before the bar was loaded. It stands outside the if, so it also
        // runs when the bar could not be created.
        CBCGPToolBar::UseDefaultResourceHandle(TRUE);
        // Comes after the controls are filled and the bar is in place, so the layout starts from
        // the final positions.
        EnableLayout(TRUE, NULL, TRUE, FALSE);
        AdjustControlsLayout();
        // TRUE leaves the first focus to the dialog manager.
        return TRUE;
    }

    CBCGPButton m_check1, m_check2, m_toggle, m_push, m_ok, m_cancel;
    CBCGPStatic m_label;
    CBCGPEdit m_edit, m_search;
    CBCGPComboBox m_combo;
    CBCGPListCtrl m_list;
    CBCGPProgressCtrl m_progress;
    CBCGPColorButton m_color;
    CBCGPURLLinkButton m_link;
    CBCGPToolBar m_bar;
};

// The capture starts at the window's corner, so a client point is shifted by the frame: with 8
// pixels at the left and 31 at the top, (3, 3) is read at (11, 34).
COLORREF ClientPixel(HWND hwnd, const TestSupport::Image& img, int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(hwnd, &pt);
    RECT rw;
    ::GetWindowRect(hwnd, &rw);
    return img.At(pt.x - rw.left, pt.y - rw.top);
}

TEST(ScreenshotTest, ThemedDialogInTheLightAndTheDarkTheme) {
    ASSERT_TRUE(LoadBcgTestResources());
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    CThemedDialog dlg;
    // Modeless, so the test goes on while the dialog is open; OnInitDialog has run by the time
    // Create returns.
    ASSERT_TRUE(dlg.Create(IDD_TEST_DIALOG, NULL));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    EXPECT_TRUE(dlg.IsVisualManagerStyle());
    EXPECT_TRUE(dlg.IsLayoutEnabled());
    // Lets waiting messages, painting among them, be handled before the capture.
    TestSupport::PumpFor(200);

    TestSupport::Image light = TestSupport::CaptureWindow(dlg.GetSafeHwnd());
    EXPECT_TRUE(TestSupport::SavePng(light, TestSupport::PngPath(L"bcg_dialog_light.png")));
    EXPECT_FALSE(CBCGPDrawManager::IsDarkColor(ClientPixel(dlg.GetSafeHwnd(), light, 3, 3)));

    // Switched while the dialog is open, so the existing windows have to take the new look without
    // being created again.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    TestSupport::PumpFor(200);
    TestSupport::Image dark = TestSupport::CaptureWindow(dlg.GetSafeHwnd());
    EXPECT_TRUE(TestSupport::SavePng(dark, TestSupport::PngPath(L"bcg_dialog_dark.png")));
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(ClientPixel(dlg.GetSafeHwnd(), dark, 3, 3))) << "dialog background";
    // The caption takes the theme (non-client look requested).
    POINT ptClient = {0, 0};
    dlg.ClientToScreen(&ptClient);
    CRect rw;
    dlg.GetWindowRect(&rw);
    // Half-way across the window and half-way between its top edge and the client area: with 32
    // pixels above the client area this is row 16.
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(dark.At(rw.Width() / 2, (ptClient.y - rw.top) / 2))) << "caption";
    CRect rcList;
    dlg.m_list.GetWindowRect(&rcList);
    dlg.ScreenToClient(&rcList);
    // Six pixels in from the lower right corner, past the frame and away from the rows' text at
    // the top.
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(ClientPixel(dlg.GetSafeHwnd(), dark, rcList.right - 6, rcList.bottom - 6)))
        << "list background";
    CRect rcEdit;
    dlg.m_edit.GetWindowRect(&rcEdit);
    dlg.ScreenToClient(&rcEdit);
    // Close to the lower left corner, inside the border and below the letters, so the field's
    // background is read.
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(ClientPixel(dlg.GetSafeHwnd(), dark, rcEdit.left + 4, rcEdit.bottom - 4)))
        << "edit background";

    // Back to the light manager for later tests, while the dialog still exists and can follow the
    // switch.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    dlg.DestroyWindow();
}

} // namespace
