// Parallel loops: every index exactly once, spread over threads, stopped and rethrown by an exception.
#include <ppl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

using namespace Concurrency;

namespace {

// Uneven work: a few indices cost far more than the rest.
void UnevenWork(long long i) {
    // volatile keeps the compiler from removing a loop whose result nobody reads.
    volatile unsigned sink = 0;
    // Index 194 is a multiple of 97 and costs 20000 rounds, 14 costs 500 and 15 just one, so equal
    // shares of the range are not equal shares of the work.
    int rounds = (i % 97 == 0) ? 20000 : (i % 7 == 0 ? 500 : 1);
    for (int r = 0; r < rounds; r++) sink += (unsigned)r * 2654435761u;
}

// A half-open range: last itself is not visited. The step must be above zero, or the loop that
// builds the expected list would not end.
struct LoopCase {
    long long first, last, step;
};

class ParallelForCoverage : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ParallelForCoverage, EveryIndexExactlyOnce) {
    const LoopCase c = GetParam();
    std::vector<long long> expected;
    // The plain serial loop is the reference. For {-7, 13, 4} it gives -7, -3, 1, 5 and 9; 13 is
    // the bound and stays out.
    for (long long i = c.first; i < c.last; i += c.step) expected.push_back(i);
    std::vector<std::atomic<int>> hits(expected.size());
    for (auto& h : hits) h = 0;
    std::atomic<int> strays{0};
    parallel_for(c.first, c.last, c.step, [&](long long i) {
        UnevenWork(i);
        long long offset = i - c.first;
        // For {3, 10000, 7}, index 17 has offset 14 and slot 2, while 16 has offset 13, no
        // multiple of 7, and is a stray. The sign is tested before the cast to size_t, and the
        // return keeps a stray from writing outside hits.
        if (offset < 0 || offset % c.step != 0 || (size_t)(offset / c.step) >= hits.size()) {
            strays++;
            return;
        }
        hits[(size_t)(offset / c.step)]++;
    });
    EXPECT_EQ(0, strays.load());
    for (size_t k = 0; k < hits.size(); k++) ASSERT_EQ(1, hits[k].load()) << "index " << expected[k];
}

// Covers empty and reversed ranges, which must run nothing, a step larger than the range, which
// runs only the first index, and ranges starting below zero.
INSTANTIATE_TEST_SUITE_P(Ranges, ParallelForCoverage,
                         ::testing::Values(LoopCase{0, 0, 1}, LoopCase{5, 3, 1}, LoopCase{0, 1, 1},
                                           LoopCase{0, 2, 1}, LoopCase{0, 100003, 1}, LoopCase{-500, 500, 1},
                                           LoopCase{3, 10000, 7}, LoopCase{0, 10, 100}, LoopCase{-7, 13, 4},
                                           LoopCase{0, 15, 1}, LoopCase{0, 17, 1}));

TEST(ParallelFor, IntIndexNearItsLimits) {
    // The count is worked out without overflowing the index type.
    std::atomic<int> count{0};
    std::atomic<int> maxSeen{0};
    // The distance is 100, so a step of 3 gives 34 indices, the last being 2147483646. Adding the
    // step once more would overflow int.
    parallel_for(2147483647 - 100, 2147483647, 3, [&](int i) {
        count++;
        int m = maxSeen.load();
        // A failed exchange reloads m with the current maximum, so the loop ends when i is stored
        // or a larger value is already there.
        while (i > m && !maxSeen.compare_exchange_weak(m, i)) {}
    });
    EXPECT_EQ(34, count.load());
    EXPECT_EQ(2147483647 - 100 + 33 * 3, maxSeen.load());

    std::atomic<int> unsignedCount{0};
    // Runs 0, 1, 2 and 3 thousand million; the last of these no longer fits a signed int.
    parallel_for(0u, 4000000000u, 1000000000u, [&](unsigned) { unsignedCount++; });
    EXPECT_EQ(4, unsignedCount.load());
}

