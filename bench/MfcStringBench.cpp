// CString costs that callers rely on: copies share (constant time whatever the length), Find and
// Replace are linear even on repetitive text, appends amortise, Format is quick.
#include <afx.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

CString Repeated(wchar_t ch, int n) { return CString(ch, n); }

void BM_CopyShares(benchmark::State& state) {
    CString text = Repeated(L'x', (int)state.range(0));
    for (auto _ : state) {
        CString copy(text);
        benchmark::DoNotOptimize(copy.GetString());
    }
    state.SetLabel("copy of a string of range(0) characters");
}
BENCHMARK(BM_CopyShares)->Arg(16)->Arg(1 << 20);

void SetBytes(benchmark::State& state, int chars) {
    state.counters["MB"] = benchmark::Counter((double)state.iterations() * chars * 2 / 1e6,
                                              benchmark::Counter::kIsRate);
}

// Worst case for a naive search: the pattern almost matches at every position.
void BM_FindRepetitive(benchmark::State& state) {
    const int n = 1 << 20;
    CString hay = Repeated(L'a', n) + L"b";
    CString pattern = Repeated(L'a', (int)state.range(0)) + L"b";
    for (auto _ : state) benchmark::DoNotOptimize(hay.Find(pattern));
    SetBytes(state, n);
}
BENCHMARK(BM_FindRepetitive)->Arg(4)->Arg(64)->Arg(1024);

void BM_ReplaceAll(benchmark::State& state) {
    const int n = 1 << 20;
    CString base;
    for (int i = 0; i < n / 4; ++i) base += L"ab\\c";
    for (auto _ : state) {
        CString s(base);
        benchmark::DoNotOptimize(s.Replace(L"\\", L"\\\\"));
    }
    SetBytes(state, n);
}
BENCHMARK(BM_ReplaceAll);

void BM_AppendChar(benchmark::State& state) {
    const int n = 1 << 20;
    for (auto _ : state) {
        CString s;
        for (int i = 0; i < n; ++i) s.AppendChar(L'z');
        benchmark::DoNotOptimize(s.GetString());
    }
    SetBytes(state, n);
}
BENCHMARK(BM_AppendChar);

// The same appends into room taken beforehand: what the growth of the buffer costs is the difference.
void BM_AppendCharPreallocated(benchmark::State& state) {
    const int n = 1 << 20;
    for (auto _ : state) {
        CString s;
        s.Preallocate(n);
        for (int i = 0; i < n; ++i) s.AppendChar(L'z');
        benchmark::DoNotOptimize(s.GetString());
    }
    SetBytes(state, n);
}
BENCHMARK(BM_AppendCharPreallocated);

// Touching fresh memory of the final size, without any string: the floor that new pages set under Wine.
void BM_TouchFreshMemory(benchmark::State& state) {
    const int n = 1 << 20;
    for (auto _ : state) {
        wchar_t* p = static_cast<wchar_t*>(malloc((size_t)n * 2 + 2));
        for (int i = 0; i < n; ++i) p[i] = L'z';
        benchmark::DoNotOptimize(p);
        free(p);
    }
    SetBytes(state, n);
}
BENCHMARK(BM_TouchFreshMemory);

void BM_Format(benchmark::State& state) {
    CString name(L"report.txt");
    for (auto _ : state) {
        CString s;
        s.Format(L"%s: %d of %I64u bytes (%5.1f%%) %S", name.GetString(), 42, 1234567890123ULL, 12.5, "done");
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_Format);

// The median of several timed runs of one million appends, in MB/s.
template <class Run> double MedianMegabytesPerSecond(Run&& run, int chars, int runs = 25)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return chars * 2 / 1e6 / seconds[seconds.size() / 2];
}

void PrintResults() {
    const int n = 1 << 20;
    double append = MedianMegabytesPerSecond(
        [&] {
            CString s;
            for (int i = 0; i < n; ++i)
                s.AppendChar(L'z');
            benchmark::DoNotOptimize(s.GetString());
        },
        n);
    double fresh = MedianMegabytesPerSecond(
        [&] {
            wchar_t* p = static_cast<wchar_t*>(malloc((size_t)n * 2 + 2));
            for (int i = 0; i < n; ++i)
                p[i] = L'z';
            benchmark::DoNotOptimize(p);
            free(p);
        },
        n);
    std::printf("\nAppendChar, median of 25: %.0f MB/s; writing fresh memory of the same size %.0f MB/s "
                "(goal: at least 1000 MB/s)\n",
                append, fresh);
    std::printf("RESULT text.append_char_mb_s %.0f MB/s\n", append);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintResults();
    return 0;
}
