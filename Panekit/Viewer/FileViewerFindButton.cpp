/*
 * Draws a flat arrow button whose look follows two things kept in step by EnableButton: the
 * window's enabled state and the stored image state. Setup comes first, once the window exists,
 * and ends by enabling the button; painting then reads both.
 */
#include "FileViewerFindButton.h"

IMPLEMENT_DYNAMIC(CFileViewerFindButton, CBCGPPopupWndButton)

namespace {
const int STATE_ENABLED = CBCGPMenuImages::ImageTheme;
const int STATE_DISABLED = CBCGPMenuImages::ImageDkGray;
} // namespace

CFileViewerFindButton::CFileViewerFindButton()
    : m_enabledImage(CBCGPMenuImages::IdArrowDownLarge),
      m_disabledImage(CBCGPMenuImages::IdArrowDownLarge),
      m_imageState(STATE_ENABLED)
{
    m_nFlatStyle = BUTTONSTYLE_FLAT;
    m_bDrawFocus = FALSE;
}

void CFileViewerFindButton::Setup(int image, const CRect& comboWindowRect)
{
    SetWindowText(L"");
    m_enabledImage = image;
    m_disabledImage = image;
    CWnd* parent = GetParent();
    CRect own;
    GetWindowRect(&own);
    CRect combo = comboWindowRect;
    // Only the combo's height is taken, less a pixel at each end: a combo from 100 to 121 gives a
    // button from 101 to 120. Left and right stay the button's own.
    combo.DeflateRect(1, 1);
    CRect placed(own.left, combo.top, own.right, combo.bottom);
    if (parent)
        parent->ScreenToClient(&placed);
    MoveWindow(&placed, FALSE);
    EnableButton(true);
}

void CFileViewerFindButton::EnableButton(bool enable)
{
    const int state = enable ? STATE_ENABLED : STATE_DISABLED;
    // The bar asks after every change of hits: a button already in that state is not painted again.
    if (GetSafeHwnd() && state == m_imageState && (IsWindowEnabled() != FALSE) == enable)
        return;
    EnableWindow(enable ? TRUE : FALSE);
    // Stored before the redraw, which paints at once and reads it in OnDraw.
    m_imageState = state;
    if (GetSafeHwnd())
        RedrawWindow();
}

void CFileViewerFindButton::OnFillBackground(CDC* pDC, const CRect& rectClient)
{
    CBCGPPopupWndButton::OnFillBackground(pDC, rectClient);
}

void CFileViewerFindButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState)
{
    if (IsHighlighted()) {
        CBCGPPopupWndButton::OnDrawBorder(pDC, rectClient, uiState);
        return;
    }
    const bool enabled = IsWindowEnabled() != FALSE;
    pDC->Draw3dRect(rectClient, ::GetSysColor(enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW),
                    ::GetSysColor(enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    // The rectangle is the caller's, passed by reference, so shrinking it keeps later drawing
    // inside the frame.
    rectClient.DeflateRect(1, 1);
}

void CFileViewerFindButton::OnDraw(CDC* pDC, const CRect& rect, UINT)
{
    const bool enabled = IsWindowEnabled() != FALSE;
    const int image = enabled ? m_enabledImage : m_disabledImage;
    // A disabled window is drawn grey whatever the stored state says, so a plain
    // EnableWindow(FALSE) shows too.
    CBCGPMenuImages::Draw(pDC, static_cast<CBCGPMenuImages::IMAGES_IDS>(image), rect,
                          static_cast<CBCGPMenuImages::IMAGE_STATE>(enabled ? m_imageState : STATE_DISABLED));
}
