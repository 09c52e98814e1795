// Figures of the RESULT lines: the median of several timed runs, so that one run disturbed by other work on the
// machine, or one that was lucky, does not set the figure.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// The median of several timed runs over `bytes` bytes of text, in MB/s.
template <class Run> double MedianMegabytesPerSecond(size_t bytes, Run&& run, int runs = 15)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return bytes / 1e6 / seconds[seconds.size() / 2];
}
