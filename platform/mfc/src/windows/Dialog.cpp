// Dialogs (modal with their own loop, and modeless) and dialog data exchange.
#include "windows/Internal.h"
#include <cerrno>
#include <cwchar>
#include <climits>

// ---- CDialog ------------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_hDialogTemplate(NULL), m_lpDialogTemplate(NULL), m_lpDialogInit(NULL),
      m_pParentWnd(NULL), m_hWndTop(NULL), m_nIDHelp(0) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
    m_pParentWnd = pParentWnd;
    m_lpszTemplateName = lpszTemplateName;
    // Only a numeric template name yields a help id: MAKEINTRESOURCE(100) gives 100, while a
    // string name leaves it 0.
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD((DWORD_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
    m_pParentWnd = pParentWnd;
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() {
    // Destroys the window only while the permanent handle map still ties it to this object.
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) {
    // everything is handled by the window's own procedure; the dialog manager does the rest
    return FALSE;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (lpDialogTemplate == NULL) return FALSE;
    if (hInst == NULL) hInst = AfxGetResourceHandle();
    // The hook ties this object to the window while it is being created, so that messages sent
    // during creation, WM_INITDIALOG among them, already reach its message map. It must be removed
    // right after the call, or a later window could be attached to this object.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == NULL) {
        // The window may have been attached and then destroyed before creation failed. Detaching
        // drops the dead handle so the object can be used again.
        if (m_hWnd != NULL && !::IsWindow(m_hWnd)) Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // A help id already set by a constructor is kept.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = LOWORD((DWORD_PTR)lpszTemplateName);
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceW(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL) return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (hTemplate == NULL) return FALSE;
    // The parent given to the constructor serves as the default, and the one finally used is
    // remembered.
    if (pParentWnd == NULL) pParentWnd = m_pParentWnd;
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect((LPCDLGTEMPLATE)::LockResource(hTemplate), pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogInit = lpDialogInit;
    if (pParentWnd == NULL) pParentWnd = m_pParentWnd;
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
    // The lock is needed only during creation, because the dialog manager does not use the
    // template once the window exists.
    LPCDLGTEMPLATE p = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    BOOL b = CreateIndirect(p, pParentWnd, NULL);
    ::GlobalUnlock(hDialogTemplate);
    return b;
}

// Only stores the pointer. The caller keeps ownership and must keep the template valid until
// DoModal has read it.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

// Runs the dialog and returns the code given to EndDialog, or -1 if the template cannot be found
// or creation fails. A template name takes precedence over a memory handle, and a handle over a
// template pointer.
INT_PTR CDialog::DoModal() {
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    HGLOBAL hDialogTemplate = m_hDialogTemplate;
    BOOL bUnlockGlobal = FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_lpszTemplateName != NULL) {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        HRSRC hResource = ::FindResourceW(hInst, m_lpszTemplateName, RT_DIALOG);
        if (hResource == NULL) return -1;
        hDialogTemplate = ::LoadResource(hInst, hResource);
        if (hDialogTemplate != NULL) lpDialogTemplate = (LPCDLGTEMPLATE)::LockResource(hDialogTemplate);
    } else if (hDialogTemplate != NULL) {
        lpDialogTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
        // Only a handle locked here is unlocked at the end; a loaded resource needs no unlocking.
        bUnlockGlobal = TRUE;
    }
    if (lpDialogTemplate == NULL) return -1;

    // the owner is disabled while the dialog runs
    HWND hWndParent = GetSafeOwner_(m_pParentWnd->GetSafeHwnd(), &m_hWndTop);
    BOOL bEnableParent = FALSE;
    if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        // Remembered so that an owner which was already disabled stays disabled afterwards.
        bEnableParent = TRUE;
    }
    // Stands as the result if the window is never created.
    m_nModalResult = -1;
    // Set before creation because OnInitDialog runs inside it. If EndDialog is called there, the
    // flag is cleared and the test below skips the loop, so a dialog that ended itself does not
    // hang waiting for input.
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst)) {
            if (m_nFlags & WF_CONTINUEMODAL) {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            if (m_hWnd != NULL)
                SetWindowPos(NULL, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } catch (CException* e) {
        // An exception from creation or the loop ends here, so the cleanup below still runs and
        // the owner does not stay disabled.
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    // The owner is enabled and activated before the dialog is destroyed. In the other order
    // Windows would find the owner disabled and could activate another application's window.
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
    DestroyWindow();
    // m_hWndTop was filled in by GetSafeOwner_ above; clearing it afterwards keeps a second
    // DoModal from acting on an old handle.
    if (m_hWndTop != NULL) ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = NULL;
    if (bUnlockGlobal) ::GlobalUnlock(hDialogTemplate);
    return m_nModalResult;
}

// Works both from inside the modal loop and from OnInitDialog before the loop starts, as either
// flag leads to EndModalLoop. The window is not destroyed here: DoModal does that after the loop,
// and a modeless dialog has to call DestroyWindow itself.
void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    else m_nModalResult = nResult;
    if (m_hWnd != NULL) ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    // Going through WM_NEXTDLGCTL rather than SetFocus lets the dialog manager update the default
    // button and select an edit control's text. The nonzero last argument marks the first as a
    // window handle.
    if (pWndCtrl != NULL) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1L);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    PreInitDialog();
    // the result tells the dialog manager whether to focus the first control
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
    // The override sees the font before default handling applies it.
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

void CDialog::PreInitDialog() {}
void CDialog::OnSetFont(CFont*) {}
// TRUE only if the template's style does not already say where the dialog goes.
BOOL CDialog::CheckAutoCenter() { return !(GetStyle() & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)); }

