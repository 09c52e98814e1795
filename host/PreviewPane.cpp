#include "PreviewPane.h"

#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "LibraryGlobals.h"
#include "PngFile.h"
#include "PreviewHandlerView.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"

namespace HOST {

BEGIN_MESSAGE_MAP(CPreviewPane, CToolWindow)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CPreviewPane* CPreviewPane::Open(CWnd* owner, IFileListDocument* document, IFileListContainer* container,
                                 IPreviewViewerApp* app)
{
    CPreviewPane* pane = new CPreviewPane;
    pane->m_document = document;
    pane->m_container = container;
    pane->m_app = app;
    if (!pane->MakeToolWindow(owner, L"Preview", CRect(120, 100, 620, 480))) {
        delete pane;
        return nullptr;
    }
    if (!pane->m_view) {
        pane->DestroyWindow();
        return nullptr;
    }
    pane->ShowWindow(SW_SHOW);
    pane->UpdateWindow();
    return pane;
}

int CPreviewPane::OnCreate(LPCREATESTRUCT create)
{
    if (CToolWindow::OnCreate(create) == -1)
        return -1;
    m_view.reset(new CPreviewHandlerView);
    m_view->m_document = m_document;
    m_view->m_container = m_container;
    m_view->m_app = m_app;
    if (!m_view->CreateView(this, CRect(0, 0, 100, 100))) {
        m_view.reset();
        return 0;
    }
    m_view->m_message = PANEKIT::GetLanguageText(154, L"No item selected");
    return 0;
}

HWND CPreviewPane::FillingChild() const
{
    return m_view ? m_view->GetSafeHwnd() : nullptr;
}

void CPreviewPane::OnSetFocus(CWnd*)
{
    if (m_view && m_view->GetSafeHwnd())
        m_view->SetFocus();
}

void CPreviewPane::ShowItem(const INTERNAL_RESULT_LIST::ItemPtr& item)
{
    if (!m_view || !m_view->GetSafeHwnd())
        return;
    if (item && item == m_view->m_item)
        return;
    // The view reads the item through its access token: the host prepares it, extracting an archive entry.
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
    if (item && m_document && tokens) {
        CTokenExtractParms parms = CTokenExtractParms::ForOpening();
        HRESULT hr = m_document->ExtractTokens({item}, tokens.get(), nullptr, &parms, nullptr);
        (void)hr;
    }
    m_view->m_item = item;
    m_view->m_hits.reset();
    if (m_view->m_controller)
        m_view->m_controller->Hide();
    m_view->m_message = PANEKIT::GetLanguageText(154, L"No item selected");
    m_tokens = tokens;
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_view->PostMessage(WM_APP_LOAD_CONTENT);
}

} // namespace HOST

namespace HOST {

LRESULT CPreviewPane::OnChangeVisualManager(WPARAM, LPARAM)
{
    if (m_view && m_view->GetSafeHwnd()) {
        m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        m_view->PostMessage(WM_APP_LOAD_CONTENT);
    }
    return 0;
}

bool CPreviewPane::SavePicture(const std::wstring& path)
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return SaveWindowAsPng(GetSafeHwnd(), path);
}

} // namespace HOST
