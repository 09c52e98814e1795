// Buttons: check behaviour by click and keyboard with the drawn state, push-like toggles drawn pressed,
// images, ideal size, tooltip, the link's command, the popup-window button.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

namespace {

using TestSupport::CaptureWindow;
using TestSupport::PumpUntil;

// Dark pixels inside the check glyph's box: the check mark.
int CheckMarkPixels(HWND hwnd) {
    TestSupport::Image img = CaptureWindow(hwnd);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // The glyph is taken to start 1 pixel from the left edge and to be centred vertically; 3
    // pixels are cut off on each side to keep its frame out of the count. At 100% scaling in a
    // client area 24 high, box is 13, top is 5 and inner runs from (4, 8) to (11, 15).
    int box = globalData.ScaleByDPI(13);
    int top = (rc.bottom - box) / 2;
    RECT inner = {1 + 3, top + 3, 1 + box - 3, top + box - 3};
    return CountColor(img, inner, CBCGPVisualManager::GetInstance()->GetWindowTextColor(), 60);
}

// Each test gets a fresh host, and the default visual manager is set again so that colours do not
// depend on the test before. The controls are locals of the test bodies and so are destroyed
// before the host.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    CBcgTestHost m_host;
};

TEST_F(ButtonTest, CheckBoxTogglesByClickAndKeyboardAndDrawsItsState) {
    CBCGPButton check;
    ASSERT_TRUE(check.Create(_T("Show primary hits"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                             CRect(10, 10, 200, 34), &m_host, 3023));
    EXPECT_EQ((UINT)BS_OWNERDRAW, (UINT)(check.GetStyle() & BS_TYPEMASK)) << "drawn by the toolkit";
    EXPECT_TRUE(check.IsCheckBox());
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    // Taken as a baseline, since the empty box need not count zero dark pixels; the later checks
    // compare with it.
    int before = CheckMarkPixels(check.GetSafeHwnd());

    check.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    EXPECT_EQ(1, m_host.CountOf(3023, BN_CLICKED)) << "the parent hears the click after the toggle";
    int after = CheckMarkPixels(check.GetSafeHwnd());
    EXPECT_GT(after, before + 3) << "a check mark is drawn";

    // Space on the focused button toggles it back.
    check.SetFocus();
    // The lParam carries a repeat count of 1 and the scan code 0x39 of the space bar; the key-up
    // adds the two top bits, for a key that was down and is being released.
    check.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
    check.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    // Messages are pumped while waiting, so it does not matter whether the toggle happens inside
    // the key messages or after them.
    PumpUntil([&] { return check.GetCheck() == BST_UNCHECKED; }, 2000);
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    EXPECT_EQ(2, m_host.CountOf(3023, BN_CLICKED));
    EXPECT_LE(CheckMarkPixels(check.GetSafeHwnd()), before + 1);

    // Setting the state from code draws it but sends no click.
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    EXPECT_EQ(2, m_host.CountOf(3023, BN_CLICKED));
}

TEST_F(ButtonTest, PlainCheckBoxStyleDoesNotToggleByItself) {
    CBCGPButton manual;
    ASSERT_TRUE(manual.Create(_T("Manual"), WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(10, 40, 200, 64), &m_host, 3024));
    // With BS_CHECKBOX the parent is expected to change the state. The host just records the
    // click, so the button stays unchecked while the count still rises.
    manual.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_UNCHECKED, manual.GetCheck());
    EXPECT_EQ(1, m_host.CountOf(3024, BN_CLICKED));
}

TEST_F(ButtonTest, RadioButtonsOfAGroupExcludeEachOther) {
    CBCGPButton r1, r2;
    // WS_GROUP on the first button starts the group; the second has no such style and so belongs
    // to it.
    ASSERT_TRUE(r1.Create(_T("One"), WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 70, 120, 90), &m_host, 3031));
    ASSERT_TRUE(r2.Create(_T("Two"), WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 92, 120, 112), &m_host, 3032));
    r1.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_CHECKED, r1.GetCheck());
    r2.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_CHECKED, r2.GetCheck());
    EXPECT_EQ(BST_UNCHECKED, r1.GetCheck());
}

TEST_F(ButtonTest, PushLikeToggleIsDrawnPressedWhileChecked) {
    CBCGPButton toggle;
    toggle.m_nFlatStyle = CBCGPButton::BUTTONSTYLE_FLAT;
    ASSERT_TRUE(toggle.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(220, 10, 260, 40),
                              &m_host, 3059));
    EXPECT_FALSE(toggle.IsCheckBox()) << "push-like: no check glyph";
    // The button is 40 by 30, so this is its centre; with no text and no image the point shows the
    // bare face.
    COLORREF rest = CaptureWindow(toggle.GetSafeHwnd()).At(20, 15);
    toggle.SendMessage(BM_CLICK);
    ASSERT_EQ(BST_CHECKED, toggle.GetCheck());
    COLORREF pressed = CaptureWindow(toggle.GetSafeHwnd()).At(20, 15);
    EXPECT_NE(rest, pressed) << "a checked toggle looks pressed";
    toggle.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_UNCHECKED, toggle.GetCheck());
    // An exact match with the first colour: nothing of the pressed look may remain.
    EXPECT_EQ(rest, CaptureWindow(toggle.GetSafeHwnd()).At(20, 15));
}

