// Worker threads (suspended start, auto-delete) and user-interface threads with their message loop.
#include "WindowsTestUtil.h"
#include <atomic>

namespace {

// Written by the worker and read by the test. The two pointers are plain because the test reads
// them only after waiting for the thread to end.
struct WorkerData {
    std::atomic<int> runs{0};
    CWinThread* seenThread = nullptr;
    LPVOID seenParam = nullptr;
};

// The return value becomes the thread's exit code, which the test reads back as 1234.
UINT AFX_CDECL WorkerProc(LPVOID pParam) {
    WorkerData* d = (WorkerData*)pParam;
    d->seenThread = AfxGetThread();
    d->seenParam = pParam;
    d->runs++;
    return 1234;
}

TEST(Threads, WorkerStartedSuspendedRunsAfterResumeAndIsWaitedFor) {
    WorkerData data;
    // Starting suspended leaves time to turn off auto-delete. A running worker could finish and
    // delete its object before the next line.
    CWinThread* pThread = AfxBeginThread(WorkerProc, &data, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, (CWinThread*)NULL);
    pThread->m_bAutoDelete = FALSE;
    ASSERT_NE(pThread->m_hThread, (HANDLE)NULL);
    EXPECT_NE(pThread->m_nThreadID, 0u);
    EXPECT_EQ(data.runs.load(), 0);
    // it was suspended exactly once, so resuming lets it run
    EXPECT_EQ(pThread->ResumeThread(), 1u);
    // data lives on this stack frame, so the thread has to be finished before the test reads it or
    // returns.
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(::GetExitCodeThread(pThread->m_hThread, &code));
    EXPECT_EQ(code, 1234u);
    EXPECT_EQ(data.runs.load(), 1);
    EXPECT_EQ(data.seenThread, pThread);
    EXPECT_EQ(data.seenParam, &data);
    // With auto-delete off the object belongs to the test; its destructor closes the thread handle
    // used above.
    delete pThread;
}

class CCountingUIThread : public CWinThread {
    DECLARE_DYNCREATE(CCountingUIThread)
public:
    // The counters are static because the thread object deletes itself, and are atomic because two
    // threads use them.
    static std::atomic<int> s_destroyed;
    static std::atomic<int> s_pings;
    static std::atomic<int> s_exitCode;
    CWnd m_wnd;
    ~CCountingUIThread() override { s_destroyed++; }
    BOOL InitInstance() override {
        // a window of the thread's own, destroyed when the thread says goodbye
        if (!m_wnd.CreateEx(0, NULL, _T("ui thread"), WS_POPUP, 0, 0, 10, 10, NULL, NULL)) return FALSE;
        // Destroying the window registered here makes the framework post the quit message for this
        // thread, which OnBye relies on.
        m_pMainWnd = &m_wnd;
        return TRUE;
    }
    int ExitInstance() override {
        // The base returns the code carried by the quit message. Starting from -1, a value of 0
        // shows that this method really ran.
        s_exitCode = CWinThread::ExitInstance();
        return s_exitCode;
    }
    afx_msg void OnPing(WPARAM w, LPARAM) { s_pings += (int)w; }
    afx_msg void OnBye(WPARAM, LPARAM) { m_wnd.DestroyWindow(); }  // the main window going ends the loop
    DECLARE_MESSAGE_MAP()
};
std::atomic<int> CCountingUIThread::s_destroyed{0};
std::atomic<int> CCountingUIThread::s_pings{0};
std::atomic<int> CCountingUIThread::s_exitCode{-1};
IMPLEMENT_DYNCREATE(CCountingUIThread, CWinThread)
BEGIN_MESSAGE_MAP(CCountingUIThread, CWinThread)
    ON_THREAD_MESSAGE(WM_APP + 1, OnPing)
    ON_THREAD_MESSAGE(WM_APP + 2, OnBye)
END_MESSAGE_MAP()

TEST(Threads, UserInterfaceThreadRunsItsLoopAndDeletesItselfAtTheEnd) {
    int destroyedBefore = CCountingUIThread::s_destroyed;
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CCountingUIThread), THREAD_PRIORITY_NORMAL, 0,
                                         CREATE_SUSPENDED);
    ASSERT_NE(pThread, (CWinThread*)NULL);
    HANDLE hCopy = NULL;
    // The object closes its own handle when it deletes itself, so the wait below needs a separate
    // one.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hCopy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS));
    // Copied now, since pThread may be gone at any time after the resume.
    DWORD id = pThread->m_nThreadID;
    pThread->ResumeThread();
    // thread messages reach the map once the thread has a queue
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return ::PostThreadMessage(id, WM_APP + 1, 2, 0) != FALSE; }, 5000));
    // PumpUntil stops at the first post that succeeds, and that one ping carries 2, so the counter
    // gets to 2 only if the thread's loop dispatched it.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CCountingUIThread::s_pings >= 2; }, 5000));
    ::PostThreadMessage(id, WM_APP + 2, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(hCopy, 10000), WAIT_OBJECT_0);
    ::CloseHandle(hCopy);
    EXPECT_EQ(CCountingUIThread::s_destroyed, destroyedBefore + 1);  // m_bAutoDelete by default
    EXPECT_EQ(CCountingUIThread::s_exitCode, 0);
}

}  // namespace
