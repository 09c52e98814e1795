#pragma once
// The last-resort controller of the preview host view: one cell, 5 pixels narrower and lower than the view,
// holding the best image the image list finds for the item (stock icon, quick icon, then the final
// thumbnail, picture or icon). The view hands it the list's WM_APP_THUMBNAIL_READY messages as notices.
#include "Observer.h"
#include "PreviewController.h"

class CPreviewImageList;

class CPreviewImageController : public INTERNAL_IFC::IPreviewController, public INTERNAL_IFC::IObserver {
public:
    explicit CPreviewImageController(INTERNAL_IFC::IPreviewHost* host);
    // Releases the shown item and the image list, whose network stops with it.
    ~CPreviewImageController() override;

    // IPreviewController
    bool IsLoaded() override { return m_imageIndex >= 0; }
    HRESULT Unload(bool) override { return S_OK; }
    HRESULT Hide() override { return S_OK; }
    // The path is not used: the image list reads the item's own token.
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path) override;
    HRESULT SetFocus() override { return S_OK; }
    // Extracts the shown item's image again at the host's new size.
    HRESULT Resize(const RECT& client) override;
    int Paint() override;
    bool WantsHits() override { return false; }
    int GetFocusMode() override { return 1; }

    // IObserver
    long Notify(void*, unsigned int) override { return E_NOTIMPL; }
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;

    int GetImageIndex() const { return m_imageIndex; }
    boost::shared_ptr<CPreviewImageList> GetImageListObject() const { return m_imageList; }

protected:
    // The image list's answer for the item.
    virtual int RequestImage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HWND window);

private:
    void OnThumbnailReady(const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms);
    void DrawImage(CDC* dc);

    boost::shared_ptr<CPreviewImageList> m_imageList;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_shownItem;
    INTERNAL_IFC::IPreviewHost* m_host;
    int m_imageIndex = -1;
};
