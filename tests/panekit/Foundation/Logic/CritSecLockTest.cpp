// CVNCriticalSection and CVNCritSecLock: recursive, with owner and count bookkeeping, across threads.
#include <gtest/gtest.h>

#include <afx.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "VNCritSecLock.h"

namespace {

// Checks that the lock object enters the critical section in its constructor and leaves it in its
// destructor, while the section records its owner thread and nesting depth. The same thread may
// lock again, which raises the count, and the owner returns to 0 when the outermost lock ends. The
// threaded tests then show that another thread waits and that updates are not lost.
TEST(CritSecLock, NestedLocksCountOneTwoOneZero)
{
    CVNCriticalSection record;
    EXPECT_EQ(record.GetOwner(), 0u);
    EXPECT_EQ(record.GetRecursionCount(), 0u);
    {
        CVNCritSecLock outer(&record);
        EXPECT_EQ(record.GetRecursionCount(), 1u);
        EXPECT_EQ(record.GetOwner(), GetCurrentThreadId());
        {
            CVNCritSecLock inner(&record);
            EXPECT_EQ(record.GetRecursionCount(), 2u);
            EXPECT_EQ(record.GetOwner(), GetCurrentThreadId());
        }
        EXPECT_EQ(record.GetRecursionCount(), 1u);
        EXPECT_EQ(record.GetOwner(), GetCurrentThreadId());
    }
    EXPECT_EQ(record.GetRecursionCount(), 0u);
    EXPECT_EQ(record.GetOwner(), 0u);
}

TEST(CritSecLock, ExcludesOtherThreadsWhileHeld)
{
    CVNCriticalSection record;
    std::atomic<bool> entered{false};
    // Declared outside the block so that join runs after the lock is released. Joining inside it
    // would deadlock, since the other thread waits for that lock.
    std::thread other;
    {
        CVNCritSecLock lock(&record);
        other = std::thread([&] {
            CVNCritSecLock theirs(&record);
            EXPECT_EQ(record.GetOwner(), GetCurrentThreadId());
            entered = true;
        });
        // The other thread cannot get in while this scope holds the record.
        Sleep(100);
        EXPECT_FALSE(entered.load());
        EXPECT_EQ(record.GetOwner(), GetCurrentThreadId());
    }
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(record.GetRecursionCount(), 0u);
}

TEST(CritSecLock, GuardsSharedStateAcrossThreads)
{
    CVNCriticalSection record;
    long long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CVNCritSecLock outer(&record);
                CVNCritSecLock inner(&record);
                // The read and the write are separate steps, so two threads inside at once could
                // lose an increment. With exclusion, 8 threads of 20000 rounds end at exactly
                // 160000.
                const long long seen = counter;
                counter = seen + 1;
                // The count is 2 in each round, since both locks belong to this thread; a waiting
                // thread adds nothing to it.
                EXPECT_EQ(record.GetRecursionCount(), 2u);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 8 * 20000);
    EXPECT_EQ(record.GetOwner(), 0u);
}

TEST(CritSecLock, IsAScopedLock)
{
    CVNCriticalSection record;
    {
        // The lock is destroyed through the interface pointer, so the release depends on the
        // interface having a virtual destructor.
        std::unique_ptr<INTERNAL_IFC::IScopedLock> lock(new CVNCritSecLock(&record));
        EXPECT_EQ(record.GetRecursionCount(), 1u);
    }
    EXPECT_EQ(record.GetRecursionCount(), 0u);
}

} // namespace
