// CTaskDialog over TaskDialogIndirect.
#include <afxdlgs.h>
#include <algorithm>
#include <string>

// Collects the texts, icons, buttons and progress settings of a task dialog and shows them through
// TaskDialogIndirect. DoModal turns the members into a TASKDIALOGCONFIG, and the static callback
// brings notifications back to OnNotification, which records the state and calls the overridables.
// m_hWnd is set only while the dialog exists: several setters store their value and also send it
// when a window is there. States that the config can't express are sent by ApplyButtonStates once
// the dialog has been created.
IMPLEMENT_DYNAMIC(CTaskDialog, CObject)

namespace {
// NULL tells the dialog to leave the element out. The pointer looks into the CString itself, so
// the string must stay unchanged while it is used.
LPCWSTR TextOrNull(const CString& s) { return s.IsEmpty() ? NULL : (LPCWSTR)s; }

// The common-button flag of a dialog result id, 0 for other ids.
int CommonButtonFlag(int nId) {
    switch (nId) {
    case IDOK: return TDCBF_OK_BUTTON;
    case IDYES: return TDCBF_YES_BUTTON;
    case IDNO: return TDCBF_NO_BUTTON;
    case IDCANCEL: return TDCBF_CANCEL_BUTTON;
    case IDRETRY: return TDCBF_RETRY_BUTTON;
    case IDCLOSE: return TDCBF_CLOSE_BUTTON;
    // 0 matches no mask, so an unknown id is neither disabled nor marked for elevation.
    default: return 0;
    }
}
// Each id here needs a case in CommonButtonFlag, or ApplyButtonStates passes over it.
const int kCommonIds[] = {IDOK, IDYES, IDNO, IDCANCEL, IDRETRY, IDCLOSE};

// The dialog lays out its details button and its check box narrower or lower than their texts: each is widened
// (and heightened) to its text in its own font, within the dialog's client area.
void FitTextButtons(HWND dialog) {
    RECT client;
    ::GetClientRect(dialog, &client);
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        ::GetClassNameW(child, cls, 16);
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        // The low style bits hold a button kind as a number and not as separate flags, so they are
        // masked and then compared for equality.
        const LONG kind = style & BS_TYPEMASK;
        if (lstrcmpiW(cls, L"Button") != 0 || !(style & WS_VISIBLE) ||
            (kind != BS_OWNERDRAW && kind != BS_AUTOCHECKBOX && kind != BS_CHECKBOX))
            continue;
        const int length = ::GetWindowTextLengthW(child);
        if (length == 0) continue;
        // One character more than the text, for the terminator that GetWindowTextW writes; the
        // resize then cuts it off.
        std::wstring text(size_t(length) + 1, L'\0');
        ::GetWindowTextW(child, &text[0], length + 1);
        text.resize(size_t(length));
        HDC dc = ::GetDC(child);
        HFONT font = (HFONT)::SendMessageW(child, WM_GETFONT, 0, 0);
        // A control without a font of its own answers NULL, and the DC's default font is then used
        // for measuring.
        HGDIOBJ old = font ? ::SelectObject(dc, font) : NULL;
        RECT need = {0, 0, 0, 0};
        ::DrawTextW(dc, text.c_str(), length, &need, DT_SINGLELINE | DT_CALCRECT);
        // The old font goes back before the DC is released, so the control's font isn't left
        // selected in it.
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // Room for the arrow or the box before the text, and a little after it.
        const int glyph =
            kind == BS_OWNERDRAW ? ::GetSystemMetrics(SM_CXSMICON) + 8 : ::GetSystemMetrics(SM_CXMENUCHECK) + 8;
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(NULL, dialog, (POINT*)&rect, 2);
        // rect is now in dialog coordinates, so it can be compared with the client area. A
        // 120-pixel text with a 24-pixel glyph needs 144, but from left 300 in a client area 400
        // wide it gets 100.
        const int width = std::min<int>(need.right + glyph, client.right - rect.left);
        const int height = std::max<int>(need.bottom + 4, rect.bottom - rect.top);
        // Buttons are enlarged but not made smaller: a needed width below the present one is
        // replaced by the present one in the call.
        if (width > rect.right - rect.left || height > rect.bottom - rect.top)
            ::SetWindowPos(child, NULL, 0, 0, std::max<int>(width, rect.right - rect.left), height,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// After the dialog's own layout has run (it runs again when the details open or close).
void CALLBACK FitTextButtonsLater(HWND dialog, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(dialog, id);
    // Windows timers repeat, so the timer is killed first and the fitting runs once for each time
    // it is set.
    FitTextButtons(dialog);
    ::InvalidateRect(dialog, NULL, TRUE);
}
const UINT_PTR kFitTimer = 0x7A51;
} // namespace

CTaskDialog::CTaskDialog(const CString& strContent, const CString& strMainInstruction, const CString& strTitle,
                         int nCommonButtons, int nTaskDialogOptions, const CString& strFooter)
    : m_hWnd(NULL), m_strContent(strContent), m_strMainInstruction(strMainInstruction), m_strTitle(strTitle),
      m_strFooter(strFooter), m_nCommonButton(nCommonButtons), m_nButtonDisabled(0), m_nButtonElevation(0),
      m_nFlags(nTaskDialogOptions), m_nWidth(0), m_nDefaultCommandControl(0), m_nDefaultRadioButton(0),
      m_nButtonId(-1), m_nRadioId(-1), m_bVerified(FALSE), m_nProgressRangeMin(0), m_nProgressRangeMax(100),
      m_nProgressPos(0), m_nProgressState(PBST_NORMAL) {
    // The TDF_USE_HICON_MAIN and TDF_USE_HICON_FOOTER flags say whether an icon is held as a
    // handle or as a resource name, and DoModal reads the member to match.
    m_mainIcon.hMainIcon = NULL;
    m_footerIcon.hFooterIcon = NULL;
}

CTaskDialog::CTaskDialog(const CString& strContent, const CString& strMainInstruction, const CString& strTitle,
                         int nIDCommandControlsFirst, int nIDCommandControlsLast, int nCommonButtons,
                         int nTaskDialogOptions, const CString& strFooter)
    : CTaskDialog(strContent, strMainInstruction, strTitle, nCommonButtons, nTaskDialogOptions, strFooter) {
    // Runs after the delegated constructor, so the buttons are added to a fully set up object.
    LoadCommandControls(nIDCommandControlsFirst, nIDCommandControlsLast);
}

CTaskDialog::~CTaskDialog() {}

INT_PTR PASCAL CTaskDialog::ShowDialog(const CString& strContent, const CString& strMainInstruction,
                                       const CString& strTitle, int nIDCommandControlsFirst,
                                       int nIDCommandControlsLast, int nCommonButtons, int nTaskDialogOptions,
                                       const CString& strFooter) {
    CTaskDialog dlg(strContent, strMainInstruction, strTitle, nIDCommandControlsFirst, nIDCommandControlsLast,
                    nCommonButtons, nTaskDialogOptions, strFooter);
    return dlg.DoModal();
}

// Stores the text for the next DoModal and, if the dialog is open, replaces the shown text at
// once. The title, instruction and footer setters work the same way.
void CTaskDialog::SetContent(const CString& s) {
    m_strContent = s;
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_SET_ELEMENT_TEXT, TDE_CONTENT, (LPARAM)(LPCWSTR)m_strContent);
}

void CTaskDialog::SetMainInstruction(const CString& s) {
    m_strMainInstruction = s;
    if (m_hWnd)
        ::SendMessage(m_hWnd, TDM_SET_ELEMENT_TEXT, TDE_MAIN_INSTRUCTION, (LPARAM)(LPCWSTR)m_strMainInstruction);
}

void CTaskDialog::SetWindowTitle(const CString& s) {
    m_strTitle = s;
    if (m_hWnd) ::SetWindowText(m_hWnd, m_strTitle);
}

void CTaskDialog::SetFooterText(const CString& s) {
    m_strFooter = s;
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_SET_ELEMENT_TEXT, TDE_FOOTER, (LPARAM)(LPCWSTR)m_strFooter);
}

