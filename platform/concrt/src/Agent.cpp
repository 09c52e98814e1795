// Agents: each runs on a thread of its own, so agents that block in receive never starve each other or the
// pool's tasks.
#include <agents.h>

namespace Concurrency {

agent::agent() : m_status(agent_created), m_thread(NULL), m_threadId(0) {
    InitializeSRWLock(&m_lock);
    InitializeConditionVariable(&m_changed);
}

agent::~agent() {
    // The thread still touches this object after run() returned.
    if (m_thread) {
        if (m_threadId != GetCurrentThreadId()) WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
}

agent_status agent::status() {
    details::srw_guard guard(m_lock);
    return m_status;
}

bool agent::start() {
    details::srw_guard guard(m_lock);
    if (m_status != agent_created) return false;
    HANDLE thread = CreateThread(NULL, 0, &thread_main, this, CREATE_SUSPENDED, &m_threadId);
    if (!thread) throw scheduler_resource_allocation_error(HRESULT_FROM_WIN32(GetLastError()));
    m_thread = thread;
    m_status = agent_runnable;
    WakeAllConditionVariable(&m_changed);
    ResumeThread(thread);
    return true;
}

bool agent::cancel() {
    details::srw_guard guard(m_lock);
    if (m_status != agent_created && m_status != agent_runnable) return false;
    m_status = agent_canceled;
    WakeAllConditionVariable(&m_changed);
    return true;
}

bool agent::done() {
    details::srw_guard guard(m_lock);
    if (m_status != agent_started && m_status != agent_runnable) return false;
    m_status = agent_done;
    WakeAllConditionVariable(&m_changed);
    return true;
}

agent_status __cdecl agent::wait(agent* target, unsigned int timeout) {
    if (!target) throw std::invalid_argument("agent");
    details::srw_guard guard(target->m_lock);
    ULONGLONG start = GetTickCount64();
    while (target->m_status != agent_done && target->m_status != agent_canceled) {
        DWORD ms = details::remaining_ms(timeout, start);
        if (ms == 0) throw operation_timed_out();
        SleepConditionVariableSRW(&target->m_changed, &target->m_lock, ms, 0);
    }
    return target->m_status;
}

DWORD WINAPI agent::thread_main(LPVOID data) {
    agent* self = static_cast<agent*>(data);
    {
        details::srw_guard guard(self->m_lock);
        if (self->m_status != agent_runnable) return 0;  // canceled before it ran
        self->m_status = agent_started;
        WakeAllConditionVariable(&self->m_changed);
    }
    // An exception leaving run() ends the agent as if it had finished; nothing else would hear of it.
    try {
        self->run();
    } catch (...) {
    }
    // An agent whose run() forgot done() would leave its waiters hanging: it is done once run() returned.
    self->done();
    return 0;
}

}  // namespace Concurrency
