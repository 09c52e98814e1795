/*
 * Keeps two child views in one window, the contents viewer and an HTML summary page, and shows one
 * of them at a time. Refresh picks the view from the statistics document, composes the page's
 * HTML, loads it and posts a message carrying the current load token. OnLoadContent brings the
 * page forward if that token still matches. BackToContents raises the token, turns a changed
 * browser zoom into a font zoom on the contents document and shows the viewer again.
 * OnCreateClient supplies the viewer and both documents, so it has to run before a refresh can
 * show anything.
 */
#include "SummaryCtrl.h"
#include <cmath>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "AppImageList.h"
#include "BCGPGlobals.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Panekit.h"
#include "PaintboxFactories.h"
#include "PrintPages.h"
#include "BCGPVisualManager.h"

namespace {

// The two ids must stay adjacent and in this order, since the message maps take them as a range
// from kZoomIn to kZoomOut.
const UINT kZoomIn = 32952;
const UINT kZoomOut = 32953;

// The display options of the screen before the document gives its own, as the contents view starts from.
CContentsViewOptions ScreenDefaults(CWnd* window)
{
    CContentsViewOptions options;
    options.m_firstColor = globalData.clrBarFace;
    options.m_secondColor = globalData.clrBarFace;
    options.m_textColor = CBCGPVisualManager::GetInstance()->GetDlgTextColor(window);
    options.m_backColor = GetVisualManagerBackColor();
    options.m_hitTextColor = options.m_textColor;
    return options;
}

} // namespace

// ---- the summary page's document ----

IMPLEMENT_DYNCREATE(CSummaryCtrlDoc, CDocument)

BEGIN_MESSAGE_MAP(CSummaryCtrlDoc, CDocument)
    ON_COMMAND_RANGE(kZoomIn, kZoomOut, OnZoom)
    ON_COMMAND(ID_FILE_CLOSE, OnFileCommand)
    ON_COMMAND(ID_FILE_SAVE, OnFileCommand)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileCommand)
END_MESSAGE_MAP()

void CSummaryCtrlDoc::OnZoom(UINT id)
{
    if (m_control)
        m_control->OnZoom(id);
}

// ---- the summary page ----

IMPLEMENT_DYNCREATE(CSummaryReportView, CBaseHtmlView)

int CSummaryReportView::GetOpticalZoom()
{
    // This value also stands when the browser refuses the query or answers with something other
    // than a VT_I4.
    int zoom = 100;
    if (!m_pBrowserApp)
        return zoom;
    VARIANT out;
    ::VariantInit(&out);
    if (SUCCEEDED(m_pBrowserApp->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out)) &&
        out.vt == VT_I4)
        zoom = out.lVal;
    ::VariantClear(&out);
    return zoom;
}

void CSummaryReportView::SetOpticalZoom(int percent)
{
    if (!m_pBrowserApp)
        return;
    VARIANT in;
    ::VariantInit(&in);
    in.vt = VT_I4;
    in.lVal = percent;
    m_pBrowserApp->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
}

void CSummaryReportView::OnNavigateComplete2(LPCTSTR strURL)
{
    CBaseHtmlView::OnNavigateComplete2(strURL);
    // Every load starts at the zoom the first one found; the user's browser zoom lasts until it becomes a
    // font zoom on the way back to the contents viewer.
    if (!m_zoomKnown) {
        // The base is never below 100: a browser found at 80 percent gives 100, and one found at
        // 125 gives 125.
        m_baseZoom = std::max(GetOpticalZoom(), 100);
        m_zoomKnown = true;
    }
    SetOpticalZoom(m_baseZoom);
}

void CSummaryReportView::OnLinkClicked(const CString& id)
{
    // The text lives on this stack frame. That is enough because the message is sent, not posted,
    // but a receiver that wants to keep it must copy it.
    CString text = L"click:" + id;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_SUMMARY_LINK_CLICK, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)));
}

