// Work goes to the process's default Win32 thread pool, which adds threads while its callbacks block.
#include <concrt.h>

namespace Concurrency {
namespace details {

namespace {

struct submission {
    void (*proc)(void*);
    void* data;
    bool longRunning;
};

VOID CALLBACK RunSubmission(PTP_CALLBACK_INSTANCE instance, PVOID context) {
    submission work = *static_cast<submission*>(context);
    delete static_cast<submission*>(context);
    // A task that waits (a search, a loop that polls an event) must not hold back the tasks behind it.
    if (work.longRunning) CallbackMayRunLong(instance);
    work.proc(work.data);
}

}  // namespace

unsigned int processor_count() {
    static const unsigned int count = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwNumberOfProcessors > 0 ? (unsigned int)info.dwNumberOfProcessors : 1u;
    }();
    return count;
}

bool try_submit(void (*proc)(void*), void* data, bool longRunning) {
    submission* work = new submission{proc, data, longRunning};
    if (TrySubmitThreadpoolCallback(&RunSubmission, work, NULL)) return true;
    DWORD error = GetLastError();
    delete work;
    SetLastError(error);
    return false;
}

DWORD remaining_ms(unsigned int timeout, ULONGLONG start) {
    if (timeout == COOPERATIVE_TIMEOUT_INFINITE) return INFINITE;
    ULONGLONG elapsed = GetTickCount64() - start;
    return elapsed >= timeout ? 0 : (DWORD)(timeout - elapsed);
}

}  // namespace details

void __cdecl CurrentScheduler::ScheduleTask(TaskProc proc, void* data) {
    if (!details::try_submit(proc, data, true))
        throw scheduler_resource_allocation_error(HRESULT_FROM_WIN32(GetLastError()));
}

}  // namespace Concurrency
