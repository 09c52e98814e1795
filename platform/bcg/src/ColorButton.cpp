// CBCGPColorButton with its palette popup, and CBCGPURLLinkButton.
#include "BCGPInternal.h"
#include <vector>

// Lets the user pick a colour from a small modal palette, and gives a second button that looks and
// acts like a hyperlink. For the colour button a raw click arrives by reflection, ShowColorPopup
// runs a dialog built in memory, and the dialog's result is the control id of the chosen cell, or
// 0 for none. That id is turned back into a colour, which UpdateColor stores before it tells the
// parent. PopupState, on ShowColorPopup's stack, carries what the dialog procedure needs. A colour
// of (COLORREF)-1 means "automatic" and is resolved to m_ColorAutomatic only when a real colour is
// needed.
IMPLEMENT_DYNAMIC(CBCGPColorButton, CBCGPButton)

BEGIN_MESSAGE_MAP(CBCGPColorButton, CBCGPButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
// Forty entries, so the default eight columns give five full rows. The constructor copies them
// into the button's own m_Colors, so SetColors changes one button and leaves this table alone.
const COLORREF kDefaultPalette[] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};

// Valid only while the modal call in ShowColorPopup runs. The pointers are borrowed: colors points
// at the button's live array, and cell ids are indexes into it, so the palette must not shrink
// while the popup is open.
struct PopupState {
    CBCGPColorButton* button = nullptr;
    const CArray<COLORREF, COLORREF>* colors = nullptr;
    COLORREF current = 0;
    int columns = 8;
    CString autoText, otherText;
    POINT pos = {0, 0};
    HBRUSH brBack = nullptr;
    // Set before every EndDialog. Closing the dialog deactivates it, and without this flag
    // OnPopupActivate would end it a second time and replace the chosen id with 0.
    BOOL bEnding = FALSE;
};

// In pixels. Neighbouring swatches start kCell + kGap = 20 apart.
const int kCell = 18, kGap = 2, kMargin = 4, kLine = 22;

// For a child window the menu argument is the control id. It comes back as CtlID when the cell is
// drawn and as the command id when it is clicked, so it is all that ties a cell to its colour.
HWND CreateCell(HWND hdlg, int id, LPCWSTR text, int x, int y, int w, int h) {
    HINSTANCE hinst = (HINSTANCE)::GetWindowLongPtrW(hdlg, GWLP_HINSTANCE);
    HWND b = ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x, y, w, h, hdlg,
                               (HMENU)(INT_PTR)id, hinst, NULL);
    ::SendMessageW(b, WM_SETFONT, (WPARAM)globalData.fontRegular.GetSafeHandle(), FALSE);
    return b;
}

