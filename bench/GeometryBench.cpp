// The layout engine moving 200 bound controls: microseconds per layout pass, in a visible window (moves and
// repaints included), in a hidden one (the window manager's bookkeeping only), and the arithmetic alone.
#include <afx.h>
#include <benchmark/benchmark.h>

#include "Geometry.h"

namespace {

const int kControls = 200;

// The children form a grid of 10 columns and 20 rows with ids 1000 to 1199, the ids under which
// the layout pass binds them. Control 57 is in column 7 and row 5, so x = 10 + 7 * 78 = 556 and y
// = 10 + 5 * 28 = 150.
HWND CreateHost(bool visible)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"GeometryBenchHost";
    // The class stays registered for the life of the process, so on a later call this fails and
    // CreateWindowExW uses the class from the first one.
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"Layout bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 820,
                                640, nullptr, nullptr, wc.hInstance, nullptr);
    for (int i = 0; i < kControls; ++i) {
        const wchar_t* cls = i % 3 == 0 ? L"BUTTON" : (i % 3 == 1 ? L"STATIC" : L"EDIT");
        CreateWindowExW(0, cls, L"ctl", WS_CHILD | WS_VISIBLE, 10 + (i % 10) * 78, 10 + (i / 10) * 28, 70, 22, host,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + i)), nullptr, nullptr);
    }
    if (visible)
        ShowWindow(host, SW_SHOWNOACTIVATE);
    return host;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Control i takes entry i % 8 in both benchmarks, so each text serves 25 of the 200 controls and
// both timings cover the same mix.
const wchar_t* const kAnchors[] = {L"X+Y", L"CX", L"CX+CY[0.5]", L"X[0.5]+CX[0.5]", L"Y", L"X[0.8]+CX[0.2]",
                                   L"MX[0]+MCX[0]", L"x+Y[0.5]"};

// One iteration is one layout pass: the Time column is microseconds per pass.
void SetPassCounter(benchmark::State& state)
{
    state.counters["controls"] = kControls;
    state.SetLabel("Time = us per layout pass");
}

void BM_LayoutPass200Controls(benchmark::State& state)
{
    HWND host = CreateHost(state.range(0) != 0);
    Geometry::CResizeCtlList list;
    for (int i = 0; i < kControls; ++i) {
        Geometry::CConstraint c{};
        Geometry::ParseConstraint(c, kAnchors[i % 8]);
        list.AddOrReplace(1000 + i, c, host);
    }
    RECT rc{};
    GetClientRect(host, &rc);
    const SIZE recorded{rc.right, rc.bottom};
    Pump();
    int step = 0;
    for (auto _ : state) {
        // Alternate between two larger sizes so every pass moves every control.
        const SIZE now = (step++ & 1) ? SIZE{recorded.cx + 180, recorded.cy + 120}
                                      : SIZE{recorded.cx + 60, recorded.cy + 40};
        // The host keeps its real size; only the size passed in changes, by +60, +40 on even steps
        // and +180, +120 on odd ones.
        list.ApplyAll(host, now, recorded, SIZE{0, 0});
    }
    SetPassCounter(state);
    Pump();
    DestroyWindow(host);
}
// Wall time is used because CPU time would leave out any waiting for work done outside this
// process.
BENCHMARK(BM_LayoutPass200Controls)->ArgName("visible")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The rectangles of 200 bindings for one client size, without any window.
void BM_LayoutArithmetic200Controls(benchmark::State& state)
{
    Geometry::CBindCtlToConstraint bindings[kControls];
    for (int i = 0; i < kControls; ++i) {
        Geometry::CConstraint c{};
        Geometry::ParseConstraint(c, kAnchors[i % 8]);
        // The rectangle repeats what CreateHost gives control i: 80 is the left edge 10 plus the
        // width 70, and 32 is the top 10 plus the height 22. Control 57 becomes 556, 150, 626,
        // 172.
        bindings[i] = Geometry::CBindCtlToConstraint{static_cast<UINT>(1000 + i),
                                                     RECT{10 + (i % 10) * 78, 10 + (i / 10) * 28,
                                                          80 + (i % 10) * 78, 32 + (i / 10) * 28},
                                                     c.m_flags, c.m_factorX, c.m_factorY, c.m_factorCX,
                                                     c.m_factorCY, c.m_restoreText};
    }
    int step = 0;
    for (auto _ : state) {
        const SIZE now{900 + (step & 1) * 100, 700};
        ++step;
        // Nothing reads the rectangles, so DoNotOptimize keeps the compiler from dropping the
        // calls.
        for (const Geometry::CBindCtlToConstraint& b : bindings)
            benchmark::DoNotOptimize(Geometry::ComputeControlRect(b, now, SIZE{800, 600}));
    }
    SetPassCounter(state);
}
BENCHMARK(BM_LayoutArithmetic200Controls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
