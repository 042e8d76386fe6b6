// What the share's benchmarks need of the simulated world: the libraries'
// logs and folders away from the user's, and the libmmc calls counted.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "twsim/twsim.h"

namespace share_bench {

// The libmmc calls since the call book was last cleared.
inline size_t callsSinceClear() {
    std::vector<char> buffer(1 << 20);
    tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
    size_t quotes = 0;
    for (char const* c = buffer.data(); *c; ++c) quotes += *c == '"';
    return quotes / 2;
}

// Logs and folders of the libraries go to a temporary folder; waits are skipped.
inline void quietFolders() {
    static bool done = [] {
        char pattern[] = "/tmp/tw_share_bench_XXXXXX";
        if (char* dir = mkdtemp(pattern)) {
            for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TINTWISE_COMMON_APPDATA_DIR"})
                setenv(name, dir, 1);
        }
        setenv("TINTWISE_TIME_SCALE", "0", 1);
        return true;
    }();
    (void)done;
}

// The monitor as a fifth-generation self-calibration monitor with one self
// target slot per mode (up to eight) and system chromaticities.
inline void fifthGeneration(char const* serial, char const* product) {
    for (char const* f : {"SelfCalibration", "SelfCalibrationV5", "SelfCalibrationScheduleV2", "SelfNextSchedule",
                          "SystemChromaticity"})
        tws_set_supported(serial, product, f, 1);
    auto set = [&](char const* key, std::vector<double> const& values) {
        tws_set_setting(serial, product, key, TWS_MODE_MONITOR, values.data(), uint32_t(values.size()));
    };
    set("selfTargetPairing", {0, 1, 2, 3, 4, 5, 6, 7});
    set("selfTargetIndex", {0});
    set("selfTargetEnable", {0});
    set("calibrationExecutionTime", {0});
    set("usageTime", {1234, 5});
    set("selfCalLUTSize", {256});
    set("systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
}

}  // namespace share_bench
