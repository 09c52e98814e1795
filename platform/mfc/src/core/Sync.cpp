// Synchronisation objects and locks.
#include <afx.h>
#include <afxmt.h>

// Wraps Win32 kernel objects and critical sections behind one Lock and Unlock interface, and adds
// two holders that remember what they have acquired. The semaphore, mutex and event constructors
// store a kernel handle in m_hObject; the base class waits on it and its destructor closes it. A
// critical section has no such handle, so it leaves m_hObject NULL and supplies its own locking.
// CSingleLock and CMultiLock keep pointers to objects they do not own, so those objects must
// outlive them.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR) : m_hObject(NULL) {}

CSyncObject::~CSyncObject() {
    if (m_hObject != NULL) {
        ::CloseHandle(m_hObject);
        m_hObject = NULL;
    }
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
    DWORD r = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex still passes to the waiter when its owning thread ended without releasing
    // it, so that result counts as acquired. A timeout or a failed wait gives FALSE.
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsa)
    : CSyncObject(pstrName) {
    m_hObject = ::CreateSemaphore(lpsa, lInitialCount, lMaxCount, pstrName);
    // After this throw the base destructor still runs, and its NULL test skips the handle that was
    // never made.
    if (m_hObject == NULL) AfxThrowResourceException();
}
CSemaphore::~CSemaphore() {}
BOOL CSemaphore::Unlock() { return Unlock(1, NULL); }
BOOL CSemaphore::Unlock(LONG lCount, LPLONG lpPrevCount) {
    return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount);
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsa) : CSyncObject(pstrName) {
    m_hObject = ::CreateMutex(lpsa, bInitiallyOwn, pstrName);
    if (m_hObject == NULL) AfxThrowResourceException();
}
CMutex::~CMutex() {}
BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsa)
    : CSyncObject(pstrName) {
    // For an event, bInitiallyOwn is the initial signalled state. CreateEvent takes the
    // manual-reset flag first, the reverse of this constructor's order.
    m_hObject = ::CreateEvent(lpsa, bManualReset, bInitiallyOwn, pstrName);
    if (m_hObject == NULL) AfxThrowResourceException();
}
CEvent::~CEvent() {}
BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
// An event has no owner, so there is nothing to give back and its state is left alone. TRUE lets
// the lock holders clear their acquired flag.
BOOL CEvent::Unlock() { return TRUE; }

CCriticalSection::CCriticalSection() : CSyncObject(NULL) { ::InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) return Lock();
    // A critical section has no timed wait: try until the time is up.
    DWORD start = ::GetTickCount();
    for (;;) {
        if (::TryEnterCriticalSection(&m_sect)) return TRUE;
        // Unsigned subtraction survives the tick counter's wrap: a start of 0xFFFFFFF0 and a
        // current count of 0x10 give 32 ms. A timeout of 0 makes one attempt and then returns
        // FALSE.
        if (::GetTickCount() - start >= dwTimeout) return FALSE;
        ::Sleep(1);
    }
}

BOOL CCriticalSection::Unlock() {
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

// ---- CSingleLock -----------------------------------------------------------------------------------------
CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject ? pObject->m_hObject : NULL), m_bAcquired(FALSE) {
    if (pObject == NULL) AfxThrowInvalidArgException();
    if (bInitialLock) Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
    // Locking a holder that already has the object takes nothing more, so a single Unlock balances
    // it.
    if (m_bAcquired) return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    // The flag is cleared when the release succeeds and stays set when it fails. With nothing
    // acquired, the result is TRUE.
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

// ---- CMultiLock ------------------------------------------------------------------------------------------
CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects), m_pHandleArray(m_hPreallocated), m_bLockedArray(m_bPreallocated),
      m_dwCount(dwCount) {
    // The caller's pointer array is kept, not copied, so it must stay valid until this lock is
    // gone.
    if (ppObjects == NULL || dwCount == 0 || dwCount > kMaxObjects) AfxThrowInvalidArgException();
    for (DWORD i = 0; i < dwCount; ++i) {
        if (ppObjects[i] == NULL) AfxThrowInvalidArgException();
        m_pHandleArray[i] = ppObjects[i]->m_hObject;
        m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock) Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
    // Critical sections have no handle to wait on: they are not supported here.
    for (DWORD i = 0; i < m_dwCount; ++i)
        if (m_pHandleArray[i] == NULL) return WAIT_FAILED;
    DWORD r = dwWakeMask ? ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut, dwWakeMask)
                         : ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut);
    // The offset from WAIT_OBJECT_0 names the object: with three handles and a wait for any one,
    // result 1 marks entry 1. Result 3 from the message wait means that input arrived, and marks
    // nothing.
    if (r < WAIT_OBJECT_0 + m_dwCount) {
        if (bWaitForAll) for (DWORD i = 0; i < m_dwCount; ++i) m_bLockedArray[i] = TRUE;
        else m_bLockedArray[r - WAIT_OBJECT_0] = TRUE;
    } else if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + m_dwCount) {
        if (bWaitForAll) for (DWORD i = 0; i < m_dwCount; ++i) m_bLockedArray[i] = TRUE;
        else m_bLockedArray[r - WAIT_ABANDONED_0] = TRUE;
    }
    return r;
}

BOOL CMultiLock::Unlock() {
    for (DWORD i = 0; i < m_dwCount; ++i)
        if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    BOOL ok = TRUE;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i]) {
            BOOL r = m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            if (!r) ok = FALSE;
            m_bLockedArray[i] = !r;
        }
    }
    return ok;
}

BOOL CMultiLock::IsLocked(DWORD dwItem) {
    if (dwItem >= m_dwCount) AfxThrowInvalidArgException();
    return m_bLockedArray[dwItem];
}
