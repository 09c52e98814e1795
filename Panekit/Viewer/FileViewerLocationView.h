#pragma once
// The narrow strip beside a line-based viewer document: a frame for the whole document, a mark for every
// line with a primary or secondary hit, and a translucent box over the part that is visible. A click, a drag
// or the wheel moves the box and scrolls the document after it.
#include <afxwin.h>
#include <afxdocview.h>
#include <cstdint>
#include <memory>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "FileViewerDocIfc.h"

class CFileViewerLocationView : public CView {
    DECLARE_DYNCREATE(CFileViewerLocationView)

public:
    // Client pixels of one geometry: rebuilt when the client size or the document height changes.
    struct CLayout {
        RECT client = {};
        // The part of the client area that stands for the document.
        RECT strip = {};
        RECT box = {};
        // 0 forces a rebuild at the next paint.
        int64_t documentHeight = 0;
        // Strip pixels per document pixel.
        double scale = 0.0;
        // Of a box whose visible area stops short of the document's end.
        int boxHeight = 0;
        // The strip and its marks without the box; empty until the first paint after a rebuild.
        boost::shared_ptr<CBitmap> picture;
    };

    static const COLORREF BOX_COLOR = RGB(100, 100, 255);
    static const BYTE BOX_ALPHA = 70;

    CFileViewerLocationView();
    ~CFileViewerLocationView() override;

    const CLayout& GetLayout() const { return *m_layout; }
    bool IsDragging() const { return m_dragging; }

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnHitsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnVisibleLinesChanged(WPARAM rebuild, LPARAM);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    INTERNAL_IFC::IFileViewerDoc* ViewerDoc();
    void MakePensAndBrushes();
    void Redraw();
    // Keeps or rebuilds the layout for the current client size and document height.
    void UpdateLayout();
    void PlaceBoxFromDocument();
    void DrawPicture(CDC& dc);
    void DrawMarks(CDC& dc, const boost::shared_ptr<std::vector<int>>& lines, CPen& pen, CBrush& brush);
    void DrawBox(CDC& dc);
    void MoveBoxTo(int y);
    // A document of height 0 has nothing to scale to: it shows the background only and nothing moves.
    bool HasGeometry() const { return m_layout->documentHeight > 0 && m_layout->scale > 0.0; }

    std::unique_ptr<CLayout> m_layout;
    CPen m_framePen;
    CPen m_primaryPen;
    CPen m_secondaryPen;
    CBrush m_primaryBrush;
    CBrush m_secondaryBrush;
    CBrush m_boxBrush;
    bool m_dragging = false;
    int m_dragOffset = 0;
    INTERNAL_IFC::IFileViewerDoc* m_document = nullptr;
};
