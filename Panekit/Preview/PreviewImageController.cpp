/*
 * Shows one item's image in the host's window and swaps it for a better one when that arrives.
 * Load sizes the image list to the window, asks for an image and posts its index; the list posts
 * later, better ones itself. The messages come back through Notify to OnThumbnailReady, which
 * alone stores a valid index and the shown item, then draws. Paint redraws from that state, and
 * Resize loads the stored item again when the cell no longer fits.
 */
#include "PreviewImageController.h"

#include <commctrl.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "PreviewHandlerView.h"
#include "PreviewImageList.h"

CPreviewImageController::CPreviewImageController(INTERNAL_IFC::IPreviewHost* host) : m_host(host)
{
}

CPreviewImageController::~CPreviewImageController()
{
    m_shownItem.reset();
    m_imageList.reset();
}

HRESULT CPreviewImageController::Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString&)
{
    HRESULT hr = S_OK;
    try {
        if (!item) {
            m_imageIndex = -1;
            return S_OK;
        }
        if (!m_imageList)
            m_imageList.reset(new CPreviewImageList);
        CWnd* window = m_host ? m_host->GetWnd() : nullptr;
        if (!window || !window->GetSafeHwnd())
            return S_OK;
        CRect cell;
        window->GetClientRect(&cell);
        // The right and bottom edges serve as width and height: a 200 by 150 client area becomes
        // 5, 5, 195, 145, so the cell is 195 by 145. A client area of 10 pixels or less either way
        // gives no cell.
        cell.InflateRect(-5, -5);
        if (cell.right <= 5 || cell.bottom <= 5)
            return S_OK;
        m_imageList->Initialise(4, cell.right, cell.bottom, window);
        const int index = RequestImage(item, window->GetSafeHwnd());
        // Only an image that exists is announced: -1 would be taken for a loaded image.
        if (index >= 0)
            window->PostMessage(WM_APP_THUMBNAIL_READY, WPARAM(index) << 3, reinterpret_cast<LPARAM>(item.get()));
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

int CPreviewImageController::RequestImage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HWND window)
{
    return m_imageList->RequestImage(item, window);
}

HRESULT CPreviewImageController::Resize(const RECT&)
{
    // Empty until the first image message was accepted, so a resize before that extracts nothing.
    if (!m_shownItem)
        return S_FALSE;
    // The view asks after every load too: the image is extracted again only for a new cell size, so that a
    // shown picture does not go back to its stock icon and come again.
    CWnd* window = m_host ? m_host->GetWnd() : nullptr;
    boost::shared_ptr<CImageList> list = m_imageList ? m_imageList->GetImageList() : nullptr;
    if (window && window->GetSafeHwnd() && list && list->GetSafeHandle()) {
        CRect cell;
        window->GetClientRect(&cell);
        cell.InflateRect(-5, -5);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy);
        if (cx == cell.right && cy == cell.bottom)
            return S_OK;
    }
    return Load(m_shownItem, CString());
}

void CPreviewImageController::DrawImage(CDC* dc)
{
    boost::shared_ptr<CImageList> list = m_imageList ? m_imageList->GetImageList() : nullptr;
    if (!list || !list->GetSafeHandle() || m_imageIndex < 0)
        return;
    ImageList_DrawEx(list->GetSafeHandle(), m_imageIndex, dc->GetSafeHdc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
}

int CPreviewImageController::Paint()
{
    CWnd* window = m_host ? m_host->GetWnd() : nullptr;
    boost::shared_ptr<CImageList> list = m_imageList ? m_imageList->GetImageList() : nullptr;
    if (m_imageIndex < 0 || !list || !list->GetSafeHandle() || !window)
        return 1;
    CPaintDC dc(window);
    DrawImage(&dc);
    return 0;
}

long CPreviewImageController::Notify(void*, unsigned int code,
                                     const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms)
{
    if (code != WM_APP_THUMBNAIL_READY)
        return 1;
    OnThumbnailReady(parms);
    return 0;
}

void CPreviewImageController::OnThumbnailReady(const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms)
{
    if (!m_imageList) {
        m_imageIndex = -1;
        return;
    }
    auto* message = dynamic_cast<CNotifyWindowMsgParms*>(parms.get());
    if (!message || !m_host)
        return;
    CWnd* window = m_host->GetWnd();
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> current = m_host->GetItem();
    // The pointer is only compared, not followed: a message that was posted for an item the host
    // has since left is dropped.
    if (!current || reinterpret_cast<LPARAM>(current.get()) != message->m_lParam)
        return;
    // The low three bits carry the list's mode: index 5 in mode 4 arrives as 44, and 44 >> 3 is 5.
    m_imageIndex = int(DWORD(message->m_wParam) >> 3);
    if (window && window->GetSafeHwnd()) {
        // Invalidate brings a full erase and repaint later; drawing now as well shows the image
        // without waiting for WM_PAINT.
        window->Invalidate(TRUE);
        CClientDC dc(window);
        DrawImage(&dc);
    }
    m_shownItem = current;
}
