/*
 * Holds the record's critical section for the object's lifetime, keeping its owner and depth
 * fields in step.
 */
#include "VNCritSecLock.h"

CVNCritSecLock::CVNCritSecLock(CVNCriticalSection* record) : m_record(record), m_held(0)
{
    // Entered first, so that only the holding thread updates owner and count.
    EnterCriticalSection(&m_record->m_section);
    if (m_record->GetRecursionCount() == 0)
        InterlockedExchange(&m_record->m_owner, static_cast<LONG>(GetCurrentThreadId()));
    InterlockedIncrement(&m_record->m_count);
    InterlockedExchange(&m_held, 1);
}

CVNCritSecLock::~CVNCritSecLock()
{
    if (!InterlockedExchange(&m_held, 0))
        return;
    // Owner is cleared before leaving, since afterwards another thread may already have stored its
    // id.
    if (InterlockedDecrement(&m_record->m_count) == 0)
        InterlockedExchange(&m_record->m_owner, 0);
    LeaveCriticalSection(&m_record->m_section);
}
