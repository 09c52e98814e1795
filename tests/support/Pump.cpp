/*
 * Runs the calling thread's message queue while a test waits, so its windows and timers keep
 * working; PumpFor is PumpUntil with a condition that never holds.
 */
#include "TestSupport.h"

namespace TestSupport {

namespace {

void DispatchPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        DispatchPending();
        if (pred())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return pred();
        const DWORD left = static_cast<DWORD>(deadline - now);
        // Wakes for a message or after at most 10 ms, so a condition that changes without a
        // message is still noticed.
        MsgWaitForMultipleObjectsEx(0, nullptr, left < 10 ? left : 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace TestSupport
