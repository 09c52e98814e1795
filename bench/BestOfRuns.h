// Figures of the RESULT lines: the best of several timed runs, the one least disturbed by other work on the machine.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>

// The best of several timed runs over `bytes` bytes of text, in MB/s.
template <class Run>
double BestMegabytesPerSecond(size_t bytes, Run&& run, int runs = 15)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return bytes / 1e6 / best;
}