// Makes the Automatic row, the swatches and the Other row; returns the client height, *focus the cell of
// the current colour (null when none is).
int CreateCells(HWND hdlg, const PopupState* st, int width, HWND* focus) {
    int n = (int)st->colors->GetSize();
    // Guards the division and the modulo below against a column count of zero. OnInitPopup applies
    // the same lower limit to the width, and the two must agree.
    int cols = std::max(1, st->columns);
    // Rounds up so that a partly filled last row gets its height: 40 colours in 8 columns give 47
    // / 8 = 5 rows, 41 give 48 / 8 = 6.
    int rows = (n + cols - 1) / cols;
    int y = kMargin;
    *focus = NULL;
    // An empty label means the row is switched off. With it, the swatches start at 4 + 22 + 2 =
    // 28, without it at 4.
    if (!st->autoText.IsEmpty()) {
        HWND b = CreateCell(hdlg, CBCGPColorButton::BCGP_COLORPOPUP_AUTO, st->autoText, kMargin, y, width - 2 * kMargin,
                            kLine);
        // The automatic choice is stored as -1 and not as its real colour, so it is matched here
        // and not among the swatches.
        if (st->current == (COLORREF)-1) *focus = b;
        y += kLine + kGap;
    }
    for (int i = 0; i < n; ++i) {
        wchar_t name[16];
        COLORREF c = st->colors->GetAt(i);
        // Gives the swatch a readable window text, such as #FF9900 for RGB(255, 153, 0).
        // DrawSwatch does not paint it.
        swprintf(name, 16, L"#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        // The index is added to the first id, and ShowColorPopup subtracts it again. With 8
        // columns, index 9 falls in column 1 of row 1, at x = 4 + 20 = 24 and 20 below the first
        // row.
        HWND b = CreateCell(hdlg, CBCGPColorButton::BCGP_COLORPOPUP_FIRST + i, name,
                            kMargin + (i % cols) * (kCell + kGap), y + (i / cols) * (kCell + kGap), kCell, kCell);
        // A palette may hold the same colour twice; the first match keeps the focus.
        if (c == st->current && !*focus) *focus = b;
    }
    y += rows * (kCell + kGap);
    if (!st->otherText.IsEmpty()) {
        y += kGap;
        CreateCell(hdlg, CBCGPColorButton::BCGP_COLORPOPUP_OTHER, st->otherText, kMargin, y, width - 2 * kMargin,
                   kLine);
        y += kLine;
    }
    // With 40 colours in 8 columns and both text rows: 28 + 5 * 20 = 128, then 2 + 22 for the
    // Other row makes 152, and the bottom margin 156.
    return y + kMargin;
}

// Below the button at pos, or above it where the work area ends; never off the work area's sides.
void PlacePopup(HWND hdlg, POINT pos, int width, int height) {
    // The cells were laid out in client coordinates, so the frame has to be added before the
    // window is sized. The adjusted left and top can be negative, hence the subtraction below.
    RECT rc = {0, 0, width, height};
    ::AdjustWindowRectEx(&rc, (DWORD)::GetWindowLongW(hdlg, GWL_STYLE), FALSE,
                         (DWORD)::GetWindowLongW(hdlg, GWL_EXSTYLE));
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The right limit is applied first and the left one last, so the left edge wins if the popup
    // is wider than the work area. With a work area from 0 to 1920 and a width of 170, x = 1800
    // becomes 1750.
    int px = std::max((int)work.left, std::min((int)pos.x, (int)work.right - w));
    int py = pos.y + h > work.bottom ? std::max((int)work.top, (int)pos.y - h) : pos.y;
    ::SetWindowPos(hdlg, HWND_TOP, px, py, w, h, SWP_NOACTIVATE);
}

// Stores the state first, so that messages which follow, drawing among them, find it. The result
// is FALSE because the focus is set here; TRUE would let the dialog manager choose the focus
// itself.
BOOL OnInitPopup(HWND hdlg, PopupState* st) {
    ::SetWindowLongPtrW(hdlg, DWLP_USER, (LONG_PTR)st);
    int cols = std::max(1, st->columns);
    // Gaps lie only between columns, so there is one fewer than columns: 8 + 8 * 18 + 7 * 2 = 166
    // for eight.
    int width = kMargin * 2 + cols * kCell + (cols - 1) * kGap;
    HWND hFocus = NULL;
    int height = CreateCells(hdlg, st, width, &hFocus);
    PlacePopup(hdlg, st->pos, width, height);
    // No cell matches when the current colour came from the Other dialog or is missing from the
    // palette. Some cell should still get the focus, since Enter returns the id of the focused
    // one.
    if (!hFocus) hFocus = ::GetWindow(hdlg, GW_CHILD);
    if (hFocus) ::SetFocus(hFocus);
    return FALSE;
}

// The square is inset by 2 on each side, 14 by 14 in an 18 pixel cell, which leaves a ring for the
// marks. The mark of the current colour comes first and the highlight last, so the highlight shows
// when a cell has both.
void DrawSwatch(const PopupState* st, const DRAWITEMSTRUCT* dis, BOOL hot) {
    CBCGPVisualManager* vm = bcgp::VM();
    HDC hdc = dis->hDC;
    RECT rc = dis->rcItem;
    COLORREF c = st->colors->GetAt((int)dis->CtlID - CBCGPColorButton::BCGP_COLORPOPUP_FIRST);
    bcgp::FillColor(hdc, rc, vm->GetDlgBackColor());
    RECT sw = rc;
    ::InflateRect(&sw, -2, -2);
    bcgp::FillColor(hdc, sw, c);
    bcgp::FrameColor(hdc, sw, globalData.clrBarShadow);
    if (c == st->current) bcgp::FrameColor(hdc, rc, vm->GetDlgTextColor());
    if (hot) bcgp::FrameColor(hdc, rc, vm->GetHighlightFillColor(), 2);
}

// Paints the Automatic and Other rows, whose label is read back from the cell's window text.
void DrawTextCell(const DRAWITEMSTRUCT* dis, BOOL hot) {
    CBCGPVisualManager* vm = bcgp::VM();
    HDC hdc = dis->hDC;
    RECT rc = dis->rcItem;
    if (hot) vm->OnHighlightMenuItem(CDC::FromHandle(hdc), rc);
    else bcgp::FillColor(hdc, rc, vm->GetDlgBackColor());
    bcgp::FrameColor(hdc, rc, globalData.clrBarShadow);
    // Holds 127 characters and the terminator; a longer label is cut when drawn.
    wchar_t text[128] = {};
    ::GetWindowTextW(dis->hwndItem, text, 128);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, vm->GetDlgTextColor());
    // The device context is only lent for this message, so the old font has to be selected back
    // before returning.
    HGDIOBJ old = ::SelectObject(hdc, globalData.fontRegular.GetSafeHandle());
    ::DrawTextW(hdc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hdc, old);
}

