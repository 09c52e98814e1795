#pragma once
// The application image list: one strip of 36 square toolbar images in the size that suits the screen DPI,
// with caches of icons and bitmaps cut from it. One instance is the library-wide one (PANEKIT::GetAppImageList).
#include <afxwin.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "VNCriticalSection.h"

class CBCGPButton;
class CBCGPToolBarImages;
class CImageList;

namespace INTERNAL_IFC {

class IAppImageList
{
public:
    virtual ~IAppImageList() {}
    // The button shows one image of the strip and no text; a dark glyph in the dark theme of the moment shows
    // its dark-adapted copy.
    virtual void SetButtonImage(CBCGPButton* button, int index) = 0;
    // The button becomes an auto check box showing index, and checkedIndex while checked.
    virtual void SetButtonImages(CBCGPButton* button, int index, int checkedIndex) = 0;
    // Creates list with the strip's image size and appends the icons of indexes in their order.
    virtual void CreateImageList(const std::vector<int>& indexes, CImageList* list) = 0;
    // Replaces target's images by the strip's images of indexes, in their order.
    virtual void CopyImages(const std::vector<int>& indexes, CBCGPToolBarImages* target) = 0;
    virtual CSize GetImageSize() = 0;
    // The icon of one image, owned by the image list; null for an index out of range.
    virtual HICON GetIcon(int index) = 0;
};

} // namespace INTERNAL_IFC

class CAppImageList : public INTERNAL_IFC::IAppImageList
{
public:
    enum { IMAGE_COUNT = 36 };

    CAppImageList();
    // Frees every cached icon and bitmap.
    ~CAppImageList() override;
    CAppImageList(const CAppImageList&) = delete;
    CAppImageList& operator=(const CAppImageList&) = delete;

    // Loads the strip from a PNG resource of the library, cut into size x size images; a dark theme gets a
    // dark-adapted copy for the dark glyphs. 0x8004060D when the strip cannot be loaded.
    [[nodiscard]] HRESULT Load(UINT resourceId, int size);
    // A cached bitmap of one image (from the dark copy for the dark glyphs), owned by the image list.
    HBITMAP GetBitmap(int index);
    // The glyphs drawn in black lines, which the dark theme shows lightened: 1 and 2, the zoom lenses 34 and 35.
    static bool IsDarkGlyph(int index) { return index == 1 || index == 2 || index == 34 || index == 35; }

    void SetButtonImage(CBCGPButton* button, int index) override;
    void SetButtonImages(CBCGPButton* button, int index, int checkedIndex) override;
    void CreateImageList(const std::vector<int>& indexes, CImageList* list) override;
    void CopyImages(const std::vector<int>& indexes, CBCGPToolBarImages* target) override;
    CSize GetImageSize() override;
    HICON GetIcon(int index) override;

    int GetImageCount() const;
    bool HasDarkCopy() const { return m_darkStrip != nullptr; }

private:
    void FreeCaches();
    static bool IsValidIndex(int index) { return index >= 0 && index < IMAGE_COUNT; }

    boost::shared_ptr<CBCGPToolBarImages> m_strip;
    boost::shared_ptr<CBCGPToolBarImages> m_darkStrip;
    // Guards the load and both caches.
    CVNCriticalSection m_lock;
    std::vector<HICON> m_icons;
    std::vector<HBITMAP> m_bitmaps;
};

// The strip for a horizontal screen DPI: 0 (16 pixels) below 144, 1 (24) below 192, 2 (32) below 281, else 3 (48).
int AppImageClassForDpi(int dpi);
int AppImageSizeForClass(int imageClass);

// The colour of the current visual manager's background brush: the background of the library's views.
COLORREF GetVisualManagerBackColor();
// Bits per pixel times planes of the screen.
int GetScreenColorDepth();

namespace PANEKIT {
// The library-wide image list, made and loaded on the first call; the load's failure code when that fails
// (out is then empty and the next call tries again).
[[nodiscard]] long GetAppImageList(boost::shared_ptr<INTERNAL_IFC::IAppImageList>* out);
} // namespace PANEKIT
