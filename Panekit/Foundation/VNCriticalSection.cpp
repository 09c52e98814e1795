/*
 * Creates and deletes the Windows critical section, and reports a failed creation as an MFC
 * exception.
 */
#include <afx.h>

#include "VNCriticalSection.h"

CVNCriticalSection::CVNCriticalSection() : m_owner(0), m_count(0)
{
    if (!InitializeCriticalSectionAndSpinCount(&m_section, 0)) {
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        if (hr == E_OUTOFMEMORY)
            AfxThrowMemoryException();
        AfxThrowOleException(hr);
    }
}

CVNCriticalSection::~CVNCriticalSection()
{
    // No thread may still hold or wait for the section here.
    DeleteCriticalSection(&m_section);
    InterlockedExchange(&m_owner, 0);
    InterlockedExchange(&m_count, 0);
}
