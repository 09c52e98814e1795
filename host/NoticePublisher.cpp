/*
 * Delivers change notices to subscribed observers and keeps the list of notices whose changes are
 * sent that way. Publishing copies the subscriber list, then calls the observers one after another
 * with no lock held, counting each call in and out of its entry so that Unsubscribe can wait for
 * calls still running. The notification document changes its list under a lock of its own, stamps
 * the change time, and publishes after that lock is released. So m_lock and m_noticeLock are not
 * held together here, and an observer may call back from its Notify.
 */
#include "NoticePublisher.h"
#include <algorithm>
#include <oleauto.h>

namespace HOST {

namespace {
// An empty token: it knows neither publisher nor observer, so releasing it ends nothing;
// Unsubscribe does that.
class CSubscription : public INTERNAL_IFC::IUnknownIfc {};
} // namespace

// Subscribing an observer twice keeps one entry and still answers S_OK, so a single Unsubscribe
// removes it. The entry holds a bare pointer, so the observer must stay alive until its
// Unsubscribe has returned.
HRESULT CNoticePublisher::Subscribe(INTERNAL_IFC::IObserver* observer,
                                    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* subscription)
{
    if (!observer)
        return E_POINTER;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto held = std::find_if(m_entries.begin(), m_entries.end(),
                                 [observer](const boost::shared_ptr<Entry>& e) { return e->observer == observer; });
        if (held == m_entries.end()) {
            boost::shared_ptr<Entry> entry(new Entry);
            entry->observer = observer;
            m_entries.push_back(entry);
        }
    }
    if (subscription)
        subscription->reset(new CSubscription);
    return S_OK;
}

HRESULT CNoticePublisher::Unsubscribe(INTERNAL_IFC::IObserver* observer)
{
    std::unique_lock<std::mutex> hold(m_lock);
    auto held = std::find_if(m_entries.begin(), m_entries.end(),
                             [observer](const boost::shared_ptr<Entry>& e) { return e->observer == observer; });
    if (held == m_entries.end())
        return S_FALSE;
    boost::shared_ptr<Entry> entry = *held;
    m_entries.erase(held);
    // A PublishWith loop that copied the list earlier still holds this entry; the flag makes it
    // skip the observer, since erasing from m_entries does not reach its copy.
    entry->leaving = true;
    // Notices on other threads end first; one this thread is inside (leaving from its own Notify) cannot.
    const std::thread::id self = std::this_thread::get_id();
    // With calls at 3, two of them nested on this thread, the wait lasts until the third ends and
    // calls is 2; waiting for 0 would block this thread on itself.
    m_idle.wait(hold, [&entry, self] {
        return entry->calls == std::count(entry->callers.begin(), entry->callers.end(), self);
    });
    return S_OK;
}

template <class Call> int CNoticePublisher::PublishWith(const Call& call)
{
    // The copy lets an observer subscribe or leave during the loop without upsetting it; one that
    // joins after the copy first hears a later notice.
    std::vector<boost::shared_ptr<Entry>> entries;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        entries = m_entries;
    }
    const std::thread::id self = std::this_thread::get_id();
    int taken = 0;
    for (const boost::shared_ptr<Entry>& entry : entries) {
        {
            // Check and count share one lock: either Unsubscribe sees this call and waits for it,
            // or leaving is already set and the call is not made.
            std::lock_guard<std::mutex> hold(m_lock);
            if (entry->leaving)
                continue;
            ++entry->calls;
            entry->callers.push_back(self);
        }
        // Stays 1 when the call throws, so that observer is not counted as having taken the
        // notice.
        long answer = 1;
        try {
            answer = call(entry->observer);
        } catch (...) {
            // An observer's failure is its own; the others still hear the notice.
        }
        if (answer == 0)
            ++taken;
        std::lock_guard<std::mutex> hold(m_lock);
        --entry->calls;
        // Removes one occurrence only: a thread that publishes again from inside Notify is listed
        // once for each call it is in.
        entry->callers.erase(std::find(entry->callers.begin(), entry->callers.end(), self));
        m_idle.notify_all();
    }
    return taken;
}

int CNoticePublisher::Publish(void* sender, unsigned int code)
{
    return PublishWith([=](INTERNAL_IFC::IObserver* o) { return o->Notify(sender, code); });
}

int CNoticePublisher::Publish(void* sender, unsigned int code,
                              const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms)
{
    return PublishWith([&](INTERNAL_IFC::IObserver* o) { return o->Notify(sender, code, parms); });
}

