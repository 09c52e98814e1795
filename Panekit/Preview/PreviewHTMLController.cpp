/*
 * Drives one browser view and its document for the preview host. Load makes the document once,
 * asks it to open, and goes on to the view only when that answers S_OK; an existing view is
 * blanked and reused, otherwise a new one is created as a child of the host's window. The view and
 * the controller point at each other, so whichever goes first must cut the link.
 */
#include "PreviewHTMLController.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "PreviewHTMLDoc.h"
#include "PreviewHTMLView.h"

namespace {
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}
} // namespace

CPreviewHTMLController::CPreviewHTMLController(INTERNAL_IFC::IPreviewHost* host) : m_host(host)
{
}

CPreviewHTMLController::~CPreviewHTMLController()
{
    // The owner link is cut before the window is destroyed, so the view cannot call ForgetView on
    // a controller that is going away. The view goes before the document it was created on.
    if (m_view) {
        CPreviewHTMLView* view = m_view;
        view->SetOwner(nullptr);
        m_view = nullptr;
        view->DestroyWindow();
    }
    m_document.reset();
}

bool CPreviewHTMLController::IsLoaded()
{
    return m_view && m_view->IsPageLoaded();
}

HRESULT CPreviewHTMLController::Unload(bool)
{
    // The window and document stay alive for the next Load; just the page is replaced by a blank
    // one.
    if (m_view) {
        m_view->ClearContentFlags();
        m_view->Navigate2(L"about:blank", 0, nullptr, nullptr, nullptr, 0);
    }
    return S_OK;
}

HRESULT CPreviewHTMLController::Hide()
{
    if (m_view)
        m_view->ShowWindow(SW_HIDE);
    return S_OK;
}

HRESULT CPreviewHTMLController::Resize(const RECT& rect)
{
    // SWP_NOMOVE makes the two zeros ignored, so only the size changes.
    if (m_view && IsLoaded())
        m_view->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOMOVE);
    return S_OK;
}

HRESULT CPreviewHTMLController::Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const CString&)
{
    HRESULT hr = S_OK;
    try {
        if (!m_document)
            m_document.reset(new CPreviewHTMLDoc());
        const boost::shared_ptr<INTERNAL_IFC::ITextLineList> hits =
            m_host ? m_host->GetHits() : boost::shared_ptr<INTERNAL_IFC::ITextLineList>();
        hr = m_document->LoadDocument();
        ThrowIfFailed(hr, L"Loading HTML Doc", __LINE__);
        // S_FALSE is a success code that ThrowIfFailed lets pass, so it needs this test of its
        // own.
        if (hr != S_OK)
            return hr;
        if (m_view) {
            m_view->ClearContentFlags();
            m_view->Navigate2(L"about:blank", 0, nullptr, nullptr, nullptr, 0);
        } else {
            CWnd* parent = m_host ? m_host->GetWnd() : nullptr;
            auto* view = static_cast<CPreviewHTMLView*>(RUNTIME_CLASS(CPreviewHTMLView)->CreateObject());
            CCreateContext context;
            context.m_pCurrentDoc = m_document.get();
            if (!view || !parent ||
                !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 1, &context)) {
                // A view whose window was made deletes itself when the window goes; one without is left.
                ThrowIfFailed(E_FAIL, L"Creating preview html view", __LINE__);
            }
            view->SetOwner(this);
            // Stored after Create has succeeded, so m_view never points at a view without a
            // window.
            m_view = view;
        }
        hr = m_view->InitMaster();
        ThrowIfFailed(hr, L"Initializing HTML view", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}
