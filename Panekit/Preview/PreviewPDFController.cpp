#include "PreviewPDFController.h"
#include <afxpriv.h>
#include <afxres.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "FileViewerFindPDF.h"
#include "FileViewerLocationView.h"
#include "GeometryDynCreateWnd.h"
#include "PreviewPDFDoc.h"
#include "PreviewPDFView.h"
#include "StaticSplitter.h"

namespace {
const HRESULT E_VIEWS_MADE = static_cast<HRESULT>(0x80040602);
const HRESULT E_NO_PDF_PANE = static_cast<HRESULT>(0x8004060D);
const int kPaneSize = 50;
volatile LONG g_liveControllers = 0;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}
} // namespace

long CPreviewPDFController::LiveCount()
{
    return g_liveControllers;
}

CPreviewPDFController::CPreviewPDFController(INTERNAL_IFC::IPreviewHost* host) : m_host(host)
{
    InterlockedIncrement(&g_liveControllers);
}

CPreviewPDFController::~CPreviewPDFController()
{
    // The windows go first: the find bar and the strip keep a plain pointer to the document until they end.
    if (m_mainSplitter && m_mainSplitter->GetSafeHwnd())
        m_mainSplitter->DestroyWindow();
    m_findBar = nullptr;
    m_locationView = nullptr;
    m_pdfView = nullptr;
    m_lowerSplitter.reset();
    m_mainSplitter.reset();
    delete m_document;
    m_document = nullptr;
    InterlockedDecrement(&g_liveControllers);
}

bool CPreviewPDFController::HasSplitters() const
{
    return m_mainSplitter && m_mainSplitter->GetSafeHwnd() && m_lowerSplitter && m_lowerSplitter->GetSafeHwnd();
}

CWnd* CPreviewPDFController::KnownPane(CWnd* pane, HWND window) const
{
    // A pane whose window has gone is no longer in the permanent map (its object may be gone too).
    if (!pane || !window || CWnd::FromHandlePermanent(window) != pane || pane->m_hWnd != window)
        return nullptr;
    return pane;
}

CFileViewerFindPDF* CPreviewPDFController::GetFindBar() const
{
    if (!m_mainSplitter || !m_mainSplitter->GetSafeHwnd())
        return nullptr;
    if (KnownPane(m_findBar, m_findBarWindow))
        return m_findBar;
    return dynamic_cast<CFileViewerFindPDF*>(m_mainSplitter->GetPane(0, 0));
}

CWnd* CPreviewPDFController::GetLocationView() const
{
    if (!HasSplitters())
        return nullptr;
    if (KnownPane(m_locationView, m_locationWindow))
        return m_locationView;
    return m_lowerSplitter->GetPane(0, 0);
}

CPreviewPDFView* CPreviewPDFController::GetPDFView() const
{
    if (!HasSplitters())
        return nullptr;
    if (KnownPane(m_pdfView, m_pdfViewWindow))
        return m_pdfView;
    return dynamic_cast<CPreviewPDFView*>(m_lowerSplitter->GetPane(0, 1));
}

