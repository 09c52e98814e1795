// The host's publisher: notices reach observers that subscribed on another thread, in both forms; a
// second subscription does no harm; an observer that left is never called again, also while notices are
// being published on other threads; an observer may leave from inside its own notice. The notification
// document publishes each change of its notices and sorts them.
#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <thread>
#include <boost/make_shared.hpp>
#include "Linecraft.h"
#include "NoticePublisher.h"
#include "TestSupport.h"

using namespace HOST;

namespace {

// Carries nothing; the test checks that the very same object arrives.
class CParms : public INTERNAL_IFC::IUnknownParms {};

// Stands in for a real observer and records what reaches it. Notify runs on whatever thread
// publishes while the test reads from its own, hence the atomics. The two members that are not
// atomic, lastParms and during, are set or read while no other thread is inside Notify for this
// observer.
class CCountingObserver : public INTERNAL_IFC::IObserver {
public:
    // afterLeaving counts notices that began once the test had set left, which it does only after
    // Unsubscribe has returned.
    std::atomic<int> plain{0}, withParms{0}, afterLeaving{0};
    std::atomic<bool> left{false};
    std::atomic<unsigned> lastCode{0};
    std::atomic<void*> lastSender{nullptr};
    boost::shared_ptr<INTERNAL_IFC::IUnknownParms> lastParms;
    // Runs inside the plain form of Notify only, and lets a test block a delivery or unsubscribe
    // from within it.
    std::function<void()> during;

    // Answers 0, which Publish counts as a notice taken.
    long Notify(void* sender, unsigned int code) override
    {
        if (left.load())
            ++afterLeaving;
        lastSender.store(sender);
        lastCode.store(code);
        // Counted before during runs, so a delivery that is being held is already in the number.
        ++plain;
        if (during)
            during();
        return 0;
    }
    // Answers 1 on purpose: the notice arrives and is counted here, yet Publish does not count it
    // as taken.
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override
    {
        if (left.load())
            ++afterLeaving;
        lastSender.store(sender);
        lastCode.store(code);
        lastParms = parms;
        ++withParms;
        return 1;
    }
};

} // namespace

TEST(NoticePublisherTest, NoticesReachAnObserverSubscribedFromAnotherThread)
{
    CNoticePublisher publisher;
    CCountingObserver observer;
    // The thread's handle dies with the lambda, before the join returns, so all that follows shows
    // a subscription living on without it.
    std::thread([&] {
        boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> handle;
        EXPECT_EQ(S_OK, publisher.Subscribe(&observer, &handle));
        EXPECT_TRUE(handle);
        // Released at once: the subscription stays.
    }).join();
    EXPECT_EQ(S_OK, publisher.Subscribe(&observer, nullptr)) << "subscribing again does no harm";
    // The same observer was subscribed twice, from two threads, and is still held once.
    EXPECT_EQ(1, publisher.GetObserverCount());

    int sender = 0;
    auto parms = boost::make_shared<CParms>();
    std::thread([&] {
        // The result is the number of observers that answered 0, not the number that were called:
        // 1 here, and 0 for the next notice although it was delivered as well.
        EXPECT_EQ(1, publisher.Publish(&sender, 0x8065));
        EXPECT_EQ(0, publisher.Publish(&sender, 0x8066, parms)) << "an answer of 1 is a notice not taken";
    }).join();
    EXPECT_EQ(1, observer.plain.load()) << "one delivery per notice";
    EXPECT_EQ(1, observer.withParms.load());
    EXPECT_EQ(0x8066u, observer.lastCode.load());
    EXPECT_EQ(&sender, observer.lastSender.load());
    // Compares the pointers: the object is passed on, not copied.
    EXPECT_EQ(parms, observer.lastParms);

    EXPECT_EQ(S_OK, publisher.Unsubscribe(&observer));
    // Leaving a second time is not an error, but S_FALSE tells it from the first.
    EXPECT_EQ(S_FALSE, publisher.Unsubscribe(&observer));
    EXPECT_EQ(0, publisher.Publish(&sender, 0x8065));
    EXPECT_EQ(1, observer.plain.load());
    EXPECT_EQ(E_POINTER, publisher.Subscribe(nullptr, nullptr));
}

