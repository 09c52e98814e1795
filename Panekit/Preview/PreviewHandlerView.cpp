/*
 * Hosts one preview controller at a time for m_item. WM_APP_LOAD_CONTENT runs LoadPreview, which
 * unloads the current controller, takes the path from the item's access token and has
 * ChooseController try candidates until one returns S_OK from Load. Window messages then go to
 * m_controller, with resizing and some focus changes posted so that they run after the current
 * message. Controllers reach back through IPreviewHost for the item, its hits and the settings, so
 * m_item, m_container and m_app have to be set before a load.
 */
#include "PreviewHandlerView.h"

#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "FileListDocument.h"
#include "FontMgr.h"
#include "Logging.h"
#include "PreviewImageController.h"
#include "PreviewPDFController.h"
#include "PreviewShellController.h"
#include "ViewerStyleFile.h"
#include "resultitemwrapper.h"

namespace {
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}
} // namespace

const wchar_t* const CPreviewHandlerView::kClassName = L"PreviewHandlerCtrl";

int GetItemHitCount(const CResultItemWrapper& item)
{
    // The wrapper caches its casts; a copy over the same item answers the same.
    CResultItemWrapper wrapper(item.GetItem());
    return wrapper.GetItemHitCount();
}

BEGIN_MESSAGE_MAP(CPreviewHandlerView, CBCGPWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_APP_LOAD_CONTENT, OnLoadContent)
    ON_MESSAGE(WM_APP_DEFERRED_FOCUS, OnDeferredFocus)
    ON_MESSAGE(WM_APP_PREVIEW_RESIZE, OnPreviewResize)
    ON_MESSAGE(WM_APP_THUMBNAIL_READY, OnThumbnailReady)
END_MESSAGE_MAP()

CPreviewHandlerView::CPreviewHandlerView()
{
}

