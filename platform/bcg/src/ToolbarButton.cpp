// Toolbar buttons: text, image and size of one command on a toolbar.
#include "BCGPInternal.h"

// ---- CBCGPToolbarButton ----------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CBCGPToolbarButton, CObject, 1)

CBCGPToolbarButton::CBCGPToolbarButton()
    : m_nID(0), m_nStyle(TBBS_BUTTON), m_bText(FALSE), m_bImage(FALSE), m_bTextBelow(FALSE), m_bUserButton(FALSE),
      m_bLocked(FALSE), m_bWrap(FALSE), m_iImage(-1), m_rect(0, 0, 0, 0), m_pWndParent(NULL), m_bVisible(TRUE) {}

// Delegating to the default constructor first gives the members not set here their defaults. A
// null text is stored as an empty string.
CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText, BOOL bUserButton, BOOL bLocked)
    : CBCGPToolbarButton() {
    m_nID = uiID;
    m_bUserButton = bUserButton;
    m_bLocked = bLocked;
    m_strText = lpszText ? lpszText : _T("");
    CBCGPToolbarButton::SetImage(iImage);
    // A label shows at first only on a button built without an image: image 5 with "Open" keeps
    // the text but leaves m_bText FALSE, while image -1 with "Open" sets it.
    m_bText = iImage < 0 && !m_strText.IsEmpty();
}

CBCGPToolbarButton::~CBCGPToolbarButton() {}

// m_pWndParent is left alone, so the copy stays tied to its own parent window and not to that of
// the source.
void CBCGPToolbarButton::CopyFrom(const CBCGPToolbarButton& src) {
    m_nID = src.m_nID;
    m_nStyle = src.m_nStyle;
    m_strText = src.m_strText;
    m_bText = src.m_bText;
    m_bImage = src.m_bImage;
    m_bTextBelow = src.m_bTextBelow;
    m_bUserButton = src.m_bUserButton;
    m_bLocked = src.m_bLocked;
    m_bWrap = src.m_bWrap;
    m_iImage = src.m_iImage;
    m_rect = src.m_rect;
    m_bVisible = src.m_bVisible;
}

// Both branches must list the fields in the same order, because the archive holds bare values
// without names. The locked flag, the wrap flag and the rectangle are not stored, so loading
// leaves them as they were.
void CBCGPToolbarButton::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nID << m_nStyle << m_iImage << m_strText << m_bText << m_bImage << m_bTextBelow << m_bUserButton
           << m_bVisible;
    } else {
        ar >> m_nID >> m_nStyle >> m_iImage >> m_strText >> m_bText >> m_bImage >> m_bTextBelow >> m_bUserButton >>
            m_bVisible;
    }
}

void CBCGPToolbarButton::DrawText(CDC* pDC, CRect rectText, BOOL bDisabled) {
    UNUSED(bDisabled);
    // With TBBS_NOPREFIX an ampersand is drawn as itself; otherwise it underlines the next
    // character.
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | ((m_nStyle & TBBS_NOPREFIX) ? DT_NOPREFIX : 0);
    fmt |= m_bTextBelow ? DT_CENTER : DT_LEFT;
    ::DrawTextW(pDC->GetSafeHdc(), m_strText, -1, &rectText, fmt);
}

void CBCGPToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz,
                                BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
    UNUSED(bHorz);
    UNUSED(bCustomizeMode);
    CBCGPVisualManager* vm = bcgp::VM();
    BOOL bDisabled = (m_nStyle & TBBS_DISABLED) != 0;
    BOOL bPressed = (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    // The order of the tests sets the priority: disabled (3) beats pressed or checked (2), which
    // beats hot (1). A disabled button under the mouse therefore gets neither fill nor border
    // below.
    int nState = bDisabled ? 3 : (bPressed ? 2 : (bHighlight ? 1 : 0));
    if (bDrawBorder && (nState == 1 || nState == 2)) {
        vm->OnFillToolbarButton(pDC, this, rect, nState);
        vm->OnDrawToolbarButtonBorder(pDC, this, rect, nState);
    }
    CSize sizeImage = pImages ? pImages->GetImageSize() : CSize(0, 0);
    // An index outside the image list drops the image, and the button is then laid out as text
    // alone.
    BOOL bImage = m_bImage && pImages && m_iImage >= 0 && m_iImage < pImages->GetCount();
    BOOL bText = m_bText && !m_strText.IsEmpty();
    CRect rectText = rect;
    if (bImage) {
        int x, y;
        if (bText && m_bTextBelow) {
            x = rect.left + (rect.Width() - sizeImage.cx) / 2;
            y = rect.top + 3;
            rectText.top = y + sizeImage.cy + 1;
        } else if (bText) {
            x = rect.left + 4;
            y = rect.top + (rect.Height() - sizeImage.cy) / 2;
            // With a 16 pixel wide image the text starts 4 + 16 + 4 = 24 pixels from the left
            // edge.
            rectText.left = x + sizeImage.cx + 4;
        } else {
            x = rect.left + (rect.Width() - sizeImage.cx) / 2;
            y = rect.top + (rect.Height() - sizeImage.cy) / 2;
        }
        pImages->Draw(pDC, x, y, m_iImage, bHighlight, bDisabled && bGrayDisabledButtons);
    } else if (bText) {
        rectText.DeflateRect(4, 0);
    }
    if (bText) {
        ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
        ::SetTextColor(pDC->GetSafeHdc(), vm->GetToolbarButtonTextColor(this, bDisabled && bGrayDisabledButtons ? 3 : nState));
        DrawText(pDC, rectText, bDisabled);
    }
}

SIZE CBCGPToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    if (IsSeparator()) return bHorz ? CSize(8, sizeDefault.cy) : CSize(sizeDefault.cx, 8);
    CSize size = sizeDefault;
    if (m_bText && !m_strText.IsEmpty() && pDC) {
        // The text is measured with the font now selected in pDC, so the caller must select the
        // drawing font first. Without a DC the default size is returned.
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(pDC->GetSafeHdc(), m_strText, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        CSize t(r.right, r.bottom);
        if (m_bTextBelow) {
            size.cx = std::max(sizeDefault.cx, (LONG)t.cx + 8);
            size.cy = sizeDefault.cy + t.cy + 2;
        } else {
            // With a default of 23 x 22 and text of 40 x 13, a button with an image becomes 23 +
            // 40 + 8 = 71 wide and one without 4 + 40 + 8 = 52. The height stays 22, as 13 + 6 is
            // less.
            size.cx = (m_bImage ? sizeDefault.cx : 4) + t.cx + 8;
            size.cy = std::max(sizeDefault.cy, (LONG)t.cy + 6);
        }
    }
    return size;
}

// FALSE reports the click as not handled here; CBCGPToolbarMenuButton returns TRUE when it has
// commands to drop down.
BOOL CBCGPToolbarButton::OnClick(CWnd*, BOOL) { return FALSE; }
