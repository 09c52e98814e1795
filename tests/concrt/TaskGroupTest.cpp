// Task groups: cancellation, exceptions from tasks, destructors that wait, the scheduler call.
#include <ppl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Concurrency;

namespace {

const unsigned int kLongWait = 20000;  // ms; a wait that ends by itself only when something is broken

// The two task groups behind one interface: structured groups take task handles that outlive the wait.
template <typename Group>
struct GroupRunner;

// A task_group keeps its own copy of the functor, so nothing has to be stored here.
template <>
struct GroupRunner<task_group> {
    task_group group;
    template <typename F>
    void Run(const F& f) {
        group.run(f);
    }
};

template <>
struct GroupRunner<structured_task_group> {
    // Each lambda has its own type and so its own handle type. The common base with a virtual
    // destructor lets one vector own them all.
    struct handle_base {
        virtual ~handle_base() {}
    };
    template <typename F>
    struct handle : handle_base {
        explicit handle(const F& f) : task(f) {}
        task_handle<F> task;
    };
    std::vector<std::unique_ptr<handle_base>> handles;
    structured_task_group group;  // destroyed before the handles it still may run
    template <typename F>
    void Run(const F& f) {
        // The group refers to the handle instead of copying it. Allocated on the heap, it keeps
        // its address when the vector grows, and h keeps the exact type that run needs.
        handle<F>* h = new handle<F>(f);
        handles.emplace_back(h);
        group.run(h->task);
    }
};

template <typename Group>
class TaskGroupTest : public ::testing::Test {};

typedef ::testing::Types<task_group, structured_task_group> GroupTypes;
TYPED_TEST_SUITE(TaskGroupTest, GroupTypes);

TYPED_TEST(TaskGroupTest, EveryTaskRunsOnceAndWaitSaysCompleted) {
    GroupRunner<TypeParam> runner;
    std::vector<std::atomic<int>> runs(500);
    for (auto& r : runs) r = 0;
    // i is captured by value because the task may run after the loop has moved on; runs outlives
    // the wait and can be taken by reference.
    for (size_t i = 0; i < runs.size(); i++) runner.Run([&runs, i] { runs[i]++; });
    EXPECT_EQ(completed, runner.group.wait());
    for (size_t i = 0; i < runs.size(); i++) ASSERT_EQ(1, runs[i].load()) << "task " << i;
}

TYPED_TEST(TaskGroupTest, CancelSkipsTasksNotStartedAndWaitSaysCanceled) {
    GroupRunner<TypeParam> runner;
    event started, release;
    std::atomic<int> ran{0};
    runner.Run([&] {
        started.set();
        release.wait(kLongWait);
        ran++;
    });
    // The first task must be inside its body before the cancel, or it could be skipped as well and
    // ran would stay 0.
    ASSERT_EQ(0u, started.wait(kLongWait));
    runner.group.cancel();
    EXPECT_TRUE(runner.group.is_canceling());
    // Scheduled after the cancel: these never start.
    for (int i = 0; i < 20; i++) runner.Run([&] { ran += 100; });
    release.set();
    EXPECT_EQ(canceled, runner.group.wait());
    EXPECT_EQ(1, ran.load()) << "the running task ends, the others never start";
    EXPECT_FALSE(runner.group.is_canceling());

    // The cancellation ended with the wait: the group runs tasks again.
    runner.Run([&] { ran++; });
    EXPECT_EQ(completed, runner.group.wait());
    EXPECT_EQ(2, ran.load());
}

TYPED_TEST(TaskGroupTest, WaitRethrowsTaskExceptionAfterEveryTaskEnded) {
    GroupRunner<TypeParam> runner;
    const int kOthers = 6;
    event thrown;
    std::atomic<int> started{0}, ended{0};
    for (int i = 0; i < kOthers; i++) {
        runner.Run([&] {
            started++;
            thrown.wait(kLongWait);
            Sleep(20);  // still busy after the exception: wait must not return yet
            ended++;
        });
    }
    runner.Run([&] {
        // Waits up to 2000 * 5 ms = 10 s for all six others to start, because the exception
        // cancels the group and tasks not yet started would be skipped.
        for (int spin = 0; spin < 2000 && started.load() < kOthers; spin++) Sleep(5);
        thrown.set();
        throw std::runtime_error("task failed");
    });
    try {
        runner.group.wait();
        ADD_FAILURE() << "wait did not rethrow";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("task failed", e.what());
        // Reading ended inside the handler shows the state at the moment of the rethrow. Had wait
        // returned early, the tasks still in their 20 ms sleep would be missing from it.
        EXPECT_EQ(started.load(), ended.load()) << "every started task ended before the rethrow";
    }
    EXPECT_EQ(kOthers, started.load());
    // The exception was handed over once: the next wait is clean.
    EXPECT_EQ(completed, runner.group.wait());
}

TYPED_TEST(TaskGroupTest, OneOfSeveralExceptionsIsRethrown) {
    GroupRunner<TypeParam> runner;
    for (int i = 0; i < 8; i++) runner.Run([i] { throw i; });
    try {
        runner.group.wait();
        ADD_FAILURE() << "wait did not rethrow";
    } catch (int i) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, 8);
    }
}

TYPED_TEST(TaskGroupTest, DestructorWaitsForRunningTasks) {
    // Shared with the task, so the flag stays valid even if the group's destructor were to return
    // before the task ends.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    event started;
    {
        GroupRunner<TypeParam> runner;
        runner.Run([finished, &started] {
            started.set();
            Sleep(100);
            *finished = true;
        });
        // Leaves the scope only when the task is running, so the destructor meets a busy task and
        // not one still waiting to start.
        ASSERT_EQ(0u, started.wait(kLongWait));
    }
    EXPECT_TRUE(finished->load()) << "the group was destroyed while its task still ran";
}

