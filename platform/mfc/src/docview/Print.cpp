// Printing: the print dialog, the job state and the view's print loop.
#include <afxwin.h>
#include <afxpriv.h>

// Collects a printer choice and a page range, then drives a view through one print job. A
// CPrintInfo carries the job and owns a CPrintDialog, whose m_pd holds the printer DC, the device
// names and the page range. CView::OnFilePrint fills it through OnPreparePrinting, which opens the
// print dialog or, for a preview or direct print, takes the default printer; PrintPages then calls
// the view's hooks page by page. The dialog frees its two global memory blocks but not the DC:
// CPrintInfo deletes that, so a dialog used alone leaves the DC to its caller.
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

// ---- CPrintDialog ---------------------------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
    memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.hwndOwner = pParentWnd != NULL ? pParentWnd->m_hWnd : NULL;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDevMode != NULL) ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != NULL) ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal() {
    if (m_pd.hwndOwner == NULL) m_pd.hwndOwner = ::GetActiveWindow();
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    // The query borrows m_pd with changed flags and puts the old ones back, so a later DoModal
    // sees the caller's flags. PD_RETURNDC is masked out here, which is why DoPreparePrinting
    // follows up with CreatePrinterDC.
    DWORD flags = m_pd.Flags;
    m_pd.Flags = (flags | PD_RETURNDEFAULT | PD_NOWARNING) & ~PD_RETURNDC;
    BOOL bOk = ::PrintDlgW(&m_pd);
    m_pd.Flags = flags;
    return bOk;
}

HDC CPrintDialog::CreatePrinterDC() {
    if (m_pd.hDevNames == NULL) return NULL;
    DEVNAMES* pNames = (DEVNAMES*)::GlobalLock(m_pd.hDevNames);
    DEVMODEW* pMode = m_pd.hDevMode ? (DEVMODEW*)::GlobalLock(m_pd.hDevMode) : NULL;
    // The DEVNAMES offsets count characters from the start of the block, so they are added to a
    // WCHAR pointer and not to a byte pointer.
    const WCHAR* base = (const WCHAR*)pNames;
    HDC hdc = ::CreateDCW(base + pNames->wDriverOffset, base + pNames->wDeviceOffset, base + pNames->wOutputOffset,
                          pMode);
    if (pMode) ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    // The new DC replaces the one held so far, which is deleted even when CreateDCW fails;
    // m_pd.hDC is then NULL, like the return value. The caller must not delete the returned DC
    // while m_pd still holds it.
    if (m_pd.hDC != NULL) ::DeleteDC(m_pd.hDC);
    m_pd.hDC = hdc;
    return hdc;
}

int CPrintDialog::GetCopies() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (m_pd.hDevMode != NULL) {
            DEVMODEW* pMode = (DEVMODEW*)::GlobalLock(m_pd.hDevMode);
            int n = pMode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return n;
        }
    }
    return m_pd.nCopies;
}

namespace {
CString DevName(HGLOBAL hDevNames, WORD DEVNAMES::*offset) {
    if (hDevNames == NULL) return CString();
    DEVNAMES* p = (DEVNAMES*)::GlobalLock(hDevNames);
    CString s((const WCHAR*)p + (p->*offset));
    ::GlobalUnlock(hDevNames);
    return s;
}
} // namespace

