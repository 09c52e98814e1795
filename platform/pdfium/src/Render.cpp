// Bitmaps over caller memory, and rendering a page into one through poppler's Splash renderer.
#define FPDF_IMPLEMENTATION
#include "Engine.h"

#include <poppler/Annot.h>
#include <poppler/GfxState.h>
#include <poppler/Page.h>
#include <poppler/PDFDoc.h>
#include <poppler/SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pdfium_layer {
namespace {

int BytesPerPixel(int format) {
    switch (format) {
    case FPDFBitmap_Gray:
        return 1;
    case FPDFBitmap_BGR:
        return 3;
    case FPDFBitmap_BGRx:
    case FPDFBitmap_BGRA:
        return 4;
    default:
        return 0;
    }
}

inline unsigned char Div255(int x) { return static_cast<unsigned char>((x + (x >> 8) + 0x80) >> 8); }

// Splash with no paper colour keeps the coverage of every pixel, so the page is laid over whatever the
// bitmap holds, as a fill before rendering expects. The device matrix is set in startPage, before Gfx
// takes it as the page's base.
class MatrixOutputDev : public SplashOutputDev {
public:
    MatrixOutputDev() : SplashOutputDev(splashModeXBGR8, 4, false, nullptr, true) {}

    void SetDeviceMatrix(const double m[6]) { std::copy(m, m + 6, matrix_); }

    void startPage(int pageNum, GfxState* state, XRef* xref) override {
        if (state) state->setCTM(matrix_[0], matrix_[1], matrix_[2], matrix_[3], matrix_[4], matrix_[5]);
        SplashOutputDev::startPage(pageNum, state, xref);
    }

private:
    double matrix_[6] = {1, 0, 0, 1, 0, 0};
};

bool DrawAnnotations(Annot*, void* data) { return *static_cast<bool*>(data); }

// Lays the rendered slice (colour and coverage) over the caller's pixels at (x0, y0). Covered pixels
// of a four-byte bitmap are copied whole; only edges blend.
void Composite(SplashBitmap& slice, fpdf_bitmap_t__* dst, int x0, int y0) {
    const int w = slice.getWidth(), h = slice.getHeight();
    const int bpp = BytesPerPixel(dst->format);
    const unsigned char* colour = slice.getDataPtr();
    const unsigned char* alpha = slice.getAlphaPtr();
    const int rowSize = slice.getRowSize();
    const bool keepAlpha = dst->format == FPDFBitmap_BGRA;
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = colour + static_cast<ptrdiff_t>(y) * rowSize;
        const unsigned char* a = alpha + static_cast<ptrdiff_t>(y) * w;
        unsigned char* d =
            dst->buffer + static_cast<ptrdiff_t>(y0 + y) * dst->stride + static_cast<ptrdiff_t>(x0) * bpp;
        if (bpp == 4 && !keepAlpha) {
            for (int x = 0; x < w; ++x) {
                // Most of a page is bare: skip uncovered pixels eight at a time.
                if ((x & 7) == 0 && x + 8 <= w) {
                    uint64_t eight;
                    std::memcpy(&eight, a + x, 8);
                    if (eight == 0) {
                        x += 7;
                        continue;
                    }
                }
                const int cover = a[x];
                if (cover == 0) continue;
                unsigned char* p = d + 4 * x;
                const unsigned char* q = s + 4 * x;
                if (cover == 255) {
                    uint32_t v;
                    std::memcpy(&v, q, 4);
                    v |= 0xFF000000u;
                    std::memcpy(p, &v, 4);
                } else {
                    const int rest = 255 - cover;
                    p[0] = Div255(rest * p[0] + cover * q[0]);
                    p[1] = Div255(rest * p[1] + cover * q[1]);
                    p[2] = Div255(rest * p[2] + cover * q[2]);
                    p[3] = 0xFF;
                }
            }
            continue;
        }
        for (int x = 0; x < w; ++x, s += 4, d += bpp) {
            const int cover = a[x];
            if (cover == 0) continue;
            const int rest = 255 - cover;
            if (bpp == 1) {
                // Luminance with the weights of Rec. 601.
                const int gray = (s[2] * 299 + s[1] * 587 + s[0] * 114 + 500) / 1000;
                d[0] = Div255(rest * d[0] + cover * gray);
                continue;
            }
            d[0] = Div255(rest * d[0] + cover * s[0]);
            d[1] = Div255(rest * d[1] + cover * s[1]);
            d[2] = Div255(rest * d[2] + cover * s[2]);
            if (keepAlpha) d[3] = static_cast<unsigned char>(cover + Div255(rest * d[3]));
        }
    }
}

}  // namespace
}  // namespace pdfium_layer

using namespace pdfium_layer;