// The two overloads switch the flag on and off, so the later call decides which kind of icon is
// used. The icon is read when DoModal builds its config, so set it before that.
void CTaskDialog::SetMainIcon(HICON hMainIcon) {
    m_mainIcon.hMainIcon = hMainIcon;
    m_nFlags |= TDF_USE_HICON_MAIN;
}

void CTaskDialog::SetMainIcon(LPCWSTR lpszMainIcon) {
    m_mainIcon.pszMainIcon = lpszMainIcon;
    m_nFlags &= ~TDF_USE_HICON_MAIN;
}

void CTaskDialog::SetFooterIcon(HICON hFooterIcon) {
    m_footerIcon.hFooterIcon = hFooterIcon;
    m_nFlags |= TDF_USE_HICON_FOOTER;
}

void CTaskDialog::SetFooterIcon(LPCWSTR lpszFooterIcon) {
    m_footerIcon.pszFooterIcon = lpszFooterIcon;
    m_nFlags &= ~TDF_USE_HICON_FOOTER;
}

// All three are masks of TDCBF_ flags, not dialog ids. The first picks the buttons for the config;
// the other two are applied through messages after creation.
void CTaskDialog::SetCommonButtons(int nButtonMask, int nDisabledButtonMask, int nElevationButtonMask) {
    m_nCommonButton = nButtonMask;
    m_nButtonDisabled = nDisabledButtonMask;
    m_nButtonElevation = nElevationButtonMask;
}

