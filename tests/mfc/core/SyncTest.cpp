// Events, critical sections, mutexes and semaphores with their locks, across threads.
#include <afx.h>
#include <afxmt.h>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

TEST(Sync, AutoResetEventReleasesOneWaiterPerSignal) {
    // Neither signalled nor manual-reset: such an event lets one wait through and then resets
    // itself.
    CEvent ready(FALSE, FALSE);
    CEvent go(FALSE, FALSE);
    // Adds 1 for the wait that succeeds and 10 for the one that times out, so 11 means both went
    // as expected; 1 would mean that the signal was still there.
    std::atomic<int> woke{0};
    std::thread worker([&] {
        ready.SetEvent();
        CSingleLock lock(&go);
        if (lock.Lock(10000)) ++woke;
        // The signal was used up by the first wait.
        CSingleLock again(&go);
        if (!again.Lock(50)) woke += 10;
    });
    CSingleLock waitReady(&ready);
    // Waits are limited to ten seconds so that a lost signal fails the test instead of hanging it.
    ASSERT_TRUE(waitReady.Lock(10000));
    EXPECT_TRUE(waitReady.IsLocked());
    go.SetEvent();
    worker.join();
    EXPECT_EQ(11, woke.load());
}

namespace {
// A timeout of 0 asks for the state without waiting. On an auto-reset event a successful wait
// would also use up the signal.
bool Signalled(CSyncObject* p) {
    CSingleLock lock(p);
    return lock.Lock(0) != FALSE;
}
}  // namespace

TEST(Sync, ManualResetEventStaysSignalled) {
    CEvent ev(FALSE, TRUE);
    EXPECT_FALSE(Signalled(&ev));
    ev.SetEvent();
    EXPECT_TRUE(Signalled(&ev));
    EXPECT_TRUE(Signalled(&ev));
    ev.ResetEvent();
    EXPECT_FALSE(Signalled(&ev));
}

TEST(Sync, CriticalSectionSerialisesThreads) {
    CCriticalSection cs;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // TRUE locks at construction and the destructor unlocks at the end of each pass,
                // so the read and the write below form one step. Without it updates would be lost
                // and the total fall short of 4 * 20000.
                CSingleLock lock(&cs, TRUE);
                long v = counter;
                counter = v + 1;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(80000, counter);
}

TEST(Sync, CriticalSectionTimedLockGivesUp) {
    CCriticalSection cs;
    CEvent held(FALSE, TRUE), release(FALSE, TRUE);
    // The owner must be another thread: a critical section can be entered again by the thread that
    // already holds it.
    std::thread owner([&] {
        cs.Lock();
        held.SetEvent();
        ::WaitForSingleObject(release, 10000);
        cs.Unlock();
    });
    // Makes sure that the section is taken before the timed lock is tried.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(held, 10000));
    CSingleLock lock(&cs);
    EXPECT_FALSE(lock.Lock(20));
    release.SetEvent();
    EXPECT_TRUE(lock.Lock(10000));
    lock.Unlock();
    owner.join();
}

TEST(Sync, MutexSemaphoreAndMultiLock) {
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        // A mutex, too, lets its owner in again, so only a second thread can see it as taken.
        std::thread other([&] {
            CSingleLock l(&mutex);
            EXPECT_FALSE(l.Lock(20));
        });
        other.join();
    }
    // The block above has ended and released the mutex, so another thread now gets it.
    std::thread after([&] {
        CSingleLock l(&mutex);
        EXPECT_TRUE(l.Lock(10000));
    });
    after.join();

    CSemaphore sem(2, 2);
    // Two places, both taken by a and b at construction; c is built unlocked and gets in once a
    // gives its place back.
    CSingleLock a(&sem, TRUE), b(&sem, TRUE), c(&sem);
    EXPECT_TRUE(a.IsLocked());
    EXPECT_TRUE(b.IsLocked());
    EXPECT_FALSE(c.Lock(0));
    a.Unlock();
    EXPECT_TRUE(c.Lock(0));

    CEvent e1(FALSE, TRUE), e2(FALSE, TRUE);
    CSyncObject* objects[] = {&e1, &e2};
    CMultiLock multi(objects, 2);
    // FALSE waits for any one of the objects instead of all, so neither event being set is a
    // timeout.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, multi.Lock(0, FALSE));
    e2.SetEvent();
    // The result is WAIT_OBJECT_0 plus the index in the array, here 1 for e2; just that entry then
    // counts as locked.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, multi.Lock(1000, FALSE));
    EXPECT_TRUE(multi.IsLocked(1));
    EXPECT_FALSE(multi.IsLocked(0));
}
