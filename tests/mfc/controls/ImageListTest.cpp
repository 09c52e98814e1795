// CImageList: adding with alpha and with a mask colour, replacing, drawing (checked by pixels), icons,
// handle ownership and the drag functions.
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <functional>
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {

// A 32-bit top-down DIB section whose pixels (0xAARRGGBB) come from fn(x, y).
HBITMAP MakeDib(int cx, int cy, const std::function<DWORD(int, int)>& fn) {
    // Stays null if the section cannot be created; the fill is then skipped and the caller
    // receives whatever handle came back.
    void* bits = nullptr;
    HBITMAP h = TestSupport::CreateTopDownDib(NULL, cx, cy, &bits);
    if (h && bits) {
        DWORD* p = static_cast<DWORD*>(bits);
        // Rows of 32-bit pixels need no padding, so the row length is exactly cx. With cx 16, the
        // pixel (3, 2) is entry 2 * 16 + 3 = 35, counted from the top row.
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) p[y * cx + x] = fn(x, y);
    }
    return h;
}

// A memory DC over a 32-bit surface filled with one colour, for drawing and reading pixels.
class CSurface {
public:
    CSurface(int cx, int cy, COLORREF fill) : m_cx(cx), m_cy(cy) {
        m_dc.CreateCompatibleDC(NULL);
        // The CBitmap takes over the handle from MakeDib and deletes it with the surface. The zero
        // pixels are then covered by the fill colour.
        m_bitmap.Attach(MakeDib(cx, cy, [](int, int) { return 0u; }));
        m_old = m_dc.SelectObject(m_bitmap.GetSafeHandle());
        m_dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    // Members are destroyed in reverse order, so m_bitmap goes before m_dc. GDI does not delete a
    // bitmap that is still selected into a DC, hence the original one is put back first.
    ~CSurface() { m_dc.SelectObject(m_old); }
    CDC* DC() { return &m_dc; }
    // GDI may batch drawing calls; flushing completes them before the pixel is read.
    COLORREF At(int x, int y) {
        ::GdiFlush();
        return m_dc.GetPixel(x, y);
    }
    void Save(const wchar_t* name) {
        TestSupport::SaveDcPng(m_dc.GetSafeHdc(), CRect(0, 0, m_cx, m_cy), TestSupport::PngPath(name));
    }

private:
    int m_cx, m_cy;
    CDC m_dc;
    CBitmap m_bitmap;
    // The bitmap the DC was created with, kept so that the destructor can select it again.
    HGDIOBJ m_old;
};

::testing::AssertionResult Near(COLORREF expected, COLORREF actual, int tolerance = 12) {
    if (TestSupport::ColorNear(expected, actual, tolerance)) return ::testing::AssertionSuccess();
    // The channels are cast to int because a BYTE would be streamed as a character instead of a
    // number.
    return ::testing::AssertionFailure() << "expected RGB(" << (int)GetRValue(expected) << "," << (int)GetGValue(expected)
                                         << "," << (int)GetBValue(expected) << ") got RGB(" << (int)GetRValue(actual)
                                         << "," << (int)GetGValue(actual) << "," << (int)GetBValue(actual) << ")";
}

TEST(ImageListTest, AlphaImagesBlendOverTheBackground) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 0, 4));
    // Left half: red at half opacity; right half: opaque blue; bottom rows: fully transparent.
    CBitmap image;
    image.Attach(MakeDib(16, 16, [](int x, int y) -> DWORD {
        // Zero alpha leaves rows 12 to 15 invisible. Above them, 0x80 gives the left half an
        // opacity of 128/255 and 0xFF makes the right half solid.
        if (y >= 12) return 0x00000000;
        return x < 8 ? 0x80FF0000 : 0xFF0000FF;
    }));
    // No mask bitmap is given: in an ILC_COLOR32 list the transparency comes from the alpha
    // channel. The return value is the index of the new image.
    EXPECT_EQ(0, list.Add(&image, (CBitmap*)NULL));
    EXPECT_EQ(1, list.GetImageCount());

    CSurface surface(40, 20, RGB(255, 255, 255));
    ASSERT_TRUE(list.Draw(surface.DC(), 0, CPoint(4, 2), ILD_NORMAL));
    surface.Save(L"imagelist_alpha.png");
    // The sample points add the drawing offset (4, 2) to a position in the image. Red at 128/255
    // over white keeps red at 255 and leaves 255 * 127 / 255 = 127 of green and blue.
    EXPECT_TRUE(Near(RGB(255, 127, 127), surface.At(4 + 3, 2 + 3)));
    EXPECT_TRUE(Near(RGB(0, 0, 255), surface.At(4 + 12, 2 + 3)));
    EXPECT_TRUE(Near(RGB(255, 255, 255), surface.At(4 + 3, 2 + 14)));
    EXPECT_TRUE(Near(RGB(255, 255, 255), surface.At(30, 10))) << "nothing is drawn outside the image";

    CSurface second(20, 20, RGB(0, 0, 0));
    ASSERT_TRUE(list.DrawEx(second.DC(), 0, CPoint(0, 0), CSize(16, 16), CLR_NONE, CLR_NONE, ILD_NORMAL));
    // The same pixel over black gives 255 * 128 / 255 = 128 of red and nothing else, which shows
    // that the background really takes part in the blend.
    EXPECT_TRUE(Near(RGB(128, 0, 0), second.At(3, 3)));
}

