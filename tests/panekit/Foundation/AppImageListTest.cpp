// The application image list: the strip chosen by screen DPI, its 36 images, the icon and bitmap caches,
// image lists and strips made from it, and the dark copy of the dark glyphs.
#include <gtest/gtest.h>
#include <BCGCBProInc.h>
#include "AppImageList.h"
#include "LibraryGlobals.h"
#include "res/resource.h"

namespace {
// Runs one test as at dpi (through the library's DPI override) with an empty library-wide slot, and puts both
// back afterwards.
class CDpiOverride
{
public:
    // The old slot is saved in the initializer, before the body empties it. With the slot empty,
    // the next GetAppImageList builds a list for the overridden DPI instead of returning the
    // existing one.
    explicit CDpiOverride(int dpi) : m_saved(PANEKIT::Globals().appImageList)
    {
        SetEnvironmentVariableW(L"PANEKIT_DPI", std::to_wstring(dpi).c_str());
        PANEKIT::Globals().appImageList.reset();
    }
    // Passing null removes the variable from the process environment. The saved list goes back, so
    // later tests do not see one built for a foreign DPI.
    ~CDpiOverride()
    {
        SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr);
        PANEKIT::Globals().appImageList = m_saved;
    }

private:
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> m_saved;
};

// Pixels of a 32-bit bitmap (0xAARRGGBB, premultiplied), top-down.
std::vector<DWORD> Pixels(HBITMAP bitmap, int* width = nullptr)
{
    // If the handle is null or no bitmap, GetObjectW leaves this structure zeroed and the result
    // is an empty vector. Two such results compare equal, so an equality check alone does not
    // prove that images were read.
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for the top row first; with a positive one the rows would
    // come bottom-up and index arithmetic would hit the mirrored row.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    // At 32 bits per pixel the rows need no padding, so width times height values hold the whole
    // image.
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (width)
        *width = info.bmWidth;
    return pixels;
}

int OpaqueCount(const std::vector<DWORD>& pixels)
{
    // Counts pixels with an alpha of 129 or more, so faint edges and half-transparent shadows are
    // left out.
    int count = 0;
    for (DWORD pixel : pixels)
        count += (pixel >> 24) > 128;
    return count;
}

// The strips' resource ids follow each other in order of size, so size 32 loads IDB_APP_IMAGES_16
// + 2. Any size other than 16, 24 or 32 is taken as the last class. A failed load is recorded as a
// test failure, but the list is still returned.
boost::shared_ptr<CAppImageList> LoadedList(int size)
{
    boost::shared_ptr<CAppImageList> list(new CAppImageList);
    int imageClass = size == 16 ? 0 : size == 24 ? 1 : size == 32 ? 2 : 3;
    EXPECT_EQ(S_OK, list->Load(IDB_APP_IMAGES_16 + imageClass, size));
    return list;
}
} // namespace

