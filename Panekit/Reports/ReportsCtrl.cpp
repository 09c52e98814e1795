/*
 * Builds the reports control, a toolbar above a two-row splitter with the selection form and the
 * report container, and turns application messages into calls on the report document. The factory
 * creates the document first and passes it to the panes through the creation context. Message
 * handlers either act on the document at once or arm a timer on the container window, whose
 * OnTimer restarts the report. Commands the control does not handle go on to the document.
 */
#include "ReportsCtrl.h"
#include <afxpriv.h>
#include <afxres.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "GeometryDynCreateWnd.h"
#include "LibraryGlobals.h"
#include "ReportsContainerView.h"
#include "ReportsDoc.h"
#include "ReportsSelection.h"
#include "ReportsTextView.h"
#include "StaticSplitter.h"
#include "resource.h"

namespace {
const int kPaneSize = 50;
const UINT kRestartDelayMs = 1000;
const DWORD kToolbarStyle = 0x50402808;
} // namespace

// ---- toolbar ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CReportsCtrlToolbar, CBCGPToolBar)

BEGIN_MESSAGE_MAP(CReportsCtrlToolbar, CBCGPToolBar)
END_MESSAGE_MAP()

CReportsCtrlToolbar::~CReportsCtrlToolbar()
{
}

// Gives 0 for 120 dpi, 1 for 144, 2 for 192 and 3 for 288. The level selects both the image size
// and the bitmap strip, so the two have to stay in step.
int CReportsCtrlToolbar::LevelForDpi(int dpi)
{
    if (dpi < 144)
        return 0;
    if (dpi < 192)
        return 1;
    if (dpi <= 280)
        return 2;
    return 3;
}

int CReportsCtrlToolbar::ImageSizeForLevel(int level)
{
    static const int sizes[] = {16, 24, 32, 48};
    return sizes[level < 0 ? 0 : (level > 3 ? 3 : level)];
}

// A 24-pixel image gives a button of 33 by 28, from 33.6 and 28.8.
SIZE CReportsCtrlToolbar::ButtonSizeForImage(int imageSize)
{
    // 1.4 and 1.2 times the image, truncated: tenths keep the products exact.
    return SIZE{imageSize * 14 / 10, imageSize * 12 / 10};
}

BOOL CReportsCtrlToolbar::CreateToolbar(CWnd* owner)
{
    if (!Create(owner, kToolbarStyle, IDR_REPORTS_TOOLBAR))
        return FALSE;
    int dpi = 96;
    if (HDC dc = ::GetDC(m_hWnd)) {
        dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
        ::ReleaseDC(m_hWnd, dc);
    }
    const int level = LevelForDpi(dpi);
    const int imageSize = ImageSizeForLevel(level);
    if (!LoadToolBar(IDR_REPORTS_TOOLBAR, 0, 0, TRUE))
        return FALSE;
    SetLockedSizes(ButtonSizeForImage(imageSize), SIZE{imageSize, imageSize}, TRUE);
    CleanUpLockedImages();
    // Relies on the strips having consecutive resource IDs in order of size: level 2 takes the
    // third one, with 32-pixel images.
    const UINT strip = IDB_REPORTS_TOOLBAR_16 + level;
    CBCGPToolBarParams params;
    params.m_uiColdResID = strip;
    params.m_uiHotResID = strip;
    // The strip may live in a module other than the executable, such as a resource DLL, so the
    // handle is found through the resource itself.
    params.m_hInstImages = AfxFindResourceHandle(MAKEINTRESOURCE(strip), CBCGPPngImage::m_strPngResType);
    LoadBitmapEx(params, TRUE);
    DWORD style = GetPaneStyle() | CBRS_TOOLTIPS | CBRS_FLYBY;
    style &= ~(CBRS_GRIPPER | CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM |
               CBRS_SIZE_DYNAMIC);
    SetPaneStyle(style);
    SetOwner(owner);
    return TRUE;
}

void CReportsCtrlToolbar::OnUpdateCmdUI(CFrameWnd*, BOOL disableIfNoHandler)
{
    CWnd* target = GetOwner();
    if (!target)
        target = GetParent();
    if (target)
        CBCGPToolBar::OnUpdateCmdUI(reinterpret_cast<CFrameWnd*>(target), disableIfNoHandler);
}

// ---- control ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CReportsCtrl, CBCGPWnd)