extern "C" {

FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan,
                                                          int stride) {
    const int bpp = BytesPerPixel(format);
    if (width <= 0 || height <= 0 || bpp == 0) return nullptr;
    const long long natural = static_cast<long long>(width) * bpp;
    if (natural > 0x7FFFFFFF) return nullptr;
    if (stride == 0) stride = first_scan ? static_cast<int>(natural) : static_cast<int>((natural + 3) & ~3LL);
    if (stride < natural) return nullptr;
    auto* bitmap = new fpdf_bitmap_t__;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->format = format;
    bitmap->stride = stride;
    bitmap->owned = first_scan == nullptr;
    if (first_scan) {
        bitmap->buffer = static_cast<unsigned char*>(first_scan);
    } else {
        bitmap->buffer =
            static_cast<unsigned char*>(std::calloc(static_cast<size_t>(stride), static_cast<size_t>(height)));
        if (!bitmap->buffer) {
            delete bitmap;
            return nullptr;
        }
    }
    return bitmap;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                                                        FPDF_DWORD color) {
    if (!bitmap) return 0;
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(left) + width, bitmap->width));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(top) + height, bitmap->height));
    if (x0 >= x1 || y0 >= y1) return 1;
    const int a = (color >> 24) & 0xFF, r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    const int bpp = BytesPerPixel(bitmap->format);
    const int gray = (r * 299 + g * 587 + b * 114 + 500) / 1000;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * bpp;
    auto row = [&](int y) {
        return bitmap->buffer + static_cast<ptrdiff_t>(y) * bitmap->stride + static_cast<ptrdiff_t>(x0) * bpp;
    };
    // A bitmap with alpha takes the colour as it is; without alpha an opaque colour replaces the pixels.
    if (bitmap->format == FPDFBitmap_BGRA || a == 255) {
        unsigned char pixel[4] = {static_cast<unsigned char>(b), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(r),
                                  static_cast<unsigned char>(bitmap->format == FPDFBitmap_BGRA ? a : 0xFF)};
        if (bpp == 1) pixel[0] = static_cast<unsigned char>(gray);
        unsigned char* first = row(y0);
        for (int x = 0; x < x1 - x0; ++x)
            std::memcpy(first + static_cast<size_t>(x) * bpp, pixel, static_cast<size_t>(bpp));
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(row(y), first, rowBytes);
        return 1;
    }
    // A translucent colour is laid over what is there.
    for (int y = y0; y < y1; ++y) {
        unsigned char* d = row(y);
        for (int x = x0; x < x1; ++x, d += bpp) {
            if (bpp == 1) {
                d[0] = Div255((255 - a) * d[0] + a * gray);
                continue;
            }
            d[0] = Div255((255 - a) * d[0] + a * b);
            d[1] = Div255((255 - a) * d[1] + a * g);
            d[2] = Div255((255 - a) * d[2] + a * r);
            if (bpp == 4) d[3] = 0xFF;
        }
    }
    return 1;
}

FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetWidth(FPDF_BITMAP bitmap) { return bitmap ? bitmap->width : 0; }

FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetHeight(FPDF_BITMAP bitmap) { return bitmap ? bitmap->height : 0; }

FPDF_EXPORT void FPDF_CALLCONV FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
    if (!bitmap) return;
    if (bitmap->owned) std::free(bitmap->buffer);
    delete bitmap;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_RenderPageBitmapWithMatrix(FPDF_BITMAP bitmap, FPDF_PAGE page,
                                                               const FS_MATRIX* matrix, const FS_RECTF* clipping,
                                                               int flags) {
    if (!bitmap || !page) return;
    // The pixels to draw: the clip within the bitmap, widened to whole pixels.
    int cx0 = 0, cy0 = 0, cx1 = bitmap->width, cy1 = bitmap->height;
    if (clipping) {
        cx0 = std::max(cx0, static_cast<int>(std::floor(clipping->left)));
        cy0 = std::max(cy0, static_cast<int>(std::floor(clipping->top)));
        cx1 = std::min(cx1, static_cast<int>(std::ceil(clipping->right)));
        cy1 = std::min(cy1, static_cast<int>(std::ceil(clipping->bottom)));
    }
    if (cx0 >= cx1 || cy0 >= cy1) return;

    fpdf_document_t__* owner = page->owner;
    std::lock_guard<std::mutex> hold(owner->lock);
    Page* p = page->page;

    // Page space to the displayed page (points, top-left origin, the page's rotation applied) ...
    GfxState displayed(72.0, 72.0, p->getCropBox(), p->getRotate(), true);
    const double* dm = displayed.getCTM();
    // ... then the caller's matrix into bitmap pixels, then to the slice at the clip's corner.
    const double ma = matrix ? matrix->a : 1, mb = matrix ? matrix->b : 0, mc = matrix ? matrix->c : 0;
    const double md = matrix ? matrix->d : 1, me = matrix ? matrix->e : 0, mf = matrix ? matrix->f : 0;
    if (std::fabs(ma * md - mb * mc) < 1e-12) return;
    const double device[6] = {
        dm[0] * ma + dm[1] * mc,
        dm[0] * mb + dm[1] * md,
        dm[2] * ma + dm[3] * mc,
        dm[2] * mb + dm[3] * md,
        dm[4] * ma + dm[5] * mc + me - cx0,
        dm[4] * mb + dm[5] * md + mf - cy0,
    };

    if (!owner->renderer) {
        owner->renderer = std::make_unique<MatrixOutputDev>();
        owner->renderer->startDoc(owner->doc.get());
    }
    auto* out = static_cast<MatrixOutputDev*>(owner->renderer.get());
    out->SetDeviceMatrix(device);
    // FPDF_LCD_TEXT asks for text tuned for the screen: Splash's grey-scale anti-aliasing is what it
    // has. FPDF_NO_CATCH changes nothing: poppler reports faults by results, not by exceptions.
    bool annotations = (flags & FPDF_ANNOT) != 0;
    // With the page's own rotation undone, the slice is the clip's size at 72 dpi: the device matrix
    // above replaces the geometry that poppler would derive from it.
    const int undo = (360 - p->getRotate()) % 360;
    p->displaySlice(out, 72.0, 72.0, undo, false, true, 0, 0, cx1 - cx0, cy1 - cy0, (flags & FPDF_PRINTING) != 0,
                    nullptr, nullptr, &DrawAnnotations, &annotations, false);
    SplashBitmap* slice = out->getBitmap();
    if (!slice || slice->getWidth() != cx1 - cx0 || slice->getHeight() != cy1 - cy0 || !slice->getAlphaPtr()) return;
    Composite(*slice, bitmap, cx0, cy0);
}

}  // extern "C"
