// TokenizeString over a 10 MB text (UTF-16 bytes), in MB/s.
#include <afx.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "MedianOfRuns.h"
#include "TextHelpers.h"
#include "TokenizeScan.h"

namespace {

// Bytes, not characters: at two bytes per wchar_t the text has 5,000,000 of them.
const size_t kTextBytes = 10 * 1000 * 1000;

// Lines of words, some with quoted fields, separated by "\r\n".
CString MakeText(const wchar_t* lineEnd)
{
    const wchar_t* lines[] = {L"alpha,beta,gamma,delta", L"\"quoted, field\",plain,123456",
                              L"C:\\Users\\someone\\Documents\\report.txt,4096", L"x,,y,\"a\"\"b\",z"};
    std::wstring text;
    text.reserve(kTextBytes / 2 + 64);
    // The loop can overshoot by less than one line and its ending, at most 44 characters here, so
    // the 64 spare ones reserved above avoid a reallocation.
    for (size_t i = 0; text.size() * 2 < kTextBytes; ++i) {
        text += lines[i % 4];
        text += lineEnd;
    }
    // Cuts the text to exactly kTextBytes, which the throughput figures use as the size. The last
    // line may end in the middle of a field.
    text.resize(kTextBytes / 2);
    return CString(text.c_str(), static_cast<int>(text.size()));
}

// The counter holds the megabytes of all iterations and kIsRate divides it by the elapsed time: 50
// iterations are 500 MB, and over 2 seconds that shows as 250.
void SetThroughput(benchmark::State& state)
{
    // Shown as "MB=<n>/s": megabytes (10^6 bytes of UTF-16 text) per second.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTextBytes / 1e6,
                                                benchmark::Counter::kIsRate);
}

void RunTokenize(benchmark::State& state, const CString& text, const CString& sep, bool quotes)
{
    size_t count = 0;
    for (auto _ : state) {
        // The vector is made anew in each iteration, so allocating and freeing the token strings
        // is part of the measured cost.
        std::vector<CString> tokens;
        TokenizeString(text, sep, tokens, false, quotes, false);
        count = tokens.size();
        benchmark::DoNotOptimize(tokens.data());
    }
    state.counters["tokens"] = static_cast<double>(count);
    SetThroughput(state);
}

void BM_TokenizeLines(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the text is built once, before the timed loop.
    static const CString text = MakeText(L"\r\n");
    RunTokenize(state, text, L"\r\n", false);
}
BENCHMARK(BM_TokenizeLines)->Unit(benchmark::kMillisecond);

void BM_TokenizeFields(benchmark::State& state)
{
    // With a comma as line ending the whole text becomes one long row of fields, with no line
    // breaks in it.
    static const CString text = MakeText(L",");
    RunTokenize(state, text, L",", false);
}
BENCHMARK(BM_TokenizeFields)->Unit(benchmark::kMillisecond);

void BM_TokenizeFieldsWithQuotes(benchmark::State& state)
{
    // The same text as in BM_TokenizeFields, so the gap between the two is the cost of the quote
    // handling.
    static const CString text = MakeText(L",");
    RunTokenize(state, text, L",", true);
}
BENCHMARK(BM_TokenizeFieldsWithQuotes)->Unit(benchmark::kMillisecond);

// The scan alone, without making the token strings: what the splitting itself costs.
void BM_ScanFieldsOnly(benchmark::State& state)
{
    static const CString text = MakeText(L",");
    const std::wstring_view view(text.GetString(), static_cast<size_t>(text.GetLength()));
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        // The sum depends on every token's length, so the compiler cannot drop the scan as unused
        // work.
        TokenizeScan::SplitPlain(view, L",", [&](const wchar_t*, size_t length) { count += length + 1; });
        benchmark::DoNotOptimize(count);
    }
    SetThroughput(state);
}
BENCHMARK(BM_ScanFieldsOnly)->Unit(benchmark::kMillisecond);

// Measures again, apart from the library's runs, to get one median per RESULT line. The goal is
// only printed; missing it does not change the exit code.
void PrintResults()
{
    const CString text = MakeText(L",");
    const std::wstring_view view(text.GetString(), static_cast<size_t>(text.GetLength()));
    double fields = MedianMegabytesPerSecond(kTextBytes, [&] {
        std::vector<CString> tokens;
        TokenizeString(text, L",", tokens, false, false, false);
        benchmark::DoNotOptimize(tokens.data());
    });
    double scan = MedianMegabytesPerSecond(kTextBytes, [&] {
        size_t count = 0;
        TokenizeScan::SplitPlain(view, L",", [&](const wchar_t*, size_t length) { count += length + 1; });
        benchmark::DoNotOptimize(count);
    });
    std::printf("\nTokenizing fields, median of 15: %.0f MB/s; the scan alone %.0f MB/s (goal: at least 400 MB/s)\n",
                fields, scan);
    std::printf("RESULT text.tokenize_fields_mb_s %.0f MB/s\n", fields);
    std::printf("RESULT text.tokenize_scan_mb_s %.0f MB/s\n", scan);
}

} // namespace

// Initialize takes its own options out of argv, so whatever is left is unknown and ends the run
// with 1. PrintResults runs whatever benchmark filter was given.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintResults();
    return 0;
}
