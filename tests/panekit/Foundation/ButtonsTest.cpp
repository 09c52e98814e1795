// The shared small controls: the etched separator with its caption, the flat toggle button, the colour swatch
// button and the toolbar label, each drawn in a real window or a memory DC and read back pixel by pixel.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include "ConfigColorButton.h"
#include "SemiButton.h"
#include "Separator.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "ToolbarLabel.h"

using TestSupport::Image;

namespace {

// A white memory DC of the given size that an object draws into.
struct CMemoryCanvas {
    CMemoryCanvas(int width, int height) : rect(0, 0, width, height)
    {
        HDC screen = ::GetDC(nullptr);
        dc.Attach(::CreateCompatibleDC(screen));
        // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with that would have no colours.
        bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        // Kept for the destructor, because a bitmap cannot be deleted while it is selected into a
        // DC.
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        dc.FillSolidRect(&rect, RGB(255, 255, 255));
    }
    // The order matters: the old bitmap goes back in before the canvas bitmap is deleted.
    // Detaching the handle keeps the CDC's own destructor from deleting it a second time.
    ~CMemoryCanvas()
    {
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc.Detach());
    }
    Image Capture() { return TestSupport::CaptureDc(dc.GetSafeHdc(), rect); }
    CDC dc;
    CRect rect;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// The right and bottom edges are excluded, so an area of (0, 0, w, 2) covers rows 0 and 1. The
// area must lie within the image, as it is not clipped here.
int CountColor(const Image& image, const RECT& area, COLORREF color, int tolerance = 8)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (TestSupport::ColorNear(image.At(x, y), color, tolerance))
                ++count;
    return count;
}

// Compares without a tolerance, so one differing pixel is enough to make two images unequal.
bool SameImage(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace

TEST(Separator, DirectionCaptionPlacementAndDisabledColour)
{
    TestSupport::CTestHostWnd host(L"Separators", ::GetSysColorBrush(COLOR_BTNFACE));
    struct Case {
        const char* name;
        CRect rect;
        DWORD style;
        bool enabled;
        bool vertical;
        int captionSide; // -1 left, 0 centre, 1 right; 2: no caption drawn
    };
    // The last two rows fix the rule for the direction: 20 by 190 is taller than wide and gives a
    // vertical line, while 40 by 40 still gives a horizontal one.
    const Case cases[] = {
        {"horizontal, left", CRect(10, 10, 310, 30), SS_LEFT, true, false, -1},
        {"horizontal, centred", CRect(10, 40, 310, 60), SS_CENTER, true, false, 0},
        {"horizontal, right", CRect(10, 70, 310, 90), SS_RIGHT, true, false, 1},
        {"disabled", CRect(10, 100, 310, 120), SS_LEFT, false, false, -1},
        {"taller than wide", CRect(330, 10, 350, 200), SS_LEFT, true, true, 2},
        {"square", CRect(360, 10, 400, 50), SS_LEFT, true, false, 2},
    };
    CFont font;
    font.CreatePointFont(90, L"Tahoma");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeparator separator;
        // The vertical case does get a caption, so that its absence from the picture means
        // something; only the square one is created without text.
        ASSERT_TRUE(separator.Create(c.captionSide == 2 && !c.vertical ? L"" : L"Columns",
                                     WS_CHILD | WS_VISIBLE | c.style, c.rect, &host, 100));
        separator.SetFont(&font);
        separator.EnableWindow(c.enabled ? TRUE : FALSE);
        Image image = TestSupport::CaptureWindow(separator.GetSafeHwnd());
        ASSERT_FALSE(image.Empty());
        // The loop variable refers to the array element itself, so the pointer difference is its
        // index and the pictures are numbered from 0 to 5.
        TestSupport::SavePng(image, TestSupport::PngPath(L"Separator" + std::to_wstring(&c - cases) + L".png"));
        const int w = c.rect.Width(), h = c.rect.Height();
        const COLORREF shadow = globalData.clrBtnShadow;
        if (c.vertical) {
            // The etched line at x = W / 2, and nothing else: no caption.
            EXPECT_TRUE(TestSupport::ColorNear(shadow, image.At(w / 2, h / 2)));
            EXPECT_EQ(0, CountColor(image, CRect(0, 0, w, h), globalData.clrWindowText, 40));
            continue;
        }
        // The line runs at y = H / 2 where no text covers it (the far ends).
        const int lineX = c.captionSide == 1 ? 2 : w - 3;
        EXPECT_TRUE(TestSupport::ColorNear(shadow, image.At(lineX, h / 2)));
        if (c.captionSide == 2)
            continue;
        const COLORREF text = c.enabled ? globalData.clrWindowText : globalData.clrGrayedText;
        // Text is looked for above the line only: the grey-text colour may be the line's own shadow colour.
        const CRect left(0, 0, w / 3, h / 2), middle(w / 3, 0, 2 * w / 3, h / 2), right(2 * w / 3, 0, w, h / 2);
        const CRect& expected = c.captionSide < 0 ? left : c.captionSide == 0 ? middle : right;
        EXPECT_GT(CountColor(image, expected, text, 40), 5);
        // Compared by address, since the expected area is a reference to one of these three; the
        // caption must leave no text pixels in the other two.
        for (const CRect* other : {&left, &middle, &right}) {
            if (other != &expected) {
                EXPECT_EQ(0, CountColor(image, *other, text, 40));
            }
        }
        if (!c.enabled) {
            EXPECT_EQ(0, CountColor(image, CRect(0, 0, w, h), globalData.clrWindowText, 20));
        }
        // The caption's opaque background covers the line right behind it.
        const int captionX = c.captionSide < 0 ? 1 : c.captionSide == 0 ? w / 2 : w - 2;
        EXPECT_FALSE(TestSupport::ColorNear(shadow, image.At(captionX, h / 2), 4));
        separator.DestroyWindow();
    }
}

