// The Concurrency Runtime subset: parallel_for beside a plain loop and beside std::thread workers that split
// the range by hand, for 10 million cheap items and for 1,000 items of about 1 ms each; and the message rate
// of a small agent network (a source agent, a transformer, a call block).
#include <agents.h>
#include <ppl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace Concurrency;

namespace {

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

template <typename F>
double BestMs(int rounds, F f) {
    double best = 1e300;
    for (int r = 0; r < rounds; r++) {
        double start = NowMs();
        f();
        best = std::min(best, NowMs() - start);
    }
    return best;
}

unsigned Workers() { return std::max(1u, details::processor_count()); }

// std::thread workers, one contiguous share of [0, n) each, started and joined for the run.
template <typename F>
void HandSplit(size_t n, const F& f) {
    unsigned workers = Workers();
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; w++) {
        size_t begin = n * w / workers, end = n * (w + 1) / workers;
        threads.emplace_back([begin, end, &f] {
            for (size_t i = begin; i < end; i++) f(i);
        });
    }
    for (auto& t : threads) t.join();
}

// The same hand split over threads started beforehand and kept waiting: only the hand-off and the work are
// timed, without the thread starts that the plain std::thread split pays each time.
class PrestartedTeam {
public:
    PrestartedTeam() {
        InitializeSRWLock(&m_lock);
        InitializeConditionVariable(&m_go);
        InitializeConditionVariable(&m_done);
        for (unsigned w = 0; w < Workers(); w++) m_threads.emplace_back([this, w] { Loop(w); });
    }
    ~PrestartedTeam() {
        AcquireSRWLockExclusive(&m_lock);
        m_quit = true;
        WakeAllConditionVariable(&m_go);
        ReleaseSRWLockExclusive(&m_lock);
        for (auto& t : m_threads) t.join();
    }
    template <typename F>
    void Run(size_t n, const F& f) {
        m_job = [&f](size_t begin, size_t end) {
            for (size_t i = begin; i < end; i++) f(i);
        };
        AcquireSRWLockExclusive(&m_lock);
        m_n = n;
        m_left = (unsigned)m_threads.size();
        m_generation++;
        WakeAllConditionVariable(&m_go);
        while (m_left > 0) SleepConditionVariableSRW(&m_done, &m_lock, INFINITE, 0);
        ReleaseSRWLockExclusive(&m_lock);
    }

private:
    void Loop(unsigned w) {
        unsigned seen = 0;
        for (;;) {
            AcquireSRWLockExclusive(&m_lock);
            while (!m_quit && m_generation == seen) SleepConditionVariableSRW(&m_go, &m_lock, INFINITE, 0);
            if (m_quit) {
                ReleaseSRWLockExclusive(&m_lock);
                return;
            }
            seen = m_generation;
            size_t workers = m_threads.size(), n = m_n;
            ReleaseSRWLockExclusive(&m_lock);
            m_job(n * w / workers, n * (w + 1) / workers);
            AcquireSRWLockExclusive(&m_lock);
            if (--m_left == 0) WakeConditionVariable(&m_done);
            ReleaseSRWLockExclusive(&m_lock);
        }
    }

    std::vector<std::thread> m_threads;
    std::function<void(size_t, size_t)> m_job;
    SRWLOCK m_lock;
    CONDITION_VARIABLE m_go, m_done;
    unsigned m_generation = 0, m_left = 0;
    size_t m_n = 0;
    bool m_quit = false;
};

// The cheap item: a hash of the index written to memory.
struct CheapItems {
    std::vector<uint32_t> out;
    explicit CheapItems(size_t n) : out(n) {}
    void operator()(size_t i) const {
        uint32_t x = (uint32_t)i * 2654435761u;
        const_cast<uint32_t*>(out.data())[i] = x ^ (x >> 15);
    }
};

// About 1 ms of arithmetic on one core, calibrated once.
struct MillisecondItems {
    int rounds = 1;
    std::vector<uint64_t> out;
    explicit MillisecondItems(size_t n) : out(n) {
        rounds = 100000;
        double ms = BestMs(3, [&] { benchmark::DoNotOptimize(Work(0)); });
        rounds = std::max(1, (int)(rounds / std::max(ms, 1e-3)));
    }
    uint64_t Work(size_t i) const {
        uint64_t x = i + 1;
        for (int r = 0; r < rounds; r++) x = x * 6364136223846793005ull + 1442695040888963407ull;
        return x;
    }
    void operator()(size_t i) const { const_cast<uint64_t*>(out.data())[i] = Work(i); }
};

