// The contents view beside the main window's result list, and its pictures for the screenshot tour.
#include "MainWnd.h"
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "ContentsPane.h"
#include "CustomListWnd.h"
#include "HostSettler.h"
#include "PngFile.h"
#include "SplitterSizeWnd.h"
#include "TestPrinter.h"
#include <afxpriv.h>
#include <algorithm>
#include <memory>

void CMainWnd::CreateContentsPane()
{
    auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
    if (!splitter || !splitter->GetSafeHwnd())
        return;
    auto* pane = new HOST::CContentsPane(m_document, m_session.get());
    if (!pane->CreatePane(splitter)) {
        LogMessage(L"Vantrel host: the contents view could not be made");
        if (pane->GetSafeHwnd())
            pane->DestroyWindow();
        else
            delete pane;
        return;
    }
    m_contentsPane = pane;
    // The viewer is the pane it stands in for; a line opened in the contents view is shown there.
    pane->Show(false, m_viewer);
    pane->onOpenLine = [this](const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int lineNumber) {
        OpenContentsLine(item, lineNumber);
    };
}

void CMainWnd::OpenContentsLine(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int lineNumber)
{
    if (!m_contentsPane || !m_viewer || !item)
        return;
    const int row = m_document->GetResultList()->IndexOf(item);
    if (row < 0)
        return;
    m_contentsPane->Show(false, m_viewer);
    ShowResultInViewer(row);
    // The viewer counts lines from 0.
    if (lineNumber > 0)
        m_viewer->PostMessage(WM_APP_GOTO_LINE, WPARAM(lineNumber - 1), 0);
}

HWND CMainWnd::ContentsTabStop() const
{
    if (!m_contentsPane || !m_contentsPane->IsShown() || !m_contentsPane->View())
        return nullptr;
    HWND view = m_contentsPane->View()->GetSafeHwnd();
    return view && ::IsWindowVisible(view) ? view : nullptr;
}

bool CMainWnd::TakeContentsScreenshots()
{
    auto* list = dynamic_cast<CCustomListWnd*>(m_fileList);
    CBCGPGridCtrl* grid = list ? dynamic_cast<CBCGPGridCtrl*>(list->GetListCtrl()) : nullptr;
    if (!m_contentsPane || !grid || grid->GetRowCount() == 0) {
        LogMessage(L"Screenshot failed: no contents view or no results");
        return false;
    }
    // The meeting minutes of the samples (several hit lines), else the first result.
    const int row = std::max(0, FindResultRow(L"meeting-minutes.txt"));
    // As View > Contents view does; the list's selection follows the click on its row.
    SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    grid->SetFocus();
    grid->SetCurSel(CBCGPGridItemID(row, 0));
    PumpFor(400);
    bool saved = true;
    for (bool dark : {false, true}) {
        SendMessage(WM_COMMAND, dark ? kDarkThemeCommand : kLightThemeCommand, 0);
        PumpFor(300);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::wstring path = m_screenshotFolder + (dark ? L"\\contents-dark.png" : L"\\contents.png");
        saved = LogScreenshot(HOST::SaveWindowAsPng(GetSafeHwnd(), path), path) && saved;
    }
    SendMessage(WM_COMMAND, kLightThemeCommand, 0);
    PumpFor(200);
    saved = TakeContentsPreviewScreenshot() && saved;
    SendMessage(WM_COMMAND, HOST::CContentsPane::kShowCommand, 0);
    PumpFor(200);
    return saved;
}

bool CMainWnd::TakeContentsPreviewScreenshot()
{
    // The pages are laid out for a printer: a machine without one gets the PostScript test printer for the
    // picture, removed again after it.
    std::unique_ptr<DocviewTest::TestPrinter> printer;
    if (!BCGPIsPrinterAvailable()) {
        printer.reset(new DocviewTest::TestPrinter);
        if (!printer->Error().empty())
            LogMessage((L"Screenshot: no printer for the print preview: " +
                        std::wstring(printer->Error().begin(), printer->Error().end()))
                           .c_str());
    }
    SendMessage(WM_COMMAND, HOST::CContentsPane::kPrintPreviewCommand, 0);
    PumpFor(600);
    HWND frame = nullptr;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetWindow(h, GW_OWNER) == GetSafeHwnd() && ::IsWindowVisible(h) &&
            ::GetDlgItem(h, AFX_IDW_PANE_FIRST) != nullptr) {
            wchar_t title[64] = {};
            ::GetWindowTextW(h, title, 64);
            if (std::wstring(title) == L"Print Preview")
                frame = h;
        }
    const std::wstring path = m_screenshotFolder + L"\\contents-print-preview.png";
    bool saved = false;
    if (frame) {
        ::RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(200);
        saved = HOST::SaveWindowAsPng(frame, path);
        ::SendMessageW(frame, WM_CLOSE, 0, 0);
        PumpFor(200);
    }
    return LogScreenshot(saved, path);
}
