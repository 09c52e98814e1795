// The themed message box: a "#32770" dialog built at run time with the MessageBoxW buttons and ids.
#include "BCGPInternal.h"
#include <vector>

namespace {

// The text points to string literals, so copies of the struct need no cleanup.
struct ButtonDef {
    int id;
    const wchar_t* text;
};

// The order here is the order on screen and the one that the default button number counts in.
// Plain MB_OK and unlisted types both end in the single OK button.
std::vector<ButtonDef> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"&Try Again"}, {IDCONTINUE, L"&Continue"}};
    default: return {{IDOK, L"OK"}};
    }
}

// Must differ from every button id, because OnBoxCommand tells a click on the check box from an
// answer by this number.
const int kCheckBoxId = 0x6001;
const int kTextId = 0xFFFF;
const int kIconId = 0x6002;

// Belongs to one call of BCGPMessageBoxIndirect and sits on its stack while the modal dialog runs;
// the dialog holds only a pointer to it. The creator also releases the brushes and, where it made
// one, the font.
struct BoxState {
    BCGP_MSGBOXPARAMS* params = nullptr;
    std::vector<ButtonDef> buttons;
    HICON icon = nullptr;
    HFONT font = nullptr;
    BOOL bCancelAllowed = FALSE;
    // Client coordinates found by PlaceControls and used when painting the background; a
    // separatorY of -1 means no line.
    int bannerTop = 0;
    int separatorY = -1;
    HBRUSH brDlg = nullptr;
    HBRUSH brBanner = nullptr;
};