struct LoopFigures {
    double plain, threads, prestarted, ppl, ratio;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Paired rounds: in each, the anchor (the hand split over threads started before any timing), then
// parallel_for; the ratio is the median of the rounds' ratios. The split that starts its threads each time is
// shown beside them.
template <typename Items>
LoopFigures MeasureLoop(size_t n, int rounds, int plainRounds) {
    Items items(n);
    LoopFigures f;
    f.plain = BestMs(plainRounds, [&] {
        for (size_t i = 0; i < n; i++) items(i);
    });
    f.threads = BestMs(rounds, [&] { HandSplit(n, items); });
    PrestartedTeam team;
    team.Run(n, items);
    std::vector<double> anchors, ppls, ratios;
    for (int r = 0; r < rounds; r++) {
        double start = NowMs();
        team.Run(n, items);
        anchors.push_back(NowMs() - start);
        start = NowMs();
        parallel_for(size_t(0), n, [&](size_t i) { items(i); });
        ppls.push_back(NowMs() - start);
        ratios.push_back(ppls.back() / anchors.back());
    }
    f.prestarted = Median(anchors);
    f.ppl = Median(ppls);
    f.ratio = Median(ratios);
    return f;
}

void PrintLoop(const char* what, const LoopFigures& f) {
    std::printf("%s: plain loop %.2f ms, hand-split std::thread x%u %.2f ms, parallel_for %.2f ms\n", what, f.plain,
                Workers(), f.threads, f.ppl);
    std::printf("  hand-split over %u threads started beforehand %.2f ms\n", Workers(), f.prestarted);
    std::printf("  parallel_for / threads started beforehand %.3f (median of paired rounds; goal at most 1.2), "
                "parallel_for / threads started each time %.3f, plain loop / parallel_for %.2f\n",
                f.ratio, f.ppl / f.threads, f.plain / f.ppl);
}

// A source agent sends 0..n-1 to a transformer, whose outputs go to a call block that counts them.
class Producer : public agent {
public:
    Producer(ITarget<int>& target, int count) : m_target(target), m_count(count) {}
    ~Producer() override { agent::wait(this); }

protected:
    void run() override {
        for (int i = 0; i < m_count; i++) send(m_target, i);
        done();
    }

private:
    ITarget<int>& m_target;
    int m_count;
};

double AgentMessagesPerSecond(int messages) {
    std::atomic<int> seen{0};
    std::atomic<bool> inOrder{true};
    event all;
    int next = 0;
    call<int> sink([&](const int& v) {
        if (v != next * 2) inOrder = false;
        next++;
        if (++seen == messages) all.set();
    });
    transformer<int, int> twice([](const int& v) { return v * 2; }, &sink);
    Producer producer(twice, messages);
    double start = NowMs();
    producer.start();
    all.wait();
    double ms = NowMs() - start;
    agent::wait(&producer);
    if (!inOrder.load()) std::printf("agent network: messages out of order\n");
    return messages / (ms / 1000.0);
}

void BM_ParallelForCheap(benchmark::State& state) {
    CheapItems items(10000000);
    for (auto _ : state) parallel_for(size_t(0), items.out.size(), [&](size_t i) { items(i); });
}
BENCHMARK(BM_ParallelForCheap)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HandSplitCheap(benchmark::State& state) {
    CheapItems items(10000000);
    for (auto _ : state) HandSplit(items.out.size(), items);
}
BENCHMARK(BM_HandSplitCheap)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, NULL, _IONBF, 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    LoopFigures cheap = MeasureLoop<CheapItems>(10000000, 15, 5);
    PrintLoop("10,000,000 cheap items", cheap);
    LoopFigures heavy = MeasureLoop<MillisecondItems>(1000, 5, 1);
    PrintLoop("1,000 items of 1 ms", heavy);

    const int kMessages = 1000000;
    double rate = 0;
    for (int r = 0; r < 3; r++) rate = std::max(rate, AgentMessagesPerSecond(kMessages));
    std::printf("agent network (agent -> transformer -> call), %d messages: %.0f messages/s\n", kMessages, rate);

    std::printf("RESULT concrt.parallel_for_vs_threads %.3f x\n", cheap.ratio);
    std::printf("RESULT concrt.parallel_for_vs_threads_started_each_time %.3f x\n", cheap.ppl / cheap.threads);
    std::printf("RESULT concrt.parallel_for_vs_threads_1ms_items %.3f x\n", heavy.ratio);
    std::printf("RESULT concrt.agent_msgs_per_s %.0f msgs/s\n", rate);
    return 0;
}