void CTaskDialog::SetExpansionArea(const CString& strExpandedInformation, const CString& strCollapsedLabel,
                                   const CString& strExpandedLabel) {
    m_strInformation = strExpandedInformation;
    m_strCollapse = strCollapsedLabel;
    m_strExpand = strExpandedLabel;
}

void CTaskDialog::SetVerificationCheckboxText(const CString& s) { m_strVerification = s; }

// The flag and m_bVerified are set together because DoModal checks the box if either says so. The
// FALSE in the message keeps the focus from moving to the check box.
void CTaskDialog::SetVerificationCheckbox(BOOL bChecked) {
    m_bVerified = bChecked;
    if (bChecked) m_nFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    else m_nFlags &= ~TDF_VERIFICATION_FLAG_CHECKED;
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_CLICK_VERIFICATION, bChecked, FALSE);
}

// Only adds to the list that DoModal reads, so it must be called before the dialog is shown. The
// enabled and elevation states follow in ApplyButtonStates.
void CTaskDialog::AddCommandControl(int nCommandControlID, const CString& strCaption, BOOL bEnabled,
                                    BOOL bRequiresElevation) {
    m_buttons.push_back({nCommandControlID, strCaption, bEnabled, bRequiresElevation});
}

void CTaskDialog::AddRadioButton(int nRadioButtonID, const CString& strCaption, BOOL bEnabled) {
    m_radioButtons.push_back({nRadioButtonID, strCaption, bEnabled, FALSE});
}

void CTaskDialog::LoadCommandControls(int nFirst, int nLast) {
    // A range that starts at 0 or below loads nothing, because the loop ends at its first test.
    for (int id = nFirst; id <= nLast && id > 0; ++id) {
        CString s;
        // Ids without a string are skipped: with 100 to 103 and no string 102, three buttons are
        // added.
        if (s.LoadString(id)) AddCommandControl(id, s);
    }
}

void CTaskDialog::LoadRadioButtons(int nFirst, int nLast) {
    for (int id = nFirst; id <= nLast && id > 0; ++id) {
        CString s;
        if (s.LoadString(id)) AddRadioButton(id, s);
    }
}