namespace {
// Draws the button into a memory canvas for a chosen state, so its look can be compared without
// the mouse or the screen. The button's window must exist, as its client area gives the size.
class CTestSemiButton : public CSemiButton {
public:
    Image Draw(UINT state)
    {
        CRect client;
        GetClientRect(&client);
        CMemoryCanvas canvas(client.Width(), client.Height());
        DoDrawItem(&canvas.dc, client, state);
        return canvas.Capture();
    }
    // Sets the highlight flag directly, as no real mouse hovers over the button in a test.
    void SetHot(BOOL hot) { m_bHighlighted = hot; }
};

// Pixels of the outermost two rings that differ from the image's centre row background at the left.
int FramePixels(const Image& image, COLORREF rest)
{
    // The samples come from the two top and two bottom rows over the full width, so a button 80
    // pixels wide gives at most 320.
    int count = 0;
    for (int x = 0; x < image.width; ++x)
        for (int y : {0, 1, image.height - 2, image.height - 1})
            if (!TestSupport::ColorNear(image.At(x, y), rest, 6))
                ++count;
    return count;
}
} // namespace

TEST(SemiButton, FrameOnlyWhenHotOrCheckedAndSizedAsPushButton)
{
    TestSupport::CTestHostWnd host(L"Semi buttons", ::GetSysColorBrush(COLOR_BTNFACE));
    CTestSemiButton toggle;
    ASSERT_TRUE(toggle.Create(L"Aa", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 90, 40), &host, 101));
    CTestSemiButton push;
    ASSERT_TRUE(push.Create(L"Aa", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 50, 90, 80), &host, 102));

    const Image rest = toggle.Draw(0);
    // Taken from row 2, right below the sampled top rows, so a frame there would stand out against
    // it.
    const COLORREF back = rest.At(rest.width / 2, 2);
    EXPECT_EQ(0, FramePixels(rest, back)) << "an unchecked button at rest shows no frame";

    toggle.SetCheck(BST_CHECKED);
    ASSERT_TRUE(toggle.IsChecked());
    const Image checked = toggle.Draw(0);
    TestSupport::SavePng(rest, TestSupport::PngPath(L"SemiButtonRest.png"));
    TestSupport::SavePng(checked, TestSupport::PngPath(L"SemiButtonChecked.png"));
    // More than the width means more than one full row of changed pixels, which a few stray ones
    // cannot reach.
    EXPECT_GT(FramePixels(checked, back), rest.width) << "a checked button looks pressed without the mouse";

    toggle.SetCheck(BST_UNCHECKED);
    toggle.SetHot(TRUE);
    const Image hot = toggle.Draw(0);
    // Taken back right after drawing, so that the highlight does not affect the later comparisons.
    toggle.SetHot(FALSE);
    EXPECT_GT(FramePixels(hot, back), rest.width);
    EXPECT_FALSE(SameImage(hot, checked)) << "checked is drawn pressed, hot is not";

    // The check-box style changes neither the look nor the size: it is a push button with a toggle.
    EXPECT_TRUE(SameImage(rest, push.Draw(0)));
    // TRUE asks only for the size and leaves the window as it is.
    EXPECT_EQ(push.SizeToContent(TRUE), toggle.SizeToContent(TRUE));
    EXPECT_TRUE(toggle.IsCheckBox()) << "the check-box look is back after drawing and sizing";
    CObject* made = RUNTIME_CLASS(CSemiButton)->CreateObject();
    EXPECT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CSemiButton)));
    delete made;
}

