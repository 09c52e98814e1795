// Message dispatch through a three-level message map against a plain window procedure. The handled message
// is in the base-most map, so each lookup walks all three maps (the cache makes that one probe).
#include <afxwin.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both window kinds answer kMsg with wParam + 1 and kTopMsg with wParam + 2, so the timings differ
// by the way to the handler, not by its work. With wParam 1 the results are 2 and 3.
const UINT kMsg = WM_APP + 1;
const UINT kTopMsg = WM_APP + 2;

LRESULT CALLBACK PlainProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kMsg: return (LRESULT)wParam + 1;
    case kTopMsg: return (LRESULT)wParam + 2;
    default: return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

class CLevel1 : public CWnd {
public:
    afx_msg LRESULT OnMsg(WPARAM wParam, LPARAM) { return (LRESULT)wParam + 1; }
    afx_msg void OnSize(UINT, int, int) {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLevel1, CWnd)
    ON_MESSAGE(kMsg, OnMsg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CLevel2 : public CLevel1 {
public:
    afx_msg void OnTimer(UINT_PTR) {}
    // Default() hands the message to the default procedure, which validates the update region;
    // with an empty body Windows would keep generating WM_PAINT.
    afx_msg void OnPaint() { Default(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLevel2, CLevel1)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CLevel3 : public CLevel2 {
public:
    afx_msg LRESULT OnTop(WPARAM wParam, LPARAM) { return (LRESULT)wParam + 2; }
    afx_msg void OnMouseMove(UINT, CPoint) {}
    afx_msg void OnLButtonDown(UINT, CPoint) {}
    DECLARE_MESSAGE_MAP()
};
// The second macro argument links this map to the next one searched: CLevel3, then CLevel2, then
// CLevel1, where kMsg is found. Naming a different base here would change the depth being
// measured.
BEGIN_MESSAGE_MAP(CLevel3, CLevel2)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(kTopMsg, OnTop)
END_MESSAGE_MAP()

struct Windows {
    HWND plain = NULL;
    CLevel3 mfc;
    Windows() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"PlainDispatchBench";
        ::RegisterClassW(&wc);
        plain = ::CreateWindowExW(0, wc.lpszClassName, L"plain", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance,
                                  NULL);
        // A null class name lets MFC supply its own window class. Neither window has WS_VISIBLE,
        // so no painting or mouse input is expected to mix with the timed messages.
        mfc.CreateEx(0, NULL, _T("mfc"), WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    }
};

Windows& W() {
    // Made on first use and never deleted, so no window is torn down during static destruction.
    // The thread that makes the windows must also send the messages: SendMessageW then calls the
    // procedure directly, while from another thread it would wait for a message loop, and none
    // runs here.
    static Windows* w = new Windows;
    return *w;
}

void BM_PlainSendMessage(benchmark::State& state) {
    HWND h = W().plain;
    for (auto _ : state) benchmark::DoNotOptimize(::SendMessageW(h, kMsg, 1, 0));
}
BENCHMARK(BM_PlainSendMessage);

void BM_MfcSendMessage(benchmark::State& state) {
    HWND h = W().mfc.m_hWnd;
    for (auto _ : state) benchmark::DoNotOptimize(::SendMessageW(h, kMsg, 1, 0));
}
BENCHMARK(BM_MfcSendMessage);

// The procedures called directly: the framework's share without the system's message delivery.
void BM_PlainProcDirect(benchmark::State& state) {
    HWND h = W().plain;
    for (auto _ : state) benchmark::DoNotOptimize(PlainProc(h, kMsg, 1, 0));
}
BENCHMARK(BM_PlainProcDirect);

void BM_MfcProcDirect(benchmark::State& state) {
    HWND h = W().mfc.m_hWnd;
    for (auto _ : state) benchmark::DoNotOptimize(AfxWndProc(h, kMsg, 1, 0));
}
BENCHMARK(BM_MfcProcDirect);

// kTopMsg sits in the most derived map, so set against BM_MfcProcDirect this shows what the depth
// of the map chain costs.
void BM_MfcProcDirectTopLevelEntry(benchmark::State& state) {
    HWND h = W().mfc.m_hWnd;
    for (auto _ : state) benchmark::DoNotOptimize(AfxWndProc(h, kTopMsg, 1, 0));
}
BENCHMARK(BM_MfcProcDirectTopLevelEntry);

// Nanoseconds per message of one round of calls.
template<typename F> double NsPerCall(F f) {
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    const int kCalls = 200000;
    LARGE_INTEGER a, b;
    ::QueryPerformanceCounter(&a);
    for (int i = 0; i < kCalls; i++)
        f();
    ::QueryPerformanceCounter(&b);
    // Ticks become nanoseconds per call: at 10,000,000 ticks a second, 100,000 ticks are
    // 10,000,000 ns, or 50 ns for each of the 200,000 calls.
    return (double)(b.QuadPart - a.QuadPart) * 1e9 / (double)freq.QuadPart / kCalls;
}

// Takes a copy, so sorting leaves the caller's rounds in order. The list must not be empty; of
// nine values, index 4 is the fifth smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Paired rounds: in each, the plain window and the message-map window one after the other, so that both see the
// same load of the machine; the figures are the medians of the rounds (and of their ratios).
void PrintRatios() {
    HWND hp = W().plain;
    HWND hm = W().mfc.m_hWnd;
    // Volatile, so the compiler must keep every store of a result.
    volatile LRESULT sink = 0;
    std::vector<double> plainSends, mfcSends, ratios, plainDirects, mfcDirects;
    for (int round = 0; round < 9; round++) {
        plainSends.push_back(NsPerCall([&] { sink = ::SendMessageW(hp, kMsg, 1, 0); }));
        mfcSends.push_back(NsPerCall([&] { sink = ::SendMessageW(hm, kMsg, 1, 0); }));
        // Divided within the round, since a ratio of medians may mix rounds: times 100/120,
        // 200/300 and 300/330 give a median ratio of 1.20, but medians of 200 and 300 give 1.50.
        ratios.push_back(mfcSends.back() / plainSends.back());
        plainDirects.push_back(NsPerCall([&] { sink = PlainProc(hp, kMsg, 1, 0); }));
        mfcDirects.push_back(NsPerCall([&] { sink = AfxWndProc(hm, kMsg, 1, 0); }));
    }
    (void)sink;
    const double plainSend = Median(plainSends), mfcSend = Median(mfcSends);
    const double plainDirect = Median(plainDirects), mfcDirect = Median(mfcDirects);
    std::printf("\nSendMessage: plain %.1f ns, three-level map %.1f ns, ratio %.2f (goal at most 1.50); medians of 9 "
                "paired rounds\n",
                plainSend, mfcSend, Median(ratios));
    std::printf("Procedure alone: plain %.1f ns, three-level map %.1f ns (framework share %.1f ns per message)\n",
                plainDirect, mfcDirect, mfcDirect - plainDirect);
    std::printf("RESULT dispatch.map_vs_wndproc %.3f x\n", Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; anything left over ends the run before a window
    // is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
