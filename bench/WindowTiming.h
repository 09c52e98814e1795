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

// Windows that lie on top of each other (the screen holds one of this size, not two side by side): the one
// measured is raised first, so that both are painted and copied to the screen whole.
inline void Raise(HWND hwnd)
{
    ::SetWindowPos(::GetParent(hwnd), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::UpdateWindow(hwnd);
    Pump();
}

// The median of one block of full page paints of a window, raised first.
inline double PagePaintMs(HWND hwnd, int rounds)
{
    Raise(hwnd);
    return MedianMs(
        rounds, [&] { Pump(); },
        [&] {
            ::InvalidateRect(hwnd, NULL, TRUE);
            ::UpdateWindow(hwnd);
        });
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The page paint in pairs of short blocks, one of each window, in turns first: the screen copy in a paint
// varies over seconds with the machine's load, and the two blocks of a pair see nearly the same load. The
// medians of the blocks and of the pairs' ratios (measured / anchor).
struct PaintPairs {
    double measured, anchor, ratio;
};

inline PaintPairs MeasurePagePaint(HWND measured, HWND anchor, int pairs, int rounds)
{
    std::vector<double> a, b, ratios;
    for (int i = 0; i < pairs; ++i) {
        double m, n;
        if (i % 2 == 0) {
            m = PagePaintMs(measured, rounds);
            n = PagePaintMs(anchor, rounds);
        } else {
            n = PagePaintMs(anchor, rounds);
            m = PagePaintMs(measured, rounds);
        }
        a.push_back(m);
        b.push_back(n);
        ratios.push_back(m / n);
    }
    return {Median(a), Median(b), Median(ratios)};
}

} // namespace WindowTiming