TEST_F(ButtonTest, ImagesCheckedImageIdealSizeAndTooltip) {
    CBCGPToolBarImages strip;
    strip.SetImageSize(CSize(16, 16));
    // The strip is looked up by its id through MFC's resource chain, so the DLL has to be loaded
    // first.
    ASSERT_TRUE(LoadBcgTestResources());
    ASSERT_TRUE(strip.Load(IDB_TEST_STRIP));
    CBCGPButton button;
    ASSERT_TRUE(button.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_FLAT | BS_BITMAP,
                              CRect(10, 130, 40, 160), &m_host, 3060));
    button.SetImage(strip.ExtractBitmap(0), TRUE, NULL, TRUE, NULL);
    button.SetCheckedImage(strip.ExtractBitmap(1), TRUE, NULL, TRUE, NULL);
    // FALSE asks for the normal image, TRUE for the one shown while checked.
    EXPECT_TRUE(button.HasImage(FALSE));
    EXPECT_TRUE(button.HasImage(TRUE));
    CSize ideal(0, 0);
    ASSERT_TRUE(button.SendMessage(BCM_GETIDEALSIZE, 0, (LPARAM)&ideal));
    EXPECT_GE(ideal.cx, 16);
    EXPECT_GE(ideal.cy, 16);
    // With TRUE the size is only computed; the call after it resizes the button, which the client
    // rectangle then confirms.
    EXPECT_EQ(ideal, button.SizeToContent(TRUE));
    button.SizeToContent();
    CRect rc;
    button.GetClientRect(&rc);
    EXPECT_EQ(ideal, rc.Size());

    TestSupport::Image img = CaptureWindow(button.GetSafeHwnd());
    CPoint c = rc.CenterPoint();
    EXPECT_TRUE(TestSupport::ColorNear(RGB(220, 30, 30), img.At(c.x, c.y), 30)) << "the red image";
    button.SendMessage(BM_CLICK);
    img = CaptureWindow(button.GetSafeHwnd());
    EXPECT_TRUE(TestSupport::ColorNear(RGB(30, 170, 40), img.At(c.x, c.y), 30)) << "the checked image is green";

    button.EnableWindow(FALSE);
    img = CaptureWindow(button.GetSafeHwnd());
    COLORREF grey = img.At(c.x, c.y);
    // The button is still checked, so the green image is the one being greyed. At full colour its
    // red and green would differ by about 140 (30 against 170), far over the 40 allowed.
    EXPECT_LT(std::abs((int)GetRValue(grey) - (int)GetGValue(grey)), 40) << "a disabled image is drawn grey";

    button.SetTooltip(_T("Show the filter bar"));
    EXPECT_EQ(CString(_T("Show the filter bar")), button.GetTooltip());
}

TEST_F(ButtonTest, LinkSendsAnOrdinaryCommandWhenAsked) {
    CBCGPURLLinkButton link;
    // Makes a click go to the parent as BN_CLICKED instead of opening the link's address.
    link.m_bDefaultClickProcess = TRUE;
    ASSERT_TRUE(link.Create(_T("Edit keyword colours"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 200, 200, 220),
                            &m_host, 3067));
    CSize s = link.SizeToContent();
    EXPECT_GT(s.cx, 20);
    link.SendMessage(BM_CLICK);
    EXPECT_EQ(1, m_host.CountOf(3067, BN_CLICKED));

    // Without the option an empty link opens nothing and the parent hears nothing.
    CBCGPURLLinkButton empty;
    ASSERT_TRUE(empty.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 230, 200, 250), &m_host, 3068));
    empty.SendMessage(BM_CLICK);
    EXPECT_EQ(0, m_host.CountOf(3068, BN_CLICKED));

    TestSupport::Image img = CaptureWindow(link.GetSafeHwnd());
    CRect rc;
    link.GetClientRect(&rc);
    // Smoothed letter edges blend with the background, so the tolerance is wide and a few matching
    // pixels are enough.
    EXPECT_GT(CountColor(img, rc, CBCGPVisualManager::GetInstance()->GetLinkColor(FALSE), 50), 10) << "link colour";
}

TEST_F(ButtonTest, PopupWindowButtonIsFlatAtRest) {
    CBCGPPopupWndButton button;
    ASSERT_TRUE(button.Create(_T(""), WS_CHILD | WS_VISIBLE, CRect(300, 10, 324, 34), &m_host, 3028));
    TestSupport::Image img = CaptureWindow(button.GetSafeHwnd());
    COLORREF back = CBCGPVisualManager::GetInstance()->GetDlgBackColor();
    // The corner would show a frame and the centre, checked next, a filled face; in this button of
    // 24 by 24 both must match the dialog's background.
    EXPECT_TRUE(TestSupport::ColorNear(back, img.At(0, 0), 3)) << "no frame at rest";
    EXPECT_TRUE(TestSupport::ColorNear(back, img.At(12, 12), 3));
}

} // namespace
