// The Preview pane over a PDF result in the screenshot tour: its pages with the hits marked, light and dark.
#include "MainWnd.h"
#include <BCGCBProInc.h>
#include "AppMessages.h"

namespace {
const UINT ID_VIEW_PREVIEW = 40024;
} // namespace

bool CMainWnd::TakePdfPreviewScreenshots()
{
    // The tour's first search found the sample PDF; its result is previewed as the user would pick it.
    const int row = FindResultRow(L"invoice-summary.pdf");
    if (row < 0)
        return false;
    const INTERNAL_RESULT_LIST::ItemPtr item = m_document->GetResultList()->GetItem(row);
    SendMessage(WM_COMMAND, ID_VIEW_PREVIEW, 0);
    HOST::CPreviewPane* pane = PreviewPane();
    if (!pane)
        return false;
    CRect frame;
    GetWindowRect(&frame);
    pane->SetWindowPos(nullptr, frame.left + 40, frame.top + 40, 720, 600, SWP_NOZORDER);
    pane->ChooseSize(4);
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(item.get()));
    PumpFor(900);
    bool saved = true;
    for (bool dark : {false, true}) {
        SendMessage(WM_COMMAND, dark ? kDarkThemeCommand : kLightThemeCommand, 0);
        PumpFor(900);
        const std::wstring path = m_screenshotFolder + (dark ? L"\\preview-pdf-dark.png" : L"\\preview-pdf.png");
        saved = LogScreenshot(pane->SavePicture(path), path) && saved;
    }
    SendMessage(WM_COMMAND, kLightThemeCommand, 0);
    pane->DestroyWindow();
    PumpFor(100);
    return saved;
}