HRESULT CPreviewPDFController::Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path)
{
    HRESULT hr = S_OK;
    try {
        if (!m_document) {
            m_document = new CPreviewPDFDoc();
            m_document->m_controller = this;
            m_document->m_host = m_host;
        }
        boost::shared_ptr<ITextLineList> hits = m_host ? m_host->GetHits() : boost::shared_ptr<ITextLineList>();
        hr = m_document->OpenPdfDocument(item, path, hits);
        ThrowIfFailed(hr, L"Load pdf document", __LINE__);
        if (!m_mainSplitter) {
            hr = CreatePreviewViews();
            ThrowIfFailed(hr, L"Creating views to display doc", __LINE__);
        }
        if (CFileViewerFindPDF* bar = GetFindBar())
            static_cast<void>(bar->SyncWithSearchTerm());
    }
    // Logged, not shown: the host view falls back to its next controller.
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewPDFController::CreatePreviewViews()
{
    if (m_mainSplitter)
        return E_VIEWS_MADE;
    HRESULT hr = S_OK;
    try {
        m_mainSplitter = boost::make_shared<CStaticSplitter>();
        m_lowerSplitter = boost::make_shared<CStaticSplitter>();
        CWnd* parent = m_host ? m_host->GetWnd() : nullptr;
        if (!parent || !parent->GetSafeHwnd())
            ThrowIfFailed(E_FAIL, L"Getting preview host window", __LINE__);
        CRect client;
        parent->GetClientRect(&client);
        if (!m_mainSplitter->CreateStatic(parent, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
            ThrowIfFailed(E_FAIL, L"Creating main split", __LINE__);
        CCreateContext context = {};
        context.m_pCurrentDoc = m_document;
        if (!m_mainSplitter->CreateView(0, 0, RUNTIME_CLASS(Geometry::CGeometryDynCreateWnd<CFileViewerFindPDF>),
                                        CSize(kPaneSize, kPaneSize), &context))
            ThrowIfFailed(E_FAIL, L"Creating Find Window", __LINE__);
        if (!m_lowerSplitter->CreateStatic(m_mainSplitter.get(), 1, 2, WS_CHILD | WS_VISIBLE,
                                           m_mainSplitter->IdFromRowCol(1, 0)))
            ThrowIfFailed(E_FAIL, L"Creating sub split", __LINE__);
        if (!m_lowerSplitter->CreateView(0, 0, RUNTIME_CLASS(CFileViewerLocationView), CSize(kPaneSize, kPaneSize),
                                         &context))
            ThrowIfFailed(E_FAIL, L"Creating location view", __LINE__);
        if (!m_lowerSplitter->CreateView(0, 1, RUNTIME_CLASS(CPreviewPDFView), CSize(kPaneSize, kPaneSize), &context))
            ThrowIfFailed(E_FAIL, L"Creating file viewer", __LINE__);
        m_lowerSplitter->SetColumnInfo(0, 100, 50);
        m_findBar = dynamic_cast<CFileViewerFindPDF*>(m_mainSplitter->GetPane(0, 0));
        m_findBarWindow = m_findBar ? m_findBar->GetSafeHwnd() : nullptr;
        m_locationView = m_lowerSplitter->GetPane(0, 0);
        m_locationWindow = m_locationView ? m_locationView->GetSafeHwnd() : nullptr;
        m_pdfView = dynamic_cast<CPreviewPDFView*>(m_lowerSplitter->GetPane(0, 1));
        m_pdfViewWindow = m_pdfView ? m_pdfView->GetSafeHwnd() : nullptr;
        if (CFileViewerFindPDF* bar = GetFindBar()) {
            const int height = bar->GetTotalSize().cy;
            m_mainSplitter->SetRowInfo(0, height, height);
            m_mainSplitter->SetWindowPos(nullptr, 0, 0, client.Width() - 2, client.Height(),
                                         SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            bar->SetScrollSizes(MM_TEXT, CSize(1, height));
        }
        m_mainSplitter->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        CPreviewPDFView* view = GetPDFView();
        if (!view || !view->GetPane())
            ThrowIfFailed(E_NO_PDF_PANE, L"Creating pdf pane", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewPDFController::Unload(bool save)
{
    // Only the PDF view keeps a state: asking it alone spares a message to every control of the find bar.
    if (save)
        if (CPreviewPDFView* view = GetPDFView())
            view->SendMessage(WM_APP_SAVE_PDF_VIEW_STATE, 0, 0);
    return S_OK;
}

HRESULT CPreviewPDFController::SetFocus()
{
    CPreviewPDFView* view = m_mainSplitter ? GetPDFView() : nullptr;
    CFileViewerFindPDF* bar = GetFindBar();
    if (m_document && bar && bar->SyncWithSearchTerm()) {
        INTERNAL_IFC::IFileViewerSearchMgr* mgr = m_document->GetSearchMgr();
        static_cast<void>(mgr->RepeatLastSearch());
        m_document->ApplySearchResult(mgr->GetCurrentSearchId());
        m_document->ReloadItem(true);
    }
    if (view && view->GetSafeHwnd())
        view->SetFocus();
    return S_OK;
}

HRESULT CPreviewPDFController::Resize(const RECT& client)
{
    if (!m_mainSplitter || !m_mainSplitter->GetSafeHwnd())
        return S_OK;
    const int cx = client.right - client.left, cy = client.bottom - client.top;
    CRect current;
    m_mainSplitter->GetWindowRect(&current);
    // The host view asks again after every load: at the same size there is nothing to lay out, and moving the
    // window anyway costs a pass over the windows still waiting to paint.
    if (current.Width() == cx && current.Height() == cy)
        return S_OK;
    m_mainSplitter->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
}