TYPED_TEST(TaskGroupTest, RunAndWaitRunsOnTheCallerAndWaitsForTheRest) {
    GroupRunner<TypeParam> runner;
    std::atomic<int> others{0};
    for (int i = 0; i < 10; i++) runner.Run([&] {
        Sleep(5);
        others++;
    });
    DWORD caller = GetCurrentThreadId(), ranOn = 0;
    // The functor runs on the calling thread, so a plain variable is enough for ranOn, while the
    // ten pool tasks need an atomic counter.
    EXPECT_EQ(completed, runner.group.run_and_wait([&] { ranOn = GetCurrentThreadId(); }));
    EXPECT_EQ(caller, ranOn);
    EXPECT_EQ(10, others.load());
}

TEST(TaskGroup, TasksRunOnPoolThreadsAndMayBlockEachOther) {
    // Two tasks that wait for each other need two threads at once.
    task_group group;
    // Each task sets its own event and then waits for the other's. Run one after the other, the
    // first would wait until its time-out and clear ok.
    event a, b;
    std::atomic<bool> ok{true};
    DWORD caller = GetCurrentThreadId();
    std::atomic<DWORD> ids[2] = {{0}, {0}};
    group.run([&] {
        ids[0] = GetCurrentThreadId();
        a.set();
        if (b.wait(kLongWait) != 0) ok = false;
    });
    group.run([&] {
        ids[1] = GetCurrentThreadId();
        b.set();
        if (a.wait(kLongWait) != 0) ok = false;
    });
    EXPECT_EQ(completed, group.wait());
    EXPECT_TRUE(ok.load());
    EXPECT_NE(caller, ids[0].load());
    EXPECT_NE(ids[0].load(), ids[1].load());
}

TEST(TaskGroup, ExceptionCancelsTasksNotStarted) {
    task_group group;
    event release;
    std::atomic<int> ran{0};
    group.run([&] {
        release.wait(kLongWait);
        throw std::logic_error("first");
    });
    release.set();
    // Wait for the exception to land, then schedule more: they belong to a canceling group.
    for (int i = 0; i < 4000 && !group.is_canceling(); i++) Sleep(5);
    ASSERT_TRUE(group.is_canceling());
    group.run([&] { ran++; });
    EXPECT_THROW(group.wait(), std::logic_error);
    EXPECT_EQ(0, ran.load());
}

struct ScheduledData {
    event ran;
    DWORD thread = 0;
    int value = 0;
};

void __cdecl ScheduledProc(void* data) {
    ScheduledData* d = static_cast<ScheduledData*>(data);
    // Both plain fields are written before the event is set, so the test may read them once its
    // wait has returned.
    d->thread = GetCurrentThreadId();
    d->value = 7;
    d->ran.set();
}

TEST(CurrentScheduler, ScheduleTaskRunsTheProcWithItsDataOnAnotherThread) {
    ScheduledData data;
    CurrentScheduler::ScheduleTask(&ScheduledProc, &data);
    // data lives on this stack and the scheduled call has no group to wait for, so the event is
    // the only sign that the proc has finished its writes.
    ASSERT_EQ(0u, data.ran.wait(kLongWait));
    EXPECT_EQ(7, data.value);
    EXPECT_NE(GetCurrentThreadId(), data.thread);
}

TEST(Event, WaitReturnsAtOnceWhenSetAndTimesOutOtherwise) {
    event e;
    EXPECT_EQ(COOPERATIVE_WAIT_TIMEOUT, e.wait(0));
    EXPECT_EQ(COOPERATIVE_WAIT_TIMEOUT, e.wait(30));
    e.set();
    EXPECT_EQ(0u, e.wait(0));
    EXPECT_EQ(0u, e.wait(COOPERATIVE_TIMEOUT_INFINITE)) << "manual reset: stays set";
    EXPECT_EQ(0u, e.wait(event::timeout_infinite));
    e.reset();
    EXPECT_EQ(COOPERATIVE_WAIT_TIMEOUT, e.wait(0));
}

TEST(Event, SetWakesEveryWaiter) {
    event go;
    std::atomic<int> woke{0};
    task_group group;
    for (int i = 0; i < 4; i++) group.run([&] {
        if (go.wait(kLongWait) == 0) woke++;
    });
    // Gives the tasks time to block first. One that arrives late still counts, because the event
    // stays set.
    Sleep(20);
    go.set();
    group.wait();
    EXPECT_EQ(4, woke.load());
}

TEST(CriticalSection, ExcludesOtherThreadsAndRefusesRecursion) {
    critical_section cs;
    // Deliberately not atomic: only the lock protects it, so two threads inside at once could lose
    // increments and miss 160000.
    long counter = 0;
    task_group group;
    for (int t = 0; t < 8; t++) group.run([&] {
        for (int i = 0; i < 20000; i++) {
            critical_section::scoped_lock lock(cs);
            counter++;
        }
    });
    group.wait();
    EXPECT_EQ(8 * 20000, counter);

    cs.lock();
    // Locking again on the owning thread throws instead of blocking for ever, and try_lock reports
    // the same case by returning false.
    EXPECT_THROW(cs.lock(), improper_lock);
    EXPECT_FALSE(cs.try_lock());
    // Starts as true, so the false expected below can only come from the task's own try_lock.
    bool otherGot = true;
    task_group other;
    other.run([&] { otherGot = cs.try_lock(); });
    other.wait();
    EXPECT_FALSE(otherGot);
    cs.unlock();
    // The lock is no longer held, so a second unlock is refused; the try_lock that follows shows
    // that the section still works.
    EXPECT_THROW(cs.unlock(), improper_lock);
    EXPECT_TRUE(cs.try_lock());
    cs.unlock();
}

}  // namespace