TEST(NoticePublisherTest, NoneAfterItLeftWhileOtherThreadsPublish)
{
    CNoticePublisher publisher;
    CCountingObserver leaving, staying;
    publisher.Subscribe(&leaving, nullptr);
    publisher.Subscribe(&staying, nullptr);
    std::atomic<bool> stop{false};
    std::vector<std::thread> publishers;
    // Three threads publish without pause, so that Unsubscribe meets deliveries in flight.
    for (int t = 0; t < 3; ++t)
        publishers.emplace_back([&] {
            while (!stop.load())
                publisher.Publish(&publisher, 0x8065);
        });
    // Leave once notices are flowing; from then on, none may arrive.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return leaving.plain.load() > 100; }, 10000));
    // The flag is raised only when Unsubscribe has returned. A notice that ended during the call
    // is allowed; one that starts after it would raise afterLeaving.
    std::thread([&] {
        EXPECT_EQ(S_OK, publisher.Unsubscribe(&leaving));
        leaving.left.store(true);
    }).join();
    const int atLeaving = leaving.plain.load();
    // The other observer's count shows that notices go on for long enough: if 150 had arrived at
    // the leaving, the test waits until staying has more than 1150.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return staying.plain.load() > atLeaving + 1000; }, 10000));
    stop.store(true);
    for (std::thread& t : publishers)
        t.join();
    EXPECT_EQ(0, leaving.afterLeaving.load());
    // Catches a late delivery in a second way, as the count must not have moved since it was read.
    EXPECT_EQ(atLeaving, leaving.plain.load());
}

// Takes one delivery in three steps: it enters Notify and blocks there, a second thread starts to
// unsubscribe, and only then is the delivery let go. The second half calls Unsubscribe from within
// Notify.
TEST(NoticePublisherTest, LeavingWaitsForANoticeBeingDeliveredAndMayHappenInsideOne)
{
    CNoticePublisher publisher;
    CCountingObserver observer;
    // Both events are manual and start unset, so a signal given before the other side waits is not
    // lost.
    HANDLE inside = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> deliveryEnded{false};
    observer.during = [&] {
        ::SetEvent(inside);
        ::WaitForSingleObject(release, 10000);
        deliveryEnded.store(true);
    };
    publisher.Subscribe(&observer, nullptr);
    std::future<int> delivery = std::async(std::launch::async, [&] { return publisher.Publish(nullptr, 1); });
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(inside, 10000));
    // Reads the flag right after Unsubscribe returns. True means the call did not come back while
    // the observer's code was still running.
    std::future<bool> unsubscribed = std::async(std::launch::async, [&] {
        publisher.Unsubscribe(&observer);
        return deliveryEnded.load();
    });
    // Only shows that the call has not returned yet; the flag it brings back is the real proof of
    // the order.
    EXPECT_NE(std::future_status::ready, unsubscribed.wait_for(std::chrono::milliseconds(0)));
    ::SetEvent(release);
    ASSERT_EQ(std::future_status::ready, unsubscribed.wait_for(std::chrono::seconds(10)));
    EXPECT_TRUE(unsubscribed.get()) << "Unsubscribe returned only after the notice in flight had ended";
    // The notice in flight still counts as taken, though its observer was leaving meanwhile.
    EXPECT_EQ(1, delivery.get());
    ::CloseHandle(inside);
    ::CloseHandle(release);

    // An observer that leaves from inside its own notice is not waited for by itself.
    CCountingObserver self;
    // Waiting for the end of the notice would here mean waiting for itself, and neither call would
    // ever return.
    self.during = [&] { EXPECT_EQ(S_OK, publisher.Unsubscribe(&self)); };
    publisher.Subscribe(&self, nullptr);
    // On a thread of its own, so that the wait for it can have a limit.
    std::future<int> own = std::async(std::launch::async, [&] { return publisher.Publish(nullptr, 2); });
    ASSERT_EQ(std::future_status::ready, own.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(1, own.get());
    publisher.Publish(nullptr, 3);
    EXPECT_EQ(1, self.plain.load());
}

