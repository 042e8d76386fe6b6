// The result status check of an eight-mode monitor: the share's
// self-calibration monitor ("TW3240H") with modes 0 Standard, 1 SyncSignal
// and six calibration modes, each with its own self-calibration target
// (written by the self-calibration apply) and a dated result, and the page
// holding a target for every calibration mode. Per iteration one POST Monitor_ResultStatus_Check
// through the resource class, with the libmmc calls of one answer as the
// counter "calls":
//   BM_ResultStatusCheckCold: the plug-in's self-calibration cache emptied
//     before every check, so each mode's target and result are read from
//     the monitor;
//   BM_ResultStatusCheckWarm: the cache filled by an earlier check.
#include <benchmark/benchmark.h>
#include <libmmc_self_calibration.h>
#include <libmmc_selfcal_v5.h>

#include <string>

#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "monitor/json_values.h"
#include "monitor_bench_world.h"
#include "resources/status_check_resources.h"
#include "twsim/twsim.h"
#include "../share/sim_bench.h"

namespace {

using pocketjson::Value;

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";
constexpr int kModes = 8;
constexpr int kFirstCalibrationMode = 2;

Value parse(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

Value calibrationMode(int candela) {
    Value mode = parse(R"({"enable": true, "target": {"name": "Cal", "modeName": "Cal", "protection": false,
        "profileUpdateRule": "Everytime", "targetSetting": {"modeType": "Calibration",
        "brightness": {"type": "Candela", "value": 0}, "blackLevel": {"type": "Min"},
        "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
        "gamut": {"type": "Native", "clipping": false}, "calibrationPolicy": "FixedGamma",
        "optimizeForLimited109": false}}})");
    mode["target"]["targetSetting"]["brightness"]["value"] = candela;
    return mode;
}

// The monitor's modes: the world's first two, then its first calibration
// mode six times; one self target slot per mode.
Value eightModeWorld() {
    Value world = core_bench::shareWorld();
    Value& monitor = world["monitors"][0];
    Value const modes = monitor["modes"];
    Value eight(pocketjson::Type::Array);
    for (int i = 0; i < kModes; ++i) {
        Value mode = tw7::json::deepCopy(modes[i < kFirstCalibrationMode ? i : kFirstCalibrationMode]);
        if (i >= kFirstCalibrationMode) mode["name"] = "CAL" + std::to_string(i - 1);
        eight.push_back(mode);
    }
    monitor["modes"] = eight;
    Value skip(pocketjson::Type::Array);
    for (int i = 0; i < kModes; ++i) skip.push_back(Value(0));
    monitor["settings"]["modeSkip"] = skip;
    monitor["settings"]["modeSkipAll"] = Value(pocketjson::Type::Array);
    for (int row = 0; row < 3; ++row) monitor["settings"]["modeSkipAll"].push_back(tw7::json::deepCopy(skip));
    return world;
}

// The page's check data: the targets the apply wrote, one per calibration mode.
Value const& checkData() {
    static Value const data = [] {
        Value d(pocketjson::Type::Object);
        for (int i = 0; i < kModes; ++i)
            d["modes"][i] = i < kFirstCalibrationMode ? Value() : calibrationMode(100 + 10 * i);
        return d;
    }();
    return data;
}

bool prepare() {
    static bool const done = [] {
        if (core_bench::benchFolder().empty() || !core_bench::loadWorld(eightModeWorld())) return false;
        share_bench::fifthGeneration(kSerial.c_str(), kProduct.c_str());
        double const slots[] = {1};
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "selfCalibrationSlots", TWS_MODE_MONITOR, slots, 1);
        core_bench::writeMonitorCapability(R"({"TW3240H": {}})");
        Value settings(pocketjson::Type::Object);
        Value const& modes = checkData()["modes"];
        for (int i = 0; i < kModes; ++i) settings["settings"][i] = modes[i];
        try {
            tw7::applySelfCalibrationSettings(kSerial, kProduct, settings);
        } catch (...) {
            return false;
        }
        // Every slot has run its self-calibration once, so its result is
        // dated and kept by the cache.
        MmSelfCalibrationResultTime const time{2026, 12, 1, 9, 30};
        for (uint32_t slot : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0xFFFFFFFFu}) {
            if (MmCtrlSetSelfTargetIndex(kSerial.c_str(), kProduct.c_str(), slot) < 0 ||
                MmCtrlSetSelfCalibrationResultTime(kSerial.c_str(), kProduct.c_str(), &time) < 0)
                return false;
        }
        return true;
    }();
    return done;
}

BridgeResult check() {
    static std::string const params = R"({"product":")" + kProduct + R"(","serial":")" + kSerial + R"("})";
    static std::string const data = checkData().serialize(pocketjson::SerializeOption());
    tw7::bridge::Monitor_ResultStatus_Check resource;
    return resource.execute(R"({"method":"POST"})", params.c_str(), "", data.c_str());
}

// One status per calibration mode, or an error text.
std::string answerError(BridgeResult const& result) {
    if (result.statusCode != 200)
        return "check failed: " + result.error.message + " " + result.error.value["reason"].toString("");
    for (int i = kFirstCalibrationMode; i < kModes; ++i)
        if (!result.value["calibrationMode"][i]["status"]["target"].isString()) return "a mode was not checked";
    return "";
}

void run(benchmark::State& state, bool cold) {
    if (!prepare()) {
        state.SkipWithError("world not prepared");
        return;
    }
    tw7::clearSelfCalibrationCache(kSerial, kProduct);
    if (std::string const error = answerError(check()); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) tw7::clearSelfCalibrationCache(kSerial, kProduct);
        tws_clear_faults();
        state.ResumeTiming();
        BridgeResult const result = check();
        benchmark::DoNotOptimize(result.value);
        state.PauseTiming();
        calls = share_bench::callsSinceClear();
        state.ResumeTiming();
    }
    state.counters["calls"] = static_cast<double>(calls);
}

void BM_ResultStatusCheckCold(benchmark::State& state) { run(state, true); }
void BM_ResultStatusCheckWarm(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ResultStatusCheckCold);
BENCHMARK(BM_ResultStatusCheckWarm);

}  // namespace

BENCHMARK_MAIN();