// LoadIconW returns shared icons, so the result is not destroyed. With MB_USERICON but no icon
// name the box has no icon, and the layout reserves no room for one.
HICON IconFor(const BCGP_MSGBOXPARAMS* p) {
    switch (p->dwStyle & MB_ICONMASK) {
    case MB_ICONHAND: return ::LoadIconW(NULL, IDI_HAND);
    case MB_ICONQUESTION: return ::LoadIconW(NULL, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return ::LoadIconW(NULL, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return ::LoadIconW(NULL, IDI_ASTERISK);
    case MB_USERICON: return p->lpszIcon ? ::LoadIconW(p->hInstance, p->lpszIcon) : NULL;
    default: return NULL;
    }
}

// Draws the whole button for the owner-drawn style. Focus shows twice, as a highlighted frame and
// as a dotted rectangle 3 pixels inside it.
void DrawBoxButton(BoxState* st, const DRAWITEMSTRUCT* dis) {
    CBCGPVisualManager* vm = bcgp::VM();
    HDC hdc = dis->hDC;
    RECT rc = dis->rcItem;
    BOOL pressed = (dis->itemState & ODS_SELECTED) != 0;
    BOOL focus = (dis->itemState & ODS_FOCUS) != 0;
    COLORREF face = pressed ? CBCGPDrawManager::MixColors(vm->GetHighlightFillColor(), vm->GetDlgBackColor(), 0.5)
                            : CBCGPDrawManager::MixColors(vm->GetDlgTextColor(), vm->GetDlgBackColor(), 0.12);
    bcgp::FillColor(hdc, rc, face);
    bcgp::FrameColor(hdc, rc, focus ? vm->GetHighlightFillColor() : globalData.clrBarShadow);
    wchar_t text[128] = {};
    ::GetWindowTextW(dis->hwndItem, text, 128);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, vm->GetDlgTextColor());
    HGDIOBJ old = ::SelectObject(hdc, st->font);
    ::DrawTextW(hdc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hdc, old);
    if (focus) {
        RECT f = rc;
        ::InflateRect(&f, -3, -3);
        ::DrawFocusRect(hdc, &f);
    }
}

// What the layout measures before it places anything: sizes in pixels of the box's font.
struct BoxMetrics {
    int unit = 4;
    int margin = 12;
    int iconSize = 0;
    int textW = 1, textH = 0;
    int btnW = 0, btnH = 0, gap = 0, buttonsW = 0;
    int checkW = 0, checkH = 0;
};

// Sizes grow with the average character width, at least 4. With a width of 7 and a height of 15,
// the margin is 21, a button is 98 by 29 and the gap 14, so three buttons take 3 * 98 + 2 * 14 =
// 322.
BoxMetrics Measure(HWND hdlg, const BoxState* st) {
    const BCGP_MSGBOXPARAMS* p = st->params;
    BoxMetrics m;
    HDC hdc = ::GetDC(hdlg);
    // The box's font must be selected before measuring, or the sizes would be those of the default
    // font.
    HGDIOBJ old = ::SelectObject(hdc, st->font);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    m.unit = std::max(4, (int)tm.tmAveCharWidth);
    m.margin = m.unit * 3;
    m.iconSize = st->icon ? ::GetSystemMetrics(SM_CXICON) : 0;

    // The text wraps at about two thirds of the screen width.
    RECT rcText = {0, 0, ::GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
    const wchar_t* text = p->lpszText ? p->lpszText : L"";
    // These flags have to agree with the styles of the text control made in CreateControls,
    // otherwise lines would break differently from what was measured.
    UINT fmt = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    ::DrawTextW(hdc, text, -1, &rcText, fmt);
    // DT_CALCRECT shrinks the rectangle to the text, so short messages give a narrow box. The
    // height is at least one line, even for empty text.
    m.textW = std::max(1, (int)(rcText.right - rcText.left));
    m.textH = std::max((int)tm.tmHeight, (int)(rcText.bottom - rcText.top));

    m.btnW = m.unit * 14;
    m.btnH = tm.tmHeight + m.unit * 2;
    m.gap = m.unit * 2;
    int n = (int)st->buttons.size();
    m.buttonsW = n * m.btnW + (n - 1) * m.gap;

    if (p->bShowCheckBox) {
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(hdc, p->lpszCheckBoxLabel ? p->lpszCheckBoxLabel : L"", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
        // The extra 24 pixels hold the check mark's square and its spacing.
        m.checkW = rc.right - rc.left + 24;
        m.checkH = tm.tmHeight + 4;
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(hdlg, hdc);
    return m;
}

// Places icon, text, check box and buttons; returns the client size the box needs.
SIZE PlaceControls(HWND hdlg, BoxState* st, const BoxMetrics& m) {
    const BCGP_MSGBOXPARAMS* p = st->params;
    int contentW = (m.iconSize ? m.iconSize + m.margin : 0) + m.textW;
    // The widest of the three parts sets the width. With a 32 pixel icon, margin 21, text 200 wide
    // and one 98 pixel button, the content is 32 + 21 + 200 = 253 and the client width 295.
    int clientW = std::max({contentW, m.buttonsW, m.checkW}) + 2 * m.margin;
    // The taller of icon and text sets the height of this row, and a shorter text is centred in
    // it: beside a 32 pixel icon, text 15 high moves down by 8.
    int topH = std::max(m.iconSize, m.textH);
    int y = m.margin;
    int x = m.margin;
    if (st->icon) {
        HWND hIcon = ::GetDlgItem(hdlg, kIconId);
        ::SetWindowPos(hIcon, NULL, x, y, m.iconSize, m.iconSize, SWP_NOZORDER | SWP_NOACTIVATE);
        x += m.iconSize + m.margin;
    }
    ::SetWindowPos(::GetDlgItem(hdlg, kTextId), NULL, x, y + (topH - m.textH) / 2, m.textW + 2, m.textH,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    y += topH + m.margin;
    if (p->bShowCheckBox) {
        ::SetWindowPos(::GetDlgItem(hdlg, kCheckBoxId), NULL, m.margin, y, m.checkW, m.checkH,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        y += m.checkH + m.unit * 2;
    }
    // Both positions are stored for OnEraseBox, and bannerTop also for OnBoxCtlColor, so the
    // layout has to run before the box is painted.
    if (p->bShowSeparator) st->separatorY = y - m.unit;
    st->bannerTop = y;
    y += m.unit * 2;
    // With a banner the buttons are right aligned, otherwise centred. For a client width of 295,
    // margin 21 and one 98 pixel button, that is 176 or 98.
    int bx = clientW - m.margin - m.buttonsW;
    if (!p->bDrawButtonsBanner) bx = (clientW - m.buttonsW) / 2;
    for (auto& b : st->buttons) {
        ::SetWindowPos(::GetDlgItem(hdlg, b.id), NULL, bx, y, m.btnW, m.btnH, SWP_NOZORDER | SWP_NOACTIVATE);
        bx += m.btnW + m.gap;
    }
    y += m.btnH + m.unit * 2;
    return {clientW, y};
}

// Sizes the box for its client area, centred on the owner (or the screen's work area) and kept on the work area.
void PlaceBox(HWND hdlg, SIZE client) {
    RECT rcWnd = {0, 0, client.cx, client.cy};
    DWORD style = (DWORD)::GetWindowLongW(hdlg, GWL_STYLE), exStyle = (DWORD)::GetWindowLongW(hdlg, GWL_EXSTYLE);
    ::AdjustWindowRectEx(&rcWnd, style, FALSE, exStyle);
    int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;

    RECT rcRef;
    HWND owner = ::GetWindow(hdlg, GW_OWNER);
    // A hidden or minimised owner gives no useful position, so the work area serves as reference.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &rcRef);
    else ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcRef, 0);
    int px = rcRef.left + ((rcRef.right - rcRef.left) - w) / 2;
    int py = rcRef.top + ((rcRef.bottom - rcRef.top) - h) / 2;
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The lower limit is applied last, so a box larger than the work area still shows its left and
    // top edges. With a work area from 0 to 1920 and a box 400 wide, a centred position of 1750
    // becomes 1520.
    px = std::max((int)work.left, std::min(px, (int)work.right - w));
    py = std::max((int)work.top, std::min(py, (int)work.bottom - h));
    ::SetWindowPos(hdlg, NULL, px, py, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// PlaceControls must finish first, since it returns the client size that PlaceBox needs.
void LayOut(HWND hdlg, BoxState* st) {
    BoxMetrics m = Measure(hdlg, st);
    PlaceBox(hdlg, PlaceControls(hdlg, st, m));
}

// The size given here is provisional; PlaceControls sets the real one once the text has been
// measured.
HWND CreateBoxChild(HWND hdlg, const wchar_t* cls, const wchar_t* text, DWORD style, int id, HFONT font) {
    HINSTANCE hinst = (HINSTANCE)::GetWindowLongPtrW(hdlg, GWLP_HINSTANCE);
    HWND h = ::CreateWindowExW(0, cls, text, style, 0, 0, 10, 10, hdlg, (HMENU)(INT_PTR)id, hinst, NULL);
    ::SendMessageW(h, WM_SETFONT, (WPARAM)font, FALSE);
    return h;
}

// Makes the answer buttons in their order; returns the default one.
HWND CreateButtons(HWND hdlg, const BoxState* st) {
    const BCGP_MSGBOXPARAMS* p = st->params;
    // The MB_DEFBUTTON values step by 0x100, so the shift gives a zero-based index: MB_DEFBUTTON3
    // is 0x200 and becomes 2. An index past the last button falls back to the first.
    int def = (int)((p->dwStyle & MB_DEFMASK) >> 8);
    if (def >= (int)st->buttons.size()) def = 0;
    HWND hDef = NULL;
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        // WS_GROUP on the first button starts a new group, so the arrow keys move among the
        // answers.
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        bs |= p->bUseNativeControls ? ((int)i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) : BS_OWNERDRAW;
        HWND h = CreateBoxChild(hdlg, L"BUTTON", st->buttons[i].text, bs, st->buttons[i].id, st->font);
        if ((int)i == def) hDef = h;
    }
    return hDef;
}

// Creation order is also tab order: the check box comes before the buttons, which OnInitBox
// creates after this call.
void CreateControls(HWND hdlg, const BoxState* st) {
    const BCGP_MSGBOXPARAMS* p = st->params;
    if (st->icon) {
        HINSTANCE hinst = (HINSTANCE)::GetWindowLongPtrW(hdlg, GWLP_HINSTANCE);
        HWND h = ::CreateWindowExW(0, L"STATIC", NULL, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 32, 32, hdlg,
                                   (HMENU)(INT_PTR)kIconId, hinst, NULL);
        ::SendMessageW(h, STM_SETICON, (WPARAM)st->icon, 0);
    }
    // SS_NOPREFIX shows ampersands as they are, and SS_EDITCONTROL makes the control wrap text the
    // way a multiline edit control does.
    DWORD textStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_EDITCONTROL;
    if (p->dwStyle & MB_RIGHT) textStyle |= SS_RIGHT;
    CreateBoxChild(hdlg, L"STATIC", p->lpszText ? p->lpszText : L"", textStyle, kTextId, st->font);
    if (p->bShowCheckBox) {
        HWND h = CreateBoxChild(hdlg, L"BUTTON", p->lpszCheckBoxLabel ? p->lpszCheckBoxLabel : L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kCheckBoxId, st->font);
        ::SendMessageW(h, BM_SETCHECK, p->bIsChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// The state pointer is stored first, because creating and moving the controls sends messages back
// to BoxProc, which ignores them until it is set.
BOOL OnInitBox(HWND hdlg, BoxState* st) {
    ::SetWindowLongPtrW(hdlg, DWLP_USER, (LONG_PTR)st);
    BCGP_MSGBOXPARAMS* p = st->params;
    ::SetWindowTextW(hdlg, p->lpszCaption ? p->lpszCaption : L"Error");
    CreateControls(hdlg, st);
    HWND hDef = CreateButtons(hdlg, st);
    // Greys the close box when no cancel answer exists; OnBoxCommand refuses IDCANCEL under the
    // same condition, which also covers Escape.
    if (!st->bCancelAllowed) ::EnableMenuItem(::GetSystemMenu(hdlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    LayOut(hdlg, st);
    if (p->dwStyle & (MB_SYSTEMMODAL | MB_TOPMOST))
        ::SetWindowPos(hdlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (p->dwStyle & MB_SETFOREGROUND) ::SetForegroundWindow(hdlg);
    if (hDef) {
        ::SendMessageW(hdlg, DM_SETDEFID, ::GetDlgCtrlID(hDef), 0);
        ::SetFocus(hDef);
    }
    // FALSE tells the dialog manager that the focus has already been set; TRUE would let it move
    // the focus to the first control with a tab stop.
    return FALSE;
}

// Paints from back to front: dialog colour, banner down to the bottom edge, then the separator. A
// dialog procedure passes the result of this message through DWLP_MSGRESULT, and returning TRUE
// makes it count.
INT_PTR OnEraseBox(HWND hdlg, const BoxState* st, HDC hdc) {
    RECT rc;
    ::GetClientRect(hdlg, &rc);
    ::FillRect(hdc, &rc, st->brDlg);
    if (st->params->bDrawButtonsBanner) {
        RECT band = rc;
        band.top = st->bannerTop;
        ::FillRect(hdc, &band, st->brBanner);
    }
    if (st->separatorY >= 0)
        bcgp::LineColor(hdc, rc.left + 8, st->separatorY, rc.right - 8, st->separatorY, globalData.clrBarShadow);
    ::SetWindowLongPtrW(hdlg, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

// Controls on the buttons' banner take its colour; everything else the dialog's.
INT_PTR OnBoxCtlColor(HWND hdlg, const BoxState* st, UINT msg, HDC hdc, HWND hCtl) {
    ::SetTextColor(hdc, bcgp::VM()->GetDlgTextColor());
    RECT r;
    ::GetWindowRect(hCtl, &r);
    POINT pt = {r.left, r.top};
    ::ScreenToClient(hdlg, &pt);
    // A control belongs to the banner when its top edge is at or below bannerTop. The dialog's own
    // colour message is left out, as its handle is not a control.
    BOOL onBanner = st->params->bDrawButtonsBanner && msg != WM_CTLCOLORDLG && pt.y >= st->bannerTop;
    ::SetBkColor(
        hdc, onBanner ? CBCGPDrawManager::MixColors(bcgp::VM()->GetDlgTextColor(), bcgp::VM()->GetDlgBackColor(), 0.06)
                      : bcgp::VM()->GetDlgBackColor());
    ::SetBkMode(hdc, TRANSPARENT);
    // Colour messages are an exception among dialog messages: the brush is returned directly and
    // not through DWLP_MSGRESULT. The brushes remain owned by the state.
    return (INT_PTR)(onBanner ? st->brBanner : st->brDlg);
}

// The Help button asks the box's callback, or else the owner, for help; the box stays open.
void ShowBoxHelp(HWND hdlg, const BoxState* st) {
    HELPINFO hi = {sizeof(HELPINFO), HELPINFO_WINDOW, IDHELP, hdlg, st->params->dwContextHelpId, {0, 0}};
    if (st->params->lpfnMsgBoxCallback) st->params->lpfnMsgBoxCallback(&hi);
    else if (HWND owner = ::GetWindow(hdlg, GW_OWNER)) ::SendMessageW(owner, WM_HELP, 0, (LPARAM)&hi);
}

// Receives button clicks as well as Enter, Escape and the close box, which the dialog manager
// turns into commands. Ids that match no button are swallowed, so only an offered answer can end
// the box.
INT_PTR OnBoxCommand(HWND hdlg, BoxState* st, int id) {
    // The automatic check box toggles itself, and its state is read only when the box closes.
    if (id == kCheckBoxId) return TRUE;
    BOOL known = FALSE, hasCancel = FALSE;
    for (auto& b : st->buttons) {
        known |= b.id == id;
        hasCancel |= b.id == IDCANCEL;
    }
    if (id == IDCANCEL) {
        // Escape and the close box answer only when the box has a cancel answer (or only OK).
        if (!st->bCancelAllowed) return TRUE;
        // In a box with just an OK button, Escape therefore returns IDOK, the same as pressing the
        // button.
        id = hasCancel ? IDCANCEL : IDOK;
        known = TRUE;
    }
    if (!known) return TRUE;
    if (id == IDHELP) {
        ShowBoxHelp(hdlg, st);
        return TRUE;
    }
    // Must be read before EndDialog. The caller's structure is updated whichever answer closes the
    // box, cancel included.
    if (st->params->bShowCheckBox) st->params->bIsChecked = ::IsDlgButtonChecked(hdlg, kCheckBoxId) == BST_CHECKED;
    ::EndDialog(hdlg, id);
    return TRUE;
}

// Handles F1. The callback gets a copy carrying the box's own context id, leaving the system's
// structure untouched. Without a callback, FALSE hands the message to default processing, which
// passes it on to the owner.
INT_PTR OnBoxHelp(const BoxState* st, const HELPINFO* info) {
    if (!st->params->lpfnMsgBoxCallback) return FALSE;
    HELPINFO hi = *info;
    hi.dwContextId = st->params->dwContextHelpId;
    st->params->lpfnMsgBoxCallback(&hi);
    return TRUE;
}

INT_PTR CALLBACK BoxProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInitBox(hdlg, (BoxState*)lParam);
    BoxState* st = (BoxState*)::GetWindowLongPtrW(hdlg, DWLP_USER);
    // Some messages arrive before WM_INITDIALOG, when there is no state yet; they get default
    // handling.
    if (!st) return FALSE;
    switch (msg) {
    case WM_ERASEBKGND:
        return OnEraseBox(hdlg, st, (HDC)wParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        return OnBoxCtlColor(hdlg, st, msg, (HDC)wParam, (HWND)lParam);
    case WM_DRAWITEM:
        DrawBoxButton(st, (const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_COMMAND:
        return OnBoxCommand(hdlg, st, LOWORD(wParam));
    case WM_HELP:
        return OnBoxHelp(st, (const HELPINFO*)lParam);
    }
    return FALSE;
}

// Remembers which windows were disabled for a task-modal box, so that exactly those are enabled
// again.
struct DisabledWindows {
    std::vector<HWND> list;
};

BOOL CALLBACK DisableThreadWindow(HWND hwnd, LPARAM lParam) {
    auto* d = (DisabledWindows*)lParam;
    // A window that was already disabled is not recorded, so it stays disabled after the box
    // closes.
    if (::IsWindowEnabled(hwnd) && ::IsWindowVisible(hwnd)) {
        ::EnableWindow(hwnd, FALSE);
        d->list.push_back(hwnd);
    }
    return TRUE;
}

} // namespace

// Runs the box modally and returns the id of the chosen button, or 0 for a null argument or a
// dialog that could not be created. The state, brushes and font are prepared first because BoxProc
// uses them from its first real message on.
int BCGPMessageBoxIndirect(BCGP_MSGBOXPARAMS* p) {
    if (p == NULL) return 0;
    BoxState st;
    st.params = p;
    st.buttons = ButtonsFor(p->dwStyle);
    if (p->dwStyle & MB_HELP) st.buttons.push_back({IDHELP, L"Help"});
    for (auto& b : st.buttons) st.bCancelAllowed |= b.id == IDCANCEL;
    if (st.buttons.size() == 1 && st.buttons[0].id == IDOK) st.bCancelAllowed = TRUE;
    st.icon = IconFor(p);

    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    HFONT ownFont = NULL;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0)) ownFont = ::CreateFontIndirectW(&ncm.lfMessageFont);
    // The fallback font belongs to globalData, which is why only ownFont is deleted at the end.
    st.font = ownFont ? ownFont : (HFONT)globalData.fontRegular.GetSafeHandle();
    CBCGPVisualManager* vm = bcgp::VM();
    st.brDlg = ::CreateSolidBrush(vm->GetDlgBackColor());
    st.brBanner = ::CreateSolidBrush(CBCGPDrawManager::MixColors(vm->GetDlgTextColor(), vm->GetDlgBackColor(), 0.06));

    // An empty dialog template; the controls are made in WM_INITDIALOG.
    struct {
        DLGTEMPLATE t;
        // Three zero words must follow the template in memory: no menu, the standard dialog class
        // and an empty title. OnInitBox sets the caption later.
        WORD menu, cls, title;
    } tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG | DS_CENTER;
    tpl.t.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    if (p->dwStyle & (MB_SYSTEMMODAL | MB_TOPMOST)) tpl.t.dwExtendedStyle |= WS_EX_TOPMOST;
    if (p->dwStyle & MB_RTLREADING) tpl.t.dwExtendedStyle |= WS_EX_RTLREADING;

    HWND owner = p->hwndOwner;
    DisabledWindows disabled;
    // With an owner, the modal dialog disables that window itself. Without one, the visible
    // windows of this thread have to be disabled by hand to block the task.
    if (owner == NULL && (p->dwStyle & MB_TASKMODAL))
        ::EnumThreadWindows(::GetCurrentThreadId(), DisableThreadWindow, (LPARAM)&disabled);

    HINSTANCE hinst = ::GetModuleHandleW(NULL);
    INT_PTR result = ::DialogBoxIndirectParamW(hinst, &tpl.t, owner, BoxProc, (LPARAM)&st);

    // A window may have been destroyed while the box was processing messages, so each handle is
    // checked first.
    for (HWND h : disabled.list)
        if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    ::DeleteObject(st.brDlg);
    ::DeleteObject(st.brBanner);
    if (ownFont) ::DeleteObject(ownFont);
    return result == -1 ? 0 : (int)result;
}

int BCGPMessageBox(HWND hWnd, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT uType) {
    BCGP_MSGBOXPARAMS params;
    params.hwndOwner = hWnd;
    params.lpszText = lpszText;
    params.lpszCaption = lpszCaption;
    params.dwStyle = uType;
    return BCGPMessageBoxIndirect(&params);
}

int BCGPMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    BCGP_MSGBOXPARAMS params;
    CWnd* pMain = AfxGetMainWnd();
    params.hwndOwner = pMain ? pMain->GetSafeHwnd() : NULL;
    params.lpszText = lpszText;
    // The params keep a bare pointer into this string, so it has to live until the box returns.
    CString caption;
    if (CWinApp* app = AfxGetApp()) caption = app->m_pszAppName ? app->m_pszAppName : _T("");
    // NULL, unlike an empty string, makes OnInitBox use its default caption.
    params.lpszCaption = caption.IsEmpty() ? NULL : (LPCTSTR)caption;
    params.dwStyle = nType;
    params.dwContextHelpId = nIDHelp;
    return BCGPMessageBoxIndirect(&params);
}
