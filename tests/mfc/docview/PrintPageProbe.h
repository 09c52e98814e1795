#pragma once
// Finding what was drawn on a printed or previewed page: the bounds of its non-white pixels.
#include <afxwin.h>
#include <afxpriv.h>
#include <algorithm>
#include <climits>
#include "TestSupport.h"

namespace PrintPageProbe {

// The smallest rectangle holding every pixel that is not white (empty when the page is blank).
inline CRect InkBounds(HDC hdc, CSize size) {
    TestSupport::Image img = TestSupport::CaptureDc(hdc, CRect(CPoint(0, 0), size));
    CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y) != RGB(255, 255, 255)) {
                r.left = std::min(r.left, (LONG)x);
                r.top = std::min(r.top, (LONG)y);
                r.right = std::max(r.right, (LONG)x + 1);
                r.bottom = std::max(r.bottom, (LONG)y + 1);
            }
    return r.left > r.right ? CRect() : r;
}

// Renders a preview page at the given size and finds its ink.
inline CRect RenderedInkBounds(CPreviewView* pPreview, UINT nPage, CSize size) {
    HBITMAP hbm = pPreview->RenderPage(nPage, size);
    if (hbm == NULL) return CRect();
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, hbm);
    CRect r = InkBounds(hMem, size);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hbm);
    return r;
}

}  // namespace PrintPageProbe
