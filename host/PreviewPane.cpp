/*
 * Hosts the preview list in a tool window beside the main window and passes the host's events on
 * to it. Open stores the document, container and application, creates the window, and OnCreate
 * then builds the preview control from them. Afterwards only the control's window handle is kept
 * and tested before use, so calls made after the control has gone do nothing. Selection changes
 * are posted, while resets and size commands are sent and are handled before the call returns.
 */
#include "PreviewPane.h"

#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "Panekit.h"
#include "PngFile.h"
#include "PreviewListCtrl.h"
#include "PreviewListWnd.h"
#include "PreviewToolBar.h"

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
    // Set before MakeToolWindow, because OnCreate runs during window creation and hands these
    // pointers to the preview control.
    pane->m_document = document;
    pane->m_container = container;
    pane->m_app = app;
    // Beside the main window's right edge, where the viewer is; inside the work area.
    CRect area(120, 100, 620, 520);
    if (owner && owner->GetSafeHwnd()) {
        CRect frame;
        owner->GetWindowRect(&frame);
        MONITORINFO monitor = {sizeof(monitor)};
        ::GetMonitorInfoW(::MonitorFromWindow(owner->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
        const CRect work(monitor.rcWork);
        // The height follows the owner's within 320 to 560: an owner 900 high gives 560, one 200
        // high gives 320.
        const int width = 480, height = std::min(560, std::max(320, frame.Height()));
        int left = frame.right;
        // With the owner's right edge at 1900 and the work area ending at 1920, 1900 + 480 is too
        // far, so left becomes 1440 and the pane overlaps the owner.
        if (left + width > work.right)
            left = std::max(work.left, work.right - width);
        area = CRect(left, frame.top, left + width, frame.top + height);
    }
    if (!pane->MakeToolWindow(owner, L"Preview", area)) {
        delete pane;
        return nullptr;
    }
    if (!pane->PreviewWindow()) {
        // The window exists by now, so it is taken down through DestroyWindow, not by a plain
        // delete.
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
    CWnd* preview = PANEKIT::CreatePreviewListCtrl(this, m_app, m_document, m_container);
    // A missing preview does not fail the creation here; Open finds it through PreviewWindow and
    // closes the pane.
    m_preview = preview ? preview->GetSafeHwnd() : nullptr;
    return 0;
}

CPreviewListWnd* CPreviewPane::PreviewWindow() const
{
    // FromHandlePermanent finds only windows that already have a lasting MFC object, so no
    // temporary wrapper reaches the cast; another class gives null.
    return ::IsWindow(m_preview) ? DYNAMIC_DOWNCAST(CPreviewListWnd, CWnd::FromHandlePermanent(m_preview)) : nullptr;
}

HWND CPreviewPane::FillingChild() const
{
    return ::IsWindow(m_preview) ? m_preview : nullptr;
}

void CPreviewPane::OnSetFocus(CWnd*)
{
    if (::IsWindow(m_preview))
        ::SetFocus(m_preview);
}

void CPreviewPane::SelectionChanged()
{
    if (::IsWindow(m_preview))
        ::PostMessageW(m_preview, WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
}

void CPreviewPane::ResultsReset()
{
    if (::IsWindow(m_preview))
        ::SendMessageW(m_preview, WM_APP_RESULTS_RESET, 0, 0);
}

void CPreviewPane::ChooseSize(int size)
{
    if (::IsWindow(m_preview))
        ::SendMessageW(m_preview, WM_COMMAND, MAKEWPARAM(PREVIEW_SIZE::CommandOf(size), 0), 0);
}

void CPreviewPane::ShowRowOf(const wchar_t* name)
{
    CPreviewListWnd* window = PreviewWindow();
    CPreviewListCtrl* list = window ? window->GetListCtrl() : nullptr;
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
        // Rows whose item lacks the attributes interface are passed over. The first exact match is
        // scrolled into view; without one the list stays where it is.
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetResultItem(row).get());
        if (attributes && attributes->GetName() == name) {
            list->EnsureVisible(row, FALSE);
            return;
        }
    }
}

LRESULT CPreviewPane::OnChangeVisualManager(WPARAM, LPARAM)
{
    // The reset is sent and so is finished before the selection message is posted; the list is
    // then filled again under the new look.
    ResultsReset();
    SelectionChanged();
    return 0;
}

bool CPreviewPane::SavePicture(const std::wstring& path)
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return SaveWindowAsPng(GetSafeHwnd(), path);
}

} // namespace HOST
