// The Preview pane in the screenshot tour: the thumbnails of the samples and of generated pictures at the four
// sizes, then the single preview of a photo and of a broken picture, each in the light and the dark theme.
#include "MainWnd.h"
#include <BCGCBProInc.h>
#include <cmath>
#include <cstdint>
#include <fstream>
#include "AppMessages.h"
#include "PreviewListWnd.h"
#include "Settler.h"

namespace {
const UINT ID_VIEW_PREVIEW = 40024;
const UINT ID_VIEW_THEME_LIGHT = CMainWnd::kLightThemeCommand;
const UINT ID_VIEW_THEME_DARK = CMainWnd::kDarkThemeCommand;

// A 24-bit picture of w x h whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
template <typename Colour> bool WriteBitmap(const std::wstring& path, int w, int h, Colour colour)
{
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t size = 54u + uint32_t(stride) * uint32_t(h);
    std::vector<unsigned char> data(size, 0);
    auto put16 = [&](size_t at, uint16_t v) { data[at] = v & 0xFF, data[at + 1] = v >> 8; };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = (v >> (8 * i)) & 0xFF;
    };
    data[0] = 'B', data[1] = 'M';
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, uint32_t(w)), put32(22, uint32_t(h));
    put16(26, 1), put16(28, 24), put32(34, size - 54);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, h - 1 - y);
            unsigned char* p = &data[54 + size_t(y) * stride + size_t(x) * 3];
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

uint32_t Rgb(double r, double g, double b)
{
    auto c = [](double v) { return uint32_t(std::max(0.0, std::min(255.0, v))); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// A few pictures of different shapes and colours beside the samples, in a folder of the tour's own.
std::wstring MakeTourPictures()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vantrel-tour-pictures";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    WriteBitmap(folder + L"\\sunset.bmp", 320, 200, [](int x, int y) {
        const double t = y / 200.0;
        const double sun = std::hypot(x - 220.0, y - 120.0) < 34 ? 1.0 : 0.0;
        return y > 150 ? Rgb(20 + x / 8.0, 40, 90) : Rgb(250 - 60 * t + sun * 5, 120 + 60 * t + sun * 120, 60 + 80 * t);
    });
    WriteBitmap(folder + L"\\tiles.bmp", 240, 240,
                [](int x, int y) { return ((x / 30 + y / 30) % 2) ? Rgb(230, 200, 80) : Rgb(40, 90, 160); });
    WriteBitmap(folder + L"\\rings.bmp", 200, 300, [](int x, int y) {
        const int ring = int(std::hypot(x - 100.0, y - 150.0)) / 16;
        return ring % 2 ? Rgb(200, 60, 70) : Rgb(245, 240, 230);
    });
    WriteBitmap(folder + L"\\meadow.bmp", 400, 160, [](int x, int y) {
        const double hill = 90 + 25 * std::sin(x / 45.0);
        return y > hill ? Rgb(60, 150 + (y - hill) / 2, 60) : Rgb(140, 190, 240 - y / 3.0);
    });
    return folder;
}
} // namespace

void CMainWnd::TellPreviewResultsReset()
{
    if (HOST::CPreviewPane* pane = PreviewPane())
        pane->ResultsReset();
}

bool CMainWnd::TakePreviewScreenshots()
{
    std::wstring app;
    if (FAILED(SETTLER::GetAppPath(app)))
        return false;
    const std::wstring generated = MakeTourPictures();
    SetSearchFields(app + L"\\samples;" + generated, L"", L"", 0, false);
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
    bool saved = true;
    // Every result selected: the thumbnails show them all, at each size.
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_SELECT_ALL, 0, 0);
    PumpFor(200);
    pane->SetWindowPos(nullptr, frame.left + 40, frame.top + 40, 720, 520, SWP_NOZORDER);
    const wchar_t* const sizes[] = {L"64", L"160", L"256", L"512"};
    for (bool dark : {false, true}) {
        SendMessage(WM_COMMAND, dark ? ID_VIEW_THEME_DARK : ID_VIEW_THEME_LIGHT, 0);
        PumpFor(200);
        for (int size = 0; size < 4; ++size) {
            pane->SetWindowPos(nullptr, 0, 0, 720, size == 3 ? 660 : 520, SWP_NOMOVE | SWP_NOZORDER);
            pane->ChooseSize(size);
            // The large cells show the pictures: the photo's row is scrolled into view.
            if (size >= 2)
                pane->ShowRowOf(L"harbour.png");
            // The cells arrive from the cache's agents: stock icons first, then the pictures.
            PumpFor(1500);
            const std::wstring path =
                m_screenshotFolder + L"\\preview-thumbs-" + sizes[size] + (dark ? L"-dark.png" : L".png");
            saved = LogScreenshot(pane->SavePicture(path), path) && saved;
        }
    }
    SendMessage(WM_COMMAND, ID_VIEW_THEME_LIGHT, 0);
    // A search of the samples' pictures alone, so that one result at a time is selected.
    SetSearchFields(app + L"\\samples\\pictures", L"*.png", L"", 0, false);
    StartSearch();
    const ULONGLONG again = ::GetTickCount64() + 10000;
    while (m_session->IsRunning() && ::GetTickCount64() < again)
        PumpFor(50);
    PumpFor(200);
    pane->ChooseSize(4);
    pane->SetWindowPos(nullptr, frame.left + 40, frame.top + 60, 560, 420, SWP_NOZORDER);
    const struct {
        const wchar_t* name;
        const wchar_t* picture;
    } shots[] = {{L"harbour.png", L"preview-photo"}, {L"damaged.png", L"preview-broken"}};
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
