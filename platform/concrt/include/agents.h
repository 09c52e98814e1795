// Agents and message blocks: sources and targets linked into a network, values passed with send and receive.
#pragma once

#include <concrt.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Concurrency {

enum message_status { accepted, declined, postponed, missed };

template <class T>
class ISource;

// A block that values are offered to.
template <class T>
class ITarget {
public:
    typedef T type;
    virtual ~ITarget() {}
    // Offers a value (source is null for a direct send); accepted when the target took it.
    virtual message_status propagate(const T& value, ISource<T>* source) = 0;
    // Bookkeeping of the sources linked to this target, called by the source under the network lock.
    virtual void link_source(ISource<T>* source) = 0;
    virtual void unlink_source(ISource<T>* source) = 0;
};

// A block that hands values on to its linked targets, in link order, or to whoever receives from it.
template <class T>
class ISource {
public:
    typedef T source_type;
    virtual ~ISource() {}
    // Links a target; values the source holds already are offered to it at once.
    virtual void link_target(ITarget<T>* target) = 0;
    virtual void unlink_target(ITarget<T>* target) = 0;
    virtual void unlink_targets() = 0;
    // Takes the oldest value that no target took, waiting up to timeout milliseconds; false when none came.
    virtual bool take(T& value, unsigned int timeout) = 0;
};

namespace details {

// One process-wide recursive lock around every change of links, so that blocks destroyed on two threads
// never unlink each other half way.
void lock_network();
void unlock_network();

class network_guard {
public:
    network_guard() { lock_network(); }
    ~network_guard() { unlock_network(); }
    network_guard(const network_guard&) = delete;
    network_guard& operator=(const network_guard&) = delete;
};

class srw_guard {
public:
    explicit srw_guard(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~srw_guard() { ReleaseSRWLockExclusive(&m_lock); }
    srw_guard(const srw_guard&) = delete;
    srw_guard& operator=(const srw_guard&) = delete;

private:
    SRWLOCK& m_lock;
};

// A drain pass on a pool thread; true when the pool took it.
bool start_drain(void (*drain)(void*), void* processor);

// Hands a block's values one at a time, in arrival order, to a handler on a pool thread. At most one pass
// runs at a time, so the handler never runs twice at once.
template <class T>
class message_processor {
public:
    explicit message_processor(std::function<void(const T&)> handler) : m_handler(std::move(handler)) {
        InitializeSRWLock(&m_lock);
        InitializeConditionVariable(&m_idle);
    }
    ~message_processor() { close(); }
    message_processor(const message_processor&) = delete;
    message_processor& operator=(const message_processor&) = delete;

    // Queues a value; false once the processor is closed.
    bool post(const T& value) {
        bool start;
        {
            srw_guard guard(m_lock);
            if (m_closed.load(std::memory_order_relaxed)) return false;
            m_queue.push_back(value);
            start = !m_running;
            m_running = true;
        }
        if (start && !start_drain(&drain, this)) {
            // The value stays queued: the next post tries again.
            srw_guard guard(m_lock);
            m_running = false;
            WakeAllConditionVariable(&m_idle);
            throw scheduler_resource_allocation_error(HRESULT_FROM_WIN32(GetLastError()));
        }
        return true;
    }

    // Declines every later value and drops the queued ones; the value in the handler runs to its end.
    void stop() {
        srw_guard guard(m_lock);
        m_closed.store(true);
        m_queue.clear();
    }

    // Stops and waits for the value in the handler to finish.
    void close() {
        stop();
        srw_guard guard(m_lock);
        while (m_running) SleepConditionVariableSRW(&m_idle, &m_lock, INFINITE, 0);
    }

private:
    static void drain(void* data) {
        message_processor& self = *static_cast<message_processor*>(data);
        std::deque<T> batch;
        for (;;) {
            {
                srw_guard guard(self.m_lock);
                if (self.m_closed.load(std::memory_order_relaxed) || self.m_queue.empty()) {
                    self.m_running = false;
                    WakeAllConditionVariable(&self.m_idle);
                    return;  // the owner may be gone once the lock is released
                }
                batch.swap(self.m_queue);
            }
            for (; !batch.empty(); batch.pop_front()) {
                if (self.m_closed.load(std::memory_order_relaxed)) {
                    batch.clear();
                    break;
                }
                // A body that throws loses its own value only; the block goes on with the next.
                try {
                    self.m_handler(batch.front());
                } catch (...) {
                }
            }
        }
    }