void CTaskDialog::ClickCommandControl(int nCommandControlID) const {
    // Posted and not sent, so the call returns before the click is handled and a notification
    // handler can finish before the dialog closes. The radio button version is sent and takes
    // effect within the call.
    if (m_hWnd) ::PostMessage(m_hWnd, TDM_CLICK_BUTTON, nCommandControlID, 0);
}

void CTaskDialog::ClickRadioButton(int nRadioButtonID) const {
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_CLICK_RADIO_BUTTON, nRadioButtonID, 0);
}

void CTaskDialog::SetProgressBarMarquee(BOOL bEnabled, int nMarqueeSpeed) {
    m_nFlags |= TDF_SHOW_MARQUEE_PROGRESS_BAR;
    if (m_hWnd) {
        ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_MARQUEE, bEnabled, nMarqueeSpeed);
    }
}

void CTaskDialog::SetProgressBarRange(int nRangeMin, int nRangeMax) {
    m_nFlags |= TDF_SHOW_PROGRESS_BAR;
    m_nProgressRangeMin = nRangeMin;
    m_nProgressRangeMax = nRangeMax;
    // Both ends travel in one LPARAM as 16-bit words, the minimum in the low one: 0 and 100 become
    // 0x00640000. Values outside 0 to 65535 would be cut.
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(nRangeMin, nRangeMax));
}

void CTaskDialog::SetProgressBarPosition(int nProgressPos) {
    m_nFlags |= TDF_SHOW_PROGRESS_BAR;
    m_nProgressPos = nProgressPos;
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_POS, nProgressPos, 0);
}

// Unlike the range and the position, a state alone doesn't ask for a progress bar, so one of those
// has to be set as well.
void CTaskDialog::SetProgressBarState(int nState) {
    m_nProgressState = nState;
    if (m_hWnd) ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_STATE, nState, 0);
}

// Shows the dialog and returns the id of the button that closed it, or -1 if it couldn't be shown.
// The chosen radio button and the check box state are left in the members.
INT_PTR CTaskDialog::DoModal(HWND hParent) {
    std::vector<TASKDIALOG_BUTTON> buttons, radios;
    // Captions aren't copied: the arrays point into the strings of m_buttons and m_radioButtons,
    // so those lists must not be changed while the config is in use.
    for (const ButtonEntry& b : m_buttons) buttons.push_back({b.nId, (LPCWSTR)b.strCaption});
    for (const ButtonEntry& b : m_radioButtons) radios.push_back({b.nId, (LPCWSTR)b.strCaption});

    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof(config);
    config.hwndParent = hParent;
    config.hInstance = AfxGetResourceHandle();
    config.dwFlags = m_nFlags | TDF_POSITION_RELATIVE_TO_WINDOW;
    if (m_bVerified) config.dwFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    // An explicit default radio button wins over the flag that asks for none, and without radio
    // buttons the flag has no purpose.
    if (m_radioButtons.empty() || m_nDefaultRadioButton != 0) config.dwFlags &= ~TDF_NO_DEFAULT_RADIO_BUTTON;
    // Command links are a way of drawing custom buttons, so the flags are dropped when there are
    // none.
    if (buttons.empty()) config.dwFlags &= ~(TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON);
    config.dwCommonButtons = m_nCommonButton;
    config.pszWindowTitle = TextOrNull(m_strTitle);
    // Handle and name share one place in the config, so just the member announced by the flag is
    // filled.
    if (m_nFlags & TDF_USE_HICON_MAIN) config.hMainIcon = m_mainIcon.hMainIcon;
    else config.pszMainIcon = m_mainIcon.pszMainIcon;
    config.pszMainInstruction = TextOrNull(m_strMainInstruction);
    config.pszContent = TextOrNull(m_strContent);
    config.cButtons = (UINT)buttons.size();
    config.pButtons = buttons.empty() ? NULL : buttons.data();
    config.nDefaultButton = m_nDefaultCommandControl;
    config.cRadioButtons = (UINT)radios.size();
    config.pRadioButtons = radios.empty() ? NULL : radios.data();
    config.nDefaultRadioButton = m_nDefaultRadioButton;
    config.pszVerificationText = TextOrNull(m_strVerification);
    config.pszExpandedInformation = TextOrNull(m_strInformation);
    config.pszExpandedControlText = TextOrNull(m_strExpand);
    config.pszCollapsedControlText = TextOrNull(m_strCollapse);
    if (m_nFlags & TDF_USE_HICON_FOOTER) config.hFooterIcon = m_footerIcon.hFooterIcon;
    else config.pszFooterIcon = m_footerIcon.pszFooterIcon;
    config.pszFooter = TextOrNull(m_strFooter);
    config.pfCallback = &CTaskDialog::TaskDialogCallback;
    // Carries the object through the C callback, which has no other way to find it.
    config.lpCallbackData = (LONG_PTR)this;
    config.cxWidth = m_nWidth;

    int nButton = 0, nRadio = 0;
    BOOL bVerified = FALSE;
    HRESULT hr = ::TaskDialogIndirect(&config, &nButton, &nRadio, &bVerified);
    // Cleared here as well as in TDN_DESTROYED, so no setter can send to a dead window however the
    // call ended.
    m_hWnd = NULL;
    if (FAILED(hr)) return -1;
    m_nButtonId = nButton;
    // -1 tells "there were no radio buttons" apart from the 0 the dialog reports when none was
    // chosen.
    m_nRadioId = m_radioButtons.empty() ? -1 : nRadio;
    m_bVerified = bVerified;
    return nButton;
}

