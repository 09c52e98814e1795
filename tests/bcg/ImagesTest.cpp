// Image strips: PNG strips from the resource chain and files, image sizes, smooth resizing, copies,
// colour adaptation, icons and bitmaps of one image, adding and clearing, drawing with alpha.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

namespace {

// Keep it as a local and don't copy it: the destructor frees the handles, so a copy would free
// them twice.
struct MemDc {
    HDC dc = NULL;
    HBITMAP bmp = NULL;
    HGDIOBJ old = NULL;
    MemDc(int cx, int cy, COLORREF fill) {
        HDC screen = ::GetDC(NULL);
        dc = ::CreateCompatibleDC(screen);
        // Made from the screen DC, not from dc: a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with it would be monochrome too.
        bmp = ::CreateCompatibleBitmap(screen, cx, cy);
        ::ReleaseDC(NULL, screen);
        // The DC's first bitmap is kept, because the destructor has to select it back.
        old = ::SelectObject(dc, bmp);
        RECT rc = {0, 0, cx, cy};
        HBRUSH br = ::CreateSolidBrush(fill);
        ::FillRect(dc, &rc, br);
        ::DeleteObject(br);
    }
    // The order matters: a bitmap can't be deleted while it is selected into a DC, so the old one
    // goes back first, then bmp and the DC are freed.
    ~MemDc() {
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }
    // FromHandle gives a temporary MFC wrapper that doesn't own the DC, so use the pointer at once
    // and don't store it.
    CDC* Cdc() { return CDC::FromHandle(dc); }
};

// 0xAARRGGBB premultiplied: the colour of an opaque pixel.
COLORREF Opaque(DWORD px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running on an empty strip.
        ASSERT_TRUE(LoadBcgTestResources());
        // Set before Load, which cuts the strip by this size: 64 pixels of width give four images
        // of 16.
        m_strip.SetImageSize(CSize(16, 16));
        ASSERT_TRUE(m_strip.Load(IDB_TEST_STRIP));
    }
    CBCGPToolBarImages m_strip;
};

TEST_F(ImagesTest, PngStripFromTheChainIsCutIntoImagesWithAlpha) {
    EXPECT_EQ(_T("PNG"), CBCGPPngImage::m_strPngResType);
    EXPECT_TRUE(m_strip.IsValid());
    EXPECT_EQ(4, m_strip.GetCount());
    EXPECT_EQ(CSize(16, 16), m_strip.GetImageSize());
    // The top byte is alpha, so a shift by 24 leaves 0 for transparent and 0xFF for opaque.
    EXPECT_EQ(0u, m_strip.GetPixel(0, 0, 0) >> 24) << "transparent border";
    EXPECT_EQ(0xFFu, m_strip.GetPixel(0, 8, 8) >> 24);
    EXPECT_EQ(RGB(220, 30, 30), Opaque(m_strip.GetPixel(0, 8, 8)));
    EXPECT_EQ(RGB(30, 170, 40), Opaque(m_strip.GetPixel(1, 8, 8)));
    EXPECT_EQ(RGB(30, 60, 220), Opaque(m_strip.GetPixel(2, 8, 8)));

    // Without a size the strip's height makes square images; bAdd appends a second strip.
    CBCGPToolBarImages twice;
    ASSERT_TRUE(twice.Load(IDB_TEST_STRIP));
    ASSERT_TRUE(twice.Load(IDB_TEST_STRIP, NULL, TRUE));
    EXPECT_EQ(8, twice.GetCount());
    // The failed load also drops the eight images loaded before it, as the count of 0 on the next
    // line shows.
    EXPECT_FALSE(twice.Load(4244)) << "a missing resource fails";
    EXPECT_EQ(0, twice.GetCount());

    CPngImage png;
    ASSERT_TRUE(png.Load(IDB_TEST_STRIP));
    BITMAP bm = {};
    ::GetObjectW((HBITMAP)png.GetSafeHandle(), sizeof(bm), &bm);
    EXPECT_EQ(64, bm.bmWidth);
    // The absolute value accepts a height of either sign, so the row order of the bitmap doesn't
    // matter here.
    EXPECT_EQ(16, std::abs(bm.bmHeight));
    EXPECT_EQ(32, bm.bmBitsPixel);
}