CString CPrintDialog::GetDeviceName() const { return DevName(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetDriverName() const { return DevName(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetPortName() const { return DevName(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

// ---- CPrintInfo -----------------------------------------------------------------------------------------------

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)), m_bDocObject(FALSE),
      m_bDirect(FALSE), m_bPreview(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_nNumPreviewPages(0),
      m_lpUserData(NULL), m_rectDraw(0, 0, 0, 0), m_nJobNumber(-1), m_dwFlags(0), m_nOffsetPage(0) {
    // 1 to 0xFFFF stands for a range that the view has not narrowed yet; 0xFFFF is also the
    // largest page number the WORD fields nFromPage and nToPage can hold.
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
    if (m_pPD != NULL && m_pPD->m_pd.hDC != NULL) ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

// ---- CView printing -------------------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CView::OnPrint(CDC* pDC, CPrintInfo* /*pInfo*/) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT /*point*/, CPreviewView* pView) {
    OnEndPrinting(pDC, pInfo);
    AfxEndPreview(pView);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pPD = pInfo->m_pPD;
    if (pPD->m_pd.nMinPage > pPD->m_pd.nMaxPage) pPD->m_pd.nMaxPage = pPD->m_pd.nMinPage;
    if (pPD->m_pd.hwndOwner == NULL && m_hWnd != NULL) pPD->m_pd.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
    pPD->m_pd.nFromPage = (WORD)pInfo->GetMinPage();
    pPD->m_pd.nToPage = (WORD)pInfo->GetMaxPage();
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (pPD->m_pd.hDC == NULL) {
            // A preview or a direct print asks nobody: without a default printer it fails, and the caller
            // says so (a modal print dialog would stop a preview that the user did not ask to set up).
            if (!pPD->GetDefaults()) return FALSE;
            if (pPD->m_pd.hDC == NULL && pPD->CreatePrinterDC() == NULL) return FALSE;
        }
        // PrintDlgW worked on this same structure inside GetDefaults, so the range is written
        // again: a job without a dialog covers the range the view declared.
        pPD->m_pd.nFromPage = (WORD)pInfo->GetMinPage();
        pPD->m_pd.nToPage = (WORD)pInfo->GetMaxPage();
    } else if (pPD->DoModal() != IDOK) {
        return FALSE;
    }
    return pPD->m_pd.hDC != NULL;
}

void CView::OnFilePrint() {
    CPrintInfo printInfo;
    if (!OnPreparePrinting(&printInfo) || printInfo.m_pPD->m_pd.hDC == NULL) return;
    PrintPages(&printInfo);
}

namespace {

// A DC that knows it prints (the flag is the DC's own).
class CPrintingDC : public CDC {
public:
    CPrintingDC() { m_bPrinting = TRUE; }
};

} // namespace

// The page in device units: a memory DC's page is its bitmap, a printer's its printable area.
CSize AFXAPI AfxGetPrinterPageSize(HDC hdc) {
    // GetDeviceCaps on a memory DC reports the device it is compatible with, so the size is read
    // from the selected bitmap instead.
    if (::GetObjectType(hdc) == OBJ_MEMDC) {
        BITMAP bm = {};
        if (::GetObject(::GetCurrentObject(hdc, OBJ_BITMAP), sizeof(bm), &bm)) return CSize(bm.bmWidth, bm.bmHeight);
    }
    return CSize(::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES));
}

void CView::PrintPages(CPrintInfo* pInfo) {
    HDC hdc = pInfo->m_pPD->m_pd.hDC;
    CPrintingDC dcPrint;
    // Attached only for the length of the job; Detach at the end keeps the CDC destructor from
    // deleting a DC that CPrintInfo deletes.
    dcPrint.Attach(hdc);
    OnBeginPrinting(&dcPrint, pInfo);

    // Only a real device takes a spooled document; a memory DC is drawn into directly.
    const int tech = ::GetDeviceCaps(hdc, TECHNOLOGY);
    const bool bSpool = ::GetObjectType(hdc) == OBJ_DC && (tech == DT_RASPRINTER || tech == DT_PLOTTER);
    CString title;
    if (m_pDocument != NULL) title = m_pDocument->GetTitle();
    DOCINFOW di = {sizeof(di)};
    di.lpszDocName = title;
    bool bOk = !bSpool || ::StartDocW(hdc, &di) > 0;

    // The user's choice is cut to what the view offers: pages 3 to 99 of a view with pages 1 to 10
    // print 3 to 10. If nothing overlaps, nStart exceeds nEnd and no page is started.
    UINT nStart = std::max(pInfo->GetFromPage(), pInfo->GetMinPage());
    UINT nEnd = std::min(pInfo->GetToPage(), pInfo->GetMaxPage());
    for (pInfo->m_nCurPage = nStart; bOk && pInfo->m_nCurPage <= nEnd; ++pInfo->m_nCurPage) {
        // each page starts from the DC's state before the view prepared the first one
        int nSaved = ::SaveDC(hdc);
        OnPrepareDC(&dcPrint, pInfo);
        // OnPrepareDC may clear m_bContinuePrinting to end the job, so the flag is tested before
        // StartPage; otherwise a blank sheet would come out.
        if (pInfo->m_bContinuePrinting && bSpool && ::StartPage(hdc) <= 0) bOk = false;
        if (pInfo->m_bContinuePrinting && bOk) {
            CSize page = AfxGetPrinterPageSize(hdc);
            pInfo->m_rectDraw.SetRect(0, 0, page.cx, page.cy);
            ::DPtoLP(hdc, (POINT*)(RECT*)&pInfo->m_rectDraw, 2);
            OnPrint(&dcPrint, pInfo);
            if (bSpool && ::EndPage(hdc) <= 0) bOk = false;
        }
        if (nSaved != 0) ::RestoreDC(hdc, nSaved);
        if (!pInfo->m_bContinuePrinting) break;
    }
    if (bSpool) {
        if (bOk)
            ::EndDoc(hdc);
        else
            ::AbortDoc(hdc);
    }
    OnEndPrinting(&dcPrint, pInfo);
    dcPrint.Detach();
}