BOOL CDialog::OnInitDialog() {
    // Fills the controls from the member variables. If that fails, the dialog closes and DoModal
    // returns -1.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;  // the user was told what is wrong; the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // The base class goes first, so its handling takes precedence over dialog keys such as Tab,
    // Enter and Esc.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
        (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
        return FALSE;
    if (m_hWnd == NULL) return FALSE;
    // IsDialogMessageW also dispatches what it processes, so after TRUE the caller must not
    // dispatch the message again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

// ---- data exchange ------------------------------------------------------------------------------------------
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // One DoDataExchange serves both directions, chosen by m_bSaveAndValidate. A failure
        // leaves it by exception, so with three fields of which the second fails, the first
        // variable already has its new value and the third keeps its old one.
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // the user has already been told
    } catch (CException* e) {
        // Other exceptions have not been shown yet, for example the one PrepareCtrl throws for a
        // missing control, so they are reported here.
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    return FALSE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL),
      m_bEditLastControl(FALSE) {}

// Looks up the control and remembers it as the last one, which is where Fail puts the focus. A
// DDV_ check must therefore come right after the DDX_ call for the same control.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == NULL) AfxThrowNotSupportedException();  // the dialog has no such control
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: the exception unwinds to UpdateData, which then returns FALSE. Callers show
// their message first, because UpdateData drops this exception silently.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl != NULL) {
        ::SetFocus(m_hWndLastControl);
        // Selects the whole text, so that typing replaces the bad entry.
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

static CString WindowText(HWND hWnd) {
    CString s;
    // The reported length can be larger than the real one, so it only sizes the buffer, with one
    // more for the terminator. The string's length is set from the count actually copied.
    int n = ::GetWindowTextLengthW(hWnd);
    LPWSTR p = s.GetBuffer(n + 1);
    int got = ::GetWindowTextW(hWnd, p, n + 1);
    s.ReleaseBuffer(got);
    return s;
}

static void SetTextIfChanged(HWND hWnd, LPCTSTR text) {
    // no needless EN_CHANGE and flicker when the text is the same
    if (WindowText(hWnd) != text) ::SetWindowTextW(hWnd, text);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // UpdateData runs many times over a dialog's life, but a control is subclassed only once. An
    // attached control is skipped, and the last control remembered in pDX then stays unchanged.
    if (rControl.m_hWnd == NULL) {
        HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
        if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = WindowText(hWndCtrl);
    else SetTextIfChanged(hWndCtrl, value);
}

// nMaxLen is the buffer size including the terminator, so 10 stores at most 9 characters and
// longer text is cut.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowTextW(hWndCtrl, value, nMaxLen);
    } else {
        SetTextIfChanged(hWndCtrl, value);
    }
}