INT_PTR OnDrawCell(const PopupState* st, const DRAWITEMSTRUCT* dis) {
    // Follows keyboard focus and the pressed state. Moving the mouse over a cell does not light
    // it.
    BOOL hot = (dis->itemState & (ODS_FOCUS | ODS_SELECTED)) != 0;
    // The id alone tells a swatch from a text row, so the ids of the Automatic and Other rows must
    // stay below BCGP_COLORPOPUP_FIRST.
    if ((int)dis->CtlID >= CBCGPColorButton::BCGP_COLORPOPUP_FIRST) DrawSwatch(st, dis, hot);
    else DrawTextCell(dis, hot);
    return TRUE;
}

// Enter chooses the focused cell, Escape nothing, a click the clicked cell.
INT_PTR OnPopupCommand(HWND hdlg, PopupState* st, int id, UINT code) {
    // The dialog manager turns Enter into IDOK and Escape into IDCANCEL, though no such buttons
    // exist here. Cell ids must therefore differ from both.
    if (id == IDCANCEL || id == IDOK) {
        st->bEnding = TRUE;
        ::EndDialog(hdlg, id == IDOK ? (INT_PTR)::GetDlgCtrlID(::GetFocus()) : 0);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        st->bEnding = TRUE;
        ::EndDialog(hdlg, id);
    }
    return TRUE;
}

// A click elsewhere closes the palette without a choice.
void OnPopupActivate(HWND hdlg, PopupState* st, UINT state) {
    // Also arrives when the dialog closes after a choice; bEnding tells that case apart.
    if (state == WA_INACTIVE && !st->bEnding) {
        st->bEnding = TRUE;
        ::EndDialog(hdlg, 0);
    }
}

// Data flows in through lParam of WM_INITDIALOG and out through the EndDialog result. Messages it
// does not handle return FALSE and get the default processing.
INT_PTR CALLBACK PopupProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInitPopup(hdlg, (PopupState*)lParam);
    PopupState* st = (PopupState*)::GetWindowLongPtrW(hdlg, DWLP_USER);
    // Some messages arrive before WM_INITDIALOG has stored the state.
    if (!st) return FALSE;
    switch (msg) {
    case WM_CTLCOLORDLG:
        // For this message a dialog procedure returns the brush itself, not TRUE with a separate
        // result. The brush belongs to ShowColorPopup.
        return (INT_PTR)st->brBack;
    case WM_DRAWITEM:
        return OnDrawCell(st, (const DRAWITEMSTRUCT*)lParam);
    case WM_COMMAND:
        return OnPopupCommand(hdlg, st, LOWORD(wParam), HIWORD(wParam));
    case WM_ACTIVATE:
        OnPopupActivate(hdlg, st, LOWORD(wParam));
        break;
    }
    return FALSE;
}
} // namespace

