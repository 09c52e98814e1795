/*
 * Runs one call at a time on a worker thread while the calling thread waits and dispatches its
 * messages. Run stores the call in State and signals wake; ThreadMain takes it out, runs it,
 * stores the result and signals done. State is owned jointly by the object and the thread, so it
 * outlives an object destroyed during a call. Its lock guards the call, the result and the two
 * flags.
 */
#include "PreviewShellThread.h"
#include <objbase.h>
#include <mutex>
#include <boost/make_shared.hpp>

struct CPreviewShellThread::State {
    std::mutex lock;
    std::function<HRESULT()> call;
    HRESULT result = S_OK;
    // True from the moment Run stores a call until its result is written, even if Run has stopped
    // waiting.
    bool busy = false;
    bool quit = false;
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~State()
    {
        CloseHandle(wake);
        CloseHandle(done);
    }
};

namespace {
DWORD WINAPI ThreadMain(void* parameter)
{
    auto* held = static_cast<boost::shared_ptr<CPreviewShellThread::State>*>(parameter);
    const boost::shared_ptr<CPreviewShellThread::State> state = *held;
    delete held;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (;;) {
        // Idle, the apartment still answers what reaches it (a handler may call back into a stream of ours).
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &state->wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        std::function<HRESULT()> call;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            // A call handed over before quit was set is still run.
            if (state->quit && !state->call)
                break;
            call.swap(state->call);
        }
        if (!call)
            continue;
        HRESULT hr = E_UNEXPECTED;
        try {
            hr = call();
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        // Destroys the captures on this thread before the waiting side learns of the result.
        call = nullptr;
        bool quit = false;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            state->result = hr;
            state->busy = false;
            // Read under the same lock that clears busy: a destructor that saw the thread busy
            // does not wait, and the loop ends here.
            quit = state->quit;
        }
        SetEvent(state->done);
        if (quit)
            break;
    }
    CoUninitialize();
    return 0;
}
} // namespace

CPreviewShellThread::CPreviewShellThread() : m_state(boost::make_shared<State>())
{
    // The thread gets its own reference through the heap, taken before it starts; ThreadMain
    // deletes the holder, or the constructor does if no thread was created.
    auto* held = new boost::shared_ptr<State>(m_state);
    m_thread = CreateThread(nullptr, 0, ThreadMain, held, 0, nullptr);
    if (!m_thread)
        delete held;
}

CPreviewShellThread::~CPreviewShellThread()
{
    if (!m_thread)
        return;
    bool busy = false;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->quit = true;
        busy = m_state->busy;
    }
    SetEvent(m_state->wake);
    // Closing the handle afterwards does not end a thread that is still running.
    if (!busy)
        WaitForSingleObject(m_thread, 2000);
    CloseHandle(m_thread);
}

bool CPreviewShellThread::IsBusy() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->busy;
}

HRESULT CPreviewShellThread::Run(std::function<HRESULT()> call, DWORD limitMs, bool* expired)
{
    if (expired)
        *expired = false;
    if (!m_thread)
        return E_FAIL;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        if (m_state->busy || m_state->quit)
            return E_PENDING;
        m_state->busy = true;
        m_state->call = std::move(call);
        // Clears the signal of a call that answered after its limit; otherwise this wait would end
        // at once.
        ResetEvent(m_state->done);
    }
    SetEvent(m_state->wake);
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the counter's wrap: from 0xFFFFFF00 to 0x100 gives 0x200,
        // 512 ms.
        const DWORD passed = GetTickCount() - start;
        // Tested before each wait, so a stream of messages cannot extend the limit and the
        // remaining time below stays above zero.
        if (passed >= limitMs) {
            if (expired)
                *expired = true;
            return RPC_E_CALL_CANCELED;
        }
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &m_state->done, limitMs - passed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            std::lock_guard<std::mutex> guard(m_state->lock);
            return m_state->result;
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // Left for the loop that owns the thread.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    break;
                }
                TranslateMessage(&msg);
                // The handler of this message may destroy the controller; CallHandler's local
                // reference keeps this object alive meanwhile.
                DispatchMessageW(&msg);
            }
        }
    }
}