// The table holds the DPI on both sides of each border: 143 and 144, 191 and 192, 280 and 281. The
// last border is 281, so 280 still uses the 32 pixel strip.
TEST(AppImageList, StripClassBordersByDpi)
{
    const struct { int dpi; int imageClass; } cases[] = {
        {72, 0}, {96, 0}, {120, 0}, {143, 0}, {144, 1}, {191, 1}, {192, 2}, {280, 2}, {281, 3}, {480, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(c.imageClass, AppImageClassForDpi(c.dpi)) << c.dpi;
    EXPECT_EQ(16, AppImageSizeForClass(0));
    EXPECT_EQ(48, AppImageSizeForClass(3));
}

struct DpiCase
{
    int dpi;
    int size;
};

class AppImageListDpi : public testing::TestWithParam<DpiCase>
{
};

// The override must be in place before the first GetAppImageList, because the strip is chosen when
// the slot is filled. It is declared first and so outlives the local list pointers.
TEST_P(AppImageListDpi, ChoosesTheStripForTheScreenDpi)
{
    CDpiOverride dpi(GetParam().dpi);
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> list;
    ASSERT_EQ(S_OK, PANEKIT::GetAppImageList(&list));
    ASSERT_TRUE(list);
    EXPECT_EQ(CSize(GetParam().size, GetParam().size), list->GetImageSize());
    EXPECT_EQ(CAppImageList::IMAGE_COUNT, dynamic_cast<CAppImageList&>(*list).GetImageCount());

    // The slot is filled once: a second call gives the same list.
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> again;
    EXPECT_EQ(S_OK, PANEKIT::GetAppImageList(&again));
    EXPECT_EQ(list, again);
}

// 96 and 120 DPI share the 16 pixel strip; the other values each reach the next larger one.
INSTANTIATE_TEST_SUITE_P(Dpi, AppImageListDpi,
                         testing::Values(DpiCase{96, 16}, DpiCase{120, 16}, DpiCase{144, 24}, DpiCase{192, 32},
                                         DpiCase{288, 48}));

TEST(AppImageList, ImagesAreDrawnWhereTheLibraryExpectsThem)
{
    for (int size : {16, 24, 32, 48}) {
        boost::shared_ptr<CAppImageList> list = LoadedList(size);
        // Image 0 is empty; every other image shows something, and the red cross (15) is red in its centre.
        EXPECT_EQ(0, OpaqueCount(Pixels(list->GetBitmap(0)))) << size;
        // The threshold grows with the image: at size 16 more than 16 of the 256 pixels must be
        // opaque, which a few stray dots do not satisfy.
        for (int index = 1; index < CAppImageList::IMAGE_COUNT; ++index)
            EXPECT_GT(OpaqueCount(Pixels(list->GetBitmap(index))), size) << size << " image " << index;
        int width = 0;
        std::vector<DWORD> cross = Pixels(list->GetBitmap(15), &width);
        // Row size / 2, column size / 2: for a 16 pixel bitmap this is element 16 * 8 + 8 = 136.
        // The row length is the bitmap's real width.
        DWORD centre = cross[static_cast<size_t>(width) * (size / 2) + size / 2];
        // In 0xAARRGGBB the red byte is found by shifting 16 bits and the green byte by shifting
        // 8.
        EXPECT_GT((centre >> 16) & 0xFF, 150u) << size;
        EXPECT_LT((centre >> 8) & 0xFF, 90u) << size;
    }
}

// The checks compare handles, not pictures: asking twice for one index gives the same handle.
// Callers therefore must not destroy it, or the next one to ask would get a dead handle.
TEST(AppImageList, IconsAndBitmapsAreCachedPerIndex)
{
    boost::shared_ptr<CAppImageList> list = LoadedList(16);
    HICON icon = list->GetIcon(20);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(icon, list->GetIcon(20));
    EXPECT_NE(icon, list->GetIcon(21));
    HBITMAP bitmap = list->GetBitmap(8);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(bitmap, list->GetBitmap(8));
    // Valid indices run from 0 to 35, so 36 is the first one past the end. An index outside the
    // range gives null.
    EXPECT_EQ(nullptr, list->GetIcon(36));
    EXPECT_EQ(nullptr, list->GetIcon(-1));
    EXPECT_EQ(nullptr, list->GetBitmap(36));
}

TEST(AppImageList, LoadingAMissingStripFails)
{
    CAppImageList list;
    // A missing resource is reported through the returned code. The cast is needed because the
    // literal is unsigned while HRESULT is signed.
    EXPECT_EQ(static_cast<HRESULT>(0x8004060D), list.Load(3549, 16));
}

TEST(AppImageList, CreateImageListAppendsTheIconsInOrder)
{
    boost::shared_ptr<CAppImageList> list = LoadedList(24);
    CImageList images;
    // Three indices in falling order give three entries, and the icon size follows the loaded
    // strip, here 24.
    list->CreateImageList({19, 18, 17}, &images);
    ASSERT_NE(nullptr, images.GetSafeHandle());
    EXPECT_EQ(3, images.GetImageCount());
    int cx = 0, cy = 0;
    images.GetIconSize(&cx, &cy);
    EXPECT_EQ(24, cx);
    EXPECT_EQ(24, cy);
}

TEST(AppImageList, CopyImagesReplacesTheTargetsImages)
{
    boost::shared_ptr<CAppImageList> list = LoadedList(16);
    CBCGPToolBarImages target;
    list->CopyImages({4, 5, 6, 7}, &target);
    EXPECT_EQ(4, target.GetCount());
    // The second call starts the target afresh: two images remain, where appending would have made
    // six.
    list->CopyImages({8, 9}, &target);
    EXPECT_EQ(2, target.GetCount());
    EXPECT_EQ(CSize(16, 16), target.GetImageSize());
}

TEST(AppImageList, ButtonImages)
{
    boost::shared_ptr<CAppImageList> list = LoadedList(16);
    CWnd parent;
    // The child buttons need a real parent window; it is never shown.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CBCGPButton button;
    ASSERT_TRUE(button.Create(L"Filter", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 24), &parent, 10));
    list->SetButtonImage(&button, 8);
    CString text;
    button.GetWindowText(text);
    // Setting the image takes away the caption "Filter", so the button shows the picture alone.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(button.HasImage());

    CBCGPButton toggle;
    ASSERT_TRUE(toggle.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(40, 0, 80, 24), &parent, 11));
    list->SetButtonImages(&toggle, 34, 35);
    // BS_AUTOCHECKBOX is 3 and BS_PUSHBUTTON is 0, so both low bits must have been set by
    // SetButtonImages. A second image needs a button that can be checked.
    EXPECT_EQ(static_cast<DWORD>(BS_AUTOCHECKBOX), toggle.GetStyle() & BS_AUTOCHECKBOX);
    EXPECT_TRUE(toggle.HasImage(FALSE));
    EXPECT_TRUE(toggle.HasImage(TRUE));
    // Destroys the buttons' windows as well, while their C++ objects are still alive on the stack.
    parent.DestroyWindow();
}

