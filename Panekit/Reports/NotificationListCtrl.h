#pragma once
// The host's notices as a five-column list: kind (with its icon), name, status, details, further details.
// Rows are placeholders filled from the document as they are drawn; a header click sorts the document.
// The document's publisher tells the list of changes from any thread; the list subscribes once and leaves
// before its window goes, and only posts to its window while the window lives. UI thread otherwise.
// Once initialised, the object deletes itself with its window.
#include <BCGCBProInc.h>
#include <atomic>
#include <mutex>
#include "ColumnType.h"
#include "Notifications.h"
#include "Observer.h"

namespace INTERNAL_IFC {
class IPublisher;
}

class CNotificationListCtrl : public CBCGPListCtrl, public INTERNAL_IFC::IObserver {
    DECLARE_DYNAMIC(CNotificationListCtrl)
public:
    CNotificationListCtrl();
    ~CNotificationListCtrl() override;

    void Initialize(INTERNAL_IFC::INotificationDoc* document);
    void Reload();
    void Refresh();
    void SortByColumn(int column, COLUMN::ColumnType key, bool ascending);

    long Notify(void* sender, unsigned int code) override;
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;

    // A text cut to fit a buffer of maxLength characters with its terminating zero.
    static CString FitText(const CString& text, int maxLength);
    static bool IsLaterDate(DATE changed, DATE loaded);

protected:
    void PostNcDestroy() override;

    afx_msg BOOL OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsUpdated(WPARAM, LPARAM);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg BOOL OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CString GetColumnText(INotificationItem* item, int column, int maxLength);
    int ImageForKind(int kind) const;
    void Subscribe();
    void Unsubscribe();

    INTERNAL_IFC::INotificationDoc* m_document = nullptr;
    DATE m_lastLoad = -657435.0;
    CImageList* m_images = nullptr;
    int m_imageInformation = -1;
    int m_imageMessage = -1;
    int m_imageWarning = -1;
    INTERNAL_IFC::IPublisher* m_publisher = nullptr;
    // The window Notify posts to, cleared under the lock when the window goes.
    std::mutex m_postLock;
    HWND m_postTarget = NULL;
    // One update waits in the queue at a time: a burst of notices is one reload, not a flood of messages.
    std::atomic<bool> m_updatePosted{false};
    bool m_deleteWithWindow = false;
};
