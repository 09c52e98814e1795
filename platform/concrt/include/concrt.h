// The Concurrency Runtime's core: time-outs, exceptions, events, locks and the scheduler entry.
// Work runs on the process's Win32 thread pool.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace Concurrency {

const unsigned int COOPERATIVE_TIMEOUT_INFINITE = (unsigned int)-1;
// What a timed wait returns when the time ran out.
const size_t COOPERATIVE_WAIT_TIMEOUT = SIZE_MAX;

typedef void(__cdecl* TaskProc)(void*);

// Base of the runtime's exceptions: a fixed text.
class runtime_exception : public std::exception {
public:
    explicit runtime_exception(const char* message) noexcept : m_message(message) {}
    const char* what() const noexcept override { return m_message; }

private:
    const char* m_message;
};

// The thread pool refused work or a thread could not be made.
class scheduler_resource_allocation_error : public runtime_exception {
public:
    explicit scheduler_resource_allocation_error(HRESULT hr) noexcept
        : runtime_exception("The scheduler could not get a thread."), m_hr(hr) {}
    HRESULT get_error_code() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
};

class invalid_operation : public runtime_exception {
public:
    explicit invalid_operation(const char* message = "Invalid operation.") noexcept : runtime_exception(message) {}
};

class operation_timed_out : public runtime_exception {
public:
    explicit operation_timed_out(const char* message = "The operation timed out.") noexcept
        : runtime_exception(message) {}
};

// A lock taken twice by its owner, or released by a thread that does not hold it.
class improper_lock : public runtime_exception {
public:
    explicit improper_lock(const char* message = "Improper use of a lock.") noexcept : runtime_exception(message) {}
};

// A target linked twice to the same source.
class invalid_link_target : public runtime_exception {
public:
    explicit invalid_link_target(const char* message = "The target is linked already.") noexcept
        : runtime_exception(message) {}
};

// A manual-reset event: once set, every wait returns until it is reset.
class event {
public:
    static const unsigned int timeout_infinite = COOPERATIVE_TIMEOUT_INFINITE;

    event();
    ~event();
    event(const event&) = delete;
    event& operator=(const event&) = delete;

    // 0 once the event is set, COOPERATIVE_WAIT_TIMEOUT when the time-out (milliseconds) ran out first.
    size_t wait(unsigned int timeout = COOPERATIVE_TIMEOUT_INFINITE);
    void set();
    void reset();

private:
    SRWLOCK m_lock;
    CONDITION_VARIABLE m_changed;
    bool m_set;
};

// A non-recursive lock; taking it twice on one thread throws improper_lock.
class critical_section {
public:
    critical_section();
    ~critical_section();
    critical_section(const critical_section&) = delete;
    critical_section& operator=(const critical_section&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    class scoped_lock {
    public:
        explicit scoped_lock(critical_section& cs) : m_cs(cs) { m_cs.lock(); }
        ~scoped_lock() { m_cs.unlock(); }
        scoped_lock(const scoped_lock&) = delete;
        scoped_lock& operator=(const scoped_lock&) = delete;

    private:
        critical_section& m_cs;
    };

private:
    SRWLOCK m_lock;
    volatile DWORD m_owner;
};

class CurrentScheduler {
public:
    // Runs proc(data) once on a pool thread; throws scheduler_resource_allocation_error when refused.
    static void __cdecl ScheduleTask(TaskProc proc, void* data);
};

namespace details {

// Number of threads a parallel loop spreads over: the processors of the machine.
unsigned int processor_count();

// Runs proc(data) on a pool thread. long_running tells the pool that the callback may block, so it adds
// threads rather than queue other work behind it. Returns false when the pool refused the work.
bool try_submit(void (*proc)(void*), void* data, bool long_running);

// Remaining milliseconds of a wait that began at start (GetTickCount64), for repeated condition waits.
DWORD remaining_ms(unsigned int timeout, ULONGLONG start);

}  // namespace details
}  // namespace Concurrency

namespace concurrency = Concurrency;
