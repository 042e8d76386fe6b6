// What the share's benchmarks need of the simulated world: the libraries'
// logs and folders away from the user's, and the libmmc calls counted.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bench_file.h"
#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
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

// Logs and folders of the libraries go to one temporary folder, returned
// (empty when it cannot be made); waits are skipped.
inline std::string const& quietFolders() {
    static std::string const folder = [] {
        setenv("TINTWISE_TIME_SCALE", "0", 1);
        char pattern[] = "/tmp/tw_share_bench_XXXXXX";
        char* dir = mkdtemp(pattern);
        if (!dir) return std::string();
        for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TINTWISE_COMMON_APPDATA_DIR"})
            setenv(name, dir, 1);
        return std::string(dir);
    }();
    return folder;
}

// The world file's text with the first monitor's four modes repeated to
// `modes` (every mode offered in the mode-skip tables).
inline pocketjson::Value worldWithModes(char const* worldFile, int modes) {
    pocketjson::Value doc = pocketjson::parse(readBenchFile(worldFile), pocketjson::ParseOption());
    pocketjson::Value const four = doc["monitors"][0]["modes"];
    pocketjson::Value repeated(pocketjson::Type::Array);
    for (int i = 0; i < modes; ++i) repeated.push_back(four[i % 4]);
    doc["monitors"][0]["modes"] = repeated;
    pocketjson::Value row(pocketjson::Type::Array);
    for (int i = 0; i < modes; ++i) row.push_back(pocketjson::Value(0));
    doc["monitors"][0]["settings"]["modeSkip"] = row;
    pocketjson::Value table(pocketjson::Type::Array);
    for (int i = 0; i < 3; ++i) table.push_back(row);
    doc["monitors"][0]["settings"]["modeSkipAll"] = table;
    return doc;
}

// The sealed capability document in the plug-ins folder `folder`, which the
// capability reader then uses.
inline void writeMonitorCapability(std::string const& folder, std::string const& document) {
    std::vector<uint8_t> const sealed =
        tw7::encryptDataFile("MonitorCapability", std::vector<uint8_t>(document.begin(), document.end()));
    std::filesystem::path const dir = std::filesystem::path(folder) / tw7::monitor::kCapabilityFolder;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::ofstream(dir / "MonitorCapability", std::ios::binary)
        .write(reinterpret_cast<char const*>(sealed.data()), std::streamsize(sealed.size()));
    tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(folder));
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
