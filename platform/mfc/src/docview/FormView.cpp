// CFormView: a view made from a dialog template, shown as a modeless child dialog that scrolls.
#include <afxwin.h>
#include <afxpriv.h>

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The view's message map does the work; the dialog manager only needs to hear "not handled".
INT_PTR CALLBACK FormDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A copy of the template as a hidden child (the view shows itself once placed).
std::vector<BYTE> ChildTemplate(const void* pTemplate, DWORD cbTemplate) {
    std::vector<BYTE> copy((const BYTE*)pTemplate, (const BYTE*)pTemplate + cbTemplate);
    const WORD* pw = (const WORD*)copy.data();
    const bool bExtended = cbTemplate >= 4 && pw[0] == 1 && pw[1] == 0xFFFF;
    DWORD* pStyle = (DWORD*)(copy.data() + (bExtended ? 12 : 0));
    *pStyle = (*pStyle & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) |
              WS_CHILD | DS_CONTROL;
    return copy;
}

} // namespace

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pCreateContext(NULL), m_hWndFocus(NULL) {}

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName), m_pCreateContext(NULL), m_hWndFocus(NULL) {}

CFormView::~CFormView() {}

BOOL CFormView::Create(LPCTSTR /*lpszClassName*/, LPCTSTR /*lpszWindowName*/, DWORD dwRequestedStyle,
                       const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    CREATESTRUCT cs = {};
    cs.style = dwRequestedStyle != 0 ? dwRequestedStyle : AFX_WS_DEFAULT_VIEW;
    if (!PreCreateWindow(cs)) return FALSE;

    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hRes = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hGlobal = hRes ? ::LoadResource(hInst, hRes) : NULL;
    const void* pTemplate = hGlobal ? ::LockResource(hGlobal) : NULL;
    if (pTemplate == NULL) return FALSE;
    std::vector<BYTE> tmpl = ChildTemplate(pTemplate, ::SizeofResource(hInst, hRes));

    HWND hParent = pParentWnd != NULL ? pParentWnd->m_hWnd : NULL;
    HWND hWnd = ::CreateDialogIndirectParam(hInst, (LPCDLGTEMPLATE)tmpl.data(), hParent, FormDialogProc, 0);
    if (hWnd == NULL) return FALSE;
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    // The dialog was created before this object owned it: join the document now, as WM_CREATE would have.
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);

    // The template's style, with the border the caller asked for.
    LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
    style = (style & ~(WS_BORDER | WS_CAPTION)) | (cs.style & (WS_BORDER | WS_CAPTION));
    ::SetWindowLong(hWnd, GWL_STYLE, style);
    LONG exStyle = ::GetWindowLong(hWnd, GWL_EXSTYLE);
    exStyle = (exStyle & ~WS_EX_CLIENTEDGE) | (cs.dwExStyle & WS_EX_CLIENTEDGE);
    ::SetWindowLong(hWnd, GWL_EXSTYLE, exStyle);
    ::SetWindowLongPtr(hWnd, GWLP_ID, (LONG_PTR)nID);

    CRect rectTemplate;
    ::GetWindowRect(hWnd, &rectTemplate);
    SetScrollSizes(MM_TEXT, rectTemplate.Size());
    ::SetWindowPos(hWnd, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (dwRequestedStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNORMAL);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT lpcs) {
    // A dialog's creation carries no create context; Create joins the document after subclassing.
    lpcs->lpCreateParams = m_pCreateContext;
    return CScrollView::OnCreate(lpcs);
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC* /*pDC*/) {}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (!bActivate && m_hWnd != NULL) {
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && ::IsChild(m_hWnd, hFocus)) m_hWndFocus = hFocus;
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd* /*pOldWnd*/) {
    if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
        ::SetFocus(m_hWndFocus);
        return;
    }
    if (HWND hFirst = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE)) ::SetFocus(hFirst);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
    // Tab, arrows and mnemonics move between the form's controls.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != NULL &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}
