// The parallel loop: the caller and up to one pool thread per further processor take shrinking sub-ranges
// from one shared counter until the range is used up.
#include <ppl.h>

#include <algorithm>
#include <atomic>

namespace Concurrency {
namespace details {

namespace {

struct loop_state {
    loop_state(size_t n, unsigned int w, void (*p)(void*, size_t, size_t), void* c)
        : count(n), workers(w), proc(p), context(c) {
        minChunk = std::max<size_t>(1, n / ((size_t)w * 128));
        InitializeSRWLock(&lock);
        InitializeConditionVariable(&finished);
    }

    // Takes the next sub-range: a share of what is left that shrinks as the range runs out, so that
    // uneven work still ends evenly.
    bool claim(size_t& begin, size_t& end) {
        size_t current = next.load(std::memory_order_relaxed);
        size_t take;
        do {
            if (current >= count) return false;
            size_t left = count - current;
            take = std::min(left, std::max(minChunk, left / (2 * (size_t)workers)));
        } while (!next.compare_exchange_weak(current, current + take));
        begin = current;
        end = current + take;
        return true;
    }

    void fail(std::exception_ptr error) {
        AcquireSRWLockExclusive(&lock);
        if (!firstError) firstError = error;
        ReleaseSRWLockExclusive(&lock);
        next.store(count);  // nobody takes another sub-range
    }

    // One worker's share: sub-ranges until none is left.
    void work() {
        active.fetch_add(1);
        size_t begin, end;
        while (claim(begin, end)) {
            try {
                proc(context, begin, end);
            } catch (...) {
                fail(std::current_exception());
            }
        }
        if (active.fetch_sub(1) == 1) {
            AcquireSRWLockExclusive(&lock);
            WakeAllConditionVariable(&finished);
            ReleaseSRWLockExclusive(&lock);
        }
    }

    bool done() const { return next.load() >= count && active.load() == 0; }

    // Wakes one more helper while there are processors left and the range is not used up. Helpers are
    // woken one by one, each waking the next ones as it starts: a short loop ends on the caller before
    // more than one thread was disturbed, a long one still gets every processor.
    void spawn_one();

    void release() {
        if (refs.fetch_sub(1) == 1) delete this;
    }

    const size_t count;
    const unsigned int workers;
    size_t minChunk;
    void (*const proc)(void*, size_t, size_t);
    void* const context;  // valid while the caller waits; touched only under a claimed sub-range
    std::atomic<size_t> next{0};
    std::atomic<long> active{0};
    std::atomic<long> refs{1};
    std::atomic<unsigned int> spawned{1};  // the caller counts as one
    SRWLOCK lock;
    CONDITION_VARIABLE finished;
    std::exception_ptr firstError;  // under lock
};

// A helper that starts after the range is used up takes nothing and only drops its reference.
void RunHelper(void* data) {
    loop_state* state = static_cast<loop_state*>(data);
    state->spawn_one();
    state->spawn_one();
    state->work();
    state->release();
}

void loop_state::spawn_one() {
    unsigned int current = spawned.load(std::memory_order_relaxed);
    do {
        if (current >= workers || next.load(std::memory_order_relaxed) >= count) return;
    } while (!spawned.compare_exchange_weak(current, current + 1));
    refs.fetch_add(1);
    if (!try_submit(&RunHelper, this, false)) {
        // Fewer helpers only means more work for the others.
        refs.fetch_sub(1);
        spawned.store(workers);
    }
}

}  // namespace

void run_parallel(size_t count, void (*proc)(void*, size_t, size_t), void* context) {
    unsigned int workers = (unsigned int)std::min<size_t>(processor_count(), count);
    if (workers <= 1) {
        proc(context, 0, count);
        return;
    }
    loop_state* state = new loop_state(count, workers, proc, context);
    state->spawn_one();
    state->work();
    AcquireSRWLockExclusive(&state->lock);
    while (!state->done()) SleepConditionVariableSRW(&state->finished, &state->lock, INFINITE, 0);
    std::exception_ptr error = state->firstError;
    ReleaseSRWLockExclusive(&state->lock);
    state->release();
    if (error) std::rethrow_exception(error);
}

}  // namespace details
}  // namespace Concurrency