TEST(AppImageList, DarkThemeGivesDarkGlyphBitmapsButTheSameIcons)
{
    boost::shared_ptr<CAppImageList> light = LoadedList(16);
    EXPECT_FALSE(light->HasDarkCopy());
    // The dark manager is active only while the second list loads, because the dark copy is made
    // then. GetBitmap below runs under the light manager again and still gives the dark list's own
    // bitmaps.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    boost::shared_ptr<CAppImageList> dark = LoadedList(16);
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    EXPECT_TRUE(dark->HasDarkCopy());

    EXPECT_NE(Pixels(light->GetBitmap(1)), Pixels(dark->GetBitmap(1)));
    EXPECT_NE(Pixels(light->GetBitmap(2)), Pixels(dark->GetBitmap(2)));
    // Image 15, the red cross, is not one of the dark glyphs and stays the same in both lists.
    EXPECT_EQ(Pixels(light->GetBitmap(15)), Pixels(dark->GetBitmap(15)));

    ICONINFO lightInfo = {}, darkInfo = {};
    ASSERT_TRUE(GetIconInfo(light->GetIcon(1), &lightInfo));
    ASSERT_TRUE(GetIconInfo(dark->GetIcon(1), &darkInfo));
    EXPECT_EQ(Pixels(lightInfo.hbmColor), Pixels(darkInfo.hbmColor));
    // GetIconInfo makes new bitmaps for the caller on every call, so all four have to be deleted
    // here. The icons themselves stay with their lists.
    for (HBITMAP bitmap : {lightInfo.hbmColor, lightInfo.hbmMask, darkInfo.hbmColor, darkInfo.hbmMask})
        DeleteObject(bitmap);
}

namespace {
// A button whose shown image can be read.
class CImageProbeButton : public CBCGPButton {
public:
    // The image is a protected member of the button class, so reading it takes a derived class.
    std::vector<DWORD> Shown() const { return Pixels(m_Image.normal.hbm); }
};
} // namespace

// A list loaded in the light theme, as when the user switches to the dark one later: a button set up after the
// switch shows the dark glyphs lightened and every other image as it is.
TEST(AppImageList, ButtonsTakeTheDarkGlyphsOfTheThemeOfTheMoment)
{
    boost::shared_ptr<CAppImageList> list = LoadedList(16);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CImageProbeButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 24), &parent, 10));
    const struct {
        int index;
        bool darkGlyph;
    } cases[] = {{1, true}, {2, true}, {34, true}, {35, true}, {8, false}, {15, false}};
    for (const auto& c : cases) {
        list->SetButtonImage(&button, c.index);
        const std::vector<DWORD> light = button.Shown();
        // The list is loaded once and only the manager changes between the calls, so any
        // difference must come from SetButtonImage looking at the theme when it is called.
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
        list->SetButtonImage(&button, c.index);
        const std::vector<DWORD> dark = button.Shown();
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
        // The third call shows that lightening did not alter the list's own image: back in the
        // light theme the button gets the original pixels.
        list->SetButtonImage(&button, c.index);
        EXPECT_EQ(light, button.Shown()) << "back in the light theme: " << c.index;
        // An unreadable image would give empty vectors, and those would pass the equality checks.
        EXPECT_FALSE(light.empty()) << c.index;
        if (c.darkGlyph)
            EXPECT_NE(light, dark) << c.index;
        else
            EXPECT_EQ(light, dark) << c.index;
    }
    EXPECT_FALSE(list->HasDarkCopy()) << "the list loaded in the light theme keeps no dark copy";
    parent.DestroyWindow();
}

TEST(AppImageList, ScreenColourDepthAndBackColour)
{
    HDC screen = GetDC(nullptr);
    // Bits per pixel and planes are multiplied: 32 bits in one plane give a depth of 32.
    int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(depth, GetScreenColorDepth());

    LOGBRUSH brush = {};
    // GetObjectW on a brush handle fills in a LOGBRUSH, whose lbColor is the brush's colour. The
    // expected value thus comes straight from the visual manager.
    GetObjectW(CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr).GetSafeHandle(), sizeof(brush), &brush);
    EXPECT_EQ(brush.lbColor, GetVisualManagerBackColor());
}
