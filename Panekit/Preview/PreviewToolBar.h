#pragma once
// The preview window's one-button toolbar: a menu button whose drop-down lists the five preview sizes and
// whose caption and image show the size in use. Images are PNG strips chosen by the screen's DPI.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include <BCGCBProInc.h>

class CBaseTranslateMenu;

// Loads the toolbar's locked images from one PNG strip; the image loader's answer.
BOOL LoadToolBarPngImages(CBCGPToolBar* toolbar, UINT pngId);

namespace PREVIEW_SIZE {
// Size indexes: 0 to 3 thumbnails of 64, 160, 256 and 512 pixels, 4 the single preview of the current result.
const int kSingle = 4;
const int kCount = 5;
inline bool IsValid(int size)
{
    return size >= 0 && size < kCount;
}
inline bool IsThumbnail(int size)
{
    return size >= 0 && size < kSingle;
}
// The command of the size menu that selects the index; 0 for an index outside 0-4.
UINT CommandOf(int size);
// The index a size command selects; -1 for another command.
int SizeOfCommand(UINT command);
// The language text of the index's caption; 0 for an index outside 0-4.
int CaptionTextOf(int size);
// The stored index as the window uses it: outside 0-4 it is the single preview.
inline int Clamp(int size)
{
    return IsValid(size) ? size : kSingle;
}
} // namespace PREVIEW_SIZE

class CPreviewToolBar : public CBCGPToolBar {
    DECLARE_DYNCREATE(CPreviewToolBar)

public:
    static const UINT kToolBarId = 3506;
    static const UINT kSizeMenuId = 3507;
    static const UINT kPlaceholderCommand = 34014;
    static const UINT kFirstPngStrip = 3560;

    CPreviewToolBar();
    ~CPreviewToolBar() override;

    // The DPI level (0-3) and image size (16, 24, 32, 48) for a horizontal logical DPI.
    static int DpiLevel(int dpi);
    static int ImageSizeOfLevel(int level);
    // Loads the images of the DPI of window's client DC into toolbar (the toolbar itself, or a menu's bar).
    static BOOL ScaleToolbarImages(CWnd* window, CBCGPToolBar* toolbar);
    // Replaces the placeholder button by the size menu button, once; the size pop-up, null on a later call
    // or when the menu has no pop-up.
    CMenu* CreateSizeMenuButton();
    // Caption and image of the size button for the index; another index changes nothing.
    void SetSizeButtonText(int size);

    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL AllowShowOnList() const override { return FALSE; }

protected:
    boost::shared_ptr<CBaseTranslateMenu> m_sizeMenu;
    DECLARE_MESSAGE_MAP()
};
