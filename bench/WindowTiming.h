// Timing of window work for the RESULT lines: a millisecond clock, a message pump, and the median of rounds.
#pragma once
#include <windows.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace WindowTiming {

inline double NowMs()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

// Dispatches whatever the thread's queue holds now.
inline void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Median of rounds of one timed step, each round after an untimed setup; GDI is flushed around the step.
inline double MedianMs(int rounds, const std::function<void()>& setup, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        setup();
        ::GdiFlush();
        double a = NowMs();
        step();
        ::GdiFlush();
        times.push_back(NowMs() - a);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median of five rounds of a hundred pages down from the top of a list window, each page painted at once.
inline double PageScrollsMs(HWND list, const std::function<void()>& paintNow)
{
    return MedianMs(
        5,
        [&] {
            ::SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
            paintNow();
            Pump();
        },
        [&] {
            for (int i = 0; i < 100; ++i) {
                ::SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
                paintNow();
            }
        });
}

} // namespace WindowTiming
