#pragma once
// The thread, in a single-threaded apartment of its own, that makes every call into the preview handlers of a
// shell preview controller. The UI thread hands it one call at a time and waits for its answer up to a time
// limit, answering its own messages meanwhile. A call that runs out of time is left to finish on the thread:
// the caller gets RPC_E_CALL_CANCELED at once, and the thread ends by itself once the call returns.
// (COM's own cancellation of a waiting call through a message filter does not end the wait under Wine.)
#include <windows.h>
#include <functional>
#include <boost/shared_ptr.hpp>

class CPreviewShellThread {
public:
    CPreviewShellThread();
    // An idle thread is ended and waited for (briefly); a busy one is left to end after its call.
    ~CPreviewShellThread();
    CPreviewShellThread(const CPreviewShellThread&) = delete;
    CPreviewShellThread& operator=(const CPreviewShellThread&) = delete;

    // Runs call on the thread; the call and what it captures are destroyed there. expired is set when the
    // limit passed first; the thread then stays busy until the call returns and takes no other call.
    HRESULT Run(std::function<HRESULT()> call, DWORD limitMs, bool* expired);
    bool IsBusy() const;

    struct State;

private:
    boost::shared_ptr<State> m_state;
    HANDLE m_thread = nullptr;
};
