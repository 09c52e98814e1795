// The preview window's size toolbar: images by DPI in the toolbar and in its drop-down menu, the captions, the
// size menu button made once, and a size chosen from the menu.
#include "PreviewWindowFixture.h"

#include <functional>
#include "LibraryGlobals.h"
#include "PreviewToolbarButton.h"

namespace PreviewWindowTest {

using TestSupport::PumpFor;
using TestSupport::PumpUntil;

namespace {

// Sets PANEKIT_DPI for the length of a scope.
struct ScopedDpi {
    // The variable belongs to the whole process, so it affects any code that reads it while the
    // scope lasts, not just the code in this test.
    explicit ScopedDpi(int dpi) { ::SetEnvironmentVariableW(L"PANEKIT_DPI", std::to_wstring(dpi).c_str()); }
    // The variable is removed, not set back to an earlier value. Scopes must therefore not be
    // nested: the end of an inner one would leave the outer one without its DPI.
    ~ScopedDpi() { ::SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr); }
};

} // namespace

TEST_F(PreviewWindowFixture, ToolbarImagesFollowTheDpi)
{
    ASSERT_NE(nullptr, MakeWindow());
    CPreviewToolBar* toolbar = m_window->GetToolBar();
    // The values sit on both sides of each switch: 143 still gives 16 pixel images and 144 gives
    // 24, 191 and 192 part 24 from 32, and 280 and 281 part 32 from 48.
    const struct {
        int dpi;
        int image;
    } cases[] = {{96, 16}, {143, 16}, {144, 24}, {191, 24}, {192, 32}, {280, 32}, {281, 48}, {400, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ScopedDpi dpi(c.dpi);
        ASSERT_TRUE(CPreviewToolBar::ScaleToolbarImages(toolbar, toolbar));
        EXPECT_EQ(CSize(c.image, c.image), toolbar->GetImageSize());
        EXPECT_EQ(CSize(c.image, c.image), toolbar->GetLockedImages()->GetImageSize());
        EXPECT_EQ(5, toolbar->GetLockedImages()->GetCount());
    }
}

TEST_F(PreviewWindowFixture, SizeButtonCaptionsAndTheMenuMadeOnce)
{
    ASSERT_NE(nullptr, MakeWindow());
    CPreviewToolBar* toolbar = m_window->GetToolBar();
    ASSERT_EQ(1, toolbar->GetCount());
    auto* button = dynamic_cast<CPreviewToolbarButton*>(toolbar->GetButton(0));
    ASSERT_NE(nullptr, button);
    // Before a size is applied: the initial caption; the placeholder is gone.
    EXPECT_EQ(CString(PANEKIT::GetLanguageText(384)), button->m_strText);
    EXPECT_EQ(-1, toolbar->CommandToIndex(CPreviewToolBar::kPlaceholderCommand));
    // The menu's entries in order with their images.
    std::vector<std::pair<UINT, int>> entries;
    for (POSITION pos = button->GetCommands().GetHeadPosition(); pos;) {
        auto* entry = static_cast<CBCGPToolbarButton*>(button->GetCommands().GetNext(pos));
        entries.push_back({entry->m_nID, entry->GetImage()});
    }
    // Commands and images run against the menu order: the item at index i carries image 4 - i, so
    // index 2 is command 34023 with image 2.
    EXPECT_EQ((std::vector<std::pair<UINT, int>>{{34047, 4}, {34022, 3}, {34023, 2}, {34024, 1}, {34025, 0}}), entries);
    // The button already exists once the window is made, so a second call answers null and leaves
    // the same button in place.
    EXPECT_EQ(nullptr, toolbar->CreateSizeMenuButton());
    EXPECT_EQ(1, toolbar->GetCount());
    EXPECT_EQ(button, toolbar->GetButton(0));
    // The caption texts run in step with the sizes, 385 + size; 384 is shown only until a size is
    // applied.
    const int texts[] = {385, 386, 387, 388, 389};
    for (int size = 0; size < 5; ++size) {
        SCOPED_TRACE(size);
        toolbar->SetSizeButtonText(size);
        EXPECT_EQ(CString(PANEKIT::GetLanguageText(texts[size])), toolbar->GetButton(0)->m_strText);
        EXPECT_EQ(size, toolbar->GetButton(0)->GetImage());
        EXPECT_FALSE(toolbar->GetButton(0)->m_bTextBelow);
    }
    EXPECT_FALSE(toolbar->AllowShowOnList());
}

TEST_F(PreviewWindowFixture, TheDropDownShowsTheSizesAtTheToolbarsDpiAndChoosesOne)
{
    // Nothing rescales the toolbar in this test, so the DPI must be set before the window is made.
    ScopedDpi dpi(192);
    ASSERT_NE(nullptr, MakeWindow());
    SelectInHost({Find(L"red.png"), Find(L"green.jpg")});
    CPreviewToolBar* toolbar = m_window->GetToolBar();
    ASSERT_EQ(CSize(32, 32), toolbar->GetImageSize());
    auto* button = dynamic_cast<CPreviewToolbarButton*>(toolbar->GetButton(0));
    ASSERT_NE(nullptr, button);
    CSize menuImages(0, 0);
    int menuImageCount = 0;
    bool pictured = false;
    // Read the open menu from a timer inside its loop, then choose "Large thumbnails" (the third item, 256 px).
    UINT_PTR timer = 0;
    // Static because the timer callback is a plain function pointer and cannot capture. It holds
    // references to locals of this test, so it is emptied before they go.
    static std::function<void()> s_onTick;
    s_onTick = [&] {
        CBCGPPopupMenu* popup = button->GetPopupMenu();
        // A tick that comes before the menu is visible does nothing; the next one tries again 100
        // ms later.
        if (!popup || !popup->GetSafeHwnd() || !popup->IsWindowVisible())
            return;
        menuImages = popup->GetMenuBar()->GetImageSize();
        menuImageCount = popup->GetMenuBar()->GetLockedImages()->GetCount();
        if (!pictured)
            pictured = TestSupport::SaveWindowPng(popup->GetSafeHwnd(), TestSupport::PngPath(L"preview_size_menu.png"));
        popup->GetMenuBar()->ChooseItem(2);
    };
    timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        if (s_onTick)
            s_onTick();
    });
    button->OpenPopupMenu(toolbar);
    ::KillTimer(nullptr, timer);
    s_onTick = nullptr;
    // The start values of zero fail these checks if no tick ever found the menu.
    EXPECT_EQ(CSize(32, 32), menuImages);
    EXPECT_EQ(5, menuImageCount);
    EXPECT_EQ(2, m_window->GetPreviewSize());
    EXPECT_EQ(2, m_window->GetListCtrl()->GetItemCount());
    EXPECT_EQ(CString(PANEKIT::GetLanguageText(387)), toolbar->GetButton(0)->m_strText);
}

} // namespace PreviewWindowTest