// Sends what TASKDIALOGCONFIG has no field for, so m_hWnd must already be set.
void CTaskDialog::ApplyButtonStates() const {
    for (int id : kCommonIds) {
        int flag = CommonButtonFlag(id);
        // A mask of TDCBF_YES_BUTTON | TDCBF_CANCEL_BUTTON is 2 | 8 = 10, so the loop disables
        // IDYES and IDCANCEL and leaves the rest alone.
        if (m_nButtonDisabled & flag) ::SendMessage(m_hWnd, TDM_ENABLE_BUTTON, id, FALSE);
        if (m_nButtonElevation & flag) ::SendMessage(m_hWnd, TDM_SET_BUTTON_ELEVATION_REQUIRED_STATE, id, TRUE);
    }
    for (const ButtonEntry& b : m_buttons) {
        if (!b.bEnabled) ::SendMessage(m_hWnd, TDM_ENABLE_BUTTON, b.nId, FALSE);
        if (b.bElevation) ::SendMessage(m_hWnd, TDM_SET_BUTTON_ELEVATION_REQUIRED_STATE, b.nId, TRUE);
    }
    for (const ButtonEntry& b : m_radioButtons)
        if (!b.bEnabled) ::SendMessage(m_hWnd, TDM_ENABLE_RADIO_BUTTON, b.nId, FALSE);
    // Progress values set before the dialog opened were only stored, so they are sent now. The
    // range goes first, because a position is limited to the range in force.
    if (m_nFlags & TDF_SHOW_PROGRESS_BAR) {
        ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(m_nProgressRangeMin, m_nProgressRangeMax));
        ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_POS, m_nProgressPos, 0);
        ::SendMessage(m_hWnd, TDM_SET_PROGRESS_BAR_STATE, m_nProgressState, 0);
    }
}

HRESULT CALLBACK CTaskDialog::TaskDialogCallback(HWND hwnd, UINT uNotification, WPARAM wParam, LPARAM lParam,
                                                 LONG_PTR dwRefData) {
    // dwRefData is the pointer that DoModal put in lpCallbackData.
    CTaskDialog* pThis = reinterpret_cast<CTaskDialog*>(dwRefData);
    return pThis ? pThis->OnNotification(hwnd, uNotification, wParam, lParam) : S_OK;
}