// Parses a whole number; blanks around it are allowed, anything else is not.
static bool ParseSigned(const CString& text, LONGLONG minV, LONGLONG maxV, LONGLONG& out) {
    CString t = text;
    t.Trim();
    if (t.IsEmpty()) return false;
    const wchar_t* p = t;
    wchar_t* end = nullptr;
    // The conversion sets errno only on failure, so an old value has to be cleared for the ERANGE
    // test to mean anything.
    errno = 0;
    long long v = wcstoll(p, &end, 10);
    // "12a" fails because parsing stops at the a, and 40000 fails for a short because it exceeds
    // 32767. The ERANGE test is needed for LONGLONG, where an overflow returns the limit itself
    // and would pass the range test. out is written only on success.
    if (errno == ERANGE || end == p || *end != 0 || v < minV || v > maxV) return false;
    out = v;
    return true;
}

static bool ParseUnsigned(const CString& text, ULONGLONG maxV, ULONGLONG& out) {
    CString t = text;
    t.Trim();
    // wcstoull accepts a minus sign and wraps the result, turning "-1" into the largest value, so
    // the sign is refused beforehand.
    if (t.IsEmpty() || t[0] == L'-') return false;
    const wchar_t* p = t;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = wcstoull(p, &end, 10);
    if (errno == ERANGE || end == p || *end != 0 || v > maxV) return false;
    out = v;
    return true;
}

template<typename T> static void TextSigned(CDataExchange* pDX, int nIDC, T& value, LONGLONG minV, LONGLONG maxV) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        LONGLONG v = 0;
        if (!ParseSigned(WindowText(hWndCtrl), minV, maxV, v)) {
            AfxMessageBox(_T("Please enter an integer."), MB_ICONEXCLAMATION);
            // Fail throws, so the assignment below is not reached and the variable keeps its old
            // value.
            pDX->Fail();
        }
        // The cast loses nothing because the parser has already held v within the limits of T.
        value = (T)v;
    } else {
        CString s;
        // Widening to 64 bits lets one format string serve every signed type.
        s.Format(_T("%I64d"), (LONGLONG)value);
        SetTextIfChanged(hWndCtrl, s);
    }
}

