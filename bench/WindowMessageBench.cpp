// Baseline for later figures: one SendMessageW round trip to a window of our own.
#include <windows.h>
#include <benchmark/benchmark.h>

namespace {

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The answer depends on the argument, so a caller can feed each reply into the next call: 0
    // gives 1, 1 gives 2.
    if (msg == WM_APP)
        return static_cast<LRESULT>(wp + 1);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateBenchWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PanekitBenchWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

void BM_SendMessageRoundTrip(benchmark::State& state)
{
    HWND hwnd = CreateBenchWindow();
    WPARAM n = 0;
    // The window belongs to this thread, so SendMessageW calls CountingProc directly and no
    // message loop is needed.
    for (auto _ : state)
        n = static_cast<WPARAM>(SendMessageW(hwnd, WM_APP, n, 0));
    // Keeps the chain of replies from being dropped as unused.
    benchmark::DoNotOptimize(n);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_SendMessageRoundTrip);

} // namespace

BENCHMARK_MAIN();