CBCGPColorButton::CBCGPColorButton()
    : m_Color(RGB(0, 0, 0)), m_ColorAutomatic(RGB(0, 0, 0)), m_nColumns(8), m_bAltColorDlg(TRUE), m_bPopupOpen(FALSE) {
    for (COLORREF c : kDefaultPalette) m_Colors.Add(c);
    m_bDrawFocus = TRUE;
}

CBCGPColorButton::~CBCGPColorButton() {}

// Changes the colour without telling the parent; UpdateColor adds the notice for a choice made by
// the user. Pass (COLORREF)-1 to select the automatic colour.
void CBCGPColorButton::SetColor(COLORREF color) {
    m_Color = color;
    if (GetSafeHwnd()) Invalidate();
}

void CBCGPColorButton::SetColors(const CArray<COLORREF, COLORREF>& colors) {
    m_Colors.RemoveAll();
    for (INT_PTR i = 0; i < colors.GetSize(); ++i) m_Colors.Add(colors.GetAt(i));
}

// The row is shown exactly when its text is not empty, so a null label or a FALSE bEnable hides
// it. The automatic colour is stored even then, because OnDraw still needs it while the current
// colour is -1.
void CBCGPColorButton::EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable) {
    m_strAutoColorText = bEnable && lpszLabel ? lpszLabel : _T("");
    m_ColorAutomatic = colorAutomatic;
}

// A null label or a FALSE bEnable hides the row. bAltColorDlg only decides whether the system
// colour dialog opens with its custom part unfolded.
void CBCGPColorButton::EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg, BOOL bEnable) {
    m_strOtherText = bEnable && lpszLabel ? lpszLabel : _T("");
    m_bAltColorDlg = bAltColorDlg;
}

