/*
 * Drains the thread's whole queue, sleeps 10 ms and repeats until the tick count passes the
 * deadline.
 */
#include "PumpMessages.h"

namespace HOST {

void PumpMessagesFor(DWORD milliseconds)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    MSG msg;
    while (::GetTickCount64() < end) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

} // namespace HOST