TEST(ImageListTest, MaskColourMakesPixelsTransparent) {
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR24 | ILC_MASK, 0, 2));
    CBitmap image;
    // The left four columns are magenta, exactly the mask colour passed to Add below; the right
    // four are yellow and must stay visible.
    image.Attach(MakeDib(8, 8, [](int x, int) -> DWORD { return x < 4 ? 0x00FF00FF : 0x00FFFF00; }));
    EXPECT_EQ(0, list.Add(&image, RGB(255, 0, 255)));
    CSurface surface(8, 8, RGB(0, 128, 0));
    ASSERT_TRUE(list.Draw(surface.DC(), 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_TRUE(Near(RGB(0, 128, 0), surface.At(1, 1))) << "the mask colour shows the background";
    EXPECT_TRUE(Near(RGB(255, 255, 0), surface.At(6, 1)));
}

TEST(ImageListTest, ReplaceIconsAndBackground) {
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32, 0, 2));
    CBitmap red, green;
    red.Attach(MakeDib(8, 8, [](int, int) -> DWORD { return 0xFFFF0000; }));
    green.Attach(MakeDib(8, 8, [](int, int) -> DWORD { return 0xFF00FF00; }));
    ASSERT_EQ(0, list.Add(&red, (CBitmap*)NULL));
    ASSERT_EQ(1, list.Add(&red, (CBitmap*)NULL));
    // Replacing keeps the index and the count, so image 1 turns green while image 0 stays red.
    ASSERT_TRUE(list.Replace(1, &green, NULL));
    EXPECT_EQ(2, list.GetImageCount());
    CSurface surface(16, 8, RGB(255, 255, 255));
    list.Draw(surface.DC(), 0, CPoint(0, 0), ILD_NORMAL);
    // Drawn 8 pixels to the right, so the sample at x = 11 below is column 3 of image 1.
    list.Draw(surface.DC(), 1, CPoint(8, 0), ILD_NORMAL);
    EXPECT_TRUE(Near(RGB(255, 0, 0), surface.At(3, 3)));
    EXPECT_TRUE(Near(RGB(0, 255, 0), surface.At(11, 3)));

    // An icon taken out of the list draws the same pixels; added back it becomes a new image.
    HICON hIcon = list.ExtractIcon(1);
    ASSERT_NE(nullptr, hIcon);
    // Add appends the icon as index 2, while Replace overwrites index 0 in place. The list copies
    // the picture, so the icon can be destroyed before image 0 is drawn again.
    EXPECT_EQ(2, list.Add(hIcon));
    EXPECT_EQ(0, list.Replace(0, hIcon));
    ::DestroyIcon(hIcon);
    CSurface after(8, 8, RGB(255, 255, 255));
    list.Draw(after.DC(), 0, CPoint(0, 0), ILD_NORMAL);
    // Image 0 was red until now, so green proves that the icon replaced it.
    EXPECT_TRUE(Near(RGB(0, 255, 0), after.At(3, 3)));
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(2, list.GetImageCount());

    list.SetBkColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), list.GetBkColor());
    int cx = 0, cy = 0;
    ASSERT_TRUE(list.GetIconSize(&cx, &cy));
    EXPECT_EQ(8, cx);
    IMAGEINFO info = {};
    EXPECT_TRUE(list.GetImageInfo(1, &info));
}

