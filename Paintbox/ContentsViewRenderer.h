#pragma once
// The renderer over an MFC CDC: a pen, a stack of composition contexts (each restores the font and pen it
// selected when it is popped) and a view rectangle that is both the vertical clip band and the base of
// view-relative measurements. Reused across paints; UI thread only.
#include <deque>
#include <memory>
#include "BCGPToolBarImages.h"
#include "PaintboxRenderer.h"

class CContentsViewRenderer : public INTERNAL_IFC::IRenderer {
public:
    // What one composition selected, and what it replaced.
    class CCompositionContext {
    public:
        CCompositionContext(CDC* dc, POINT origin);
        // Selects back what this context replaced.
        ~CCompositionContext();
        void Restore();

        CDC* m_fontDC;
        HGDIOBJ m_replacedFont = nullptr;
        CFont* m_selectedFont = nullptr;
        CDC* m_penDC;
        HGDIOBJ m_replacedPen = nullptr;
        CPen* m_selectedPen = nullptr;
        POINT m_origin;
        TEXTMETRICW m_metrics;
    };

    CContentsViewRenderer() = default;
    ~CContentsViewRenderer() override;

    void Begin(CDC* dc, CWnd* wnd, const RECT* view) override;
    void PushComposition() override;
    void PopComposition() override;
    bool IsVisible(INTERNAL_IFC::IComposition* composition) override;
    void DrawLine(int direction, const CMeasurement* x, const CMeasurement* y, const CMeasurement* end) override;
    void Draw3dRect(const SIZE* size, COLORREF topLeft, COLORREF bottomRight) override;
    void DrawFocusRect(const RECT* rect) override;
    void DrawText(const CString& text, const CMeasurement* width) override;
    void SelectFont(CFont* font, COLORREF text, COLORREF back, const TEXTMETRICW* metrics) override;
    void SelectPen(CPen* pen) override;
    void DrawImage(CBCGPToolBarImages* images, int index) override;
    void DrawBitmap(CBitmap* bitmap, SIZE size) override;
    void SetPosition(const POINT* position) override { m_pen = *position; }
    void MoveTo(const CMeasurement* x, const CMeasurement* y) override;
    void GetPosition(POINT& position) override { position = m_pen; }

    // value + the base of its relativity on that axis (GLYPH_AXIS_X or GLYPH_AXIS_Y).
    int Resolve(const CMeasurement& measurement, int axis) const;
    // Whether an item spanning top..bottom is drawn: always without a clip band, else when it touches it.
    bool InBand(int top, int bottom) const;
    const RECT& GetViewRect() const { return m_view; }
    // Draws an image of a strip prepared once for the rest of the drawing (until the outermost composition
    // is popped), in place of a preparation per image; outside a composition it prepares for this image.
    void DrawPreparedImage(CBCGPToolBarImages* images, int index);

private:
    // With a clip band, fonts, pens and colours reach the DC only when something is output, so that the
    // glyphs outside the band cost no GDI calls; the DC holds them all again when the outermost
    // composition is popped.
    struct DeviceState {
        HGDIOBJ font = nullptr;
        HGDIOBJ pen = nullptr;
        COLORREF text = CLR_INVALID;
        COLORREF back = CLR_INVALID;
    };
    void Flush();
    void EndPreparedImage();

    bool m_lazy = false;
    DeviceState m_want, m_have;
    CBCGPToolBarImages* m_preparedStrip = nullptr;
    std::unique_ptr<CBCGPDrawState> m_prepared;

    POINT m_pen{0, 0};
    RECT m_view{0, 0, 0, 0};
    CDC* m_dc = nullptr;
    CWnd* m_wnd = nullptr;
    boost::shared_ptr<CCompositionContext> m_current;
    std::deque<boost::shared_ptr<CCompositionContext>> m_saved;
    bool m_clipBand = false;
};