// ---- the control ----

IMPLEMENT_DYNAMIC(CSummaryCtrl, CBCGPWnd)

BEGIN_MESSAGE_MAP(CSummaryCtrl, CBCGPWnd)
    ON_MESSAGE(WM_APP_PROGRESS, OnProgress)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsReset)
    ON_MESSAGE(WM_APP_STATS_CHANGED, OnRefreshMessage)
    ON_MESSAGE(WM_APP_LOAD_CONTENT, OnLoadContent)
    ON_MESSAGE(WM_APP_REFRESH, OnRefreshMessage)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnRefreshMessage)
    ON_MESSAGE(WM_APP_SUMMARY_LINK_CLICK, OnLinkClick)
    ON_COMMAND_RANGE(kZoomIn, kZoomOut, OnZoomCommand)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSummaryCtrl::~CSummaryCtrl()
{
    m_composer.reset();
    // The document is created with m_bAutoDelete off, so it survives its view and is freed here.
    // By then the child view, which detaches from its document as it is destroyed, has gone with
    // the window.
    delete m_summaryDocument;
}

BOOL CSummaryCtrl::OnCreateClient(LPCREATESTRUCT, CCreateContext*, IContentViewDocument* contents,
                                  ISearchStatsDocument* statistics)
{
    HRESULT hr = S_OK;
    try {
        m_contents = PANEKIT::CreateContentViewer(this, contents, true);
        if (!m_contents)
            ThrowIfFailed(E_FAIL, L"Creating the contents viewer", __LINE__);
        m_contentsDocument = contents;
        m_statistics = statistics;
        // The summary mode is still off, so this skips the zoom conversion and just shows the new
        // viewer.
        BackToContents();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(379), hr)
    return SUCCEEDED(hr);
}

void CSummaryCtrl::ShowView(CWnd* child)
{
    // A null child hides the current view and leaves nothing active.
    if (m_active && m_active != child) {
        m_active->ShowWindow(SW_HIDE);
        m_active = nullptr;
    }
    if (!child)
        return;
    m_active = child;
    // Drawing stays off while the child is sized and shown, so the steps between don't appear on
    // screen.
    child->SetRedraw(FALSE);
    CRect client;
    GetClientRect(&client);
    child->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    child->Invalidate(TRUE);
    child->ShowWindow(SW_SHOWNORMAL);
    child->SetRedraw(TRUE);
}

void CSummaryCtrl::Refresh()
{
    if (m_statistics && m_statistics->IsSummaryAvailable() && !m_statistics->IsSummarySuppressed())
        EnsureSummaryView();
    else if (m_active != m_contents)
        BackToContents();
    // The view on screen is told first, in either mode; what follows concerns the summary page
    // alone.
    if (m_active)
        m_active->SendMessage(WM_APP_REFRESH, 0, 0);
    if (!m_summaryMode)
        return;
    CString html;
    if (FAILED(ComposeSummary(html)))
        return;
    // Loading HTML can move the focus and the active view, for example away from an edit box the
    // user is typing in. Both are noted here, with the edit selection, and put back after the
    // load.
    CFrameWnd* frame = GetParentFrame();
    CView* activeView = frame ? frame->GetActiveView() : nullptr;
    HWND focused = ::GetFocus();
    DWORD selectionStart = 0, selectionEnd = 0;
    if (focused) {
        ::SendMessageW(focused, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                       reinterpret_cast<LPARAM>(&selectionEnd));
        ::SendMessageW(focused, WM_APP_PRESERVE_FOCUS_BEGIN, 0, 0);
    }
    if (m_summary && SUCCEEDED(m_summary->LoadFromString(html)))
        m_summary->WaitForDocument();
    // The page is shown from the message queue and not here, so a return to the contents viewer in
    // the meantime can still cancel it.
    PostMessage(WM_APP_LOAD_CONTENT, m_loadToken, 0);
    if (frame && frame->GetActiveView() != activeView)
        frame->SetActiveView(activeView, TRUE);
    // The window may have been destroyed during the load. The selection is put back even if the
    // focus never moved, and the end message pairs with the begin message sent above.
    if (focused && ::IsWindow(focused)) {
        if (::GetFocus() != focused)
            ::SetFocus(focused);
        ::SendMessageW(focused, EM_SETSEL, selectionStart, selectionEnd);
        ::SendMessageW(focused, WM_APP_PRESERVE_FOCUS_END, 0, 0);
    }
}