BEGIN_MESSAGE_MAP(CReportsCtrl, CBCGPWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP_RESULTS_UPDATED, OnResultsUpdated)
    ON_MESSAGE(WM_APP_CURRENT_ITEMS_CHANGED, OnCurrentItemsChanged)
    ON_MESSAGE(WM_APP_REDRAW_RESULTS, OnRefreshReport)
    ON_MESSAGE(WM_APP_REFRESH, OnRefreshReport)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnStopReport)
    ON_MESSAGE(WM_APP_STOP_REPORT, OnStopReport)
    ON_MESSAGE(WM_APP_PRINT, OnPrintPreview)
    ON_MESSAGE(WM_APP_PRINT_PREVIEW, OnPrintPreview)
    ON_MESSAGE(WM_APP_WORD_WRAP_CHANGED, OnWordWrapChanged)
    ON_MESSAGE(WM_APP_RESULTS_SORTED, OnResultsSorted)
END_MESSAGE_MAP()

CReportsCtrl::CReportsCtrl() : m_document(nullptr)
{
}

CReportsCtrl::~CReportsCtrl()
{
    m_toolbar.reset();
    m_splitter.reset();
}

BOOL CReportsCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CBCGPWnd::PreCreateWindow(cs);
}

// The control owns itself: it must come from new, and nobody may touch it once its window is
// destroyed. The delete comes last because the base call still needs the object.
void CReportsCtrl::PostNcDestroy()
{
    CBCGPWnd::PostNcDestroy();
    delete this;
}