TEST_F(ImagesTest, FilesLoadAsWell) {
    TestSupport::Image img;
    img.width = 40;
    img.height = 20;
    img.pixels.assign(40 * 20, 0x00336699);
    std::wstring path = TestSupport::PngPath(L"bcg_strip_file.png");
    ASSERT_TRUE(TestSupport::SavePng(img, path));
    CBCGPToolBarImages images;
    // The 40 pixel wide file cut at 20 gives two images; pixel (5, 5) of image 1 is therefore
    // column 25 of the file.
    images.SetImageSize(CSize(20, 20));
    ASSERT_TRUE(images.Load(path.c_str()));
    EXPECT_EQ(2, images.GetCount());
    EXPECT_EQ(RGB(0x33, 0x66, 0x99), Opaque(images.GetPixel(1, 5, 5)));
    EXPECT_FALSE(images.Load(L"Z:\\no\\such\\file.png"));
}

TEST_F(ImagesTest, SmoothResizeCopyAndAdaptColors) {
    CBCGPToolBarImages copy;
    ASSERT_TRUE(m_strip.CopyTo(copy));
    EXPECT_EQ(4, copy.GetCount());
    // 16 * 1.5 = 24, and the centre at 8 moves to 12, where the colour is read below. The
    // tolerance of 4 leaves room for rounding in the resampling.
    ASSERT_TRUE(copy.SmoothResize(1.5));
    EXPECT_EQ(CSize(24, 24), copy.GetImageSize());
    EXPECT_EQ(4, copy.GetCount());
    EXPECT_TRUE(TestSupport::ColorNear(RGB(220, 30, 30), Opaque(copy.GetPixel(0, 12, 12)), 4));
    EXPECT_EQ(CSize(16, 16), m_strip.GetImageSize()) << "the copy is independent";

    // The dark copy: black glyphs become the tone, transparency stays.
    CBCGPToolBarImages dark;
    m_strip.CopyTo(dark);
    // The tone has three equal channels, so it reads the same in either byte order. Image 3 is the
    // black one, and m_strip is read again afterwards to show that just the copy changed.
    dark.AdaptColors(RGB(0, 0, 0), 0x828282, TRUE);
    EXPECT_TRUE(TestSupport::ColorNear(RGB(0x82, 0x82, 0x82), Opaque(dark.GetPixel(3, 8, 8)), 3));
    EXPECT_EQ(0u, dark.GetPixel(3, 0, 0) >> 24);
    EXPECT_EQ(RGB(0, 0, 0), Opaque(m_strip.GetPixel(3, 8, 8))) << "the original keeps its black";
}

