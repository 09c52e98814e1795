#pragma once
// A recursive lock record shared between threads: a Windows critical section that also records its owner
// thread and recursion depth (bookkeeping for diagnostics; no operation decides on them).
#include <windows.h>

class CVNCriticalSection {
public:
    // Throws an MFC memory exception, or an OLE exception with the Windows error, when Windows cannot make it.
    CVNCriticalSection();
    ~CVNCriticalSection();
    CVNCriticalSection(const CVNCriticalSection&) = delete;
    CVNCriticalSection& operator=(const CVNCriticalSection&) = delete;

    // Thread that holds the outermost lock; 0 when free.
    DWORD GetOwner() const { return static_cast<DWORD>(InterlockedCompareExchange(&m_owner, 0, 0)); }
    // Locks held at once by the owner.
    DWORD GetRecursionCount() const { return static_cast<DWORD>(InterlockedCompareExchange(&m_count, 0, 0)); }

    CRITICAL_SECTION m_section;
    // Written with interlocked operations by CVNCritSecLock.
    mutable volatile LONG m_owner;
    mutable volatile LONG m_count;
};
