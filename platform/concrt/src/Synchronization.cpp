// Events and critical sections on slim reader/writer locks, without kernel objects.
#include <concrt.h>

namespace Concurrency {

event::event() : m_set(false) {
    InitializeSRWLock(&m_lock);
    InitializeConditionVariable(&m_changed);
}

event::~event() {}

// With a timeout of 0 this is a poll: remaining_ms gives 0 at once and the loop ends without
// sleeping. Otherwise the flag is tested after each wake-up, because a condition variable can wake
// for no reason.
size_t event::wait(unsigned int timeout) {
    AcquireSRWLockExclusive(&m_lock);
    ULONGLONG start = GetTickCount64();
    while (!m_set) {
        DWORD ms = details::remaining_ms(timeout, start);
        if (ms == 0) break;
        SleepConditionVariableSRW(&m_changed, &m_lock, ms, 0);
    }
    bool set = m_set;
    ReleaseSRWLockExclusive(&m_lock);
    return set ? 0 : COOPERATIVE_WAIT_TIMEOUT;
}

void event::set() {
    AcquireSRWLockExclusive(&m_lock);
    m_set = true;
    // Every waiter is woken, since the event stays set until reset().
    WakeAllConditionVariable(&m_changed);
    ReleaseSRWLockExclusive(&m_lock);
}

void event::reset() {
    AcquireSRWLockExclusive(&m_lock);
    m_set = false;
    ReleaseSRWLockExclusive(&m_lock);
}

critical_section::critical_section() : m_owner(0) { InitializeSRWLock(&m_lock); }

critical_section::~critical_section() {}

void critical_section::lock() {
    DWORD self = GetCurrentThreadId();
    // An SRW lock is not recursive: without this test a second lock() by its owner would wait for
    // itself forever.
    if (m_owner == self) throw improper_lock("The lock is held by this thread already.");
    AcquireSRWLockExclusive(&m_lock);
    m_owner = self;
}

bool critical_section::try_lock() {
    DWORD self = GetCurrentThreadId();
    if (m_owner == self) return false;
    if (!TryAcquireSRWLockExclusive(&m_lock)) return false;
    m_owner = self;
    return true;
}

void critical_section::unlock() {
    if (m_owner != GetCurrentThreadId()) throw improper_lock("The lock is not held by this thread.");
    // Cleared before the release; after it, the next owner may already have stored its id, which
    // this write would erase.
    m_owner = 0;
    ReleaseSRWLockExclusive(&m_lock);
}

}  // namespace Concurrency
