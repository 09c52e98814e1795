#pragma once
// The one drawing interface of Paintbox: every glyph draws through it. UI thread only.
#include <afxwin.h>
#include "PaintboxGlyphs.h"

class CBCGPToolBarImages;

namespace INTERNAL_IFC {

class IRenderer {
public:
    virtual ~IRenderer() {}
    // Binds the renderer to a DC; view {-1, -1, -1, -1} turns the clip band off (printing).
    virtual void Begin(CDC* dc, CWnd* wnd, const RECT* view) = 0;
    // A new drawing context whose origin is the pen; PopComposition restores what it selected.
    virtual void PushComposition() = 0;
    virtual void PopComposition() = 0;
    // False when the composition's last drawn span lies outside the clip band; the pen then moves to its end.
    virtual bool IsVisible(IComposition* composition) = 0;
    // direction 1: horizontal from (x, y) to end's x; 2: vertical to end's y.
    virtual void DrawLine(int direction, const CMeasurement* x, const CMeasurement* y, const CMeasurement* end) = 0;
    virtual void Draw3dRect(const SIZE* size, COLORREF topLeft, COLORREF bottomRight) = 0;
    // Only while the renderer's window has the keyboard focus.
    virtual void DrawFocusRect(const RECT* rect) = 0;
    // Clipped to the pen x .. width; the pen x then becomes the resolved width.
    virtual void DrawText(const CString& text, const CMeasurement* width) = 0;
    virtual void SelectFont(CFont* font, COLORREF text, COLORREF back, const TEXTMETRICW* metrics) = 0;
    virtual void SelectPen(CPen* pen) = 0;
    virtual void DrawImage(CBCGPToolBarImages* images, int index) = 0;
    virtual void DrawBitmap(CBitmap* bitmap, SIZE size) = 0;
    virtual void SetPosition(const POINT* position) = 0;
    virtual void MoveTo(const CMeasurement* x, const CMeasurement* y) = 0;
    virtual void GetPosition(POINT& position) = 0;
};

} // namespace INTERNAL_IFC