TEST(ParallelFor, WorkIsSpreadOverThreads) {
    // The thread that runs index 0 waits there until a second thread has run an index: a loop that ran on
    // one thread would stop here until the time-out.
    event twoThreads;
    std::atomic<bool> sawOther{false};
    std::mutex idsLock;
    std::set<DWORD> ids;
    parallel_for(0, 1000, [&](int i) {
        {
            // The lock ends with the inner block, before index 0 starts waiting. Holding it longer
            // would keep the second thread from adding its id and setting the event.
            std::lock_guard<std::mutex> lock(idsLock);
            ids.insert(GetCurrentThreadId());
            if (ids.size() >= 2) twoThreads.set();
        }
        if (i == 0 && twoThreads.wait(20000) == 0) sawOther = true;
        UnevenWork(i);
    });
    EXPECT_TRUE(sawOther.load());
    EXPECT_GE(ids.size(), 2u);
}

TEST(ParallelFor, ExceptionStopsTheLoopAndIsRethrownInTheCaller) {
    const long long n = 2000000;
    std::atomic<long long> ran{0};
    std::atomic<bool> returned{false};
    std::atomic<int> lateCalls{0};
    try {
        parallel_for(0LL, n, [&](long long i) {
            // returned is set only after the loop has handed control back, so any body that sees
            // it true ran too late.
            if (returned.load()) lateCalls++;
            if (i == n / 2) throw std::out_of_range("half way");
            // Comes after the throw, so the failing index is not counted: a loop that ignored the
            // exception would reach n - 1, and the check below asks for less.
            ran++;
            UnevenWork(i);
        });
        ADD_FAILURE() << "the exception was not rethrown";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ("half way", e.what());
    }
    returned = true;
    EXPECT_LT(ran.load(), n - 1) << "the loop went on to the end";
    EXPECT_EQ(0, lateCalls.load());

    // The runtime is usable afterwards.
    std::atomic<int> again{0};
    parallel_for(0, 1000, [&](int) { again++; });
    EXPECT_EQ(1000, again.load());
}

TEST(ParallelFor, StepBelowOneIsRefused) {
    EXPECT_THROW(parallel_for(0, 10, 0, [](int) {}), std::invalid_argument);
    EXPECT_THROW(parallel_for(0, 10, -1, [](int) {}), std::invalid_argument);
}

TEST(ParallelFor, NestedLoopsComplete) {
    std::vector<std::atomic<int>> cells(64 * 64);
    for (auto& c : cells) c = 0;
    // The inner loops start from inside bodies of the outer one, so a thread waiting for its inner
    // loop must not block the rest. Row 2, column 5 is cell 133.
    parallel_for(0, 64, [&](int row) { parallel_for(0, 64, [&](int col) { cells[row * 64 + col]++; }); });
    for (size_t k = 0; k < cells.size(); k++) ASSERT_EQ(1, cells[k].load()) << k;
}

TEST(ParallelForEach, VisitsEveryElementOfRandomAccessAndListContainers) {
    std::vector<int> values(10000);
    for (size_t i = 0; i < values.size(); i++) values[i] = (int)i;
    std::vector<std::atomic<int>> seen(values.size());
    for (auto& s : seen) s = 0;
    // Each element equals its own position, so the value can serve as the index of its counter.
    parallel_for_each(values.begin(), values.end(), [&](int v) { seen[v]++; });
    for (size_t i = 0; i < seen.size(); i++) ASSERT_EQ(1, seen[i].load()) << i;

    // List iterators cannot jump ahead, unlike those of a vector. The body takes its element by
    // reference, so the negated values must show up in the list itself.
    std::list<int> list(values.begin(), values.begin() + 3000);
    parallel_for_each(list.begin(), list.end(), [&](int& v) { v = -v; });
    int k = 0;
    for (int v : list) ASSERT_EQ(-k++, v);

    std::vector<int> empty;
    parallel_for_each(empty.begin(), empty.end(), [](int) { ADD_FAILURE(); });
}

TEST(ParallelForEach, ExceptionIsRethrown) {
    std::vector<int> values(5000, 1);
    values[1234] = -1;
    EXPECT_THROW(parallel_for_each(values.begin(), values.end(),
                                   [](int v) {
                                       if (v < 0) throw std::runtime_error("negative");
                                   }),
                 std::runtime_error);
}

}  // namespace
