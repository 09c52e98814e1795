// Drawing into memory DCs through the GDI wrappers, checked by pixels; CImage with alpha.
#include <afx.h>
#include <afxgdi.h>
#include <atlimage.h>
#include <gtest/gtest.h>
#include <TestSupport.h>

namespace {

// A 32-bit top-down DIB selected into a memory DC, filled white.
struct Canvas {
    // Declared before the DC, so the DC is destroyed first and the bitmap after it.
    CImage image;
    CDC dc;
    HGDIOBJ old = NULL;
    Canvas(int w, int h) {
        // A negative height asks for a top-down DIB, with row 0 first in memory.
        image.Create(w, -h, 32);
        dc.CreateCompatibleDC(NULL);
        old = ::SelectObject(dc.m_hDC, (HBITMAP)image);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    // The bitmap must leave the DC before the image deletes it, since GDI does not delete a bitmap
    // that is still selected.
    ~Canvas() { ::SelectObject(dc.m_hDC, old); }
    COLORREF At(int x, int y) const { return image.GetPixel(x, y); }
};

// Compares channel by channel, because the rounding in blending can move each of them by a step or
// so.
bool Near(COLORREF a, COLORREF b, int tol = 3) {
    return abs(GetRValue(a) - GetRValue(b)) <= tol && abs(GetGValue(a) - GetGValue(b)) <= tol &&
           abs(GetBValue(a) - GetBValue(b)) <= tol;
}

}  // namespace

TEST(Gdi, ShapesAndFillsLandOnTheirPixels) {
    Canvas c(64, 48);
    // The right and bottom edges are exclusive: 10 to 20 paints pixels 10 to 19, so (20, 20) stays
    // white.
    c.dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), c.At(10, 10));
    EXPECT_EQ(RGB(255, 0, 0), c.At(19, 19));
    EXPECT_EQ(RGB(255, 255, 255), c.At(20, 20));

    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    // The previous pen is kept because it must go back before the local pen is destroyed, which
    // happens before the canvas goes.
    CPen* pOldPen = c.dc.SelectObject(&pen);
    ASSERT_NE(nullptr, pOldPen);
    CPoint start = c.dc.MoveTo(30, 5);
    (void)start;
    c.dc.LineTo(40, 5);
    EXPECT_EQ(RGB(0, 0, 255), c.At(30, 5));
    EXPECT_EQ(RGB(0, 0, 255), c.At(39, 5));
    EXPECT_EQ(RGB(255, 255, 255), c.At(40, 5));  // LineTo stops before its end point
    // The current position moves to the end point although that pixel was not drawn, so a
    // following LineTo would start there.
    EXPECT_EQ(CPoint(40, 5), c.dc.GetCurrentPosition());

    CBrush brush(RGB(0, 128, 0));
    CBrush* pOldBrush = c.dc.SelectObject(&brush);
    c.dc.Rectangle(40, 20, 50, 30);
    EXPECT_EQ(RGB(0, 0, 255), c.At(40, 20));   // the pen's frame
    EXPECT_EQ(RGB(0, 128, 0), c.At(45, 25));   // the brush inside
    c.dc.SelectObject(pOldBrush);
    c.dc.SelectObject(pOldPen);
    EXPECT_EQ(pOldPen->m_hObject, ::GetCurrentObject(c.dc.m_hDC, OBJ_PEN));

    // The first colour draws the top and left edges, the second the right and bottom ones. The
    // second also takes the top right and bottom left corners, so the left edge is checked at row
    // 38, not 39.
    c.dc.Draw3dRect(CRect(2, 30, 12, 40), RGB(255, 255, 0), RGB(0, 0, 0));
    EXPECT_EQ(RGB(255, 255, 0), c.At(2, 30));
    EXPECT_EQ(RGB(255, 255, 0), c.At(2, 38));
    EXPECT_EQ(RGB(0, 0, 0), c.At(11, 39));
    EXPECT_EQ(RGB(0, 0, 0), c.At(11, 30));
    EXPECT_EQ(RGB(255, 255, 255), c.At(6, 35));

    TestSupport::SaveDcPng(c.dc.m_hDC, CRect(0, 0, 64, 48), TestSupport::PngPath(L"MfcCore_GdiShapes.png"));
}

