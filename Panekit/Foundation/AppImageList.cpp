/*
 * Cuts single icons and bitmaps out of one strip of toolbar images and keeps them for reuse. Load
 * fills the strip and, in a dark theme, a recoloured copy; GetIcon and GetBitmap then cut an image
 * on its first request and answer later ones from the caches, which m_lock guards. SetButtonImage
 * cuts a fresh bitmap on each call instead, so that it can follow a theme change.
 * PANEKIT::GetAppImageList puts its instance into the library globals only after a successful
 * load.
 */
#include "AppImageList.h"
#include <BCGCBProInc.h>
#include "LibraryGlobals.h"
#include "ScreenDpi.h"
#include "VNCritSecLock.h"
#include "resource.h"

namespace {
const HRESULT E_STRIP_NOT_LOADED = static_cast<HRESULT>(0x8004060D);
const COLORREF kDarkTone = 0x828282;

// Matches new image lists to the screen: 32 bits on 1 plane give ILC_COLOR32, while a depth below
// 16 falls through to 8-bit colour.
UINT ImageListColorFlag()
{
    int depth = GetScreenColorDepth();
    if (depth >= 32)
        return ILC_COLOR32;
    if (depth >= 24)
        return ILC_COLOR24;
    if (depth >= 16)
        return ILC_COLOR16;
    return ILC_COLOR8;
}

bool IsDarkTheme()
{
    // GetInstanceIfAny does not create a manager; while there is none, the theme counts as light.
    CBCGPVisualManager* manager = CBCGPVisualManager::GetInstanceIfAny();
    return manager && CBCGPDrawManager::IsDarkColor(manager->GetDlgBackColor());
}
} // namespace

// The strip object exists from the start, so the methods that dereference m_strip work before Load
// too.
CAppImageList::CAppImageList()
    : m_strip(new CBCGPToolBarImages), m_icons(IMAGE_COUNT, nullptr), m_bitmaps(IMAGE_COUNT, nullptr)
{
}

CAppImageList::~CAppImageList()
{
    FreeCaches();
}

