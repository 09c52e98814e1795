// Task groups and parallel loops.
#pragma once

#include <concrt.h>

#include <exception>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Concurrency {

enum task_group_status { not_complete, completed, canceled };

namespace details {

// One unit of work of a task collection.
class task_item {
public:
    virtual void invoke() = 0;

protected:
    virtual ~task_item() {}

private:
    friend class task_collection;
    class task_collection* m_owner = nullptr;
    bool m_owned = false;
};

// The common core of both task groups: pending count, cancellation and the first exception.
class task_collection {
public:
    task_collection();
    // Waits for every task still scheduled; an exception that nobody waited for is dropped.
    ~task_collection();
    task_collection(const task_collection&) = delete;
    task_collection& operator=(const task_collection&) = delete;

    // Schedules the item on the pool; an owned item is deleted once it has run.
    void schedule(task_item* item, bool owned);
    // Runs the item on the calling thread as one of the collection's tasks.
    void run_inline(task_item& item);
    // Blocks until every task has ended; rethrows the first exception of a task. The collection can then be
    // used again: cancellation ends with the wait.
    task_group_status wait();
    void cancel();
    bool is_canceling() const;

private:
    static void execute(void* data);
    void invoke_guarded(task_item& item);
    void finish_one();

    SRWLOCK m_lock;
    CONDITION_VARIABLE m_idle;
    long m_pending;  // tasks scheduled and not yet ended; under m_lock
    volatile LONG m_canceling;
    std::exception_ptr m_error;  // the first exception of a task; under m_lock
};

}  // namespace details

// A task that the caller owns and hands to a task group by reference.
template <typename Function>
class task_handle : public details::task_item {
public:
    explicit task_handle(const Function& function) : m_function(function) {}
    ~task_handle() override {}
    void operator()() const { m_function(); }
    void invoke() override { m_function(); }

private:
    mutable Function m_function;
};

template <typename Function>
task_handle<Function> make_task(const Function& function) {
    return task_handle<Function>(function);
}

namespace details {

// What both kinds of group share: tasks the caller holds in task handles, a task run on the caller, the
// wait and the cancelling.
class task_group_base {
public:
    template <typename Function>
    void run(task_handle<Function>& handle) {
        m_tasks.schedule(&handle, false);
    }
    template <typename Function>
    task_group_status run_and_wait(const Function& function) {
        task_handle<Function> handle(function);
        m_tasks.run_inline(handle);
        return m_tasks.wait();
    }
    task_group_status wait() { return m_tasks.wait(); }
    void cancel() { m_tasks.cancel(); }
    bool is_canceling() { return m_tasks.is_canceling(); }

protected:
    task_group_base() {}
    ~task_group_base() {}

    task_collection m_tasks;
};

}  // namespace details

// Tasks copied into the group and run on the pool; wait() rethrows a task's exception once every task ended.
class task_group : public details::task_group_base {
public:
    task_group() {}
    ~task_group() {}

    using task_group_base::run;
    template <typename Function>
    void run(const Function& function) {
        m_tasks.schedule(new task_handle<Function>(function), true);
    }
};

// Tasks held by the caller in task handles, which must live until the group was waited for.
class structured_task_group : public details::task_group_base {
public:
    structured_task_group() {}
    ~structured_task_group() {}

    using task_group_base::run_and_wait;
    template <typename Function>
    task_group_status run_and_wait(task_handle<Function>& handle) {
        m_tasks.run_inline(handle);
        return m_tasks.wait();
    }
};

namespace details {

// Calls proc(context, begin, end) for sub-ranges of [0, count) on the caller and pool threads until the
// whole range is done; the first exception stops the handing out of sub-ranges and is rethrown here.
void run_parallel(size_t count, void (*proc)(void* context, size_t begin, size_t end), void* context);

template <typename Index, typename Function>
struct loop_body {
    Index first;
    Index step;
    const Function* function;

    static void run(void* context, size_t begin, size_t end) {
        const loop_body& body = *static_cast<const loop_body*>(context);
        const Function& function = *body.function;
        Index i = (Index)(body.first + (Index)begin * body.step);
        if (body.step == 1) {
            // The common case, kept apart so that the compiler can unroll and vectorise the body.
            for (size_t k = 0, n = end - begin; k < n; ++k) function((Index)(i + (Index)k));
            return;
        }
        for (size_t k = begin; k < end; ++k, i = (Index)(i + body.step)) function(i);
    }
};

template <typename Iterator, typename Function>
void for_each_random(Iterator first, Iterator last, const Function& function) {
    struct body {
        Iterator first;
        const Function* function;
        static void run(void* context, size_t begin, size_t end) {
            const body& b = *static_cast<const body*>(context);
            for (size_t k = begin; k < end; ++k) (*b.function)(b.first[k]);
        }
    } context{first, &function};
    size_t count = (size_t)(last - first);
    if (count > 0) run_parallel(count, &body::run, &context);
}

}  // namespace details

// Calls function(i) for first, first + step, ... below last, spread over the processors; returns when every
// call has ended. An exception stops the loop and is rethrown here.
template <typename Index, typename Function>
void parallel_for(Index first, Index last, Index step, const Function& function) {
    static_assert(std::is_integral<Index>::value, "parallel_for needs an integral index");
    if (step < 1) throw std::invalid_argument("step");
    if (!(first < last)) return;
    typedef typename std::make_unsigned<Index>::type Unsigned;
    size_t span = (size_t)(Unsigned)((Unsigned)last - (Unsigned)first);
    size_t count = (span - 1) / (size_t)step + 1;
    details::loop_body<Index, Function> body{first, step, &function};
    details::run_parallel(count, &details::loop_body<Index, Function>::run, &body);
}

template <typename Index, typename Function>
void parallel_for(Index first, Index last, const Function& function) {
    parallel_for(first, last, Index(1), function);
}

namespace details {

template <typename Iterator, typename Function>
void for_each_dispatch(Iterator first, Iterator last, const Function& function, std::random_access_iterator_tag) {
    for_each_random(first, last, function);
}

template <typename Iterator, typename Function>
void for_each_dispatch(Iterator first, Iterator last, const Function& function, std::input_iterator_tag) {
    std::vector<Iterator> positions;
    for (Iterator it = first; it != last; ++it) positions.push_back(it);
    for_each_random(positions.begin(), positions.end(), [&function](const Iterator& it) { function(*it); });
}

}  // namespace details

// Calls function(element) for every element of [first, last), spread over the processors.
template <typename Iterator, typename Function>
void parallel_for_each(Iterator first, Iterator last, const Function& function) {
    details::for_each_dispatch(first, last, function, typename std::iterator_traits<Iterator>::iterator_category());
}

}  // namespace Concurrency