template<typename T> static void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, ULONGLONG maxV) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        ULONGLONG v = 0;
        if (!ParseUnsigned(WindowText(hWndCtrl), maxV, v)) {
            AfxMessageBox(_T("Please enter a positive integer."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (T)v;
    } else {
        CString s;
        s.Format(_T("%I64u"), (ULONGLONG)value);
        SetTextIfChanged(hWndCtrl, s);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value) {
    TextSigned(pDX, nIDC, value, LLONG_MIN, LLONG_MAX);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value, UINT_MAX); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { TextUnsigned(pDX, nIDC, value, 0xFFFFFFFFull); }
// A BYTE is exchanged as a number from 0 to 255, not as a character.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextUnsigned(pDX, nIDC, value, 0xFF); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value) { TextUnsigned(pDX, nIDC, value, ULLONG_MAX); }

template<typename T> static void TextReal(CDataExchange* pDX, int nIDC, T& value, int nDigits) {
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString t = WindowText(hWndCtrl);
        t.Trim();
        const wchar_t* p = t;
        wchar_t* end = nullptr;
        errno = 0;
        double d = wcstod(p, &end);
        // Rejects empty text, text with no number at its start, trailing characters as in "1.5x",
        // and values beyond the range of a double such as 1e400.
        if (t.IsEmpty() || end == p || *end != 0 || errno == ERANGE) {
            AfxMessageBox(_T("Please enter a number."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (T)d;
    } else {
        CString s;
        // nDigits counts significant digits and hides conversion noise: 0.1 held in a float widens
        // to about 0.10000000149, which prints as 0.1 with 7 digits.
        s.Format(_T("%.*g"), nDigits, (double)value);
        SetTextIfChanged(hWndCtrl, s);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextReal(pDX, nIDC, value, 7); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, 15); }

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0);
    } else {
        // The valid states are 0 unchecked, 1 checked and 2 indeterminate. Since value is a
        // reference, a bad one is reset to 0 in the caller's variable too.
        if (value < 0 || value > 2) value = 0;
        ::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

// Maps a group of radio buttons to a zero-based index. nIDC must be the group's first button; with
// the second of three checked the value is 1, and with none checked it is -1.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    // the group runs from the first button up to the next control that starts a group
    int iButton = 0;
    // The test comes at the end because the first button normally has WS_GROUP itself and would
    // otherwise stop the loop at once.
    do {
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0) value = iButton;
            } else {
                ::SendMessage(hWndCtrl, BM_SETCHECK, (iButton == value), 0);
            }
            // Only radio buttons are counted, so another control placed within the group does not
            // shift the index.
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // With nothing selected the index is CB_ERR, which is -1, and setting -1 clears the selection,
    // so "none" survives the round trip.
    if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
    else ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

static CString ComboItemText(HWND hWndCtrl, int nIndex) {
    CString s;
    int n = (int)::SendMessage(hWndCtrl, CB_GETLBTEXTLEN, nIndex, 0);
    // A bad index gives an empty string; without this check the error value -1 would be used as a
    // length.
    if (n == CB_ERR) return s;
    LPWSTR p = s.GetBuffer(n + 1);
    ::SendMessage(hWndCtrl, CB_GETLBTEXT, nIndex, (LPARAM)p);
    s.ReleaseBuffer(n);
    return s;
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // The low two bits of the style hold the combo box type: 1 simple, 2 drop-down, 3 drop-down
    // list. Only the last has no edit part.
    DWORD type = (DWORD)::GetWindowLong(hWndCtrl, GWL_STYLE) & 3;
    if (type != CBS_DROPDOWNLIST) pDX->m_bEditLastControl = TRUE;
    if (pDX->m_bSaveAndValidate) {
        if (type != CBS_DROPDOWNLIST) {
            value = WindowText(hWndCtrl);
        } else {
            // A drop-down list has no editable text, so its value is read from the selected item,
            // or is empty if there is none.
            int nIndex = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
            value = nIndex != CB_ERR ? ComboItemText(hWndCtrl, nIndex) : CString();
        }
    } else {
        // the first item that starts with the value, else the value itself in the edit part
        if (::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR &&
            type != CBS_DROPDOWNLIST)
            ::SetWindowTextW(hWndCtrl, value);
    }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, nIDC, value);
    } else {
        // Matches the whole string, ignoring case. Loading "Red" does not pick an item "Reddish",
        // as the prefix search in DDX_CBString could.
        int i = (int)::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        if (i != CB_ERR) ::SendMessage(hWndCtrl, CB_SETCURSEL, i, 0);
        else if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) ::SetWindowTextW(hWndCtrl, value);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // As with combo boxes, -1 stands for no selection in both directions.
    if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
    else ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nIndex = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
        // Emptied first, so that having no selection gives an empty string and not the previous
        // value.
        value.Empty();
        if (nIndex != LB_ERR) {
            int n = (int)::SendMessage(hWndCtrl, LB_GETTEXTLEN, nIndex, 0);
            LPWSTR p = value.GetBuffer(n + 1);
            ::SendMessage(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)p);
            value.ReleaseBuffer(n);
        }
    } else {
        // Selects the first item that starts with the value; if there is none, the selection is
        // cleared so the list does not show an unrelated item.
        if (::SendMessage(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == LB_ERR)
            ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        // Still needed beside the limit set below, because that limit restrains only what the user
        // enters, not text set by the program. Exactly nChars characters are accepted.
        if (value.GetLength() > nChars) {
            CString msg;
            msg.Format(_T("Please enter no more than %d characters."), nChars);
            AfxMessageBox(msg, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        // the control itself keeps the user within the limit
        WCHAR cls[32] = L"";
        ::GetClassNameW(pDX->m_hWndLastControl, cls, 32);
        // A combo box takes its own limit message and passes it on to its edit part. Class names
        // ignore case, hence the comparison that does too.
        UINT msg = lstrcmpiW(cls, L"ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
        ::SendMessage(pDX->m_hWndLastControl, msg, (WPARAM)nChars, 0);
    }
}

// Both bounds are inclusive: with 0 to 100, the value 100 passes and 101 fails. fmt must have two
// specifiers of T's type, since the bounds go through a variable argument list that the compiler
// does not convert.
template<typename T> static void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal, const wchar_t* fmt) {
    if (!pDX->m_bSaveAndValidate) return;
    // The preceding DDX_ call has already stored the value, so after a failure the variable holds
    // the number that was refused.
    if (value < minVal || value > maxVal) {
        CString msg;
        msg.Format(fmt, minVal, maxVal);
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %d and %d.");
}
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %u and %u.");
}
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %ld and %ld.");
}
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    // DWORD is an unsigned long, hence %lu here where UINT uses %u.
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %lu and %lu.");
}
