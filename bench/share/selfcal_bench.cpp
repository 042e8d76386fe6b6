// The fifth-generation self-calibration result setting of the share's
// simulated monitor (src/outside/sim/worlds/monitor_share.json, "TW3240H",
// switched to a V5 self-calibration monitor with PQ clipping) per
// iteration, with the libmmc calls one iteration makes as the counter
// "libmmcCalls":
//   BM_ResultSettingRoundTrip/<LUT size>: tw7::monitor::setSelfCalibrationResultSetting
//     of a setting with three result LUTs of that size, then
//     tw7::monitor::getSelfCalibrationResultSetting of it.
//   BM_ResultSettingRead/<LUT size> and BM_ResultSettingWrite/<LUT size>:
//     each half alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/self_calibration_result_settings.h"
#include "sim_bench.h"
#include "twsim/twsim.h"

namespace {

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";

// The share's world with the monitor made a V5 self-calibration monitor
// whose self-calibration LUTs have `lutSize` entries; logs and folders in a
// temporary folder.
void prepare(int64_t lutSize) {
    share_bench::quietFolders();
    static std::string const world = [] {
        std::ifstream in(TW_BENCH_WORLD);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    tws_load_text(world.c_str(), nullptr, 0);
    for (char const* feature : {"SelfCalibration", "SelfCalibrationV5", "PQClippingLuminance"})
        tws_set_supported(kSerial.c_str(), kProduct.c_str(), feature, 1);
    double const size = double(lutSize);
    tws_set_setting(kSerial.c_str(), kProduct.c_str(), "selfCalLUTSize", TWS_MODE_MONITOR, &size, 1);
}

// A result setting as a run leaves it, each LUT channel a ramp of `size`.
pocketjson::Value setting(int64_t size) {
    pocketjson::Value out = pocketjson::parse(
        R"({"brightness": 900, "contrast": 95, "gainMatrix": [1, 0.1, 0, 0, 0.9, 0, 0, 0, 0.8],
            "emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0, 1], "gammaArea": 2, "targetGammaIndex": 273,
            "hlgSystemGamma": 1.2, "hlgClipping": true, "pqClippingLuminance": 1000, "limited109Setting": 1})",
        pocketjson::ParseOption());
    for (char const* channel : {"red", "green", "blue"}) {
        pocketjson::Value lut(pocketjson::Type::Array);
        for (int64_t i = 0; i < size; ++i) lut.push_back(pocketjson::Value(double(i) / double(size - 1)));
        out["resultLUT"][channel] = lut;
    }
    return out;
}

// The calls in the stand-in's call book (it keeps the last 4096).
size_t bookedCalls() {
    std::vector<char> buffer(1 << 20);
    tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
    return pocketjson::parse(buffer.data(), pocketjson::ParseOption()).size();
}

template <class Work>
void run(benchmark::State& state, Work work) {
    prepare(state.range(0));
    pocketjson::Value const written = setting(state.range(0));
    tw7::monitor::setSelfCalibrationResultSetting(kSerial, kProduct, written);
    tws_clear_faults();
    work(written);
    double const calls = double(bookedCalls());
    for (auto _ : state) work(written);
    state.counters["libmmcCalls"] = calls;
}

void BM_ResultSettingRoundTrip(benchmark::State& state) {
    run(state, [](pocketjson::Value const& written) {
        tw7::monitor::setSelfCalibrationResultSetting(kSerial, kProduct, written);
        benchmark::DoNotOptimize(tw7::monitor::getSelfCalibrationResultSetting(kSerial, kProduct, -1));
    });
}

void BM_ResultSettingRead(benchmark::State& state) {
    run(state, [](pocketjson::Value const&) {
        benchmark::DoNotOptimize(tw7::monitor::getSelfCalibrationResultSetting(kSerial, kProduct, -1));
    });
}

void BM_ResultSettingWrite(benchmark::State& state) {
    run(state, [](pocketjson::Value const& written) {
        tw7::monitor::setSelfCalibrationResultSetting(kSerial, kProduct, written);
    });
}

}  // namespace

BENCHMARK(BM_ResultSettingRoundTrip)->Arg(1024)->Arg(256)->Arg(4096);
BENCHMARK(BM_ResultSettingRead)->Arg(1024);
BENCHMARK(BM_ResultSettingWrite)->Arg(1024);
BENCHMARK_MAIN();
