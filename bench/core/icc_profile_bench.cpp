// The ICCProfile PUT of the share's simulated monitor ("TW3240H" of
// src/outside/sim/worlds/monitor_share.json) per iteration, through the
// resource class as the export runs it: the profile made from a calibration
// result of five measured patches, saved in the user's ICC folder with
// rotation, installed for the monitor's screen (no colour manager, no
// display: the screen library keeps the association) and the older profiles
// removed.
//   BM_ICCProfilePut: a gamma 2.2 target, matrix and curves with 'vcgt'.
//   BM_ICCProfilePutHlg: an HLG target: besides, the 33 x 33 x 33 patch
//     colours with the system gamma and the emulation library's LUT- and
//     matrix-based tags made from them.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>

#include "libdispinfo2.h"
#include "monitor/standard_values.h"
#include "monitor_bench_world.h"
#include "resources/icc_profile_resources.h"
#include "twsim/twsim.h"

namespace {

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";

bool prepare() {
    static bool const done = [] {
        if (core_bench::benchFolder().empty() || !core_bench::loadWorld(core_bench::shareWorld())) return false;
        setenv("TMPDIR", core_bench::benchFolder().c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tintwise-bench-bus", 1);
        unsetenv("DISPLAY");
        tw7::StandardValues::setFolderForTesting(tw7::Path(TW_BENCH_PLUGIN_DATA));
        tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SystemChromaticity", 1);
        double const chromaticity[] = {0.68, 0.31, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329};
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "systemChromaticity", -1, chromaticity, 8);
        MiFindScreens();
        return true;
    }();
    return done;
}

std::string request(char const* gamma) {
    return std::string(R"({"serial": "83240001", "product": "TW3240H",
        "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": true,
            "manualAdjustmentProfilePolicy": "CalibrationResult", "profileDestination": {"type": "LinTW"}},
        "target": {"name": "Office", "modeName": "Office", "profileUpdateRule": "Everytime", "protection": false,
            "useTargetNameAsProfileName": true, "applyingEmulation": null,
            "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": true},
            "targetSetting": {"modeType": "Standard", "brightness": {"type": "Candela", "value": 120},
                "whitePoint": {"type": "Native"}, "gamma": )") +
           gamma + R"(, "gamut": {"type": "Native", "clipping": false},
                "optimizeForLimited109": false, "profileName": "p",
                "advancedSettings": {"hue": 0, "saturation": 0, "blackLevel": {"red": 0, "green": 0, "blue": 0},
                    "sixColors": {"hue": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 0},
                        "saturation": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 0}}}}},
        "result": {"measurementData": [
            {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 304.2, "Y": 320, "Z": 348.5}},
            {"RGB": {"R": 0, "G": 0, "B": 0}, "XYZ": {"X": 0.0475, "Y": 0.05, "Z": 0.0545}},
            {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 145.1, "Y": 84.7, "Z": 5.3}},
            {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 53.9, "Y": 225.3, "Z": 30.4}},
            {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 105.2, "Y": 10.0, "Z": 312.8}}]}})";
}

void run(benchmark::State& state, char const* gamma) {
    if (!prepare()) {
        state.SkipWithError("world not loaded");
        return;
    }
    std::string const data = request(gamma);
    size_t bytes = 0;
    for (auto _ : state) {
        tw7::bridge::ICCProfile resource;
        BridgeResult const result = resource.execute(R"({"method":"PUT"})", "", "", data.c_str());
        if (result.statusCode != 200) {
            state.SkipWithError(result.error.message.c_str());
            break;
        }
        bytes = result.value["data"].toString(std::string()).size() * 3 / 4;
        benchmark::DoNotOptimize(result.value);
    }
    state.counters["profileBytes"] = static_cast<double>(bytes);
}

void BM_ICCProfilePut(benchmark::State& state) { run(state, R"({"type": "Gamma", "value": 2.2})"); }
BENCHMARK(BM_ICCProfilePut)->Unit(benchmark::kMillisecond);

void BM_ICCProfilePutHlg(benchmark::State& state) {
    run(state, R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2})");
}
BENCHMARK(BM_ICCProfilePutHlg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