// The factory calls this directly once the control's window exists, because the base class is no
// frame window that would do so. The context must carry the document, or the panes are created
// without one.
BOOL CReportsCtrl::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    HRESULT hr = S_OK;
    try {
        m_splitter = boost::make_shared<CStaticSplitter>();
        if (!m_splitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
            ThrowIfFailed(E_FAIL, L"Creating main split", __LINE__);
        if (!m_splitter->CreateView(0, 0, RUNTIME_CLASS(Geometry::CGeometryDynCreateWnd<CReportsSelection>),
                                    CSize(kPaneSize, kPaneSize), context))
            ThrowIfFailed(E_FAIL, L"Creating toolbar window", __LINE__);
        if (!m_splitter->CreateView(1, 0, ContainerViewClass(), CSize(kPaneSize, kPaneSize), context))
            ThrowIfFailed(E_FAIL, L"Creating report window", __LINE__);
        m_toolbar = boost::make_shared<CReportsCtrlToolbar>();
        if (!m_toolbar->CreateToolbar(this))
            return FALSE;
        if (CReportsSelection* form = GetSelectionForm()) {
            // Pins the upper row to the form's own height, as ideal and as minimum, in place of
            // the provisional kPaneSize; the lower row takes what is left.
            const int height = form->GetTotalSize().cy;
            m_splitter->SetRowInfo(0, height, height);
            m_splitter->RecalcLayout();
            form->SetScrollSizes(MM_TEXT, CSize(1, height));
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(379, L"Creating the window"),
                           hr)
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

CRuntimeClass* CReportsCtrl::ContainerViewClass()
{
    return RUNTIME_CLASS(CReportsContainerView);
}

BOOL CReportsCtrl::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (CBCGPWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_document ? m_document->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// Null until OnCreateClient has made the splitter, and also when the lower pane is of another
// class, so callers have to test the result. The pane is looked up by ID on each call, so no
// pointer to it can go stale here.
CReportsContainerView* CReportsCtrl::GetContainerView() const
{
    if (!m_splitter || !m_splitter->GetSafeHwnd() || m_splitter->GetRowCount() < 2)
        return nullptr;
    return dynamic_cast<CReportsContainerView*>(m_splitter->GetDlgItem(m_splitter->IdFromRowCol(1, 0)));
}

CReportsSelection* CReportsCtrl::GetSelectionForm() const
{
    if (!m_splitter || !m_splitter->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<CReportsSelection*>(m_splitter->GetDlgItem(m_splitter->IdFromRowCol(0, 0)));
}

void CReportsCtrl::OnSize(UINT type, int cx, int cy)
{
    CBCGPWnd::OnSize(type, cx, cy);
    // The first WM_SIZE comes while the window is still being created, before OnCreateClient has
    // made either of these.
    if (!m_splitter || !m_splitter->GetSafeHwnd() || !m_toolbar || !m_toolbar->GetSafeHwnd())
        return;
    const int height = m_toolbar->CalcFixedLayout(FALSE, TRUE).cy;
    m_toolbar->SetWindowPos(nullptr, 0, 0, cx, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // With cy 500 and a toolbar 30 high, the splitter starts at 30 and gets 470. With cy 20 its
    // height is held at 0 instead of turning negative.
    m_splitter->SetWindowPos(nullptr, 0, height, cx, std::max(0, cy - height), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Setting a timer whose ID is already running starts its countdown again, so a burst of messages
// less than a second apart ends in one restart, 1000 ms after the last of them.
void CReportsCtrl::ArmRestartTimer()
{
    // Without a container window there is nothing to carry the timer (its creation failed).
    if (CReportsContainerView* container = GetContainerView())
        container->SetTimer(REPORT_TIMER_RESTART, kRestartDelayMs, nullptr);
}

// Covers the reports that do not depend on the selection; the others are restarted by
// OnCurrentItemsChanged.
LRESULT CReportsCtrl::OnResultsUpdated(WPARAM, LPARAM)
{
    if (m_document && m_document->m_reportInUse && !m_document->m_reportInUse->UsesSelectedItems())
        ArmRestartTimer();
    return 1;
}

// Restarts at once, without the timer, and clears the stopped mark even if no restart follows.
// OnResultsUpdated leaves that mark alone.
LRESULT CReportsCtrl::OnCurrentItemsChanged(WPARAM, LPARAM)
{
    if (!m_document)
        return 1;
    m_document->m_stoppedByUser = false;
    if (m_document->m_reportInUse && m_document->m_reportInUse->UsesSelectedItems())
        m_document->RestartReport(m_document->m_reportInUse);
    return 1;
}

LRESULT CReportsCtrl::OnRefreshReport(WPARAM, LPARAM)
{
    if (m_document)
        m_document->ChangeReport();
    return 1;
}

LRESULT CReportsCtrl::OnSettingsChanged(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CReportsCtrl::OnStopReport(WPARAM, LPARAM)
{
    if (m_document)
        m_document->StopReport(true);
    return 1;
}

LRESULT CReportsCtrl::OnPrintPreview(WPARAM, LPARAM)
{
    if (!m_document)
        return 1;
    if (CReportsContainerView* container = GetContainerView())
        container->ShowPrintPreview();
    return 1;
}

// Without an application the mode falls back to no wrapping. The setting is sent only to a text
// view that is shown and has its editor.
LRESULT CReportsCtrl::OnWordWrapChanged(WPARAM, LPARAM)
{
    if (!m_document)
        return 1;
    const bool wrap = m_document->m_application && m_document->m_application->GetWordWrap();
    CReportsContainerView* container = GetContainerView();
    if (!container)
        return 1;
    CReportsTextView* text = container->GetTextView();
    if (text && container->GetShownChild() == text && text->HasEditor())
        text->SendEditor(SCI_SETWRAPMODE, wrap ? SC_WRAP_WORD : SC_WRAP_NONE);
    return 1;
}

// Restarts either kind of report, through the timer, so repeated sorting does not run the report
// each time.
LRESULT CReportsCtrl::OnResultsSorted(WPARAM, LPARAM)
{
    if (!m_document)
        return 1;
    m_document->m_stoppedByUser = false;
    if (m_document->m_reportInUse)
        ArmRestartTimer();
    return 1;
}

// ---- factory ---------------------------------------------------------------------------------------------

namespace PANEKIT {

// Owns control from the start and deletes it when the parent has no window, so the caller must not
// use its pointer after a null result.
CWnd* CreateReportsCtrlWith(CReportsCtrl* control, CWnd* parent, IReportViewerApp* application,
                            INTERNAL_IFC::ISearchSession* session, bool initialUpdate)
{
    if (!control || !parent || !parent->GetSafeHwnd()) {
        delete control;
        return nullptr;
    }
    CRect client;
    parent->GetClientRect(&client);
    auto* document = new CReportsDoc;
    control->m_document = document;
    CCreateContext context = {};
    context.m_pCurrentDoc = document;
    // The window starts one pixel short each way, 799 by 599 in a client area of 800 by 600. The
    // SetWindowPos below is therefore a real size change and sends the WM_SIZE that lays out the
    // toolbar and the splitter.
    if (!control->Create(nullptr, nullptr, 0x50000001, CRect(0, 0, client.Width() - 1, client.Height() - 1), parent, 1,
                         &context)) {
        // Without views the document has no one to end it.
        delete document;
        // A window that was never made is not deleted by its own PostNcDestroy.
        if (!control->GetSafeHwnd())
            delete control;
        return nullptr;
    }
    (void)control->OnCreateClient(nullptr, &context);
    // Set after the panes are made but before WM_INITIALUPDATE, so views can use the application
    // and the session in their initial update but not during their creation.
    document->m_application = application;
    document->m_searchSession = session;
    // Without this, the caller has to send WM_INITIALUPDATE and size the control itself.
    if (initialUpdate) {
        control->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        control->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                              SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return control;
}

CWnd* CreateReportsCtrl(CWnd* parent, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                        bool initialUpdate)
{
    return CreateReportsCtrlWith(new CReportsCtrl, parent, application, session, initialUpdate);
}

} // namespace PANEKIT
