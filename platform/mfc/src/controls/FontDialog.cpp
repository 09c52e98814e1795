// CFontDialog over ChooseFont.
#include <afxdlgs.h>

// Collects the settings for the Windows font picker in m_cf and runs it modally. The chosen font
// lands in m_lf, so GetCurrentFont can still answer after the window has closed.
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    m_szStyleName[0] = 0;
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags;
    m_cf.hInstance = AfxGetResourceHandle();
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter) {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

CFontDialog::~CFontDialog() {}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = GetOwnerHwnd();
    // Both pointers are set again on each run, so the result reaches this object's own members
    // even if m_cf was changed since construction.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    // ChooseFont returns zero for an error as well as for Cancel, so both come back as IDCANCEL.
    return ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
    if (lplf == NULL) return;
    // While the dialog is up the font comes from it; otherwise it is the last chosen (or initial) one.
    HWND hwnd = GetSafeHwnd();
    if (hwnd && ::IsWindow(hwnd)) ::SendMessage(hwnd, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)lplf);
    else *lplf = m_lf;
}
