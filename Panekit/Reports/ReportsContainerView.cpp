/*
 * Shows a report as text or HTML, or the progress of its making, in a pane filled by one child
 * view. The children are created on demand and kept; ShowChildView swaps them and records the
 * current one in m_shownChild, which the resizing, copying and preview code consults. The
 * functions ending in Steps throw on failure so that they can be combined, and their public
 * counterparts catch, log and return an HRESULT. The window's timers bring delayed restarts back
 * to the document.
 */
#include "ReportsContainerView.h"
#include <afxpriv.h>
#include <boost/make_shared.hpp>
#include "CharConv.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "ReportsDoc.h"
#include "ReportsHTMLView.h"
#include "ReportsProgressView.h"
#include "ReportsTextView.h"

namespace {
const UINT kChildId = 1;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// A view of the class as a visible, empty child of parent over the parent's document; null when it failed.
CView* MakeChildView(CRuntimeClass* viewClass, CView* parent)
{
    auto* view = static_cast<CView*>(viewClass->CreateObject());
    if (!view)
        return nullptr;
    CCreateContext context = {};
    // The view joins the document through this context: CView adds itself to m_pCurrentDoc while
    // its window is being created.
    context.m_pCurrentDoc = parent->GetDocument();
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, kChildId, &context)) {
        // A view whose window was never made is not deleted by its own PostNcDestroy.
        if (!view->GetSafeHwnd())
            delete view;
        return nullptr;
    }
    return view;
}
} // namespace

IMPLEMENT_DYNCREATE(CReportsContainerView, CView)

BEGIN_MESSAGE_MAP(CReportsContainerView, CView)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CReportsContainerView::CReportsContainerView()
    : m_htmlView(nullptr),
      m_textView(nullptr),
      m_progressView(nullptr),
      m_shownChild(nullptr)
{
}

CReportsContainerView::~CReportsContainerView()
{
}

BOOL CReportsContainerView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps this window's painting off the children. OnDraw and the background erase paint
    // nothing, so the pane relies on the shown child to cover it.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

CReportsDoc* CReportsContainerView::GetReportsDoc()
{
    return dynamic_cast<CReportsDoc*>(GetDocument());
}

