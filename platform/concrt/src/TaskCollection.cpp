// The core of task_group and structured_task_group.
#include <ppl.h>

namespace Concurrency {
namespace details {

task_collection::task_collection() : m_pending(0), m_canceling(0) {
    InitializeSRWLock(&m_lock);
    InitializeConditionVariable(&m_idle);
}

task_collection::~task_collection() {
    // Tasks may still use the owner's data: never return before they ended.
    AcquireSRWLockExclusive(&m_lock);
    while (m_pending > 0) SleepConditionVariableSRW(&m_idle, &m_lock, INFINITE, 0);
    ReleaseSRWLockExclusive(&m_lock);
}

void task_collection::schedule(task_item* item, bool owned) {
    item->m_owner = this;
    item->m_owned = owned;
    AcquireSRWLockExclusive(&m_lock);
    m_pending++;
    ReleaseSRWLockExclusive(&m_lock);
    if (!try_submit(&execute, item, true)) {
        DWORD error = GetLastError();
        if (owned) delete item;
        finish_one();
        throw scheduler_resource_allocation_error(HRESULT_FROM_WIN32(error));
    }
}

void task_collection::run_inline(task_item& item) {
    AcquireSRWLockExclusive(&m_lock);
    m_pending++;
    ReleaseSRWLockExclusive(&m_lock);
    invoke_guarded(item);
    finish_one();
}

void task_collection::execute(void* data) {
    task_item* item = static_cast<task_item*>(data);
    task_collection* owner = item->m_owner;
    owner->invoke_guarded(*item);
    if (item->m_owned) delete item;
    owner->finish_one();
}

void task_collection::invoke_guarded(task_item& item) {
    // A task scheduled or still waiting when the group was canceled never starts.
    if (is_canceling()) return;
    try {
        item.invoke();
    } catch (...) {
        AcquireSRWLockExclusive(&m_lock);
        if (!m_error) m_error = std::current_exception();
        ReleaseSRWLockExclusive(&m_lock);
        cancel();
    }
}

void task_collection::finish_one() {
    AcquireSRWLockExclusive(&m_lock);
    if (--m_pending == 0) WakeAllConditionVariable(&m_idle);
    // The collection may be destroyed by a waiter as soon as the lock is free: nothing after this.
    ReleaseSRWLockExclusive(&m_lock);
}

task_group_status task_collection::wait() {
    AcquireSRWLockExclusive(&m_lock);
    while (m_pending > 0) SleepConditionVariableSRW(&m_idle, &m_lock, INFINITE, 0);
    std::exception_ptr error = m_error;
    m_error = nullptr;
    bool wasCanceled = InterlockedExchange(&m_canceling, 0) != 0;
    ReleaseSRWLockExclusive(&m_lock);
    if (error) std::rethrow_exception(error);
    return wasCanceled ? canceled : completed;
}

void task_collection::cancel() { InterlockedExchange(&m_canceling, 1); }

bool task_collection::is_canceling() const { return m_canceling != 0; }

}  // namespace details
}  // namespace Concurrency
