// The small-icon list of the result lists.
#include "CustomImageList.h"

#include "AppImageList.h"
#include "LibraryGlobals.h"
#include "VNCritSecLock.h"

size_t CIconKeyHash::operator()(int64_t key) const
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    uint64_t value = static_cast<uint64_t>(key);
    // Bytes are taken from the lowest up: key 0x100000005 feeds 5, 0, 0, 0, 1, 0, 0, 0. The
    // unsigned copy keeps the shifts of a negative key free of sign extension.
    for (int i = 0; i < 8; ++i)
    {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 0x100000001b3ULL;
    }
    return static_cast<size_t>(hash);
}

CCustomImageList::CCustomImageList()
    : m_lock(new CVNCriticalSection), m_iconWidth(GetSystemMetrics(SM_CXSMICON)),
      m_iconHeight(GetSystemMetrics(SM_CYSMICON))
{
}

CCustomImageList::~CCustomImageList() = default;

bool CCustomImageList::CreateForScreen()
{
    int depth = GetScreenColorDepth();
    if (depth <= 0)
        depth = GetScreenColorDepth();
    UINT flags = depth >= 32 ? (ILC_COLOR32 | ILC_MASK)
                 : depth >= 24 ? (ILC_COLOR24 | ILC_MASK)
                 : depth >= 16 ? (ILC_COLOR16 | ILC_MASK)
                               : (ILC_COLOR8 | ILC_MASK);
    CVNCritSecLock lock(m_lock.get());
    // Room for 20 images at first, growing by 20 at a time.
    if (!Create(m_iconWidth, m_iconHeight, flags, 20, 20))
        return false;
    SetBkColor(GetVisualManagerBackColor());
    return true;
}

int64_t CCustomImageList::MakeKey(int iconIndex, bool link)
{
    // Index 5 gives key 5, and 0x100000005 for a link. A negative index is sign-extended, so bit
    // 32 is already set and link changes nothing.
    int64_t key = static_cast<int64_t>(iconIndex);
    if (link)
        key |= int64_t(1) << 32;
    return key;
}

int CCustomImageList::AddIcon(HICON icon, int iconIndex, bool link)
{
    CVNCritSecLock lock(m_lock.get());
    const int64_t key = MakeKey(iconIndex, link);
    auto found = m_keys.find(key);
    // A known key returns its recorded image and the icon is not looked at; ReplaceIcon is the way
    // to change the picture.
    if (found != m_keys.end())
        return found->second;
    int image = ImageList_ReplaceIcon(m_hImageList, -1, icon);
    // A failed add leaves no record, so the next call for the key tries again.
    if (image >= 0)
        m_keys[key] = image;
    return image;
}

int CCustomImageList::ReplaceIcon(HICON icon, int iconIndex, bool link)
{
    CVNCritSecLock lock(m_lock.get());
    auto found = m_keys.find(MakeKey(iconIndex, link));
    // AddIcon takes m_lock again while it is held here, so the lock must let its own thread in
    // twice.
    if (found == m_keys.end())
        return AddIcon(icon, iconIndex, link);
    if (ImageList_ReplaceIcon(m_hImageList, found->second, icon) < 0)
        return -1;
    return found->second;
}

int CCustomImageList::FindIcon(int iconIndex, bool link)
{
    CVNCritSecLock lock(m_lock.get());
    auto found = m_keys.find(MakeKey(iconIndex, link));
    return found == m_keys.end() ? -1 : found->second;
}

bool CCustomImageList::DrawImage(HDC dc, int image, int x, int y, UINT style)
{
    CVNCritSecLock lock(m_lock.get());
    return ImageList_Draw(m_hImageList, image, dc, x, y, style) != FALSE;
}

CCustomImageList* GetSmallIconList()
{
    return PANEKIT::Globals().smallIconList.get();
}

CCustomImageList* GetOrCreateSmallIconList()
{
    boost::shared_ptr<CCustomImageList>& list = PANEKIT::Globals().smallIconList;
    if (!list)
    {
        boost::shared_ptr<CCustomImageList> made(new CCustomImageList);
        // A list whose creation failed is stored as well: later calls find no image list handle,
        // return null and do not try again.
        made->CreateForScreen();
        list = made;
    }
    return list->GetSafeHandle() ? list.get() : nullptr;
}