void CAppImageList::FreeCaches()
{
    // Iterating by reference lets the loop null each slot, so a second run, as from the destructor
    // after Load, frees nothing twice.
    for (HICON& icon : m_icons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
    for (HBITMAP& bitmap : m_bitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

HRESULT CAppImageList::Load(UINT resourceId, int size)
{
    CVNCritSecLock lock(&m_lock);
    m_strip->SetImageSize(CSize(size, size));
    // A failed load returns here, before the dark copy and the caches are touched.
    if (!m_strip->Load(resourceId))
        return E_STRIP_NOT_LOADED;
    m_darkStrip.reset();
    if (IsDarkTheme()) {
        m_darkStrip.reset(new CBCGPToolBarImages);
        // AdaptColors changes the images in place, so it works on a copy; m_strip must keep its
        // own colours for the icons.
        m_strip->CopyTo(*m_darkStrip);
        m_darkStrip->AdaptColors(RGB(0, 0, 0), kDarkTone, TRUE);
    }
    // The cached handles were cut from the former strip. A caller must not go on using a handle
    // from GetIcon or GetBitmap after another Load.
    FreeCaches();
    m_icons.assign(IMAGE_COUNT, nullptr);
    m_bitmaps.assign(IMAGE_COUNT, nullptr);
    return S_OK;
}

HBITMAP CAppImageList::GetBitmap(int index)
{
    if (!IsValidIndex(index))
        return nullptr;
    CVNCritSecLock lock(&m_lock);
    if (!m_bitmaps[index]) {
        // The dark copy exists only if the theme was dark at load time, so a cached bitmap keeps
        // to that theme until the next Load.
        bool dark = m_darkStrip && IsDarkGlyph(index);
        m_bitmaps[index] = (dark ? m_darkStrip : m_strip)->ExtractBitmap(index);
    }
    return m_bitmaps[index];
}

HICON CAppImageList::GetIcon(int index)
{
    if (!IsValidIndex(index))
        return nullptr;
    CVNCritSecLock lock(&m_lock);
    // Icons always come from the strip itself, never from the dark copy.
    if (!m_icons[index])
        m_icons[index] = m_strip->ExtractIcon(index);
    return m_icons[index];
}

void CAppImageList::SetButtonImage(CBCGPButton* button, int index)
{
    if (!button)
        return;
    button->SetWindowText(L"");
    HBITMAP bitmap = nullptr;
    // The theme of the moment, not the one the strip was loaded in: the theme may have changed since.
    const bool dark = IsValidIndex(index) && IsDarkGlyph(index) && IsDarkTheme();
    {
        CVNCritSecLock lock(&m_lock);
        // Index 34 on a strip loaded in a light theme gets here once the theme is dark, and a
        // temporary copy is recoloured for this one call. With the theme light again, the plain
        // strip is used even if a dark copy exists. For index 36, out of range, the bitmap stays
        // null.
        if (dark && !m_darkStrip) {
            CBCGPToolBarImages adapted;
            m_strip->CopyTo(adapted);
            adapted.AdaptColors(RGB(0, 0, 0), kDarkTone, TRUE);
            bitmap = adapted.ExtractBitmap(index);
        } else if (IsValidIndex(index)) {
            bitmap = (dark ? m_darkStrip : m_strip)->ExtractBitmap(index);
        }
    }
    button->SetImage(bitmap, FALSE, nullptr, TRUE, nullptr);
    // The button draws from its own copy; the fresh bitmap is not cached, so it goes now.
    if (bitmap)
        DeleteObject(bitmap);
}

void CAppImageList::SetButtonImages(CBCGPButton* button, int index, int checkedIndex)
{
    if (!button)
        return;
    button->ModifyStyle(0, BS_AUTOCHECKBOX);
    // The FALSE leaves the bitmaps with the caches, which free them; a button that destroyed them
    // would leave dead handles behind.
    button->SetImage(GetBitmap(index), FALSE, nullptr, TRUE, nullptr);
    button->SetCheckedImage(GetBitmap(checkedIndex), FALSE, nullptr, TRUE, nullptr);
}

void CAppImageList::CreateImageList(const std::vector<int>& indexes, CImageList* list)
{
    if (!list)
        return;
    CSize size = GetImageSize();
    // Starts empty and grows by 4 images at a time; the -1 below appends, and the list takes its
    // own copy, so the cached icon stays owned here.
    list->Create(size.cx, size.cy, ImageListColorFlag(), 0, 4);
    for (int index : indexes)
        ImageList_ReplaceIcon(list->m_hImageList, -1, GetIcon(index));
}

void CAppImageList::CopyImages(const std::vector<int>& indexes, CBCGPToolBarImages* target)
{
    if (!target)
        return;
    CVNCritSecLock lock(&m_lock);
    target->Clear();
    target->SetImageSize(m_strip->GetImageSize());
    // Invalid indexes are skipped without a gap: 1, 40, 2 yields two images, with strip image 2 at
    // position 1.
    for (int index : indexes)
        if (IsValidIndex(index))
            target->AddImage(*m_strip, index);
}

CSize CAppImageList::GetImageSize()
{
    CVNCritSecLock lock(&m_lock);
    return m_strip->GetImageSize();
}

int CAppImageList::GetImageCount() const
{
    return m_strip->GetCount();
}

int AppImageClassForDpi(int dpi)
{
    if (dpi < 144)
        return 0;
    if (dpi < 192)
        return 1;
    if (dpi < 281)
        return 2;
    return 3;
}

int AppImageSizeForClass(int imageClass)
{
    static const int sizes[] = {16, 24, 32, 48};
    // Out-of-range classes are clamped: -1 gives 16 pixels and 7 gives 48.
    return sizes[imageClass < 0 ? 0 : imageClass > 3 ? 3 : imageClass];
}

COLORREF GetVisualManagerBackColor()
{
    CBrush& brush = CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr);
    // Zeroed first, so the answer is black if the brush cannot be read.
    LOGBRUSH logBrush = {};
    GetObjectW(brush.GetSafeHandle(), sizeof(logBrush), &logBrush);
    return logBrush.lbColor;
}

int GetScreenColorDepth()
{
    CWindowDC screen(nullptr);
    return screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES);
}

namespace PANEKIT {

long GetAppImageList(boost::shared_ptr<INTERNAL_IFC::IAppImageList>* out)
{
    HRESULT result = S_OK;
    boost::shared_ptr<INTERNAL_IFC::IAppImageList>& slot = Globals().appImageList;
    if (!slot) {
        int imageClass = AppImageClassForDpi(GetScreenDpiX());
        boost::shared_ptr<CAppImageList> list(new CAppImageList);
        // The strip resources must have consecutive ids in class order: at 192 DPI the class is 2,
        // so the id is IDB_APP_IMAGES_16 + 2 and the size 32.
        result = list->Load(IDB_APP_IMAGES_16 + imageClass, AppImageSizeForClass(imageClass));
        if (SUCCEEDED(result))
            slot = list;
    }
    if (out)
        *out = slot;
    return result;
}

} // namespace PANEKIT
