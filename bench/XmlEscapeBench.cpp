// XML escaping of a 10 MB text (UTF-16 bytes), in MB/s.
#include <afx.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "MedianOfRuns.h"
#include "XmlEscape.h"

namespace {

// Counted in bytes: 5,000,000 UTF-16 units of two bytes each.
const size_t kTextBytes = 10 * 1000 * 1000;

// Repeats unit until the size is reached and cuts the surplus, so the last repetition may be
// incomplete. unit must not be empty, or the loop would not end.
CString MakeText(const wchar_t* unit)
{
    std::wstring text;
    // The 64 spare units take the overshoot of the last repetition.
    text.reserve(kTextBytes / 2 + 64);
    while (text.size() * 2 < kTextBytes)
        text += unit;
    text.resize(kTextBytes / 2);
    return CString(text.c_str(), static_cast<int>(text.size()));
}

void RunEscape(benchmark::State& state, const CString& text)
{
    // The copy is released inside the loop, so its allocation and freeing are part of the time.
    for (auto _ : state) {
        CString copy = EscapeXmlString(text);
        benchmark::DoNotOptimize(copy.GetString());
    }
    // Shown as "MB=<n>/s": megabytes (10^6 bytes of UTF-16 text) per second.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTextBytes / 1e6,
                                                benchmark::Counter::kIsRate);
}

// Markup-like text: a special character every few characters, and line breaks.
void BM_EscapeMarkup(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the text is built once, outside the timed loop.
    static const CString text = MakeText(L"<p class='hit'>R&D \"x\" > y</p>\r\n");
    RunEscape(state, text);
}
BENCHMARK(BM_EscapeMarkup)->Unit(benchmark::kMillisecond);

// Plain prose with no character to escape.
void BM_EscapePlain(benchmark::State& state)
{
    static const CString text = MakeText(L"The quick brown fox jumps over the lazy dog. ");
    RunEscape(state, text);
}
BENCHMARK(BM_EscapePlain)->Unit(benchmark::kMillisecond);

// Measures both texts again, apart from the benchmark library, for the RESULT line. The texts are
// built outside the timed lambdas.
void PrintResults()
{
    const CString markup = MakeText(L"<p class='hit'>R&D \"x\" > y</p>\r\n");
    double escape = MedianMegabytesPerSecond(kTextBytes, [&] {
        CString copy = EscapeXmlString(markup);
        benchmark::DoNotOptimize(copy.GetString());
    });
    const CString plain = MakeText(L"The quick brown fox jumps over the lazy dog. ");
    double scan = MedianMegabytesPerSecond(kTextBytes, [&] {
        CString copy = EscapeXmlString(plain);
        benchmark::DoNotOptimize(copy.GetString());
    });
    std::printf("\nEscaping markup, median of 15: %.0f MB/s; plain text (the scan alone) %.0f MB/s "
                "(goal: at least 600 MB/s)\n",
                escape, scan);
    std::printf("RESULT text.escape_markup_mb_s %.0f MB/s\n", escape);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An unknown argument ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintResults();
    return 0;
}