CPreviewHandlerView::~CPreviewHandlerView()
{
    // Comes first because the controller can still call back through IPreviewHost, and the item,
    // hits and window exist until later in this destructor.
    if (m_controller)
        m_controller->Unload(false);
    m_message.Empty();
    // The font was handed out by the font manager, so the pointer is dropped before the manager
    // and not deleted here.
    m_messageFont = nullptr;
    m_fontMgr.reset();
    m_htmlController.reset();
    m_controller.reset();
    m_hits.reset();
    m_item.reset();
    // The window goes last: messages sent during its destruction find no controller and are not
    // forwarded. It must happen in this destructor, while the object is still a
    // CPreviewHandlerView.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPreviewHandlerView::CreateView(CWnd* parent, const CRect& rect, UINT id)
{
    const CString windowClass = globalData.RegisterWindowClass(kClassName);
    if (windowClass.IsEmpty())
        return FALSE;
    if (!Create(windowClass, kClassName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CPreviewHandlerView::GetConfigDataMgr()
{
    // Empty without a container; callers then fall back on defaults.
    return m_container ? m_container->GetConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}

HRESULT CPreviewHandlerView::OpenItemFile(boost::shared_ptr<ITextLineList>* hits)
{
    HRESULT hr = S_OK;
    try {
        // Hits kept from another item would be wrong for this one. The comparison is by object,
        // not by path.
        if (m_hits && m_hits->GetItem() != m_item)
            m_hits.reset();
        // The file is opened once per item; later calls get the stored list and do not need the
        // container.
        if (!m_hits) {
            if (!m_container)
                ThrowIfFailed(E_FAIL, L"Opening file for item", __LINE__);
            ThrowIfFailed(m_container->OpenItemFile(m_item, &m_hits), L"Opening file for item", __LINE__);
        }
        // A caller that only wants m_hits filled passes null, as TryController does.
        if (hits)
            *hits = m_hits;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHandlerView::LoadPreview()
{
    HRESULT hr = S_OK;
    try {
        // Done before the choice, because a PDF controller may be chosen again and must be
        // unloaded before its next Load.
        if (m_controller)
            m_controller->Unload(true);
        // No item is a normal state, not a failure: the repaint clears what the last item left
        // behind.
        if (!m_item) {
            if (GetSafeHwnd())
                Invalidate(TRUE);
            return S_OK;
        }
        CResultItemWrapper wrapper(m_item);
        INTERNAL_IFC::ITokenizableItem* tokenizable = wrapper.GetTokenizableItem();
        if (!tokenizable)
            ThrowIfFailed(E_FAIL, L"Getting ITokenizableItem", __LINE__);
        boost::shared_ptr<IAccessToken> token;
        tokenizable->GetAccessToken(&token);
        if (!token)
            ThrowIfFailed(E_FAIL, L"Getting IAccessToken", __LINE__);
        const CString path = token->GetPath();
        // Applied before a controller loads, so that the colors are in place when it first draws.
        ThrowIfFailed(LoadColors(), L"Loading colors", __LINE__);
        hr = ChooseController(wrapper, path);
        ThrowIfFailed(hr, L"Loading a preview controller for the file", __LINE__);
        // A new controller has not been given a size yet, and no WM_SIZE comes when only the
        // content changes.
        if (GetSafeHwnd())
            PostMessage(WM_APP_PREVIEW_RESIZE, 0, 0);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHandlerView::LoadColors()
{
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config =
            m_container ? m_container->GetConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
        // Missing settings, application or color target are not errors; the colors stay as they
        // are and S_OK is returned.
        if (config && m_app)
            if (IPreviewColorTarget* target = m_app->GetColorTarget())
                target->ApplyConfig(config);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

boost::shared_ptr<INTERNAL_IFC::IPreviewController> CPreviewHandlerView::MakeController(
    ControllerKind kind, const boost::shared_ptr<INTERNAL_IFC::IPreviewController>& previous)
{
    switch (kind) {
    case kHtmlController:
        // The HTML page controller joins here: made once, kept for the view's life.
        return boost::shared_ptr<INTERNAL_IFC::IPreviewController>();
    case kPdfController:
        // The previous one when it is a PDF controller: its windows serve the next PDF too.
        if (dynamic_cast<CPreviewPDFController*>(previous.get()))
            return previous;
        return boost::make_shared<CPreviewPDFController>(this);
    case kShellController:
        // Made anew for every load: the view unloads the last one (and its cached handler) before it.
        return boost::make_shared<CPreviewShellController>(this);
    case kImageController:
        return boost::make_shared<CPreviewImageController>(this);
    }
    return boost::shared_ptr<INTERNAL_IFC::IPreviewController>();
}

// No extension is offered here, so ChooseController goes on to the PDF test unless a derived class
// overrides this.
bool CPreviewHandlerView::OffersHtmlPreview(const CString&)
{
    return false;
}

// Candidates are tried in the order HTML, PDF, shell handler, image, and the first to return S_OK
// stays. For report.pdf the setting read is PreviewHighlightPDF: when true the PDF controller is
// tried first, when false the file goes straight to the shell handler.
HRESULT CPreviewHandlerView::ChooseController(const CResultItemWrapper& item, const CString& path)
{
    HRESULT hr = S_OK;
    // The old controller is released when the choice ends, unless it is chosen again.
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> previous;
    // Leaves m_controller empty, which the tests below read as nothing chosen yet, while
    // MakeController can still get at the old controller.
    previous.swap(m_controller);
    try {
        HRESULT result = S_OK;
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfigDataMgr();
        CString ext;
        GetPathExtension(ext, path);
        // Makes the PDF comparison and the name of the setting independent of the case in the file
        // name.
        ext.MakeUpper();
        const bool highlight =
            config
                ? config->GetBool(L"UserInterface", std::wstring(L"PreviewHighlight") + static_cast<LPCWSTR>(ext), true)
                : true;

        if (highlight && OffersHtmlPreview(ext)) {
            if (!m_htmlController)
                m_htmlController = MakeController(kHtmlController, previous);
            if (m_htmlController) {
                const HRESULT tried = TryController(m_htmlController, item, path);
                // A failing candidate must not fail the whole choice: its error has been logged in
                // TryController, and S_FALSE lets the next one have its turn.
                result = FAILED(tried) ? S_FALSE : tried;
            }
        }
        if (!m_controller && highlight && ext == L"PDF") {
            boost::shared_ptr<INTERNAL_IFC::IPreviewController> pdf = MakeController(kPdfController, previous);
            if (pdf) {
                const HRESULT tried = TryController(pdf, item, path);
                result = FAILED(tried) ? S_FALSE : tried;
            }
        }
        // Reached by files of other types and by PDFs whose own controller declined, failed or was
        // switched off.
        if (!m_controller) {
            boost::shared_ptr<INTERNAL_IFC::IPreviewController> shell = MakeController(kShellController, previous);
            if (shell) {
                const HRESULT tried = TryController(shell, item, path);
                result = FAILED(tried) ? S_FALSE : tried;
            }
        }
        if (!m_controller) {
            // The last resort, kept even when it shows nothing.
            m_controller = MakeController(kImageController, previous);
            if (m_controller) {
                const HRESULT loaded = m_controller->Load(item.GetItem(), path);
                // The one load failure that reaches the caller, as there is nothing left to try.
                // m_controller is already set, so the image controller stays in place.
                ThrowIfFailed(loaded, L"Loading image", __LINE__);
                result = loaded;
            }
        }
        hr = result;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Loads the item into the candidate and makes it the current controller only on S_OK; S_FALSE is a
// success code but means here that the candidate declined.
HRESULT CPreviewHandlerView::TryController(boost::shared_ptr<INTERNAL_IFC::IPreviewController>& candidate,
                                           const CResultItemWrapper& item, const CString& path)
{
    HRESULT hr = S_OK;
    try {
        // The hits are opened before Load so that the candidate finds them through GetHits. A
        // count of -1, for unknown, fails the test just as 0 does.
        if (candidate->WantsHits() && !m_hits && GetItemHitCount(item) > 0) {
            const HRESULT opened = OpenItemFile(nullptr);
            // Not fatal: the failure is logged and the file is still loaded, only without its
            // hits.
            if (FAILED(opened)) {
                if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> logger = GetLogger()) {
                    CResultItemWrapper wrapper(item.GetItem());
                    const CString text = L"Unable to open file for hits preview: " + wrapper.GetFullPath();
                    CCP_Exception record(opened, text, GetLastError(), true, -1);
                    logger->WriteError(record, std::wstring(text));
                }
            }
        }
        hr = candidate->Load(item.GetItem(), path);
        if (hr == S_OK)
            m_controller = candidate;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CPreviewHandlerView::OnPaint()
{
    // No CPaintDC is made on this path, since it would validate the update region before the
    // controller has drawn. A result of 1 passes the message on to the default window procedure.
    if (m_controller) {
        if (m_controller->Paint() == 1)
            Default();
        return;
    }
    // Needed even without a message: creating it validates the update region, and otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_message.IsEmpty())
        return;
    // Fetched on the first message drawn and then kept, together with the manager it came from.
    if (!m_messageFont) {
        m_fontMgr = PANEKIT::GetFontMgr();
        m_messageFont = m_fontMgr ? m_fontMgr->GetFont(2) : nullptr;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(globalData.clrGrayedText);
    // Without a font the device context keeps its default one, old stays null and nothing has to
    // be restored.
    CFont* old = m_messageFont ? dc.SelectObject(m_messageFont) : nullptr;
    CRect client;
    GetClientRect(&client);
    CString text = L" " + m_message;
    // No vertical centring is asked for, so the line stands at the top of the client area.
    dc.DrawText(text, &client, DT_CENTER | DT_SINGLELINE);
    if (old)
        dc.SelectObject(old);
}

BOOL CPreviewHandlerView::OnEraseBkgnd(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillRect(&clip, &CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr));
    // Tells Windows that the background has been drawn; only the clip box was filled, not the
    // whole client area.
    return TRUE;
}

void CPreviewHandlerView::OnSize(UINT type, int cx, int cy)
{
    CBCGPWnd::OnSize(type, cx, cy);
    // OnPreviewResize reads the client area when it runs, so messages queued during a quick series
    // of size changes use the size valid by then.
    PostMessage(WM_APP_PREVIEW_RESIZE, 0, 0);
}

void CPreviewHandlerView::OnSetFocus(CWnd*)
{
    if (!m_controller)
        return;
    // Mode 1 takes the focus at once and mode 2 after this message has been handled; with any
    // other value the focus stays on this window.
    const int mode = m_controller->GetFocusMode();
    if (mode == 1)
        m_controller->SetFocus();
    else if (mode == 2)
        PostMessage(WM_APP_DEFERRED_FOCUS, 0, 0);
}

LRESULT CPreviewHandlerView::OnLoadContent(WPARAM, LPARAM)
{
    LoadPreview();
    return 1;
}

LRESULT CPreviewHandlerView::OnDeferredFocus(WPARAM, LPARAM)
{
    // Tested again, because the controller may have gone between the posting and this call.
    if (m_controller)
        m_controller->SetFocus();
    return 1;
}

LRESULT CPreviewHandlerView::OnPreviewResize(WPARAM, LPARAM)
{
    // After the item has been cleared an unloaded controller can still be set, so both are
    // checked.
    if (m_item && m_controller) {
        CRect client;
        GetClientRect(&client);
        m_controller->Resize(client);
    }
    return 1;
}

LRESULT CPreviewHandlerView::OnThumbnailReady(WPARAM wParam, LPARAM lParam)
{
    // The cast gives null for a missing controller as well as for one that does not observe
    // notices; both answer 0.
    auto* observer = dynamic_cast<INTERNAL_IFC::IObserver*>(m_controller.get());
    if (!observer)
        return 0;
    // The controller may be replaced while it draws; it stays alive until the notice has run.
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> keep = m_controller;
    // The parameter object takes lParam first and wParam second, the reverse of this handler's
    // order.
    return observer->Notify(this, WM_APP_THUMBNAIL_READY, boost::make_shared<CNotifyWindowMsgParms>(lParam, wParam));
}