TEST(NoticePublisherTest, TheNotificationDocumentPublishesEachChangeAndSorts)
{
    CNotificationDoc notices;
    CCountingObserver observer;
    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> handle;
    // A cast across from one interface of the document to another, which works only because the
    // object behind it implements both.
    INTERNAL_IFC::IPublisher* publisher =
        dynamic_cast<INTERNAL_IFC::IPublisher*>(static_cast<INTERNAL_IFC::INotificationDoc*>(&notices));
    ASSERT_TRUE(publisher) << "the document is reached as a publisher by a cast";
    publisher->Subscribe(&observer, &handle);
    // Here too the subscription outlives its handle.
    handle.reset();
    const DATE before = notices.GetLastChangeTime();
    std::thread([&] {
        notices.AddNotice(5, L"beta", L"done", L"second");
        notices.AddNotice(4, L"Alpha", L"failed", L"first", L"more");
    }).join();
    EXPECT_EQ(2, observer.plain.load());
    EXPECT_EQ(unsigned(WM_APP_RESULTS_UPDATED), observer.lastCode.load());
    // The sender is the address of the INotificationDoc part. With several base classes that can
    // differ from the address of the whole object, hence the cast before comparing.
    EXPECT_EQ(static_cast<INTERNAL_IFC::INotificationDoc*>(&notices), observer.lastSender.load());
    EXPECT_GT(notices.GetLastChangeTime(), before);
    ASSERT_EQ(2, notices.GetCount());

    // Joins the first column in the present order, so one string comparison checks the whole
    // sequence.
    auto names = [&] {
        CString all;
        for (int i = 0; i < notices.GetCount(); ++i) {
            boost::shared_ptr<INotificationItem> item;
            notices.GetItem(&item, i);
            all += item->GetColumnText1() + L";";
        }
        return all;
    };
    EXPECT_EQ(CString(L"beta;Alpha;"), names()) << "in the order made";
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    notices.GetSortOrder(&order);
    EXPECT_FALSE(order);
    // The first four sorts each have to turn round the order left by the one before, so a sort
    // that did nothing would show. Keys 10 and 9, both ascending, give opposite orders and so
    // cannot go by the same values.
    struct Case {
        int key;
        bool ascending;
        const wchar_t* expected;
    } cases[] = {{0, true, L"Alpha;beta;"},
                 {0, false, L"beta;Alpha;"},
                 {10, true, L"Alpha;beta;"},
                 {8, false, L"beta;Alpha;"},
                 {9, true, L"beta;Alpha;"}};
    for (const Case& c : cases) {
        notices.Sort(LINECRAFT::CreateSortOrder(static_cast<COLUMN::ColumnType>(c.key), c.ascending));
        EXPECT_EQ(CString(c.expected), names()) << "key " << c.key << (c.ascending ? " up" : " down");
    }
    notices.GetSortOrder(&order);
    ASSERT_TRUE(order);
    EXPECT_EQ(9, int(order->GetColumnType()));

    boost::shared_ptr<INotificationItem> item;
    notices.GetItem(&item, 5);
    EXPECT_FALSE(item) << "an index outside the notices gives none";
    // The last sort left beta first, so index 1 is Alpha, the notice made with kind 4, "failed"
    // and "more".
    notices.GetItem(&item, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(4, item->GetKind());
    EXPECT_EQ(CString(L"failed"), item->GetColumnText2());
    EXPECT_EQ(CString(L"more"), item->GetColumnText4());
    publisher->Unsubscribe(&observer);
    // Cleared after the observer left, so the count below stays at 2 + 5 = 7.
    notices.ClearNotices();
    EXPECT_EQ(0, notices.GetCount());
    EXPECT_EQ(7, observer.plain.load()) << "two notices and five sorts heard, nothing after it left";
}
