/*
 * Shows a message box in the library's look and logs what it showed. The owner is found first,
 * then the text is shortened and the caption chosen, and logging follows once the user has closed
 * the box.
 */
#include <afxwin.h>
#include <BCGCBProInc.h>
#include "AppMessageBox.h"
#include "LibraryGlobals.h"
#include "Logging.h"

std::wstring ShortenMessageText(const std::wstring& text)
{
    if (text.size() <= 2000)
        return text;
    // 5000 characters become 1000 + 2 + 3 + 2 + 1000 = 2007.
    return text.substr(0, 1000) + L"\r\n" + L"..." + L"\r\n" + text.substr(text.size() - 1000);
}

namespace {
const wchar_t* MessageCaption()
{
    const boost::shared_ptr<RES::ILanguageMgr>& language = PANEKIT::GetLibraryLanguageMgr();
    const wchar_t* caption = language ? language->GetMessageCaption() : nullptr;
    // A missing language manager, a null caption and an empty one all lead to the fixed caption.
    return caption && *caption ? caption : L"Application Message";
}

// Enables the top-level window again however the box ends.
struct CReenableTop
{
    HWND top;
    ~CReenableTop()
    {
        if (top)
            ::EnableWindow(top, TRUE);
    }
};
} // namespace

int ShowAppMessageBox(const std::wstring& text, UINT extraStyle)
{
    HWND top = nullptr;
    HWND owner = CWnd::GetSafeOwner_(nullptr, &top);
    CReenableTop reenable{top};
    if (owner && owner != top)
        ::EnableWindow(owner, TRUE);

    std::wstring shown = ShortenMessageText(text);
    BCGP_MSGBOXPARAMS params;
    params.hwndOwner = owner;
    // The structure only points at the text, so shown must live until the box has closed.
    params.lpszText = shown.c_str();
    params.lpszCaption = MessageCaption();
    params.dwStyle = extraStyle | MB_TASKMODAL | MB_ICONEXCLAMATION;
    // The visual manager's look: its own buttons on a band of their own.
    params.bDrawButtonsBanner = TRUE;
    params.bUseNativeControls = FALSE;
    int button = BCGPMessageBoxIndirect(&params);

    // A failure to log is swallowed, so the caller still learns which button was pressed.
    try {
        LogMessage(shown.c_str());
    } catch (...) {
    }
    return button;
}
