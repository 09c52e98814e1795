#pragma once
// The host's publisher: tells its observers from any thread that something changed. An observer may leave
// from any thread, also from inside its own Notify; once Unsubscribe has returned it is never called again.
// The host's notices live in a notification document that publishes each change this way.
#include <windows.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "AppMessages.h"
#include "Notifications.h"
#include "Publisher.h"

namespace HOST {

class CNoticePublisher : public INTERNAL_IFC::IPublisher {
public:
    CNoticePublisher() = default;
    CNoticePublisher(const CNoticePublisher&) = delete;
    CNoticePublisher& operator=(const CNoticePublisher&) = delete;
    ~CNoticePublisher() override = default;

    HRESULT Subscribe(INTERNAL_IFC::IObserver* observer,
                      boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* subscription) override;
    HRESULT Unsubscribe(INTERNAL_IFC::IObserver* observer) override;

    // Calls every observer held now, on the calling thread. Returns the number that took the notice (answered 0).
    int Publish(void* sender, unsigned int code);
    int Publish(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms);
    int GetObserverCount();

private:
    struct Entry {
        INTERNAL_IFC::IObserver* observer = nullptr;
        // Notices being delivered to it now, and the threads delivering them.
        int calls = 0;
        std::vector<std::thread::id> callers;
        bool leaving = false;
    };
    template <class Call> int PublishWith(const Call& call);

    std::mutex m_lock;
    std::condition_variable m_idle;
    std::vector<boost::shared_ptr<Entry>> m_entries;
};

// One notice: kind 1 to 3 information, 4 a warning, 5 a message; four column texts; when it was made.
class CNotice : public INotificationItem {
public:
    CNotice(int id, int kind, const CString& name, const CString& status, const CString& details, const CString& more,
            DATE time);
    DATE GetTime() override { return m_time; }
    int GetId() override { return m_id; }
    int GetKind() override { return m_kind; }
    CString GetColumnText1() override { return m_texts[0]; }
    CString GetColumnText2() override { return m_texts[1]; }
    CString GetColumnText3() override { return m_texts[2]; }
    CString GetColumnText4() override { return m_texts[3]; }

private:
    const int m_id, m_kind;
    const CString m_texts[4];
    const DATE m_time;
};

// The host's notices. Notices may be added from any thread; the list is read on the UI thread. Each change
// is published as WM_APP_RESULTS_UPDATED with the document as sender.
class CNotificationDoc : public INTERNAL_IFC::INotificationDoc, public CNoticePublisher {
public:
    // Returns the notice's id.
    int AddNotice(int kind, const CString& name, const CString& status, const CString& details,
                  const CString& more = CString());
    void ClearNotices();

    DATE GetLastChangeTime() override;
    int GetCount() override;
    void GetItem(boost::shared_ptr<INotificationItem>* item, int index) override;
    // Keys: the types of the notification list's columns (0 name, 1 status, 8 details, 9 more, 10 kind);
    // the order is stable, so equal keys keep the order of their notices.
    void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order) override;
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override;

private:
    // The local time now as an OLE date, never earlier than the last change (a clock set back).
    DATE Now();
    void SortLocked();

    std::mutex m_noticeLock;
    std::vector<boost::shared_ptr<CNotice>> m_notices;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> m_order;
    DATE m_changed = 0;
    int m_lastId = 0;
};

} // namespace HOST
