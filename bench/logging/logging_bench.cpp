// Logging from the callers' side and from the file's: how many lines per
// second a logger accepts from 1 and 8 threads, and how many of them reach the
// file per second, while its background writer writes a real file in a
// temporary folder. libinkprint (with its own ring, and with a ring large
// enough for the writer's passes to keep up) beside spdlog's asynchronous
// logger when it was found at configure time, once with overrun of the oldest
// queued line (like the record pool's ring) and once with blocking on a full
// queue (spdlog's default).
// Counters:
//   accepted_per_s  lines the callers handed over, per second of calling;
//   written_per_s   lines found in the file, per second from the run's start
//                   until the logger was closed and the file complete;
//   written_share   share of the accepted lines found in the file;
//   p50_ns, p99_ns  one call, from per-call steady_clock samples.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "inkprint/inkprint.h"

#ifdef LOGGING_BENCH_SPDLOG
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const char* kModule = "Bench";
const char* kMessage = "statusCode:200\tmethod:GET\turi:/Monitors/EX2785/21000123/Brightness\tmsg:Success";

// One run: Setup opens the logger, the benchmark's threads log, thread 0
// closes the logger once every thread left its loop, Teardown removes the folder.
struct Run {
    std::string dir;
    Inkprint* inkprint = nullptr;
#ifdef LOGGING_BENCH_SPDLOG
    std::shared_ptr<spdlog::logger> spd;
#endif
    std::function<void()> close;  // returns once everything accepted is written or dropped
    Clock::time_point start;
    std::atomic<uint64_t> accepted{0};
    std::atomic<int> finished{0};
};
Run g_run;

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "logging_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

uint64_t linesIn(const std::string& dir) {
    uint64_t n = 0;
    std::vector<char> buf(1 << 20);
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
            n += static_cast<uint64_t>(std::count(buf.data(), buf.data() + in.gcount(), '\n'));
    }
    return n;
}

void beginRun(std::function<void()> close) {
    g_run.close = std::move(close);
    g_run.accepted = 0;
    g_run.finished = 0;
    g_run.start = Clock::now();
}

void endRun(const benchmark::State&) {
    g_run.close = nullptr;
    fs::remove_all(g_run.dir);
}

template <typename Log>
void measure(benchmark::State& state, Log&& log) {
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        log();
        const auto t1 = Clock::now();
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    g_run.accepted += state.iterations();
    g_run.finished += 1;
    if (state.thread_index() == 0) {
        // Lines still queued are part of the file's rate: wait for the other
        // callers, close the logger (it writes what it still holds), then count.
        while (g_run.finished.load() < state.threads()) std::this_thread::yield();
        g_run.close();
        const double seconds = std::chrono::duration<double>(Clock::now() - g_run.start).count();
        const auto written = static_cast<double>(linesIn(g_run.dir));
        const auto accepted = static_cast<double>(g_run.accepted.load());
        state.counters["written_per_s"] = written / seconds;
        state.counters["written_share"] = accepted > 0 ? written / accepted : 0.0;
    }
    state.counters["accepted_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
    std::sort(samples.begin(), samples.end());
    auto pct = [&](double p) { return samples.empty() ? 0.0 : samples[static_cast<std::size_t>(p * (samples.size() - 1))]; };
    state.counters["p50_ns"] = benchmark::Counter(pct(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ns"] = benchmark::Counter(pct(0.99), benchmark::Counter::kAvgThreads);
}

// ---- libinkprint ----

// Pool 0 keeps the logger's own ring size; a larger ring shows what the
// writer manages when its 50 ms passes are not limited by the ring.
template <uint32_t Pool>
void inkprintSetup(const benchmark::State&) {
    g_run.dir = makeTempDir();
    g_run.inkprint = inkprint_create(g_run.dir.c_str(), "bench");
    if (Pool) inkprint_set_pool_size(g_run.inkprint, Pool);
    inkprint_set_rotation(g_run.inkprint, 1 << 30, 2);  // measure writing, not rotating
    beginRun([] {
        inkprint_release(g_run.inkprint);
        g_run.inkprint = nullptr;
    });
}

void BM_Inkprint(benchmark::State& state) {
    measure(state, [] { inkprint_log(g_run.inkprint, kModule, INKPRINT_LEVEL_INFO, kMessage); });
}

#ifdef LOGGING_BENCH_SPDLOG
// ---- spdlog ----

template <spdlog::async_overflow_policy Policy>
void spdlogSetup(const benchmark::State&) {
    g_run.dir = makeTempDir();
    spdlog::init_thread_pool(8192, 1);
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(g_run.dir + "/spdlog.log", true);
    g_run.spd = std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(), Policy);
    g_run.spd->set_pattern("_dt:%Y%m%dT%H%M%S.%e%z\t_l:%l\t_th:0x%t\t_m:Bench\t%v");
    beginRun([] {
        g_run.spd->flush();
        g_run.spd.reset();
        spdlog::shutdown();  // joins the pool's thread after it emptied its queue
    });
}

void BM_Spdlog(benchmark::State& state) {
    measure(state, [] { g_run.spd->info(kMessage); });
}
#endif

}  // namespace

BENCHMARK(BM_Inkprint)->Setup(inkprintSetup<0>)->Teardown(endRun)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Inkprint)
    ->Name("BM_InkprintPool512k")
    ->Setup(inkprintSetup<1u << 19>)
    ->Teardown(endRun)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
#ifdef LOGGING_BENCH_SPDLOG
BENCHMARK(BM_Spdlog)
    ->Name("BM_SpdlogAsyncOverrun")
    ->Setup(spdlogSetup<spdlog::async_overflow_policy::overrun_oldest>)
    ->Teardown(endRun)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(BM_Spdlog)
    ->Name("BM_SpdlogAsyncBlock")
    ->Setup(spdlogSetup<spdlog::async_overflow_policy::block>)
    ->Teardown(endRun)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
#endif

BENCHMARK_MAIN();