HRESULT CSummaryCtrl::EnsureSummaryView()
{
    HRESULT hr = S_OK;
    try {
        // Refresh reads this flag and not the returned HRESULT. It is taken back below if no view
        // could be made, which leaves the contents viewer in place.
        m_summaryMode = true;
        if (!m_summary) {
            // A document can be left over from an earlier attempt whose view could not be created.
            delete m_summaryDocument;
            m_summaryDocument = new CSummaryCtrlDoc;
            m_summaryDocument->m_bAutoDelete = FALSE;
            m_summaryDocument->m_control = this;
            CCreateContext context;
            context.m_pCurrentDoc = m_summaryDocument;
            auto* view = static_cast<CSummaryReportView*>(RUNTIME_CLASS(CSummaryReportView)->CreateObject());
            // The view starts with no size; ShowView gives it the client area once its page is
            // loaded.
            if (!view || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 1, &context)) {
                // A view whose window was never made is not deleted by it.
                delete view;
                ThrowIfFailed(E_FAIL, L"Creating summary report", __LINE__);
            }
            m_summary = view;
        }
        m_summary->WaitForDocument();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    if (!m_summary)
        m_summaryMode = false;
    return hr;
}

HRESULT CSummaryCtrl::ComposeSummary(CString& html)
{
    HRESULT hr = S_OK;
    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> layout;
    try {
        CClientDC dc(this);
        PAINTBOX::CreateContentsViewLayoutMgr(&layout);
        CRect client;
        GetClientRect(&client);
        // The defaults go in first, so they hold for whatever the document doesn't set, or for
        // everything when there is no document.
        CContentsViewOptions options = ScreenDefaults(this);
        if (m_contentsDocument)
            m_contentsDocument->GetViewOptions(&options);
        int zoom = 1;
        if (auto config = m_contentsDocument ? m_contentsDocument->GetConfig() : nullptr)
            zoom = config->GetInt(L"Window Settings", L"ContentsFontZoom", 1);
        // The height grows in magnitude with the zoom (an unset height starts from the library font's).
        ApplyContentsFontZoom(options.m_font, zoom);
        boost::shared_ptr<ISearchTermMgr> terms =
            m_contentsDocument ? m_contentsDocument->GetSearchTermMgr() : boost::shared_ptr<ISearchTermMgr>();
        layout->Layout(&dc, this, &client, false, false, 0, 0, &options, &terms);
        // The composer is made on first use and kept for later refreshes, while the layout is new
        // for each composition.
        if (!m_composer)
            PAINTBOX::CreateSummaryReportComposer(&m_composer);
        // This pointer holds the statistics while the composer works with the raw pointer taken
        // from it.
        boost::shared_ptr<ISearchStatistics> statistics;
        void* context = nullptr;
        if (m_statistics) {
            m_statistics->GetStatistics(&statistics);
            context = m_statistics->GetStatisticsContext();
        }
        m_composer->Compose(html, layout, m_contentsDocument, context, statistics.get());
        layout->EndLayout();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

void CSummaryCtrl::BackToContents()
{
    // Until a page has finished navigating, the base zoom has not been measured and there is
    // nothing to compare with.
    if (m_summaryMode && m_summary && m_summary->m_zoomKnown && m_contentsDocument) {
        CContentsViewOptions options = ScreenDefaults(this);
        m_contentsDocument->GetViewOptions(&options);
        // An unset height is the library font's.
        ApplyContentsFontZoom(options.m_font, 0);
        double height = std::abs(options.m_font.lfHeight);
        int current = m_summary->GetOpticalZoom();
        if (current != m_summary->m_baseZoom && m_summary->m_baseZoom > 0) {
            // Scales the font height by the browser's zoom change, adds one and cuts the fraction.
            // With height 13 and base 100, a zoom of 150 gives 20.5, cut to 20, so delta is 7; 75
            // gives 10.75, cut to 10, so delta is -3; 95 gives 13.35, cut to 13, and nothing
            // changes.
            int delta = static_cast<int>(std::trunc(height / m_summary->m_baseZoom * current + 1.0) - height);
            if (delta != 0) {
                m_contentsDocument->Zoom(delta);
                if (m_contents)
                    m_contents->SendMessage(WM_APP_RESET_LAYOUT, 0, 0);
            }
        }
    }
    // With the mode off, a second return in a row does not apply the same browser zoom again.
    m_summaryMode = false;
    // A page load posted before this return must not show the page again.
    ++m_loadToken;
    ShowView(m_contents);
}

void CSummaryCtrl::OnZoom(UINT id)
{
    if (!m_active)
        return;
    // The contents viewer handles the zoom command itself.
    if (m_active == m_contents) {
        m_contents->SendMessage(WM_COMMAND, id, 0);
        return;
    }
    // The page has no font zoom of its own: the document's font moves one step and the page is
    // composed again from it.
    if (m_summary && m_active == m_summary && m_contentsDocument) {
        m_contentsDocument->Zoom(id == kZoomOut ? -1 : 1);
        Refresh();
    }
}

LRESULT CSummaryCtrl::OnProgress(WPARAM, LPARAM)
{
    if (m_active)
        m_active->SendMessage(WM_APP_PROGRESS, 0, 0);
    return 1;
}

LRESULT CSummaryCtrl::OnResultsReset(WPARAM, LPARAM)
{
    // Besides switching views, this makes a page still waiting in the queue stale, so old results
    // are not shown after a reset.
    BackToContents();
    return 1;
}

LRESULT CSummaryCtrl::OnRefreshMessage(WPARAM, LPARAM)
{
    Refresh();
    return 1;
}

LRESULT CSummaryCtrl::OnLoadContent(WPARAM token, LPARAM)
{
    // A page posted with token 3 is dropped if BackToContents has since raised the token to 4.
    if (token == m_loadToken && m_summaryMode && m_summary)
        ShowView(m_summary);
    return 1;
}

LRESULT CSummaryCtrl::OnLinkClick(WPARAM wParam, LPARAM lParam)
{
    // Passes the page's string pointer on within the same synchronous call, while the string still
    // exists.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_SUMMARY_LINK_CLICK, wParam, lParam);
    return 1;
}

void CSummaryCtrl::OnZoomCommand(UINT id)
{
    OnZoom(id);
}

void CSummaryCtrl::OnSize(UINT type, int cx, int cy)
{
    CBCGPWnd::OnSize(type, cx, cy);
    // The hidden view keeps its old size until ShowView fits it to the client area.
    if (m_active)
        m_active->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSummaryCtrl::OnSetFocus(CWnd*)
{
    if (m_active)
        m_active->SetFocus();
}

void CSummaryCtrl::OnDestroy()
{
    // The child windows go with this one, so the pointers are cleared first; handlers that run
    // during the teardown then find null and do nothing.
    m_summary = nullptr;
    m_contents = nullptr;
    m_active = nullptr;
    CBCGPWnd::OnDestroy();
}

void CSummaryCtrl::PostNcDestroy()
{
    // This is the window's last call, and no member may be touched after it. The control must
    // therefore have been allocated with new.
    delete this;
}
