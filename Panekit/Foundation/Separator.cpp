/*
 * Paints the whole control in one WM_PAINT handler: the dialog background first, then the
 * two-pixel line, then the caption over it. The caption has to come last, because its opaque
 * background is what cuts the gap in the line. A control taller than wide stops after the line, so
 * its text is not drawn.
 */
#include "Separator.h"

BEGIN_MESSAGE_MAP(CSeparator, CBCGPStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CSeparator::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager* manager = CBCGPVisualManager::GetInstance();
    manager->OnFillDialog(&dc, this, client);

    CRect window;
    GetWindowRect(&window);
    const int width = window.Width();
    const int height = window.Height();
    if (height > width) {
        // At two pixels wide the rectangle has no interior: a shadow column beside a highlight
        // column gives the etched look.
        dc.Draw3dRect(width / 2, 0, 2, height, globalData.clrBtnShadow, globalData.clrBtnHilite);
        return;
    }
    dc.Draw3dRect(0, height / 2, width, 2, globalData.clrBtnShadow, globalData.clrBtnHilite);

    CString caption;
    GetWindowText(caption);
    const DWORD style = GetStyle();
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // SS_CENTER and SS_RIGHT are values of the type field, not separate bits.
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_CENTER) {
        // The added spaces widen the opaque area, so the line stops short of the letters.
        caption = L"  " + caption + L"  ";
        format |= DT_CENTER;
    } else if (type == SS_RIGHT) {
        caption = L"  " + caption;
        format |= DT_RIGHT;
    } else {
        caption += L"  ";
        format |= DT_LEFT;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;

    CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    // WM_GETFONT answers null for the system font; the DC then keeps its own.
    CFont* oldFont = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    LOGBRUSH back = {};
    ::GetObject(manager->GetDlgBackBrush(this).GetSafeHandle(), sizeof(back), &back);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(back.lbColor);
    dc.SetTextColor(IsWindowEnabled() ? globalData.clrWindowText : globalData.clrGrayedText);
    // The opaque background covers the line behind the text only.
    dc.DrawText(caption, &client, format);
    if (oldFont)
        dc.SelectObject(oldFont);
}
