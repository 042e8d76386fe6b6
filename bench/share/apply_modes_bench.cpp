// One apply of eight colour modes on the share's simulated monitor
// (src/outside/sim/worlds/monitor_share.json, "TW3240H" with its four modes
// repeated to eight, made a fifth-generation self-calibration monitor), at
// time scale 0, with the libmmc calls one apply makes as "libmmcCalls":
//   BM_ApplyModes/1: tw7::applyModes with target selection (critical section
//     for the loop, one targeted mode per colour mode);
//   BM_ApplyModes/0: the same without target selection (the current mode
//     switched per colour mode and restored);
//   BM_ApplyModesClearingCache: BM_ApplyModes/0 with the self-calibration
//     cache cleared after every mode switch, so every check reads the
//     monitor's self-calibration state again.
// "sameAnswer" is 1 when every apply answered as the apply without clearing.
// Each apply starts from an empty cache, as the Apply handler does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <bridge/bridge_result.h>
#include <pocketjson/pocketjson.h>

#include "flows/apply_modes.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
#include "sim_bench.h"
#include "twsim/twsim.h"

namespace {

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";
constexpr int kModes = 8;

void writeCapability() { share_bench::writeMonitorCapability(share_bench::quietFolders(), R"({"TW3240H": {}})"); }

// The world with eight modes on the monitor: its modes 0..3 twice.
void prepare(bool targetSelection) {
    static std::string const world =
        share_bench::worldWithModes(TW_BENCH_WORLD, kModes).serialize(pocketjson::SerializeOption());
    tws_load_text(world.c_str(), nullptr, 0);
    share_bench::fifthGeneration(kSerial.c_str(), kProduct.c_str());
    tws_set_supported(kSerial.c_str(), kProduct.c_str(), "TargetSelection", targetSelection ? 1 : 0);
    writeCapability();
}

pocketjson::Value applyingData() {
    pocketjson::Value data(pocketjson::Type::Object);
    char const* types[] = {"Standard", "SyncSignal", "Calibration", "Calibration"};
    for (int i = 0; i < kModes; ++i) {
        pocketjson::Value mode = pocketjson::parse(R"({"enable": true, "target": {"targetSetting": {
            "brightness": {"type": "Candela", "value": 120}, "blackLevel": {"type": "Min"},
            "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}}}})", pocketjson::ParseOption());
        mode["name"] = "Mode " + std::to_string(i);
        mode["target"]["targetSetting"]["modeType"] = types[i % 4];
        data["modes"].push_back(mode);
    }
    return data;
}

void run(benchmark::State& state, bool targetSelection, bool clearPerMode) {
    prepare(targetSelection);
    pocketjson::Value const applying = applyingData();
    // The self-calibration targets as the Apply handler writes them before the modes.
    pocketjson::Value settings(pocketjson::Type::Object);
    settings["settings"] = pocketjson::Value(pocketjson::Type::Array);
    for (int i = 0; i < kModes; ++i) {
        pocketjson::Value const& mode = applying["modes"][i];
        bool const calibration = mode["target"]["targetSetting"]["modeType"].toString("") == "Calibration";
        settings["settings"].push_back(calibration ? mode : pocketjson::Value());
    }
    try {
        tw7::applySelfCalibrationSettings(kSerial, kProduct, settings);
    } catch (BridgeResultError const& e) {
        state.SkipWithError(("self-calibration settings: " + e.error.message).c_str());
        return;
    }
    pocketjson::Value const checking(pocketjson::Type::Object);
    // The answer of the same apply without clearing, to tell whether clearing changes it.
    std::string reference;
    try {
        tw7::clearSelfCalibrationCache(kSerial, kProduct);
        reference = tw7::applyModes(kSerial, kProduct, applying, checking).serialize(pocketjson::SerializeOption());
    } catch (...) {
    }
    tw7::setModeSwitchWaitForTesting([clearPerMode](std::chrono::milliseconds) {
        if (clearPerMode) tw7::clearSelfCalibrationCache(kSerial, kProduct);
    });
    double calls = 0;
    bool sameAnswer = true;
    for (auto _ : state) {
        tws_clear_faults();
        tw7::clearSelfCalibrationCache(kSerial, kProduct);
        pocketjson::Value answer;
        try {
            answer = tw7::applyModes(kSerial, kProduct, applying, checking);
        } catch (BridgeResultError const& e) {
            state.SkipWithError((e.error.name + ": " + e.error.message + " " + e.error.value["reason"].toString("")).c_str());
            break;
        } catch (...) {
            state.SkipWithError("the apply failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
        sameAnswer = sameAnswer && answer.serialize(pocketjson::SerializeOption()) == reference;
        calls = double(share_bench::callsSinceClear());
    }
    tw7::setModeSwitchWaitForTesting({});
    state.counters["libmmcCalls"] = calls;
    state.counters["sameAnswer"] = sameAnswer ? 1 : 0;
}

void BM_ApplyModes(benchmark::State& state) { run(state, state.range(0) != 0, false); }
void BM_ApplyModesClearingCache(benchmark::State& state) { run(state, false, true); }

}  // namespace

BENCHMARK(BM_ApplyModes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyModesClearingCache)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