// Updates the members before calling the overridable, so an override sees the new state. Its
// result goes back to the dialog, where it has a meaning for some notifications.
HRESULT CTaskDialog::OnNotification(HWND hwnd, UINT uNotification, WPARAM wParam, LPARAM lParam) {
    switch (uNotification) {
    case TDN_CREATED:
        // m_hWnd comes first because ApplyButtonStates sends to it. OnCreate comes last, so an
        // override can still change the states just applied.
        m_hWnd = hwnd;
        FitTextButtons(hwnd);
        ApplyButtonStates();
        return OnCreate();
    // Arrives before TDN_CREATED, so OnInit is the first overridable that can use m_hWnd.
    case TDN_DIALOG_CONSTRUCTED:
        m_hWnd = hwnd;
        return OnInit();
    case TDN_DESTROYED: {
        // OnDestroy still finds a valid m_hWnd; after it, setters go back to storing only.
        HRESULT hr = OnDestroy();
        m_hWnd = NULL;
        return hr;
    }
    case TDN_BUTTON_CLICKED:
        m_nButtonId = (int)wParam;
        return OnCommandControlClick((int)wParam);
    case TDN_RADIO_BUTTON_CLICKED:
        m_nRadioId = (int)wParam;
        return OnRadioButtonClick((int)wParam);
    case TDN_VERIFICATION_CLICKED:
        m_bVerified = (BOOL)wParam;
        return OnVerificationCheckboxClick((BOOL)wParam);
    // The dialog lays itself out again after this notification, so the fitting is put off to a
    // timer that fires once messages are being handled again.
    case TDN_EXPANDO_BUTTON_CLICKED:
        ::SetTimer(hwnd, kFitTimer, 0, FitTextButtonsLater);
        return OnExpandButtonClick(wParam != 0);
    case TDN_HYPERLINK_CLICKED:
        return OnHyperlinkClick(CString((LPCWSTR)lParam));
    case TDN_HELP:
        return OnHelp();
    case TDN_TIMER:
        return OnTimer((long)wParam);
    case TDN_NAVIGATED:
        return OnNavigatePage();
    default:
        return S_OK;
    }
}

HRESULT CTaskDialog::OnInit() { return S_OK; }
HRESULT CTaskDialog::OnCreate() { return S_OK; }
HRESULT CTaskDialog::OnDestroy() { return S_OK; }
// S_OK lets the dialog close with this button; an override returns S_FALSE to keep it open.
HRESULT CTaskDialog::OnCommandControlClick(int) { return S_OK; }
HRESULT CTaskDialog::OnRadioButtonClick(int) { return S_OK; }
HRESULT CTaskDialog::OnVerificationCheckboxClick(BOOL) { return S_OK; }
HRESULT CTaskDialog::OnExpandButtonClick(BOOL) { return S_OK; }
HRESULT CTaskDialog::OnHelp() { return S_OK; }
// The argument is the time in milliseconds since the dialog opened or the count was last reset;
// returning S_FALSE resets it.
HRESULT CTaskDialog::OnTimer(long) { return S_OK; }
HRESULT CTaskDialog::OnNavigatePage() { return S_OK; }

HRESULT CTaskDialog::OnHyperlinkClick(const CString& strHref) {
    // Lower case is used just for comparing the scheme, so one written in capitals also matches.
    // The original text is what gets opened, since the rest of an address may depend on case.
    // Other schemes and plain paths are ignored.
    CString lower = strHref;
    lower.MakeLower();
    if (lower.Left(7) == _T("http://") || lower.Left(8) == _T("https://") || lower.Left(7) == _T("mailto:"))
        ::ShellExecute(m_hWnd, _T("open"), strHref, NULL, NULL, SW_SHOWNORMAL);
    return S_OK;
}
