#pragma once
// The scoped lock over a CVNCriticalSection: entered on construction, left on destruction.
#include "ScopedLock.h"
#include "VNCriticalSection.h"

class CVNCritSecLock : public INTERNAL_IFC::IScopedLock {
public:
    explicit CVNCritSecLock(CVNCriticalSection* record);
    ~CVNCritSecLock() override;
    CVNCritSecLock(const CVNCritSecLock&) = delete;
    CVNCritSecLock& operator=(const CVNCritSecLock&) = delete;

private:
    CVNCriticalSection* m_record;
    volatile LONG m_held;
};