// There is no text to measure, so the size is a fixed 40 by 22 scaled by the DPI.
CSize CBCGPColorButton::SizeToContent(BOOL bCalcOnly) {
    CSize size(globalData.ScaleByDPI(40), globalData.ScaleByDPI(22));
    if (!bCalcOnly && GetSafeHwnd()) SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

// Returning TRUE ends the reflection, so the parent does not see the raw click. UpdateColor later
// sends the parent the same BN_CLICKED with m_bNotifying set; when that is reflected back here, it
// must pass through, or the palette would open again.
BOOL CBCGPColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The raw click opens the palette; the parent hears of the button only once a colour is picked.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !m_bNotifying) {
        ShowColorPopup();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CBCGPButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CBCGPColorButton::ShowColorPopup() {
    // A click sent by code while the palette is open would otherwise nest a second one.
    if (m_bPopupOpen || !GetSafeHwnd()) return;
    PopupState st;
    st.button = this;
    st.colors = &m_Colors;
    st.current = m_Color;
    st.columns = m_nColumns;
    st.autoText = m_strAutoColorText;
    st.otherText = m_strOtherText;
    CRect rc;
    GetWindowRect(&rc);
    st.pos = {rc.left, rc.bottom};
    // The dialog procedure hands this out for the whole life of the popup, so it is deleted only
    // after the modal call returns.
    st.brBack = ::CreateSolidBrush(bcgp::VM()->GetDlgBackColor());

    // A dialog template in memory: the header followed by three zero words, meaning no menu, the
    // standard dialog class and an empty title. It lists no controls and no size; OnInitPopup
    // creates the cells and sets the size.
    struct {
        DLGTEMPLATE t;
        WORD menu, cls, title;
    } tpl = {};
    tpl.t.style = WS_POPUP | WS_BORDER | DS_NOIDLEMSG;
    tpl.t.dwExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    m_bPopupOpen = TRUE;
    m_bPushed = TRUE;
    Invalidate();
    HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    // Runs its own message loop and returns the id given to EndDialog. Both 0 for no choice and -1
    // for a failed creation must match no branch below, so no cell may use them as its id.
    INT_PTR id = ::DialogBoxIndirectParamW(::GetModuleHandleW(NULL), &tpl.t, owner, PopupProc, (LPARAM)&st);
    m_bPopupOpen = FALSE;
    m_bPushed = FALSE;
    ::DeleteObject(st.brBack);
    // Messages were dispatched meanwhile, so the button's window may be gone. The C++ object
    // itself must outlive the call, as its members are used on both sides of it.
    if (!::IsWindow(m_hWnd)) return;
    Invalidate();
    // For example, BCGP_COLORPOPUP_FIRST + 9 gives index 9, which is RGB(255, 102, 0) in the
    // default palette.
    if (id >= BCGP_COLORPOPUP_FIRST && id < BCGP_COLORPOPUP_FIRST + m_Colors.GetSize()) {
        UpdateColor(m_Colors.GetAt((INT_PTR)(id - BCGP_COLORPOPUP_FIRST)));
    } else if (id == BCGP_COLORPOPUP_AUTO) {
        UpdateColor((COLORREF)-1);
    } else if (id == BCGP_COLORPOPUP_OTHER) {
        // The system dialog needs a real colour to start from, and -1 is none.
        COLORREF c = m_Color == (COLORREF)-1 ? m_ColorAutomatic : m_Color;
        if (ChooseOtherColor(c)) UpdateColor(c);
    }
}

// Takes the starting colour in and gives the chosen one back; on FALSE the argument is unchanged.
BOOL CBCGPColorButton::ChooseOtherColor(COLORREF& color) {
    // The system dialog writes the user's custom colours back into this array. Being static, it is
    // shared by all colour buttons and keeps them until the process ends.
    static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
    cc.rgbResult = color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR | (m_bAltColorDlg ? CC_FULLOPEN : 0);
    // Zero covers both a cancelled dialog and a failed one.
    if (!::ChooseColorW(&cc)) return FALSE;
    color = cc.rgbResult;
    return TRUE;
}

// Stores the colour first, so that a parent reading it in its click handler gets the new one. The
// notice goes out even if the same colour was picked again.
void CBCGPColorButton::UpdateColor(COLORREF color) {
    SetColor(color);
    CWnd* pParent = GetParent();
    if (pParent && GetSafeHwnd()) {
        m_bNotifying = TRUE;
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
        m_bNotifying = FALSE;
    }
}

void CBCGPColorButton::OnFillBackground(CDC* pDC, const CRect& rectClient) { CBCGPButton::OnFillBackground(pDC, rectClient); }

void CBCGPColorButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) {
    CBCGPButton::OnDrawBorder(pDC, rectClient, uiState);
}

void CBCGPColorButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) { CBCGPButton::OnDrawFocusRect(pDC, rectClient); }

// Splits the area into a strip for the arrow on the right and the colour field. For a 40 by 22
// rectangle at a scale of 1 the strip starts at 28 and the field spans 3 to 25 across and 3 to 19
// down.
void CBCGPColorButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
    HDC hdc = pDC->GetSafeHdc();
    CRect rectArrow = rect;
    rectArrow.left = rect.right - globalData.ScaleByDPI(12);
    CRect rectColor = rect;
    rectColor.right = rectArrow.left;
    rectColor.DeflateRect(3, 3);
    COLORREF c = m_Color == (COLORREF)-1 ? m_ColorAutomatic : m_Color;
    BOOL bDisabled = (uiState & ODS_DISABLED) != 0;
    // Must follow the replacement of -1 above, since only a real colour can be mixed.
    if (bDisabled) c = CBCGPDrawManager::MixColors(c, bcgp::VM()->GetDlgBackColor(), 0.4);
    bcgp::FillColor(hdc, rectColor, c);
    bcgp::FrameColor(hdc, rectColor, bDisabled ? globalData.clrGrayedText : globalData.clrBarShadow);
    CBCGPMenuImages::Draw(pDC, CBCGPMenuImages::IdArrowDown, rectArrow,
                          bDisabled ? CBCGPMenuImages::ImageGray : CBCGPMenuImages::ImageTheme);
}

