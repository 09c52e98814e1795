// The bar inside a popup menu: its items laid out and drawn as menu rows.
#include "BCGPInternal.h"

// ---- CBCGPPopupMenuBar -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPPopupMenuBar, CBCGPToolBar)

BEGIN_MESSAGE_MAP(CBCGPPopupMenuBar, CBCGPToolBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBCGPPopupMenuBar::CBCGPPopupMenuBar() { m_bShowTooltips = FALSE; }

BOOL CBCGPPopupMenuBar::OnEraseBkgnd(CDC*) { return TRUE; }

int CBCGPPopupMenuBar::GetRowHeight() const {
    // A row fits the taller of image and text plus 6 pixels: a 16 pixel image and 13 pixel text
    // give 22.
    return std::max((int)GetImageSize().cy + 6, globalData.m_nTextHeightHorz + 6);
}

// Measures and also places: the first pass finds the widest text and the total height, the second
// gives each button its rectangle. Two passes are needed because every row spans the full width,
// known only after the first. Drawing depends on these rectangles.
CSize CBCGPPopupMenuBar::CalcFixedLayout(BOOL, BOOL) {
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, globalData.fontRegular.GetSafeHandle());
    int textW = 0, height = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos;) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        if (p->IsSeparator()) {
            height += 8;
            continue;
        }
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(hdc, p->m_strText, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        textW = std::max(textW, (int)r.right);
        height += GetRowHeight();
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    int imageCol = std::max(16, (int)GetImageSize().cx) + 10;
    // With 16 pixel images, text 100 wide, three 22 pixel rows and a separator, the size is 26 +
    // 100 + 30 = 156 by 74 + 4 = 78. The 4 is the margin of 2 above and below the rows.
    CSize size(imageCol + textW + 30, height + 4);
    int y = 2, i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos; ++i) {
        CBCGPToolbarButton* p = (CBCGPToolbarButton*)m_Buttons.GetNext(pos);
        int h = p->IsSeparator() ? 8 : GetRowHeight();
        p->SetRect(CRect(2, y, size.cx - 2, y + h));
        y += h;
    }
    return size;
}

void CBCGPPopupMenuBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL) {
    int y = rect.CenterPoint().y;
    // The line starts after the image column. The same width is computed in CalcFixedLayout and
    // DrawButton, and the three must agree or text, images and separators no longer line up.
    int left = std::max(16, (int)GetImageSize().cx) + 10;
    bcgp::LineColor(pDC->GetSafeHdc(), rect.left + left, y, rect.right - 2, y, bcgp::VM()->GetMenuBorderColor());
}

void CBCGPPopupMenuBar::DrawButton(CDC* pDC, CBCGPToolbarButton* pButton, int iIndex, BOOL bHighlight) {
    UNUSED(iIndex);
    CRect rect = pButton->Rect();
    if (pButton->IsSeparator()) {
        DrawSeparator(pDC, rect, FALSE);
        return;
    }
    CBCGPVisualManager* vm = bcgp::VM();
    BOOL bDisabled = (pButton->m_nStyle & TBBS_DISABLED) != 0;
    if (bHighlight && !bDisabled) vm->OnHighlightMenuItem(pDC, rect);
    int imageCol = std::max(16, (int)GetImageSize().cx) + 10;
    CBCGPToolBarImages* pImages = GetImages();
    int iImage = pButton->GetImage();
    // An item with a valid image shows that image even when checked; the check mark is drawn only
    // where there is none.
    if (pImages && iImage >= 0 && iImage < pImages->GetCount()) {
        CSize s = pImages->GetImageSize();
        pImages->Draw(pDC, rect.left + (imageCol - s.cx) / 2, rect.top + (rect.Height() - s.cy) / 2, iImage, FALSE,
                      bDisabled);
    } else if (pButton->m_nStyle & TBBS_CHECKED) {
        CBCGPMenuImages::Draw(pDC, CBCGPMenuImages::IdCheck, CRect(rect.left, rect.top, rect.left + imageCol, rect.bottom),
                              bDisabled ? CBCGPMenuImages::ImageGray : CBCGPMenuImages::ImageTheme);
    }
    CRect rt = rect;
    rt.left += imageCol + 2;
    rt.right -= 16;
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    ::SetTextColor(pDC->GetSafeHdc(), vm->GetMenuItemTextColor(bHighlight, bDisabled));
    CString text = pButton->m_strText, accel;
    // Text after a tab is the shortcut: "Copy\tCtrl+C" draws "Copy" at the left and "Ctrl+C" at
    // the right of the same rectangle.
    int tab = text.Find(_T('\t'));
    if (tab >= 0) {
        accel = text.Mid(tab + 1);
        text = text.Left(tab);
    }
    ::DrawTextW(pDC->GetSafeHdc(), text, -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accel.IsEmpty()) ::DrawTextW(pDC->GetSafeHdc(), accel, -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void CBCGPPopupMenuBar::SetHotItem(int iItem) {
    if (iItem == m_iHighlighted) return;
    // Both the old and the new row are invalidated, so the highlight is removed from one and drawn
    // on the other.
    InvalidateButton(m_iHighlighted);
    m_iHighlighted = iItem;
    InvalidateButton(m_iHighlighted);
}

// Mouse clicks and the menu's Enter and Space keys both end here. An ID of 0 is refused because
// Track returns 0 for a dismissed menu. The command is not sent from here; it becomes Track's
// result through CloseMenu.
void CBCGPPopupMenuBar::ChooseItem(int iIndex) {
    CBCGPToolbarButton* p = GetButton(iIndex);
    if (!p || p->IsSeparator() || (p->m_nStyle & TBBS_DISABLED) || p->m_nID == 0) return;
    CBCGPPopupMenu* pPopup = DYNAMIC_DOWNCAST(CBCGPPopupMenu, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (pPopup) pPopup->CloseMenu(p->m_nID);
}

void CBCGPPopupMenuBar::OnClickButton(int iIndex) { ChooseItem(iIndex); }