TEST(ImageListTest, OwnershipAttachDetachAndWrappers) {
    HIMAGELIST h = ::ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_NE(nullptr, h);
    {
        CImageList owner;
        ASSERT_TRUE(owner.Attach(h));
        EXPECT_FALSE(owner.Attach(h)) << "a wrapper holds one list";
        // While a CImageList is attached, looking up the handle yields that very object and not a
        // temporary wrapper.
        EXPECT_EQ(&owner, CImageList::FromHandle(h));
        EXPECT_EQ(&owner, CImageList::FromHandlePermanent(h));
        EXPECT_EQ(h, (HIMAGELIST)owner);
        // Detaching hands the list back to the caller. Without it the destructor of owner would
        // destroy h, which is still used after this block.
        EXPECT_EQ(h, owner.Detach());
        EXPECT_EQ(nullptr, owner.m_hImageList);
        EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(h));
    }
    // Detached: the list outlived its wrapper.
    EXPECT_EQ(0, ::ImageList_GetImageCount(h));
    CImageList* pTemp = CImageList::FromHandle(h);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(h, pTemp->m_hImageList);
    EXPECT_EQ(pTemp, CImageList::FromHandle(h)) << "one temporary wrapper per handle";
    // Deletes the temporary wrappers, so pTemp must not be used from here on; the raw handle stays
    // valid and is destroyed at the end.
    CImageList::DeleteTempMap();
    EXPECT_EQ(0, ::ImageList_GetImageCount(h)) << "temporary wrappers leave the list alone";
    EXPECT_EQ(nullptr, CImageList::FromHandle(NULL));
    CImageList* pNull = nullptr;
    EXPECT_EQ(nullptr, pNull->GetSafeHandle());
    ::ImageList_Destroy(h);
}

TEST(ImageListTest, DragFunctions) {
    CCtlTestHost host;
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1));
    // A stock system icon is shared, so it is not destroyed after its picture has been added.
    ASSERT_EQ(0, list.Add(::LoadIcon(NULL, IDI_WARNING)));
    // The hot spot (8, 8) is the middle of the 16 by 16 image and must come back from
    // GetDragImage. A drag runs from BeginDrag to EndDrag, with DragEnter and DragLeave around the
    // moves.
    ASSERT_TRUE(list.BeginDrag(0, CPoint(8, 8)));
    EXPECT_TRUE(CImageList::DragEnter(&host, CPoint(50, 50)));
    EXPECT_TRUE(CImageList::DragMove(CPoint(70, 60)));
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_TRUE(CImageList::DragShowNolock(TRUE));
    CPoint pt, hot;
    CImageList* pDrag = CImageList::GetDragImage(&pt, &hot);
    ASSERT_NE(nullptr, pDrag);
    EXPECT_EQ(1, pDrag->GetImageCount());
    EXPECT_EQ(CPoint(8, 8), hot);
    EXPECT_TRUE(CImageList::DragLeave(&host));
    CImageList::EndDrag();
    // Once EndDrag has run there is no drag image left to wrap.
    EXPECT_EQ(nullptr, CImageList::GetDragImage(&pt, &hot));
    CImageList::DeleteTempMap();
}

} // namespace
