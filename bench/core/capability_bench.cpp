// The capability answer of the share's simulated monitor ("TW3240H" of
// src/outside/sim/worlds/monitor_share.json, with a built-in sensor that
// keeps a correlation matrix) per iteration, with the libmmc and libprobe
// calls one answer makes as the counter "calls":
//   BM_MonitorCapabilityGet: GET Monitor_Capability through the resource
//     class, as the export runs it.
#include <benchmark/benchmark.h>

#include <string>

#include "monitor_bench_world.h"
#include "resources/monitor_capability_resources.h"
#include "twsim/twsim.h"
#include "../share/sim_bench.h"

namespace {

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";

void prepare() {
    static bool const done = [] {
        if (core_bench::benchFolder().empty() || !core_bench::loadWorld(core_bench::shareWorld())) return false;
        double const flags[] = {0x02};
        double const matrix[] = {1};
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "builtinSensorFlags", -1, flags, 1);
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "sensorCorrelationMatrix", -1, matrix, 1);
        core_bench::writeMonitorCapability(
            R"({"TW3240H": {"chromaUpLuminance": [1, 2], "selfCalibrationAgingTime": [3]}})");
        return true;
    }();
    (void)done;
}

void BM_MonitorCapabilityGet(benchmark::State& state) {
    prepare();
    std::string const params = R"({"product":")" + kProduct + R"(","serial":")" + kSerial + R"("})";
    size_t calls = 0;
    for (auto _ : state) {
        tws_clear_faults();
        tw7::bridge::Monitor_Capability resource;
        BridgeResult const result = resource.execute(R"({"method":"GET"})", params.c_str(), "", "");
        if (result.statusCode != 200) state.SkipWithError("capability answer failed");
        benchmark::DoNotOptimize(result.value);
        state.PauseTiming();
        calls = share_bench::callsSinceClear();
        state.ResumeTiming();
    }
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_MonitorCapabilityGet);

}  // namespace

BENCHMARK_MAIN();
