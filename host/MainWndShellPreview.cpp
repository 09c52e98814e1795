// The Preview pane over a file shown by a shell preview handler, in the screenshot tour. This machine has no
// preview handlers: the tests' own handler (a local server beside the host, with its proxy/stub DLL) is
// registered for its test extension for this picture only, and only the keys made for it are removed after.
// Under Wine no process can read another process's window off the display, so the handler's own saved
// picture is placed where its window lies, as the handler's tests do.
#include "MainWnd.h"
#include <BCGCBProInc.h>
#include <fstream>
#include "AppMessages.h"
#include "PngFile.h"
#include "TestHandlerIds.h"
#include "TestHandlerRegistration.h"

namespace {
const UINT ID_VIEW_PREVIEW = 40024;

// A window inside parent that belongs to another process (the handler's), or null.
HWND ForeignChild(HWND parent)
{
    struct Search {
        DWORD process;
        HWND found;
    } search = {GetCurrentProcessId(), nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(child, &owner);
            if (owner != s->process && IsWindowVisible(child)) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The handler's last painted picture: width, height, then 32-bit pixels row by row.
bool ReadHandlerPixels(const std::wstring& path, int* width, int* height, std::vector<uint32_t>* pixels)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    int32_t size[2] = {0, 0};
    if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0 || size[0] > 8192 ||
        size[1] > 8192)
        return false;
    pixels->resize(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]));
    if (!in.read(reinterpret_cast<char*>(pixels->data()), static_cast<std::streamsize>(pixels->size() * 4)))
        return false;
    *width = size[0];
    *height = size[1];
    return true;
}
} // namespace

bool CMainWnd::TakeShellPreviewScreenshot()
{
    PreviewShellTest::TestHandlerRegistration registration;
    if (!registration.Error().empty())
        return false;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vantrel-tour-handler-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\handler-note" + PreviewShellTest::kHandlerKinds[0].extension;
    {
        std::ofstream out(file.c_str(), std::ios::binary);
        out << "Shown by the test preview handler\r\nsecond line\r\n";
    }
    SetSearchFields(folder, L"*", L"", 0, false);
    StartSearch();
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (m_session->IsRunning() && ::GetTickCount64() < end)
        PumpFor(50);
    PumpFor(200);
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    INTERNAL_RESULT_LIST::ItemPtr item = list && list->GetCount() > 0 ? list->GetItem(0) : nullptr;
    bool saved = false;
    HOST::CPreviewPane* pane = nullptr;
    if (item) {
        SendMessage(WM_COMMAND, ID_VIEW_PREVIEW, 0);
        pane = PreviewPane();
    }
    if (pane) {
        CRect frame;
        GetWindowRect(&frame);
        pane->SetWindowPos(nullptr, frame.left + 40, frame.top + 60, 560, 420, SWP_NOZORDER);
        pane->ChooseSize(4);
        if (m_fileList)
            m_fileList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(item.get()));
        // The handler starts in its own process and paints after it is sited: bounded waits for both.
        HWND handler = nullptr;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        const ULONGLONG limit = ::GetTickCount64() + 8000;
        while (::GetTickCount64() < limit) {
            PumpFor(100);
            handler = ForeignChild(pane->GetSafeHwnd());
            RECT client = {};
            if (handler && ::GetClientRect(handler, &client) &&
                ReadHandlerPixels(registration.LogPath() + L".pixels", &width, &height, &pixels) &&
                width == client.right && height == client.bottom)
                break;
            handler = nullptr;
        }
        if (handler) {
            RECT paneRect, placed;
            pane->GetWindowRect(&paneRect);
            ::GetWindowRect(handler, &placed);
            pane->RedrawWindow(nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            HDC windowDc = ::GetWindowDC(pane->GetSafeHwnd());
            HDC memory = CreateCompatibleDC(windowDc);
            const int w = paneRect.right - paneRect.left, h = paneRect.bottom - paneRect.top;
            HBITMAP bitmap = CreateCompatibleBitmap(windowDc, w, h);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
            ::ReleaseDC(pane->GetSafeHwnd(), windowDc);
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = -height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(memory, placed.left - paneRect.left, placed.top - paneRect.top, width, height, 0, 0, 0,
                              height, pixels.data(), &info, DIB_RGB_COLORS);
            SelectObject(memory, old);
            DeleteDC(memory);
            const std::wstring path = m_screenshotFolder + L"\\shell-preview-handler.png";
            saved = LogScreenshot(HOST::SaveBitmapAsPng(bitmap, path), path);
            DeleteObject(bitmap);
        }
        // Closing the pane unloads the handler; its server ends before the keys go.
        pane->DestroyWindow();
        PumpFor(500);
    }
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    return saved;
}