TEST_F(ImagesTest, ExtractIconAndBitmapAddImageAndClear) {
    HICON hIcon = m_strip.ExtractIcon(1);
    ASSERT_NE(nullptr, hIcon);
    ICONINFO ii = {};
    // GetIconInfo creates new bitmaps for the colour and the mask, which the caller must delete in
    // addition to the icon.
    ASSERT_TRUE(::GetIconInfo(hIcon, &ii));
    BITMAP bm = {};
    ::GetObjectW(ii.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(16, bm.bmWidth);
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    {
        // On a white ground the two pixels tell the cases apart: the opaque centre takes the
        // image's green, the transparent corner stays white.
        MemDc dc(16, 16, RGB(255, 255, 255));
        ::DrawIconEx(dc.dc, 0, 0, hIcon, 16, 16, 0, NULL, DI_NORMAL);
        EXPECT_TRUE(TestSupport::ColorNear(RGB(30, 170, 40), ::GetPixel(dc.dc, 8, 8), 4));
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.dc, 0, 0));
    }
    ::DestroyIcon(hIcon);
    // Valid indexes run from 0 to 3, so 4 is the first one past the end and -1 lies before the
    // start; both give a null handle.
    EXPECT_EQ(nullptr, m_strip.ExtractIcon(4));
    EXPECT_EQ(nullptr, m_strip.ExtractBitmap(-1));

    HBITMAP hbm = m_strip.ExtractBitmap(2);
    ASSERT_NE(nullptr, hbm);
    ::GetObjectW(hbm, sizeof(bm), &bm);
    EXPECT_EQ(16, bm.bmWidth);
    EXPECT_EQ(32, bm.bmBitsPixel);

    CBCGPToolBarImages target;
    // AddImage returns the index of the new image, so the results count up 0, 1, 2. A source index
    // that doesn't exist gives -1 and leaves the count at 3.
    EXPECT_EQ(0, target.AddImage(m_strip, 2));
    EXPECT_EQ(1, target.AddImage(hbm, FALSE));
    EXPECT_EQ(2, target.AddImage(m_strip, 0));
    EXPECT_EQ(-1, target.AddImage(m_strip, 9));
    EXPECT_EQ(3, target.GetCount());
    // Images 0 and 1 are the same blue image, added once from the strip and once through a bitmap,
    // so both ways must give the same colour.
    EXPECT_EQ(RGB(30, 60, 220), Opaque(target.GetPixel(0, 8, 8)));
    EXPECT_EQ(RGB(30, 60, 220), Opaque(target.GetPixel(1, 8, 8)));
    EXPECT_EQ(RGB(220, 30, 30), Opaque(target.GetPixel(2, 8, 8)));
    EXPECT_EQ(0u, target.GetPixel(1, 0, 0) >> 24) << "the bitmap's alpha came along";
    ::DeleteObject(hbm);
    target.Clear();
    EXPECT_EQ(0, target.GetCount());
    EXPECT_FALSE(target.IsValid());
}

TEST_F(ImagesTest, DrawBlendsWithAlphaAndGreysDisabledImages) {
    // Wide enough for three images of 16 side by side at x = 0, 20 and 40, so their centres are at
    // 8, 28 and 48.
    MemDc dc(64, 20, RGB(255, 255, 255));
    EXPECT_TRUE(m_strip.Draw(dc.Cdc(), 0, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.dc, 0, 0)) << "transparent pixels leave the background";
    EXPECT_TRUE(TestSupport::ColorNear(RGB(220, 30, 30), ::GetPixel(dc.dc, 8, 8), 3));

    EXPECT_TRUE(m_strip.Draw(dc.Cdc(), 20, 0, 0, FALSE, FALSE, FALSE, FALSE, FALSE, 128));
    COLORREF half = ::GetPixel(dc.dc, 28, 8);
    // Half of the image over white: red is 220 * 128/255 + 255 * 127/255, about 237, and green is
    // 15 + 127 = 142.
    EXPECT_TRUE(TestSupport::ColorNear(RGB(237, 142, 142), half, 8)) << std::hex << half;

    CBCGPDrawState ds;
    // PrepareDrawImage and EndDrawImage bracket several Draw calls; the pixels are read after the
    // end.
    ASSERT_TRUE(m_strip.PrepareDrawImage(ds));
    EXPECT_TRUE(m_strip.Draw(dc.Cdc(), 40, 0, 1, FALSE, TRUE));
    // Drawn over the red image from the first Draw, so blue at (8, 8) proves that this call
    // reached the DC.
    EXPECT_TRUE(m_strip.Draw(dc.Cdc(), 0, 0, 2));
    m_strip.EndDrawImage(ds);
    EXPECT_TRUE(TestSupport::ColorNear(RGB(30, 60, 220), ::GetPixel(dc.dc, 8, 8), 3)) << "drawn while prepared";
    COLORREF grey = ::GetPixel(dc.dc, 48, 8);
    // The source colour is RGB(30, 170, 40), whose red and green differ by 140; a difference under
    // 30 means the hue is gone.
    EXPECT_LT(std::abs((int)GetRValue(grey) - (int)GetGValue(grey)), 30) << "disabled: grey";
    EXPECT_FALSE(m_strip.Draw(dc.Cdc(), 0, 0, 7)) << "no such image";
}

} // namespace
