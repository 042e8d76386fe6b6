// Callers' side of logging: how many lines per second a logger accepts from
// 1 and 8 threads while its background writer writes a real file in a
// temporary folder, and how long one call takes (p50/p99 from per-call
// steady_clock samples). libinkprint beside spdlog's asynchronous logger,
// once with overrun of the oldest queued line (like the record pool's ring)
// and once with blocking on a full queue (spdlog's default).
// Counters: written_share is the share of accepted lines found in the file.
#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inkprint/inkprint.h"

namespace {

namespace fs = std::filesystem;
const char* kModule = "Bench";
const char* kMessage = "statusCode:200\tmethod:GET\turi:/Monitors/EX2785/21000123/Brightness\tmsg:Success";

struct Run {
    std::string dir;
    Inkprint* inkprint = nullptr;
    std::shared_ptr<spdlog::logger> spd;
    std::atomic<uint64_t> accepted{0};
};
Run g_run;

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "logging_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

uint64_t linesIn(const std::string& dir) {
    uint64_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        n += static_cast<uint64_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    }
    return n;
}

template <typename Log>
void measure(benchmark::State& state, Log&& log) {
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        log();
        const auto t1 = std::chrono::steady_clock::now();
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations());
    g_run.accepted += state.iterations();
    std::sort(samples.begin(), samples.end());
    auto pct = [&](double p) { return samples.empty() ? 0.0 : samples[static_cast<std::size_t>(p * (samples.size() - 1))]; };
    state.counters["p50_ns"] = benchmark::Counter(pct(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ns"] = benchmark::Counter(pct(0.99), benchmark::Counter::kAvgThreads);
}

// ---- libinkprint ----

void inkprintSetup(const benchmark::State&) {
    g_run.dir = makeTempDir();
    g_run.accepted = 0;
    g_run.inkprint = inkprint_create(g_run.dir.c_str(), "bench");
    inkprint_set_rotation(g_run.inkprint, 1 << 30, 2);  // measure writing, not rotating
}

void inkprintTeardown(const benchmark::State&) {
    inkprint_release(g_run.inkprint);
    std::fprintf(stderr, "  inkprint: %llu lines accepted, %llu in the file\n",
                 static_cast<unsigned long long>(g_run.accepted.load()),
                 static_cast<unsigned long long>(linesIn(g_run.dir)));
    fs::remove_all(g_run.dir);
}

void BM_Inkprint(benchmark::State& state) {
    measure(state, [] { inkprint_log(g_run.inkprint, kModule, INKPRINT_LEVEL_INFO, kMessage); });
}

// ---- spdlog ----

template <spdlog::async_overflow_policy Policy>
void spdlogSetup(const benchmark::State&) {
    g_run.dir = makeTempDir();
    g_run.accepted = 0;
    spdlog::init_thread_pool(8192, 1);
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(g_run.dir + "/spdlog.log", true);
    g_run.spd = std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(), Policy);
    g_run.spd->set_pattern("_dt:%Y%m%dT%H%M%S.%e%z\t_l:%l\t_th:0x%t\t_m:Bench\t%v");
}

void spdlogTeardown(const benchmark::State&) {
    g_run.spd->flush();
    g_run.spd.reset();
    spdlog::shutdown();  // joins the pool's thread after it emptied its queue
    std::fprintf(stderr, "  spdlog: %llu lines accepted, %llu in the file\n",
                 static_cast<unsigned long long>(g_run.accepted.load()),
                 static_cast<unsigned long long>(linesIn(g_run.dir)));
    fs::remove_all(g_run.dir);
}

void BM_Spdlog(benchmark::State& state) {
    measure(state, [] { g_run.spd->info(kMessage); });
}

}  // namespace

BENCHMARK(BM_Inkprint)->Setup(inkprintSetup)->Teardown(inkprintTeardown)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Spdlog)
    ->Name("BM_SpdlogAsyncOverrun")
    ->Setup(spdlogSetup<spdlog::async_overflow_policy::overrun_oldest>)
    ->Teardown(spdlogTeardown)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(BM_Spdlog)
    ->Name("BM_SpdlogAsyncBlock")
    ->Setup(spdlogSetup<spdlog::async_overflow_policy::block>)
    ->Teardown(spdlogTeardown)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

BENCHMARK_MAIN();
