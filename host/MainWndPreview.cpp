// The Preview pane in the screenshot tour.
#include "MainWnd.h"
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "Settler.h"

namespace {
const UINT ID_VIEW_PREVIEW = 40024;
const UINT ID_VIEW_THEME_LIGHT = CMainWnd::kLightThemeCommand;
const UINT ID_VIEW_THEME_DARK = CMainWnd::kDarkThemeCommand;
} // namespace

bool CMainWnd::TakePreviewScreenshots()
{
    std::wstring app;
    if (FAILED(SETTLER::GetAppPath(app)))
        return false;
    SetSearchFields(app + L"\\samples\\pictures", L"*.png", L"", 0, false);
    StartSearch();
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (m_session->IsRunning() && ::GetTickCount64() < end)
        PumpFor(50);
    PumpFor(200);
    SendMessage(WM_COMMAND, ID_VIEW_PREVIEW, 0);
    HOST::CPreviewPane* pane = PreviewPane();
    if (!pane)
        return false;
    CRect frame;
    GetWindowRect(&frame);
    pane->SetWindowPos(nullptr, frame.left + 40, frame.top + 60, 560, 420, SWP_NOZORDER);
    const struct {
        const wchar_t* name;
        const wchar_t* picture;
    } shots[] = {{L"harbour.png", L"preview-photo"}, {L"damaged.png", L"preview-broken"}};
    bool saved = true;
    for (bool dark : {false, true}) {
        SendMessage(WM_COMMAND, dark ? ID_VIEW_THEME_DARK : ID_VIEW_THEME_LIGHT, 0);
        PumpFor(200);
        for (const auto& shot : shots) {
            INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
            INTERNAL_RESULT_LIST::ItemPtr item;
            for (int i = 0; list && i < list->GetCount(); ++i) {
                auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get());
                if (attributes && attributes->GetName() == shot.name)
                    item = list->GetItem(i);
            }
            if (!item) {
                saved = false;
                continue;
            }
            // Selected in the list, as a user would: the pane follows the selection.
            if (m_fileList)
                m_fileList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(item.get()));
            pane->ShowItem(item);
            PumpFor(900);
            const std::wstring path = m_screenshotFolder + L"\\" + shot.picture + (dark ? L"-dark.png" : L".png");
            saved = LogScreenshot(pane->SavePicture(path), path) && saved;
        }
    }
    SendMessage(WM_COMMAND, ID_VIEW_THEME_LIGHT, 0);
    pane->DestroyWindow();
    PumpFor(100);
    return saved;
}
