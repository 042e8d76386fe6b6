// Fitting a target setting to the default world's monitor ("TW2740X"), per
// iteration, with the libmmc calls one iteration makes as the counter
// "libmmcCalls":
//   BM_ConvertTargetSetting/calibration:0 (mode type "Standard") and
//     /calibration:1 ("Calibration"): tw7::monitor::convertTargetSetting of a
//     full request under the priority "modeType" (the apply flow's), reading
//     the build's capability and standard-values documents (<build>/plugin-data).
//   BM_ConvertTargetSettingByValue: the same Standard request under the
//     priority "targetValue", which settles the mode type from the request.
//   BM_GetTargetSetting: one tw7::monitor::getTargetSetting of the mode shown.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor/monitor_capability.h"
#include "monitor/standard_values.h"
#include "monitor/target_conversion.h"
#include "monitor/target_setting.h"
#include "sim_bench.h"
#include "twsim/twsim.h"

namespace {

std::string const kSerial = "71203001";
std::string const kProduct = "TW2740X";

// The default world; the documents of the build; logs and folders under a
// temporary folder, never the user's.
void prepare() {
    share_bench::quietFolders();
    static bool const documents = [] {
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(TW_BENCH_PLUGIN_DATA));
        tw7::StandardValues::setFolderForTesting(tw7::Path(TW_BENCH_PLUGIN_DATA));
        return true;
    }();
    (void)documents;
    tws_load_default();
}

pocketjson::Value request(char const* modeType) {
    char const* text = R"({
        "brightness": {"type": "Candela", "value": 120},
        "blackLevel": {"type": "Min"},
        "whitePoint": {"type": "Temperature", "value": 6400},
        "gamma": {"type": "Standard", "value": "BT.709"},
        "gamut": {"type": "Standard", "value": "sRGB", "clipping": true},
        "customContrast": {"enable": false},
        "calibrationPolicy": "Standard",
        "optimizeForLimited109": false,
        "advancedSettings": {"hue": 0, "saturation": 0, "blackLevel": {"red": 0, "green": 0, "blue": 0}}
    })";
    pocketjson::Value value = pocketjson::parse(text, pocketjson::ParseOption());
    value["modeType"] = modeType;
    return value;
}

// One warm call (first uses load the documents and build the tables), one
// counted call, then the timed ones.
template <class Work>
void run(benchmark::State& state, Work work) {
    prepare();
    try {
        work();
        tws_clear_faults();
        work();
        double const calls = double(share_bench::callsSinceClear());
        for (auto _ : state) work();
        state.counters["libmmcCalls"] = calls;
    } catch (BridgeResultError const& e) {
        state.SkipWithError((e.error.message + " " + e.error.value["reason"].toString("")).c_str());
    }
}

void convert(benchmark::State& state, char const* modeType, char const* priority) {
    pocketjson::Value const target = request(modeType);
    run(state, [&] {
        benchmark::DoNotOptimize(tw7::monitor::convertTargetSetting(kSerial, kProduct, target, priority, modeType));
    });
}

void BM_ConvertTargetSetting(benchmark::State& state) {
    convert(state, state.range(0) == 0 ? "Standard" : "Calibration", "modeType");
}
BENCHMARK(BM_ConvertTargetSetting)->ArgName("calibration")->Arg(0)->Arg(1);

void BM_ConvertTargetSettingByValue(benchmark::State& state) { convert(state, "Standard", "targetValue"); }
BENCHMARK(BM_ConvertTargetSettingByValue);

void BM_GetTargetSetting(benchmark::State& state) {
    run(state, [] { benchmark::DoNotOptimize(tw7::monitor::getTargetSetting(kSerial, kProduct)); });
}
BENCHMARK(BM_GetTargetSetting);

}  // namespace

BENCHMARK_MAIN();