TEST(Gdi, TextAndFonts) {
    Canvas c(120, 40);
    CFont font;
    // The size is in tenths of a point, so 120 means 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, L"Tahoma"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    // A negative height asks for the character height, where a positive one would mean the cell
    // height including internal leading.
    EXPECT_LT(lf.lfHeight, 0);
    CFont* pOld = c.dc.SelectObject(&font);
    c.dc.SetTextColor(RGB(0, 0, 0));
    c.dc.SetBkMode(TRANSPARENT);
    CRect rc(0, 0, 120, 40);
    CString text(L"Wide text");
    c.dc.DrawText(text, rc, DT_LEFT | DT_TOP | DT_SINGLELINE);
    CSize ext = c.dc.GetTextExtent(text);
    EXPECT_GT(ext.cx, 20);
    EXPECT_GT(ext.cy, 5);
    int dark = 0;
    // Glyph shapes and smoothing differ between systems, so dark pixels are counted instead of
    // comparing fixed positions.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (GetRValue(c.At(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 20);
    c.dc.SelectObject(pOld);
}

TEST(Gdi, AttributeAndOutputDcsAreSeparate) {
    Canvas out(16, 16), attrib(16, 16);
    CDC dc;
    // One CDC can hold two handles: drawing goes to the output DC and queries go to the attribute
    // DC. Attribute setters such as SetTextColor reach both.
    dc.SetOutputDC(out.dc.m_hDC);
    dc.SetAttribDC(attrib.dc.m_hDC);
    dc.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(out.dc.m_hDC));
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(attrib.dc.m_hDC));
    ::SetTextColor(attrib.dc.m_hDC, RGB(9, 9, 9));
    EXPECT_EQ(RGB(9, 9, 9), dc.GetTextColor());  // read from the attribute DC
    dc.FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));
    EXPECT_EQ(RGB(0, 255, 0), out.At(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), attrib.At(1, 1));
    // Both handles belong to the canvases. They are released so that the destructor of dc does not
    // delete them.
    dc.ReleaseOutputDC();
    dc.ReleaseAttribDC();
    EXPECT_EQ(nullptr, dc.m_hDC);
}

TEST(Gdi, MappingModesScaleLogicalUnits) {
    Canvas c(40, 40);
    // The mode must come first, because the extents are ignored in the fixed mapping modes. 40
    // device units over 10 logical ones give a factor of 4.
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(10, 10);
    c.dc.SetViewportExt(40, 40);
    c.dc.SetViewportOrg(0, 0);
    c.dc.FillSolidRect(1, 1, 2, 2, RGB(0, 0, 0));  // logical (1,1)-(3,3) is device (4,4)-(12,12)
    EXPECT_EQ(RGB(0, 0, 0), c.At(4, 4));
    EXPECT_EQ(RGB(0, 0, 0), c.At(11, 11));
    EXPECT_EQ(RGB(255, 255, 255), c.At(12, 12));
    CPoint pt(2, 3);
    c.dc.LPtoDP(&pt);
    EXPECT_EQ(CPoint(8, 12), pt);
    CSize sz(8, 4);
    // A size is only scaled and ignores the origins: (8, 4) divided by 4 is (2, 1).
    c.dc.DPtoLP(&sz);
    EXPECT_EQ(CSize(2, 1), sz);
    EXPECT_EQ(MM_ANISOTROPIC, c.dc.GetMapMode());
}

