// The file viewer beside the main window's result list.
#include "MainWnd.h"
#include <commctrl.h>
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "FileViewerCtrl.h"
#include "FileViewerFind.h"
#include "KeywordColorButton.h"
#include "Panekit.h"
#include "PngFile.h"
#include "HostSettler.h"
#include "Settler.h"
#include "SplitterSizeWnd.h"

void CMainWnd::PumpFor(DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    MSG msg;
    while (int(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

bool CMainWnd::LogScreenshot(bool saved, const std::wstring& path)
{
    LogMessage((std::wstring(saved ? L"Screenshot written: " : L"Screenshot failed: ") + path).c_str());
    return saved;
}

void CMainWnd::CreateViewer()
{
    // The viewer's line colours, until the user picks others in its find bar; and a selection that leaves the
    // text readable (unset, it is black under black text).
    const struct {
        const wchar_t* key;
        COLORREF color;
    } colors[] = {{L"OriginalLineColor", RGB(255, 244, 170)},
                  {L"SecondaryLineColor", RGB(200, 228, 255)},
                  {L"SelectedText", RGB(192, 192, 192)}};
    for (const auto& c : colors)
        if (m_config && m_config->GetInt(L"TextTab Settings", c.key, -1) == -1)
            m_config->SetInt(L"TextTab Settings", c.key, int(c.color));
    // Files up to 32 MB are shown without asking first.
    if (m_config && m_config->GetInt64(L"Options", L"OpenFileWarnSize", -1) == -1)
        m_config->SetInt(L"Options", L"OpenFileWarnSize", 32 << 20);
    // The second pane of the list's splitter.
    auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
    if (!splitter || !splitter->GetSafeHwnd())
        return;
    m_viewer = PANEKIT::CreateFileViewerCtrl(splitter, m_viewerApp.get(), m_document.get(), m_document.get(), true);
    if (!m_viewer) {
        LogMessage(L"Vantrel host: the file viewer could not be made");
        return;
    }
    m_viewer->SetDlgCtrlID(splitter->IdFromRowCol(0, 1));
    HWND viewer = m_viewer->GetSafeHwnd();
    // The host makes a result current, then tells the viewer to show it.
    m_viewerApp->onReload = [viewer]() {
        if (::IsWindow(viewer))
            ::SendMessageW(viewer, WM_APP_RELOAD_ITEM, 0, 0);
    };
}

namespace {

CString PathOf(const INTERNAL_RESULT_LIST::ItemPtr& item)
{
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    return attributes ? attributes->GetFullPath() : CString();
}

} // namespace

LRESULT CMainWnd::OnSelectionPublished(WPARAM, LPARAM)
{
    // The list told the document its selection: the viewer shows the first selected result.
    INTERNAL_RESULT_LIST::IResultList* selected = m_document->GetSelectedResultList();
    INTERNAL_RESULT_LIST::ItemPtr item = selected && selected->GetCount() > 0 ? selected->GetItem(0) : nullptr;
    if (!item || (item.get() == m_shownInViewer && PathOf(item) == m_shownPath))
        return 0;
    const int row = m_document->GetResultList()->IndexOfItem(item.get());
    ShowResultInViewer(row);
    return 0;
}

LRESULT CMainWnd::OnResultsRemoved(WPARAM, LPARAM)
{
    // The rows and the count follow at once, so that a row never stands for the result after it.
    TellListResultsChanged();
    UpdateStatus();
    // The viewer leaves a result that is gone for the one that took its row.
    INTERNAL_RESULT_LIST::IResultList* rows = m_document->GetResultList();
    if (!m_viewer || m_synthetic >= 0 || !m_shownInViewer || rows->IndexOfItem(m_shownInViewer) >= 0)
        return 0;
    m_shownInViewer = nullptr;
    const int row = std::min(m_document->LastRemovedRow(), rows->GetCount() - 1);
    INTERNAL_RESULT_LIST::ItemPtr next = row >= 0 ? rows->GetItem(row) : nullptr;
    if (next) {
        m_shownInViewer = next.get();
        m_shownPath = PathOf(next);
        static_cast<void>(m_viewerApp->ChangeOpenFile(next));
    }
    return 0;
}

void CMainWnd::ShowResultInViewer(int row)
{
    if (!m_viewer || m_synthetic >= 0 || row < 0)
        return;
    INTERNAL_RESULT_LIST::ItemPtr item = m_document->GetResultList()->GetItem(row);
    if (!item)
        return;
    m_shownInViewer = item.get();
    m_shownPath = PathOf(item);
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(item.get()));
    static_cast<void>(m_viewerApp->ChangeOpenFile(item));
}

bool CMainWnd::TakeViewerScreenshots()
{
    if (!m_viewer)
        return false;
    // The meeting minutes of the samples, else the first result.
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    int row = list->GetCount() > 0 ? 0 : -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get());
        if (attributes && attributes->GetName() == L"meeting-minutes.txt")
            row = i;
    }
    if (row < 0)
        return false;
    ShowResultInViewer(row);
    PumpFor(300);
    // The find bar searches the shown text.
    auto* control = dynamic_cast<CFileViewerCtrl*>(m_viewer);
    CFileViewerFind* find = control ? control->GetFindBar() : nullptr;
    if (find) {
        find->SetSearchText(L"meeting");
        find->RunSearch();
    }
    PumpFor(300);
    bool saved = true;
    for (bool dark : {false, true}) {
        if (dark) {
            CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
            PumpFor(400);
        }
        // The keyword colour popup open below its button.
        std::vector<HWND> overlays;
        CKeywordColorButton* keywords = find ? find->KeywordButton() : nullptr;
        if (keywords && keywords->GetSafeHwnd()) {
            keywords->SendMessage(BM_CLICK);
            PumpFor(300);
            if (CWnd* popup = keywords->GetPopup())
                overlays.push_back(popup->GetSafeHwnd());
            // The popup paints itself once it has been shown: let it, before the picture is taken.
            for (HWND popup : overlays)
                ::RedrawWindow(popup, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            PumpFor(150);
        }
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::wstring path = m_screenshotFolder + (dark ? L"\\viewer-dark.png" : L"\\viewer.png");
        saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), overlays, path), path) && saved;
        if (keywords && keywords->GetPopup())
            keywords->GetPopup()->SendMessage(WM_CLOSE);
        PumpFor(200);
    }
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    PumpFor(200);
    return saved;
}
