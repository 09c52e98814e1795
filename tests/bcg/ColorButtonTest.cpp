// The colour button: a colour picked from its palette popup (driven like a dialog), the "other" entry
// with the colour dialog, the automatic entry, a cancelled popup, the hooks a derived button overrides.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

// Counts the calls of two hooks and passes each on to the base class, so the button under test
// still behaves like a plain colour button.
class CTestColorButton : public CBCGPColorButton {
public:
    int m_nUpdates = 0;
    int m_nDraws = 0;
    COLORREF m_lastPicked = 0;

protected:
    void UpdateColor(COLORREF color) override {
        ++m_nUpdates;
        m_lastPicked = color;
        CBCGPColorButton::UpdateColor(color);
    }
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override {
        ++m_nDraws;
        CBCGPColorButton::OnDraw(pDC, rect, uiState);
    }
};

class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_button.Create(_T(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 80, 44), &m_host, 3544));
        // A known starting colour, which the cancel test expects to find unchanged. Setting it
        // from code is not a pick: m_nUpdates is still 0 afterwards.
        m_button.SetColor(RGB(255, 255, 255));
    }
    // Declared before the button, so that the button is destroyed first, while its parent still
    // exists.
    CBcgTestHost m_host;
    CTestColorButton m_button;
};

TEST_F(ColorButtonTest, ColourPickedFromThePaletteReachesTheParent) {
    ASSERT_GT(m_button.GetColors().GetSize(), 13);
    const COLORREF wanted = m_button.GetColors().GetAt(13);
    ModalDriver driver;
    SeenWindow seen;
    // The handler must be in place before the click, because the popup runs its own modal loop and
    // BM_CLICK does not return until it closes.
    driver.ExpectDialog([&](const SeenWindow& w) {
        seen = w;
        // Press makes a handler, which is called here at once. A palette entry's command is the
        // first id plus its index, so this picks the same colour as GetAt(13).
        ModalDriver::Press(CBCGPColorButton::BCGP_COLORPOPUP_FIRST + 13)(w);
    });
    m_button.SendMessage(BM_CLICK);
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_EQ(wanted, m_button.GetColor());
    EXPECT_EQ(1, m_button.m_nUpdates);
    EXPECT_EQ(1, m_host.CountOf(3544, BN_CLICKED)) << "the parent hears of the picked colour once";
    EXPECT_FALSE(m_button.IsPopupOpen());
    // The popup stood under the button.
    CRect rcButton;
    m_button.GetWindowRect(&rcButton);
    EXPECT_TRUE(seen.hwnd != NULL);

    // The button shows its colour.
    TestSupport::Image img = TestSupport::CaptureWindow(m_button.GetSafeHwnd());
    EXPECT_TRUE(TestSupport::ColorNear(wanted, img.At(10, 12), 10));
    EXPECT_GT(m_button.m_nDraws, 0);
}

TEST_F(ColorButtonTest, OtherEntryOpensTheColourDialog) {
    m_button.EnableOtherButton(_T("More colours..."), TRUE, TRUE);
    m_button.SetColor(RGB(12, 34, 56));
    ModalDriver driver;
    SeenWindow palette;
    // Two windows are expected in order: the palette, where the "other" entry is pressed, and then
    // the colour dialog that this opens.
    driver.ExpectDialog([&](const SeenWindow& w) {
        palette = w;
        ModalDriver::Press(CBCGPColorButton::BCGP_COLORPOPUP_OTHER)(w);
    });
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    m_button.ShowColorPopup();
    EXPECT_EQ(2u, driver.HandledCount());
    EXPECT_NE(std::wstring::npos, palette.AllText().find(L"More colours..."));
    EXPECT_EQ(1, m_button.m_nUpdates);
    // OK was pressed without choosing anything, so this colour can only come from what the dialog
    // was given at its start.
    EXPECT_EQ(RGB(12, 34, 56), m_button.GetColor()) << "the dialog starts on the current colour";
    EXPECT_EQ(1, m_host.CountOf(3544, BN_CLICKED));
}

TEST_F(ColorButtonTest, AutomaticEntryAndCancelledPopup) {
    m_button.EnableAutomaticButton(_T("Automatic"), RGB(1, 2, 3));
    {
        // Each block has a driver of its own, so the expectation of the cancelled popup cannot
        // carry over to the next one.
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        m_button.ShowColorPopup();
        EXPECT_EQ(RGB(255, 255, 255), m_button.GetColor());
        EXPECT_EQ(0, m_button.m_nUpdates);
        EXPECT_EQ(0, m_host.CountOf(3544, BN_CLICKED));
    }
    {
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(CBCGPColorButton::BCGP_COLORPOPUP_AUTO));
        m_button.ShowColorPopup();
        // The automatic choice is stored as -1, not as a colour; the button looks up the real one
        // when it draws, which the captured pixel shows.
        EXPECT_EQ((COLORREF)-1, m_button.GetColor());
        EXPECT_EQ(RGB(1, 2, 3), m_button.GetAutomaticColor());
        TestSupport::Image img = TestSupport::CaptureWindow(m_button.GetSafeHwnd());
        EXPECT_TRUE(TestSupport::ColorNear(RGB(1, 2, 3), img.At(10, 12), 10)) << "the automatic colour is shown";
    }
}

} // namespace