TEST(Gdi, FromHandleWrappers) {
    CPen pen(PS_SOLID, 2, RGB(1, 1, 1));
    // A wrapper that created its handle is in the permanent map, so the lookup returns that very
    // object and not a temporary one.
    EXPECT_EQ(&pen, CGdiObject::FromHandle(pen.m_hObject));
    HBRUSH hForeign = ::CreateSolidBrush(RGB(4, 5, 6));
    CBrush* temp = CBrush::FromHandle(hForeign);
    ASSERT_NE(nullptr, temp);
    EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_EQ(temp, CBrush::FromHandle(hForeign));
    // Destroys the temporary wrappers, so temp must not be used from here on. The brush handle
    // itself has to survive.
    CGdiObject::DeleteTempMap();
    // The temporary wrapper never owned the handle.
    LOGBRUSH lb;
    EXPECT_EQ((int)sizeof(lb), ::GetObject(hForeign, sizeof(lb), &lb));
    ::DeleteObject(hForeign);
    // Detach also takes the pen out of the permanent map. The next lookup of the handle therefore
    // makes a temporary wrapper, and the caller has to delete the handle.
    HGDIOBJ h = pen.Detach();
    EXPECT_EQ(nullptr, pen.m_hObject);
    EXPECT_NE(&pen, CGdiObject::FromHandle(h));
    ::DeleteObject(h);
    CGdiObject::DeleteTempMap();
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn needs an existing region as its destination, so an empty one is created first and
    // then overwritten.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
    EXPECT_TRUE(both.PtInRegion(12, 12));
    // (12, 2) lies inside the bounding box of the union but in neither square.
    EXPECT_FALSE(both.PtInRegion(12, 2));
    CDC* pTempDC = CDC::FromHandle(::GetDC(NULL));
    ASSERT_NE(nullptr, pTempDC);
    EXPECT_GT(pTempDC->GetDeviceCaps(LOGPIXELSY), 0);
    ::ReleaseDC(NULL, pTempDC->Detach());
    CDC::DeleteTempMap();
}

TEST(Image, CreateGivesDibSectionsOfBothOrientations) {
    CImage bottomUp;
    ASSERT_TRUE(bottomUp.Create(5, 3, 32, CImage::createAlphaChannel));
    EXPECT_FALSE(bottomUp.IsNull());
    EXPECT_TRUE(bottomUp.IsDIBSection());
    EXPECT_EQ(5, bottomUp.GetWidth());
    EXPECT_EQ(3, bottomUp.GetHeight());
    EXPECT_EQ(32, bottomUp.GetBPP());
    // 5 pixels of 4 bytes make 20 bytes a row. The pitch is negative because GetBits points at the
    // top row, which a bottom-up DIB stores last.
    EXPECT_EQ(-20, bottomUp.GetPitch());
    EXPECT_EQ((BYTE*)bottomUp.GetBits() + 2 * bottomUp.GetPitch(), bottomUp.GetPixelAddress(0, 2));
    EXPECT_TRUE(bottomUp.HasAlphaChannel());
    CImage topDown;
    ASSERT_TRUE(topDown.Create(5, -3, 24));
    // 5 pixels of 3 bytes are 15, rounded up to 16 because DIB rows are aligned to 4 bytes.
    EXPECT_EQ(16, topDown.GetPitch());
    EXPECT_FALSE(topDown.HasAlphaChannel());
    // An alpha channel needs 32 bits per pixel, so this combination is refused.
    EXPECT_FALSE(CImage().Create(5, 3, 24, CImage::createAlphaChannel));

    // Pixels written through the DC and through memory agree.
    HDC hdc = bottomUp.GetDC();
    // The calls are counted and share one DC, so each GetDC needs its own ReleaseDC, as the pair
    // below shows.
    EXPECT_EQ(hdc, bottomUp.GetDC());  // nested
    ::SetPixelV(hdc, 1, 0, RGB(10, 20, 30));
    bottomUp.ReleaseDC();
    bottomUp.ReleaseDC();
    EXPECT_EQ(RGB(10, 20, 30), bottomUp.GetPixel(1, 0));
    bottomUp.SetPixel(4, 2, RGB(200, 100, 50));
    EXPECT_EQ(RGB(200, 100, 50), bottomUp.GetPixel(4, 2));

    HBITMAP h = topDown.Detach();
    EXPECT_TRUE(topDown.IsNull());
    CImage attached;
    // Ownership passes with the handle: topDown is null after Detach, and the new image now
    // deletes the bitmap.
    attached.Attach(h);
    EXPECT_EQ(5, attached.GetWidth());
    EXPECT_EQ(16, attached.GetPitch());
}

