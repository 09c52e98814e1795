#pragma once
// The host's pictures wait for windows to draw: the thread's messages are dispatched for a while.
#include <windows.h>

namespace HOST {
// Dispatches the thread's messages for about milliseconds, then returns.
void PumpMessagesFor(DWORD milliseconds);
} // namespace HOST