namespace {
// Makes UpdateColor callable from the test, which uses it in place of a pick from the colour menu.
class CTestColorButton : public CConfigColorButton {
public:
    using CConfigColorButton::UpdateColor;
};
} // namespace

TEST(ConfigColorButton, SwatchWithTwoPixelMarginFollowsEveryColourChange)
{
    TestSupport::CTestHostWnd host(L"Colour buttons", ::GetSysColorBrush(COLOR_BTNFACE));
    CTestColorButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 70, 40), &host, 103));
    EXPECT_EQ(CString(L"More colours..."), button.GetOtherButtonLabel());

    struct Step {
        const char* how;
        COLORREF color;
        bool fromCode;
    };
    // Code and pick alternate, so the last step shows that a colour set from code still takes
    // effect after a pick.
    for (const Step& step : {Step{"set from code", RGB(200, 20, 30), true}, Step{"picked", RGB(20, 40, 220), false},
                             Step{"set again", RGB(10, 160, 40), true}}) {
        SCOPED_TRACE(step.how);
        if (step.fromCode)
            button.SetButtonColor(step.color);
        else
            button.UpdateColor(step.color);
        EXPECT_EQ(step.color, button.GetColor());
        Image image = TestSupport::CaptureWindow(button.GetSafeHwnd());
        ASSERT_FALSE(image.Empty());
        const int w = image.width, h = image.height;
        // Flat at rest (no frame); the swatch fills all but the two outer pixels, nothing else is drawn.
        EXPECT_EQ((w - 4) * (h - 4), CountColor(image, CRect(2, 2, w - 2, h - 2), step.color, 2));
        EXPECT_EQ(0, CountColor(image, CRect(0, 0, w, 2), step.color, 2));
        EXPECT_EQ(0, CountColor(image, CRect(0, 0, 2, h), step.color, 2));
        EXPECT_EQ(0, CountColor(image, CRect(0, h - 2, w, h), step.color, 2));
        EXPECT_EQ(0, CountColor(image, CRect(w - 2, 0, w, h), step.color, 2));
    }
    TestSupport::SaveWindowPng(host.m_hWnd, TestSupport::PngPath(L"ConfigColorButton.png"));
}

TEST(ToolbarLabel, DrawsItsTextUngreyedAndCopiesItsFontFlag)
{
    // Created by its class name, as a toolbar does when it loads saved buttons; this works only if
    // the class is registered with the runtime.
    CObject* made = CRuntimeClass::CreateObject(L"CToolbarLabel");
    ASSERT_TRUE(made != nullptr) << "the label is registered for toolbars that reload their buttons";
    CToolbarLabel* label = DYNAMIC_DOWNCAST(CToolbarLabel, made);
    ASSERT_TRUE(label != nullptr);
    EXPECT_EQ(0u, label->m_nID);
    EXPECT_TRUE(label->m_bText);
    EXPECT_EQ(-1, label->GetImage());
    EXPECT_TRUE(label->m_labelFont);
    label->m_strText = L"Look in:";

    // The style is the only thing that differs between the draws for enabled and disabled, so any
    // difference in the pictures would come from it.
    auto draw = [&](UINT style) {
        label->m_nStyle = style;
        CMemoryCanvas canvas(120, 24);
        canvas.dc.SetTextColor(RGB(0, 0, 0));
        label->OnDraw(&canvas.dc, canvas.rect, nullptr, TRUE, TRUE, TRUE, TRUE, TRUE);
        EXPECT_EQ(style, label->m_nStyle) << "the style is restored";
        return canvas.Capture();
    };
    const Image enabled = draw(0);
    const Image disabled = draw(TBBS_DISABLED);
    EXPECT_GT(CountColor(enabled, CRect(0, 0, 120, 24), RGB(0, 0, 0), 60), 10);
    EXPECT_TRUE(SameImage(enabled, disabled)) << "a disabled label still draws its text normally";

    CToolbarLabel copy;
    // New labels have the flag set, so it is cleared before copying; a copy that merely kept its
    // default would be noticed.
    label->m_labelFont = false;
    copy.CopyFrom(*label);
    EXPECT_FALSE(copy.m_labelFont);
    EXPECT_EQ(CString(L"Look in:"), copy.m_strText);
    // Same style and text as the first picture, with only the font flag changed.
    const Image regular = draw(0);
    EXPECT_FALSE(SameImage(enabled, regular)) << "the flag chooses the font";
    // The label pointer refers to this same object, so it is deleted once and not used afterwards.
    delete made;
}