    std::function<void(const T&)> m_handler;
    SRWLOCK m_lock;
    CONDITION_VARIABLE m_idle;
    std::deque<T> m_queue;     // under m_lock
    bool m_running = false;    // a drain pass is scheduled or running; under m_lock
    std::atomic<bool> m_closed{false};
};

// The target side of a block: remembers its sources so that it can unlink itself when it goes away.
template <class T>
class target_block : public ITarget<T> {
public:
    void link_source(ISource<T>* source) override { m_sources.push_back(source); }
    void unlink_source(ISource<T>* source) override {
        m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
    }

protected:
    // Called first by every block's destructor: afterwards no source offers it anything.
    void unlink_sources() {
        network_guard guard;
        while (!m_sources.empty()) {
            ISource<T>* source = m_sources.back();
            m_sources.pop_back();
            source->unlink_target(this);
        }
    }

private:
    std::vector<ISource<T>*> m_sources;  // under the network lock
};

// The source side of a block: its linked targets, the values none of them took, and waiting receivers.
template <class T>
class source_block : public ISource<T> {
public:
    source_block() { InitializeSRWLock(&m_lock); }
    ~source_block() override { unlink_targets(); }

    void link_target(ITarget<T>* target) override {
        if (!target) throw std::invalid_argument("target");
        network_guard network;
        srw_guard guard(m_lock);
        if (std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end()) throw invalid_link_target();
        m_targets.push_back(target);
        target->link_source(this);
        while (!m_values.empty() && target->propagate(m_values.front(), this) == accepted) m_values.pop_front();
    }

    void unlink_target(ITarget<T>* target) override {
        network_guard network;
        bool found;
        {
            srw_guard guard(m_lock);
            auto it = std::find(m_targets.begin(), m_targets.end(), target);
            found = it != m_targets.end();
            if (found) m_targets.erase(it);
        }
        if (found) target->unlink_source(this);
    }

    void unlink_targets() override {
        network_guard network;
        std::vector<ITarget<T>*> targets;
        {
            srw_guard guard(m_lock);
            targets.swap(m_targets);
        }
        for (ITarget<T>* target : targets) target->unlink_source(this);
    }

    bool take(T& value, unsigned int timeout) override {
        srw_guard guard(m_lock);
        if (!m_values.empty()) {
            value = std::move(m_values.front());
            m_values.pop_front();
            return true;
        }
        if (timeout == 0) return false;
        receiver waiting(&value);
        m_receivers.push_back(&waiting);
        ULONGLONG start = GetTickCount64();
        while (!waiting.filled) {
            DWORD ms = remaining_ms(timeout, start);
            if (ms == 0) break;
            SleepConditionVariableSRW(&waiting.wake, &m_lock, ms, 0);
        }
        if (!waiting.filled) m_receivers.erase(std::find(m_receivers.begin(), m_receivers.end(), &waiting));
        return waiting.filled;
    }

protected:
    // Hands a value to the first linked target that takes it, else to the longest-waiting receiver, else
    // keeps it. Values kept already go first, so the order never changes.
    void offer(const T& value) {
        srw_guard guard(m_lock);
        if (m_values.empty()) {
            for (ITarget<T>* target : m_targets) {
                if (target->propagate(value, this) == accepted) return;
            }
            if (!m_receivers.empty()) {
                receiver* first = m_receivers.front();
                m_receivers.pop_front();
                *first->slot = value;
                first->filled = true;
                WakeConditionVariable(&first->wake);
                return;
            }
        }
        m_values.push_back(value);
    }

private:
    struct receiver {
        explicit receiver(T* s) : slot(s) { InitializeConditionVariable(&wake); }
        T* slot;
        bool filled = false;
        CONDITION_VARIABLE wake;
    };

    SRWLOCK m_lock;
    std::vector<ITarget<T>*> m_targets;  // under m_lock, changed under the network lock too
    std::deque<T> m_values;              // under m_lock
    std::deque<receiver*> m_receivers;   // under m_lock; never waiting while m_values holds anything
};

}  // namespace details

// A queue of values: every value sent to it goes to its first accepting target or waits to be received.
template <class T>
class unbounded_buffer : public details::target_block<T>, public details::source_block<T> {
public:
    unbounded_buffer() {}
    ~unbounded_buffer() override {
        this->unlink_sources();
        this->unlink_targets();
    }