// Hides the previous child and fits the new one to the client area. The fitting is needed on each
// switch because OnSize resizes only the shown child, so a hidden one may have an outdated size. A
// null view leaves the pane with no shown child. SWP_NOMOVE suffices since the children are
// created at 0,0.
void CReportsContainerView::ShowChildView(CWnd* view)
{
    if (m_shownChild && m_shownChild->GetSafeHwnd())
        m_shownChild->ShowWindow(SW_HIDE);
    m_shownChild = view;
    if (!view || !view->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    view->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Throws when the view cannot be made, so callers can use m_textView right after it. The pointer
// is stored only on success, and a call after a failure tries again.
HRESULT CReportsContainerView::ShowTextViewSteps()
{
    if (!m_textView) {
        CView* view = MakeChildView(RUNTIME_CLASS(CReportsTextView), this);
        if (!view)
            ThrowIfFailed(E_FAIL, L"Creating text report", __LINE__);
        m_textView = static_cast<CReportsTextView*>(view);
    }
    ShowChildView(m_textView);
    return S_OK;
}

HRESULT CReportsContainerView::ShowTextView()
{
    HRESULT hr = S_OK;
    try {
        hr = ShowTextViewSteps();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsContainerView::ShowMessage(const CString& text)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(ShowTextViewSteps(), L"Switching to text view", __LINE__);
        CStringA utf8 = ConvertToUtf8(text);
        hr = m_textView->SetText(std::string(utf8.GetString(), utf8.GetLength()));
        ThrowIfFailed(hr, L"Loading report", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsContainerView::LoadTextReport(IStream* stream)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(ShowTextViewSteps(), L"Switching to text view", __LINE__);
        hr = m_textView->LoadStream(stream);
        ThrowIfFailed(hr, L"Loading report", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Makes the HTML view without bringing it to the front, which lets PrintPreviewSteps work with it
// out of sight; LoadHtmlReport shows it itself.
HRESULT CReportsContainerView::GetHtmlViewSteps(CReportsHTMLView** view)
{
    if (!m_htmlView) {
        CView* made = MakeChildView(RUNTIME_CLASS(CReportsHTMLView), this);
        if (!made)
            ThrowIfFailed(E_FAIL, L"Creating HTML report", __LINE__);
        m_htmlView = static_cast<CReportsHTMLView*>(made);
        // A hidden, zero-sized child until it is shown.
        if (m_shownChild != m_htmlView)
            m_htmlView->ShowWindow(SW_HIDE);
    }
    *view = m_htmlView;
    return S_OK;
}

HRESULT CReportsContainerView::GetHtmlView(CReportsHTMLView** view)
{
    HRESULT hr = S_OK;
    try {
        hr = GetHtmlViewSteps(view);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsContainerView::LoadHtmlReport(IStream* stream)
{
    HRESULT hr = S_OK;
    try {
        CReportsHTMLView* view = nullptr;
        ThrowIfFailed(GetHtmlViewSteps(&view), L"Getting HTML View", __LINE__);
        ShowChildView(view);
        hr = view->LoadStream(stream);
        ThrowIfFailed(hr, L"Loading HTML report", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// With the HTML view shown, its content is previewed directly. Otherwise the document converts the
// report to HTML, which is loaded into the hidden HTML view and previewed from there, while the
// shown child stays the same. Without a text view, a document or a converted stream there is
// nothing to preview, and the result is still S_OK.
HRESULT CReportsContainerView::PrintPreviewSteps()
{
    if (m_htmlView && m_shownChild == m_htmlView) {
        HRESULT hr = m_htmlView->PrintPreview();
        ThrowIfFailed(hr, L"Displaying print preview", __LINE__);
        return hr;
    }
    CReportsDoc* doc = GetReportsDoc();
    if (!m_textView || !doc)
        return S_OK;
    IStream* html = nullptr;
    HRESULT hr = doc->ConvertReportToHtml(&html);
    ThrowIfFailed(hr, L"Getting HTML version of stream", __LINE__);
    if (!html)
        return S_OK;
    // Takes over the reference that came with html and releases it on return as well as when a
    // step below throws.
    boost::shared_ptr<IStream> held(html, [](IStream* s) { s->Release(); });
    CReportsHTMLView* view = nullptr;
    ThrowIfFailed(GetHtmlViewSteps(&view), L"Getting html view for print preview", __LINE__);
    ThrowIfFailed(view->LoadStream(html), L"Loading report html", __LINE__);
    ThrowIfFailed(view->PrintPreview(), L"Displaying print preview of hidden doc", __LINE__);
    return S_OK;
}

HRESULT CReportsContainerView::ShowPrintPreview()
{
    HRESULT hr = S_OK;
    try {
        hr = PrintPreviewSteps();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Returns its failure instead of throwing, unlike the Steps functions; ShowProgress and
// ShowStopping turn it into an exception themselves.
HRESULT CReportsContainerView::ShowProgressView()
{
    if (!m_progressView) {
        auto* view = static_cast<CReportsProgressView*>(RUNTIME_CLASS(CReportsProgressView)->CreateObject());
        if (!view)
            return E_FAIL;
        CCreateContext context = {};
        context.m_pCurrentDoc = GetDocument();
        CRect empty(0, 0, 0, 0);
        if (!view->Create(empty, this, &context)) {
            if (!view->GetSafeHwnd())
                delete view;
            return E_FAIL;
        }
        // The factory sends WM_INITIALUPDATE only to the views that exist at that time, so a view
        // made later needs its own.
        view->SendMessage(WM_INITIALUPDATE);
        m_progressView = view;
    }
    // The view is reused from run to run, so the bar still holds the last run's position.
    m_progressView->GetProgressBar().SendMessage(PBM_SETPOS, 0, 0);
    ShowChildView(m_progressView);
    return S_OK;
}

HRESULT CReportsContainerView::ShowProgress(const boost::shared_ptr<CActionProgress>& progress)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(ShowProgressView(), L"Loading progress view", __LINE__);
        if (m_progressView)
            m_progressView->AttachProgress(progress);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsContainerView::ShowStopping(const CString& text)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(ShowProgressView(), L"Loading progress view", __LINE__);
        if (m_progressView) {
            if (const boost::shared_ptr<CActionProgress>& progress = m_progressView->GetProgress())
                progress->SetStatusText(text);
            m_progressView->GetProgressBar().SendMessage(PBM_SETMARQUEE, TRUE, 30);
            m_progressView->GetCancelButton().EnableWindow(FALSE);
            m_progressView->GetStatusText().SetWindowText(text);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsContainerView::CopySelection()
{
    if (m_shownChild && m_shownChild == m_htmlView)
        return m_htmlView->Copy();
    if (m_textView && m_textView->HasEditor()) {
        // With nothing selected, this Scintilla message copies the line the caret is on.
        m_textView->SendEditor(SCI_COPYALLOWLINE);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CReportsContainerView::SelectAll()
{
    if (m_shownChild && m_shownChild == m_htmlView)
        return m_htmlView->SelectAll();
    if (m_textView && m_textView->HasEditor()) {
        m_textView->SendEditor(SCI_GOTOPOS, static_cast<uptr_t>(m_textView->GetEndPosition()));
        // A caret position of -1 stands for the end of the document, so the selection runs from 0
        // to the end.
        m_textView->SendEditor(SCI_SETSEL, 0, -1);
        return S_OK;
    }
    return S_FALSE;
}

void CReportsContainerView::ApplyTextStyles()
{
    if (m_textView && m_shownChild == m_textView)
        m_textView->ResetStyles();
}

void CReportsContainerView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_shownChild && m_shownChild->GetSafeHwnd())
        m_shownChild->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CReportsContainerView::OnTimer(UINT_PTR id)
{
    CReportsDoc* doc = GetReportsDoc();
    if (!doc) {
        CView::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed, so this makes one arming lead to one restart at
    // most. It comes before the restart because a KillTimer afterwards would also cancel a timer
    // armed during RestartReport.
    KillTimer(id);
    if (id == REPORT_TIMER_RESTART) {
        // The report in use may have gone in the time between arming and firing.
        if (doc->m_reportInUse)
            doc->RestartReport(doc->m_reportInUse);
    } else if (id == REPORT_TIMER_PENDING) {
        if (doc->m_pendingReport)
            doc->RestartReport(doc->m_pendingReport);
    }
}
