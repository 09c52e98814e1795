/*
 * Puts semaphores, mutexes, events and critical sections behind one Lock/Unlock interface, so a
 * scoped lock can work through a base pointer without knowing the kind. CSyncObject carries the
 * handle, and each derived class supplies its own Unlock(). CSingleLock records whether it holds
 * its one object and calls Unlock() on destruction; CMultiLock keeps handles and locked flags for
 * a set.
 */
#pragma once
// Synchronisation objects over the Win32 kernel objects, and the locks that hold them.
#include <afx.h>

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    explicit CSyncObject(LPCTSTR pstrName);
    virtual ~CSyncObject();

    operator HANDLE() const { return m_hObject; }
    HANDLE m_hObject;

    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    // Ignores its arguments, releases nothing and reports success; CSemaphore overrides it because
    // a semaphore can give back several counts in one call.
    virtual BOOL Unlock(LONG, LPLONG = NULL) { return TRUE; }

private:
    CSyncObject(const CSyncObject&) = delete;
    void operator=(const CSyncObject&) = delete;
};

class CSemaphore : public CSyncObject {
    DECLARE_DYNAMIC(CSemaphore)
public:
    CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
               LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);
    virtual ~CSemaphore();
    virtual BOOL Unlock() override;
    virtual BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL) override;
};

class CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    virtual ~CMutex();
    virtual BOOL Unlock() override;
};

class CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
public:
    CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
           LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    virtual ~CEvent();
    BOOL SetEvent();
    BOOL PulseEvent();
    BOOL ResetEvent();
    virtual BOOL Unlock() override;
};

// A CRITICAL_SECTION is not a kernel object: it has no handle to wait on and works only between
// threads of one process.
class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    virtual ~CCriticalSection();
    operator CRITICAL_SECTION*() { return &m_sect; }
    CRITICAL_SECTION m_sect;

    // Needed for a plain Lock() on this class: the override below has no default timeout and hides
    // the base's version that does.
    BOOL Lock();
    virtual BOOL Lock(DWORD dwTimeout) override;
    virtual BOOL Unlock() override;
};

class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock() { Unlock(); }

    BOOL Lock(DWORD dwTimeOut = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;

private:
    // A copy would call Unlock() on the same object a second time when destroyed.
    CSingleLock(const CSingleLock&) = delete;
    void operator=(const CSingleLock&) = delete;
};

class CMultiLock {
public:
    CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
    ~CMultiLock();

    // Returns WAIT_OBJECT_0 + index, WAIT_ABANDONED_0 + index, WAIT_TIMEOUT or WAIT_FAILED.
    DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
    BOOL IsLocked(DWORD dwItem);

protected:
    // WaitForMultipleObjects takes at most MAXIMUM_WAIT_OBJECTS (64) handles, so arrays of this
    // size hold the largest set one wait can cover.
    enum { kMaxObjects = MAXIMUM_WAIT_OBJECTS };
    HANDLE m_hPreallocated[kMaxObjects];
    BOOL m_bPreallocated[kMaxObjects];
    CSyncObject* const* m_ppObjectArray;
    HANDLE* m_pHandleArray;
    BOOL* m_bLockedArray;
    DWORD m_dwCount;

private:
    CMultiLock(const CMultiLock&) = delete;
    void operator=(const CMultiLock&) = delete;
};
