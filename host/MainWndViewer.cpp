// The file viewer beside the main window's result list.
#include "MainWnd.h"
#include "ReportsPane.h"
#include "PumpMessages.h"
#include "ContentsPane.h"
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
    HOST::PumpMessagesFor(milliseconds);
}

int CMainWnd::FindResultRow(const wchar_t* name) const
{
    INTERNAL_RESULT_LIST::IResultList* list = m_document ? m_document->GetResultList() : nullptr;
    int row = -1;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get());
        if (attributes && attributes->GetName() == name)
            row = i;
    }
    return row;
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

LRESULT CMainWnd::OnSelectionPublished(WPARAM, LPARAM)
{
    // The list told the document its selection: the viewer shows the first selected result.
    UpdateViewerForSelection();
    if (m_contentsPane)
        m_contentsPane->SelectionChanged();
    HOST::NotifyReportsWindow(WM_APP_CURRENT_ITEMS_CHANGED);
    return 0;
}

LRESULT CMainWnd::OnResultsRemoved(WPARAM, LPARAM)
{
    // The rows and the count follow at once, so that a row never stands for the result after it; the viewer
    // follows the selection the list publishes next.
    TellListResultsChanged();
    UpdateStatus();
    UpdateViewerForSelection();
    return 0;
}

std::wstring CMainWnd::WhyViewerShowsNothing() const
{
    if (!m_lastError.empty())
        return L"The search could not run: " + m_lastError;
    if (m_synthetic >= 0)
        return L"Generated results have no file to show.";
    const HOST::SearchTotals t = m_session->Totals();
    if (!t.running && m_document->GetResultList()->GetCount() == 0)
        return t.cancelled ? L"The search was stopped before it found anything." : L"The search found nothing.";
    if (t.cancelled)
        return L"The search was stopped. Select a result to show it.";
    return L"No result is selected.";
}

void CMainWnd::UpdateViewerForSelection()
{
    UpdatePreviewForSelection();
    if (!m_viewer || !m_viewerApp)
        return;
    INTERNAL_RESULT_LIST::IResultList* selected = m_synthetic >= 0 ? nullptr : m_document->GetSelectedResultList();
    m_viewerApp->ShowSelection(selected, WhyViewerShowsNothing().c_str());
}

void CMainWnd::ShowResultInViewer(int row)
{
    if (!m_viewer || m_synthetic >= 0 || row < 0)
        return;
    INTERNAL_RESULT_LIST::ItemPtr item = m_document->GetResultList()->GetItem(row);
    if (!item)
        return;
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(item.get()));
    static_cast<void>(m_viewerApp->ChangeOpenFile(item));
}

bool CMainWnd::TakeViewerScreenshots()
{
    if (!m_viewer)
        return false;
    // The meeting minutes of the samples, else the first result.
    int row = FindResultRow(L"meeting-minutes.txt");
    if (row < 0 && m_document->GetResultList()->GetCount() > 0)
        row = 0;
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
