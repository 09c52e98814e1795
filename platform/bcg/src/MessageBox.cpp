// The themed message box: a "#32770" dialog built at run time with the MessageBoxW buttons and ids.
#include "BCGPInternal.h"
#include <vector>

namespace {

struct ButtonDef {
    int id;
    const wchar_t* text;
};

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

const int kCheckBoxId = 0x6001;
const int kTextId = 0xFFFF;
const int kIconId = 0x6002;

struct BoxState {
    BCGP_MSGBOXPARAMS* params = nullptr;
    std::vector<ButtonDef> buttons;
    HICON icon = nullptr;
    HFONT font = nullptr;
    BOOL bCancelAllowed = FALSE;
    int bannerTop = 0;
    int separatorY = -1;
    HBRUSH brDlg = nullptr;
    HBRUSH brBanner = nullptr;
};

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

void LayOut(HWND hdlg, BoxState* st) {
    BCGP_MSGBOXPARAMS* p = st->params;
    HDC hdc = ::GetDC(hdlg);
    HGDIOBJ old = ::SelectObject(hdc, st->font);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    const int unit = std::max(4, (int)tm.tmAveCharWidth);
    const int margin = unit * 3;
    const int iconSize = st->icon ? ::GetSystemMetrics(SM_CXICON) : 0;

    // The text wraps at about two thirds of the screen width.
    RECT rcText = {0, 0, ::GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
    const wchar_t* text = p->lpszText ? p->lpszText : L"";
    UINT fmt = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    ::DrawTextW(hdc, text, -1, &rcText, fmt);
    int textW = std::max(1, (int)(rcText.right - rcText.left));
    int textH = std::max((int)tm.tmHeight, (int)(rcText.bottom - rcText.top));

    int btnW = unit * 14, btnH = tm.tmHeight + unit * 2, gap = unit * 2;
    int n = (int)st->buttons.size();
    int buttonsW = n * btnW + (n - 1) * gap;

    int checkH = 0, checkW = 0;
    if (p->bShowCheckBox) {
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(hdc, p->lpszCheckBoxLabel ? p->lpszCheckBoxLabel : L"", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
        checkW = rc.right - rc.left + 24;
        checkH = tm.tmHeight + 4;
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(hdlg, hdc);

    int contentW = (iconSize ? iconSize + margin : 0) + textW;
    int clientW = std::max({contentW, buttonsW, checkW}) + 2 * margin;
    int topH = std::max(iconSize, textH);
    int y = margin;
    int x = margin;
    if (st->icon) {
        HWND hIcon = ::GetDlgItem(hdlg, kIconId);
        ::SetWindowPos(hIcon, NULL, x, y, iconSize, iconSize, SWP_NOZORDER | SWP_NOACTIVATE);
        x += iconSize + margin;
    }
    ::SetWindowPos(::GetDlgItem(hdlg, kTextId), NULL, x, y + (topH - textH) / 2, textW + 2, textH,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    y += topH + margin;
    if (p->bShowCheckBox) {
        ::SetWindowPos(::GetDlgItem(hdlg, kCheckBoxId), NULL, margin, y, checkW, checkH, SWP_NOZORDER | SWP_NOACTIVATE);
        y += checkH + unit * 2;
    }
    if (p->bShowSeparator) st->separatorY = y - unit;
    st->bannerTop = y;
    y += unit * 2;
    int bx = clientW - margin - buttonsW;
    if (!p->bDrawButtonsBanner) bx = (clientW - buttonsW) / 2;
    for (auto& b : st->buttons) {
        ::SetWindowPos(::GetDlgItem(hdlg, b.id), NULL, bx, y, btnW, btnH, SWP_NOZORDER | SWP_NOACTIVATE);
        bx += btnW + gap;
    }
    y += btnH + unit * 2;

    RECT rcWnd = {0, 0, clientW, y};
    DWORD style = (DWORD)::GetWindowLongW(hdlg, GWL_STYLE), exStyle = (DWORD)::GetWindowLongW(hdlg, GWL_EXSTYLE);
    ::AdjustWindowRectEx(&rcWnd, style, FALSE, exStyle);
    int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;

    // Centred on the owner (or the screen's work area).
    RECT rcRef;
    HWND owner = ::GetWindow(hdlg, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &rcRef);
    else ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcRef, 0);
    int px = rcRef.left + ((rcRef.right - rcRef.left) - w) / 2;
    int py = rcRef.top + ((rcRef.bottom - rcRef.top) - h) / 2;
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    px = std::max((int)work.left, std::min(px, (int)work.right - w));
    py = std::max((int)work.top, std::min(py, (int)work.bottom - h));
    ::SetWindowPos(hdlg, NULL, px, py, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    BoxState* st = (BoxState*)::GetWindowLongPtrW(hdlg, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        st = (BoxState*)lParam;
        ::SetWindowLongPtrW(hdlg, DWLP_USER, (LONG_PTR)st);
        BCGP_MSGBOXPARAMS* p = st->params;
        ::SetWindowTextW(hdlg, p->lpszCaption ? p->lpszCaption : L"Error");
        HINSTANCE hinst = (HINSTANCE)::GetWindowLongPtrW(hdlg, GWLP_HINSTANCE);
        if (st->icon) {
            HWND h = ::CreateWindowExW(0, L"STATIC", NULL, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 32, 32, hdlg,
                                       (HMENU)(INT_PTR)kIconId, hinst, NULL);
            ::SendMessageW(h, STM_SETICON, (WPARAM)st->icon, 0);
        }
        DWORD textStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_EDITCONTROL;
        if (p->dwStyle & MB_RIGHT) textStyle |= SS_RIGHT;
        HWND hText = ::CreateWindowExW(0, L"STATIC", p->lpszText ? p->lpszText : L"", textStyle, 0, 0, 10, 10, hdlg,
                                       (HMENU)(INT_PTR)kTextId, hinst, NULL);
        ::SendMessageW(hText, WM_SETFONT, (WPARAM)st->font, FALSE);
        if (p->bShowCheckBox) {
            HWND h = ::CreateWindowExW(0, L"BUTTON", p->lpszCheckBoxLabel ? p->lpszCheckBoxLabel : L"",
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 10, 10, hdlg,
                                       (HMENU)(INT_PTR)kCheckBoxId, hinst, NULL);
            ::SendMessageW(h, WM_SETFONT, (WPARAM)st->font, FALSE);
            ::SendMessageW(h, BM_SETCHECK, p->bIsChecked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        int def = (int)((p->dwStyle & MB_DEFMASK) >> 8);
        if (def >= (int)st->buttons.size()) def = 0;
        HWND hDef = NULL;
        for (size_t i = 0; i < st->buttons.size(); ++i) {
            DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
            bs |= p->bUseNativeControls ? ((int)i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) : BS_OWNERDRAW;
            HWND h = ::CreateWindowExW(0, L"BUTTON", st->buttons[i].text, bs, 0, 0, 10, 10, hdlg,
                                       (HMENU)(INT_PTR)st->buttons[i].id, hinst, NULL);
            ::SendMessageW(h, WM_SETFONT, (WPARAM)st->font, FALSE);
            if ((int)i == def) hDef = h;
        }
        if (!st->bCancelAllowed) ::EnableMenuItem(::GetSystemMenu(hdlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        LayOut(hdlg, st);
        if (p->dwStyle & (MB_SYSTEMMODAL | MB_TOPMOST))
            ::SetWindowPos(hdlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (p->dwStyle & MB_SETFOREGROUND) ::SetForegroundWindow(hdlg);
        if (hDef) {
            ::SendMessageW(hdlg, DM_SETDEFID, ::GetDlgCtrlID(hDef), 0);
            ::SetFocus(hDef);
        }
        return FALSE;
    }
    case WM_ERASEBKGND: {
        if (!st) break;
        HDC hdc = (HDC)wParam;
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
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        if (!st) break;
        HWND hCtl = (HWND)lParam;
        ::SetTextColor((HDC)wParam, bcgp::VM()->GetDlgTextColor());
        RECT r;
        ::GetWindowRect(hCtl, &r);
        POINT pt = {r.left, r.top};
        ::ScreenToClient(hdlg, &pt);
        BOOL onBanner = st->params->bDrawButtonsBanner && msg != WM_CTLCOLORDLG && pt.y >= st->bannerTop;
        ::SetBkColor((HDC)wParam, onBanner ? CBCGPDrawManager::MixColors(bcgp::VM()->GetDlgTextColor(),
                                                                         bcgp::VM()->GetDlgBackColor(), 0.06)
                                           : bcgp::VM()->GetDlgBackColor());
        ::SetBkMode((HDC)wParam, TRANSPARENT);
        return (INT_PTR)(onBanner ? st->brBanner : st->brDlg);
    }
    case WM_DRAWITEM:
        if (st) {
            DrawBoxButton(st, (const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_COMMAND: {
        if (!st) break;
        int id = LOWORD(wParam);
        if (id == kCheckBoxId) return TRUE;
        BOOL known = FALSE, hasCancel = FALSE;
        for (auto& b : st->buttons) {
            known |= b.id == id;
            hasCancel |= b.id == IDCANCEL;
        }
        if (id == IDCANCEL) {
            // Escape and the close box answer only when the box has a cancel answer (or only OK).
            if (!st->bCancelAllowed) return TRUE;
            id = hasCancel ? IDCANCEL : IDOK;
            known = TRUE;
        }
        if (!known) return TRUE;
        if (id == IDHELP) {
            HELPINFO hi = {sizeof(HELPINFO), HELPINFO_WINDOW, IDHELP, hdlg, st->params->dwContextHelpId, {0, 0}};
            if (st->params->lpfnMsgBoxCallback) st->params->lpfnMsgBoxCallback(&hi);
            else if (HWND owner = ::GetWindow(hdlg, GW_OWNER)) ::SendMessageW(owner, WM_HELP, 0, (LPARAM)&hi);
            return TRUE;
        }
        if (st->params->bShowCheckBox) st->params->bIsChecked = ::IsDlgButtonChecked(hdlg, kCheckBoxId) == BST_CHECKED;
        ::EndDialog(hdlg, id);
        return TRUE;
    }
    case WM_HELP:
        if (st && st->params->lpfnMsgBoxCallback) {
            HELPINFO hi = *(HELPINFO*)lParam;
            hi.dwContextId = st->params->dwContextHelpId;
            st->params->lpfnMsgBoxCallback(&hi);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

struct DisabledWindows {
    std::vector<HWND> list;
};

BOOL CALLBACK DisableThreadWindow(HWND hwnd, LPARAM lParam) {
    auto* d = (DisabledWindows*)lParam;
    if (::IsWindowEnabled(hwnd) && ::IsWindowVisible(hwnd)) {
        ::EnableWindow(hwnd, FALSE);
        d->list.push_back(hwnd);
    }
    return TRUE;
}

} // namespace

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
    st.font = ownFont ? ownFont : (HFONT)globalData.fontRegular.GetSafeHandle();
    CBCGPVisualManager* vm = bcgp::VM();
    st.brDlg = ::CreateSolidBrush(vm->GetDlgBackColor());
    st.brBanner = ::CreateSolidBrush(CBCGPDrawManager::MixColors(vm->GetDlgTextColor(), vm->GetDlgBackColor(), 0.06));

    // An empty dialog template; the controls are made in WM_INITDIALOG.
    struct {
        DLGTEMPLATE t;
        WORD menu, cls, title;
    } tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG | DS_CENTER;
    tpl.t.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    if (p->dwStyle & (MB_SYSTEMMODAL | MB_TOPMOST)) tpl.t.dwExtendedStyle |= WS_EX_TOPMOST;
    if (p->dwStyle & MB_RTLREADING) tpl.t.dwExtendedStyle |= WS_EX_RTLREADING;

    HWND owner = p->hwndOwner;
    DisabledWindows disabled;
    if (owner == NULL && (p->dwStyle & MB_TASKMODAL))
        ::EnumThreadWindows(::GetCurrentThreadId(), DisableThreadWindow, (LPARAM)&disabled);

    HINSTANCE hinst = ::GetModuleHandleW(NULL);
    INT_PTR result = ::DialogBoxIndirectParamW(hinst, &tpl.t, owner, BoxProc, (LPARAM)&st);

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
    CString caption;
    if (CWinApp* app = AfxGetApp()) caption = app->m_pszAppName ? app->m_pszAppName : _T("");
    params.lpszCaption = caption.IsEmpty() ? NULL : (LPCTSTR)caption;
    params.dwStyle = nType;
    params.dwContextHelpId = nIDHelp;
    return BCGPMessageBoxIndirect(&params);
}