int CNoticePublisher::GetObserverCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_entries.size());
}

// The members are const, so a notice handed out by GetItem can be read without m_noticeLock, even
// after ClearNotices has dropped it from the list.
CNotice::CNotice(int id, int kind, const CString& name, const CString& status, const CString& details,
                 const CString& more, DATE time)
    : m_id(id),
      m_kind(kind),
      m_texts{name, status, details, more},
      m_time(time)
{
}

// Reads m_changed, so the caller must hold m_noticeLock. 500 ms add 500 / 86400000, about
// 0.0000058 of a day.
DATE CNotificationDoc::Now()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const WORD ms = now.wMilliseconds;
    now.wMilliseconds = 0;
    DATE date = 0;
    if (!::SystemTimeToVariantTime(&now, &date))
        return m_changed;
    // Within a second too, a change is later than a load of that second.
    date += ms / 86400000.0;
    return std::max(date, m_changed);
}

int CNotificationDoc::AddNotice(int kind, const CString& name, const CString& status, const CString& details,
                                const CString& more)
{
    int id;
    {
        std::lock_guard<std::mutex> hold(m_noticeLock);
        id = ++m_lastId;
        m_changed = Now();
        m_notices.push_back(boost::shared_ptr<CNotice>(new CNotice(id, kind, name, status, details, more, m_changed)));
        SortLocked();
    }
    // An observer that reads the list in its Notify would block on m_noticeLock if it were still
    // held. The cast fixes which base's address goes out as void*; a receiver must cast back to
    // that same type.
    Publish(static_cast<INTERNAL_IFC::INotificationDoc*>(this), WM_APP_RESULTS_UPDATED);
    return id;
}

void CNotificationDoc::ClearNotices()
{
    {
        std::lock_guard<std::mutex> hold(m_noticeLock);
        m_notices.clear();
        m_changed = Now();
    }
    Publish(static_cast<INTERNAL_IFC::INotificationDoc*>(this), WM_APP_RESULTS_UPDATED);
}

DATE CNotificationDoc::GetLastChangeTime()
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    return m_changed;
}

int CNotificationDoc::GetCount()
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    return static_cast<int>(m_notices.size());
}

void CNotificationDoc::GetItem(boost::shared_ptr<INotificationItem>* item, int index)
{
    if (!item)
        return;
    // Cleared first, so an index outside the list, such as -1 or the count itself, yields an empty
    // pointer.
    item->reset();
    std::lock_guard<std::mutex> hold(m_noticeLock);
    if (index >= 0 && index < static_cast<int>(m_notices.size()))
        *item = m_notices[static_cast<size_t>(index)];
}

void CNotificationDoc::Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order)
{
    {
        std::lock_guard<std::mutex> hold(m_noticeLock);
        m_order = order;
        SortLocked();
        m_changed = Now();
    }
    Publish(static_cast<INTERNAL_IFC::INotificationDoc*>(this), WM_APP_RESULTS_UPDATED);
}

void CNotificationDoc::GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order)
{
    if (!order)
        return;
    std::lock_guard<std::mutex> hold(m_noticeLock);
    *order = m_order;
}

void CNotificationDoc::SortLocked()
{
    // The caller holds m_noticeLock. Without a sorted order the list stays as it stands: an
    // earlier sort is not undone, and new notices stay at the end.
    if (!m_order || !m_order->IsSorted())
        return;
    const int key = static_cast<int>(m_order->GetColumnType());
    const bool ascending = m_order->IsAscending();
    auto text = [key](CNotice& n) {
        switch (key) {
        case 0:
            return n.GetColumnText1();
        case 1:
            return n.GetColumnText2();
        case 8:
            return n.GetColumnText3();
        case 9:
            return n.GetColumnText4();
        default:
            return CString();
        }
    };
    std::stable_sort(m_notices.begin(), m_notices.end(),
                     [&](const boost::shared_ptr<CNotice>& a, const boost::shared_ptr<CNotice>& b) {
                         int c = key == 10                                        ? a->GetKind() - b->GetKind()
                                 : (key == 0 || key == 1 || key == 8 || key == 9) ? text(*a).CompareNoCase(text(*b))
                                                                                  : a->GetId() - b->GetId();
                         // Descending turns the test round instead of reversing the list, so equal
                         // notices keep their order both ways. Kinds 4 and 1 give c = 3, which
                         // puts the 4 first only when descending.
                         return ascending ? c < 0 : c > 0;
                     });
}

} // namespace HOST
