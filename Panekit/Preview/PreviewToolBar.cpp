#include "PreviewToolBar.h"

#include "BaseTranslateMenu.h"
#include "LibraryGlobals.h"
#include "PreviewToolbarButton.h"
#include "Settler.h"

namespace {

struct SizeRow {
    UINT command;
    int caption;
};
// By size index: the menu command and the caption's language text; the strip's image is the index itself.
const SizeRow kSizes[PREVIEW_SIZE::kCount] = {{34025, 385}, {34024, 386}, {34023, 387}, {34022, 388}, {34047, 389}};
const int kInitialCaption = 384;

// The horizontal DPI of the window's client DC; PANEKIT_DPI stands in for the screen's, as for the library.
int ReadWindowDpi(CWnd* window)
{
    wchar_t text[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"PANEKIT_DPI", text, 16);
    if (length > 0 && length < 16 && _wtoi(text) > 0)
        return _wtoi(text);
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    HDC dc = ::GetDC(hwnd);
    const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc)
        ::ReleaseDC(hwnd, dc);
    return dpi > 0 ? dpi : 96;
}

} // namespace

namespace PREVIEW_SIZE {

UINT CommandOf(int size)
{
    return IsValid(size) ? kSizes[size].command : 0;
}

int SizeOfCommand(UINT command)
{
    for (int size = 0; size < kCount; ++size)
        if (kSizes[size].command == command)
            return size;
    return -1;
}

int CaptionTextOf(int size)
{
    return IsValid(size) ? kSizes[size].caption : 0;
}

} // namespace PREVIEW_SIZE

BOOL LoadToolBarPngImages(CBCGPToolBar* toolbar, UINT pngId)
{
    if (!toolbar)
        return FALSE;
    CBCGPToolBarParams params;
    params.m_uiColdResID = pngId;
    params.m_uiHotResID = pngId;
    params.m_hInstImages = AfxFindResourceHandle(MAKEINTRESOURCE(pngId), CBCGPPngImage::m_strPngResType);
    return toolbar->LoadBitmapEx(params, TRUE);
}

IMPLEMENT_DYNCREATE(CPreviewToolBar, CBCGPToolBar)

BEGIN_MESSAGE_MAP(CPreviewToolBar, CBCGPToolBar)
END_MESSAGE_MAP()

CPreviewToolBar::CPreviewToolBar()
{
}

CPreviewToolBar::~CPreviewToolBar()
{
    m_sizeMenu.reset();
}

int CPreviewToolBar::DpiLevel(int dpi)
{
    // The top level starts at 281, not at 288.
    if (dpi >= 281)
        return 3;
    if (dpi >= 192)
        return 2;
    if (dpi >= 144)
        return 1;
    return 0;
}

int CPreviewToolBar::ImageSizeOfLevel(int level)
{
    static const int sizes[] = {16, 24, 32, 48};
    return sizes[level < 0 ? 0 : (level > 3 ? 3 : level)];
}

BOOL CPreviewToolBar::ScaleToolbarImages(CWnd* window, CBCGPToolBar* toolbar)
{
    if (!toolbar)
        return FALSE;
    const int level = DpiLevel(ReadWindowDpi(window));
    const int image = ImageSizeOfLevel(level);
    toolbar->SetLockedSizes(toolbar->GetButtonSize(), CSize(image, image), TRUE);
    toolbar->CleanUpLockedImages();
    return LoadToolBarPngImages(toolbar, kFirstPngStrip + level);
}

CMenu* CPreviewToolBar::CreateSizeMenuButton()
{
    if (m_sizeMenu)
        return nullptr;
    m_sizeMenu.reset(new CBaseTranslateMenu);
    // Without the menu resource there is no pop-up and the placeholder button stays.
    if (!m_sizeMenu->LoadMenu(kSizeMenuId))
        return nullptr;
    CMenu* popup = m_sizeMenu->GetSubMenu(0);
    if (!popup)
        return nullptr;
    CPreviewToolbarButton button(static_cast<UINT>(-1), popup->GetSafeHmenu(), 0,
                                 PANEKIT::GetLanguageText(kInitialCaption), FALSE);
    button.m_bText = TRUE;
    button.m_bImage = TRUE;
    for (POSITION pos = button.GetCommands().GetHeadPosition(); pos;) {
        auto* entry = static_cast<CBCGPToolbarButton*>(button.GetCommands().GetNext(pos));
        const int size = PREVIEW_SIZE::SizeOfCommand(entry->m_nID);
        if (entry && !entry->IsSeparator() && size >= 0)
            entry->SetImage(size);
    }
    ReplaceButton(kPlaceholderCommand, button, FALSE);
    return popup;
}

void CPreviewToolBar::SetSizeButtonText(int size)
{
    CBCGPToolbarButton* first = GetCount() > 0 ? GetButton(0) : nullptr;
    // A size outside the table has neither a caption nor an image in the strip.
    if (!first || !PREVIEW_SIZE::IsValid(size))
        return;
    first->m_strText = PANEKIT::GetLanguageText(PREVIEW_SIZE::CaptionTextOf(size));
    first->SetImage(size);
    AdjustLayout();
}

void CPreviewToolBar::AdjustLayout()
{
    CBCGPToolBar::AdjustLayout();
    // A caption always stands beside its image.
    for (int i = 0; i < GetCount(); ++i)
        if (CBCGPToolbarButton* button = GetButton(i))
            button->m_bTextBelow = FALSE;
}

void CPreviewToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // No command handler is asked: the size button stays enabled whatever the routing answers.
    if (GetCount() > 0)
        UpdateButton(0);
}