    message_status propagate(const T& value, ISource<T>*) override {
        this->offer(value);
        return accepted;
    }
    bool enqueue(const T& value) { return propagate(value, nullptr) == accepted; }
    T dequeue() {
        T value{};
        this->take(value, COOPERATIVE_TIMEOUT_INFINITE);
        return value;
    }
};

// Calls its function with every value it accepts, one at a time and in order, on a pool thread.
template <class T>
class call : public details::target_block<T> {
public:
    typedef std::function<void(T const&)> function_type;

    explicit call(function_type function) : m_processor(std::move(function)) {}
    // Values still queued are dropped; a call of the function under way is waited for.
    ~call() override {
        m_processor.stop();  // from here on sources keep what they offer
        this->unlink_sources();
        m_processor.close();
    }

    message_status propagate(const T& value, ISource<T>*) override {
        return m_processor.post(value) ? accepted : declined;
    }

private:
    details::message_processor<T> m_processor;
};

// Turns every value it accepts into one output value, in order, on a pool thread; outputs go to its linked
// targets or wait to be received.
template <class T, class U>
class transformer : public details::target_block<T>, public details::source_block<U> {
public:
    typedef std::function<U(T const&)> function_type;

    explicit transformer(function_type function, ITarget<U>* target = nullptr)
        : m_function(std::move(function)), m_processor([this](const T& value) { this->offer(m_function(value)); }) {
        if (target) this->link_target(target);
    }
    ~transformer() override {
        m_processor.stop();
        this->unlink_sources();
        m_processor.close();
        this->unlink_targets();
    }

    message_status propagate(const T& value, ISource<T>*) override {
        return m_processor.post(value) ? accepted : declined;
    }

private:
    function_type m_function;
    details::message_processor<T> m_processor;
};

// Offers a value to a target; true when the target took it.
template <class T>
bool send(ITarget<T>& target, const T& value) {
    return target.propagate(value, nullptr) == accepted;
}
template <class T>
bool send(ITarget<T>* target, const T& value) {
    return target && send(*target, value);
}

// Offers a value without waiting for the target to act on it; true when the target took it.
template <class T>
bool asend(ITarget<T>& target, const T& value) {
    return target.propagate(value, nullptr) == accepted;
}
template <class T>
bool asend(ITarget<T>* target, const T& value) {
    return target && asend(*target, value);
}

// Waits for a value of the source; throws operation_timed_out when none came within the time-out.
template <class T>
T receive(ISource<T>& source, unsigned int timeout = COOPERATIVE_TIMEOUT_INFINITE) {
    T value{};
    if (!source.take(value, timeout)) throw operation_timed_out();
    return value;
}
template <class T>
T receive(ISource<T>* source, unsigned int timeout = COOPERATIVE_TIMEOUT_INFINITE) {
    if (!source) throw std::invalid_argument("source");
    return receive(*source, timeout);
}

// Takes a value of the source when it has one; never waits.
template <class T>
bool try_receive(ISource<T>& source, T& value) {
    return source.take(value, 0);
}
template <class T>
bool try_receive(ISource<T>* source, T& value) {
    return source && try_receive(*source, value);
}

enum agent_status { agent_created, agent_runnable, agent_started, agent_done, agent_canceled };

// A piece of work with a life of its own: start() runs run() on a thread of its own, so a blocking receive in
// one agent never holds up another. run() ends by calling done().
class agent {
public:
    agent();
    // Waits for the agent's thread to end.
    virtual ~agent();
    agent(const agent&) = delete;
    agent& operator=(const agent&) = delete;

    agent_status status();
    // Moves a created agent to runnable and starts its thread; false when it was started or canceled before.
    bool start();
    // Cancels an agent that has not started running; false once it runs.
    bool cancel();
    // Waits until the agent is done or canceled and returns that state; throws operation_timed_out.
    static agent_status __cdecl wait(agent* target, unsigned int timeout = COOPERATIVE_TIMEOUT_INFINITE);

protected:
    virtual void run() = 0;
    // Moves a running agent to done; false when it was not running.
    bool done();

private:
    static DWORD WINAPI thread_main(LPVOID data);

    SRWLOCK m_lock;
    CONDITION_VARIABLE m_changed;
    agent_status m_status;  // under m_lock
    HANDLE m_thread;
    DWORD m_threadId;
};

}  // namespace Concurrency