void CBCGPColorButton::OnMouseMove(UINT nFlags, CPoint point) {
    // While the palette is open the button keeps its pressed look.
    if (m_bPopupOpen) return;
    CBCGPButton::OnMouseMove(nFlags, point);
}

// ---- CBCGPURLLinkButton ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPURLLinkButton, CBCGPButton)

CBCGPURLLinkButton::CBCGPURLLinkButton()
    : m_bDefaultClickProcess(FALSE), m_bAlwaysUnderlineText(TRUE), m_bVisited(FALSE) {
    m_nFlatStyle = BUTTONSTYLE_NOBORDERS;
    m_nAlignStyle = ALIGN_LEFT;
    m_bTransparent = TRUE;
    SetMouseCursorHand();
}

CBCGPURLLinkButton::~CBCGPURLLinkButton() {}

CSize CBCGPURLLinkButton::SizeToContent(BOOL bCalcOnly) {
    CString text = GetButtonText();
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
    RECT r = {0, 0, 0, 0};
    ::DrawTextW(hdc, text.IsEmpty() ? L" " : (LPCWSTR)text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    // OnDrawBorder takes one pixel from each side and OnDraw one more on the left; the rest is
    // slack. A text of 60 by 16 gives 64 by 20.
    CSize size(r.right + 4, r.bottom + 4);
    if (!bCalcOnly && GetSafeHwnd()) SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void CBCGPURLLinkButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
    HDC hdc = pDC->GetSafeHdc();
    LOGFONT lf = {};
    ::GetObjectW(bcgp::WindowFont(m_hWnd), sizeof(lf), &lf);
    // The underline is part of the font, so a copy of the window's font is made for each paint. It
    // is deleted only after the old font is selected back.
    lf.lfUnderline = m_bAlwaysUnderlineText || m_bHighlighted;
    HFONT font = ::CreateFontIndirectW(&lf);
    HGDIOBJ old = ::SelectObject(hdc, font);
    BOOL bDisabled = (uiState & ODS_DISABLED) != 0;
    // Disabled wins over everything. Next comes the button's own colour for the present state, if
    // one is set, and the theme's link colour fills in for whichever is missing.
    COLORREF clr = bDisabled ? globalData.clrGrayedText
                   : m_clrRegular != (COLORREF)-1 && !m_bHighlighted ? m_clrRegular
                   : m_clrHover != (COLORREF)-1 && m_bHighlighted    ? m_clrHover
                                                                     : bcgp::VM()->GetLinkColor(m_bHighlighted);
    ::SetTextColor(hdc, clr);
    ::SetBkMode(hdc, TRANSPARENT);
    CRect r = rect;
    r.left += 1;
    CString text = GetButtonText();
    ::DrawTextW(hdc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(hdc, old);
    ::DeleteObject(font);
}

// Draws no border but still insets the content, an allowance SizeToContent includes.
void CBCGPURLLinkButton::OnDrawBorder(CDC*, CRect& rectClient, UINT) { rectClient.DeflateRect(1, 1); }

void CBCGPURLLinkButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) {
    CRect r = rectClient;
    ::DrawFocusRect(pDC->GetSafeHdc(), &r);
}

// A click is used up here and does not reach the parent, even when there is nothing to open.
// Setting m_bDefaultClickProcess restores the ordinary button notice.
BOOL CBCGPURLLinkButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !m_bDefaultClickProcess) {
        // Without an explicit target the caption serves as one.
        CString url = m_strURL.IsEmpty() ? GetButtonText() : m_strURL;
        url.Remove(_T('&'));
        if (!url.IsEmpty()) {
            // A prefix such as mailto: turns a bare address into something the shell can open.
            CString full = m_strPrefix + url;
            ::ShellExecuteW(NULL, L"open", full, NULL, NULL, SW_SHOWNORMAL);
            m_bVisited = TRUE;
            Invalidate();
        }
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CBCGPButton::OnChildNotify(message, wParam, lParam, pResult);
}