TEST(Image, AlphaChannelBlendsOverTheDestination) {
    CImage src;
    ASSERT_TRUE(src.Create(2, 1, 32, CImage::createAlphaChannel));
    // The bytes run blue, green, red, alpha, so index 2 is red and index 3 is alpha.
    BYTE* px = (BYTE*)src.GetPixelAddress(0, 0);
    // Pixel 0: red at half coverage (premultiplied); pixel 1: fully transparent.
    px[0] = 0; px[1] = 0; px[2] = 128; px[3] = 128;
    px[4] = 0; px[5] = 0; px[6] = 0; px[7] = 0;

    Canvas dest(2, 1);
    ASSERT_TRUE(src.Draw(dest.dc.m_hDC, 0, 0));
    // Red is 128 + 255 * (127 / 255) = 255. Green and blue have no source part and keep 127 of the
    // white background.
    EXPECT_TRUE(Near(RGB(255, 127, 127), dest.At(0, 0))) << std::hex << dest.At(0, 0);
    EXPECT_EQ(RGB(255, 255, 255), dest.At(1, 0));

    Canvas faded(2, 1);
    ASSERT_TRUE(src.AlphaBlend(faded.dc.m_hDC, 0, 0, 0));  // constant alpha 0: nothing drawn
    EXPECT_EQ(RGB(255, 255, 255), faded.At(0, 0));

    // Without the alpha flag the same bits are copied as they are.
    src.SetHasAlphaChannel(false);
    Canvas copied(2, 1);
    ASSERT_TRUE(src.Draw(copied.dc.m_hDC, 0, 0));
    EXPECT_EQ(RGB(128, 0, 0), copied.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), copied.At(1, 0));
}

TEST(Image, SaveAndLoadKeepAlpha) {
    CImage src;
    ASSERT_TRUE(src.Create(4, 4, 32, CImage::createAlphaChannel));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            BYTE* p = (BYTE*)src.GetPixelAddress(x, y);
            BYTE a = (BYTE)(x == 0 ? 0 : x == 1 ? 128 : 255);
            // Colours are premultiplied, so red equals alpha. Green is added in row 3 only, which
            // makes (3, 3) opaque yellow and would expose rows saved upside down.
            p[0] = 0; p[1] = (BYTE)(a * (y == 3 ? 1 : 0)); p[2] = a; p[3] = a;
        }
    }
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    CString path = CString(dir) + L"MfcCoreAlpha.png";
    // The format follows from the file extension. PNG holds colours that are not premultiplied, so
    // they are divided by alpha on saving and multiplied again on loading, hence the tolerances
    // below.
    ASSERT_EQ(S_OK, src.Save(path));
    CImage back;
    ASSERT_EQ(S_OK, back.Load(path));
    EXPECT_EQ(4, back.GetWidth());
    EXPECT_EQ(4, back.GetHeight());
    EXPECT_EQ(32, back.GetBPP());
    EXPECT_TRUE(back.HasAlphaChannel());
    const BYTE* opaque = (const BYTE*)back.GetPixelAddress(3, 0);
    EXPECT_EQ(255, opaque[3]);
    EXPECT_EQ(255, opaque[2]);
    const BYTE* half = (const BYTE*)back.GetPixelAddress(1, 0);
    EXPECT_NEAR(128, half[3], 2);
    EXPECT_NEAR(128, half[2], 3);  // premultiplied again after loading
    const BYTE* clear = (const BYTE*)back.GetPixelAddress(0, 0);
    EXPECT_EQ(0, clear[3]);
    EXPECT_EQ(RGB(255, 255, 0), back.GetPixel(3, 3));
    ::DeleteFileW(path);
    CImage missing;
    // The file was deleted just above, so loading must return an error and leave the image empty.
    EXPECT_NE(S_OK, missing.Load(path));
    EXPECT_TRUE(missing.IsNull());
}
