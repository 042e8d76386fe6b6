// What the core plug-in's monitor benchmarks share: the libraries' folders
// in a temporary folder, waits skipped, the share's simulated world (changed
// by the caller before it is loaded) and a monitor capability document.
#pragma once

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
#include "twsim/twsim.h"

namespace core_bench {

// The folder every library writes to; empty when it cannot be made.
inline std::string const& benchFolder() {
    static std::string const folder = [] {
        char pattern[] = "/tmp/tw_core_bench_XXXXXX";
        char* dir = mkdtemp(pattern);
        if (!dir) return std::string();
        for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TINTWISE_COMMON_APPDATA_DIR"})
            setenv(name, dir, 1);
        setenv("TINTWISE_TIME_SCALE", "0", 1);
        return std::string(dir);
    }();
    return folder;
}

inline pocketjson::Value shareWorld() {
    std::ifstream in(TW_BENCH_WORLD);
    std::stringstream text;
    text << in.rdbuf();
    return pocketjson::parse(text.str(), pocketjson::ParseOption());
}

inline bool loadWorld(pocketjson::Value const& world) {
    char error[256] = {};
    return tws_load_text(world.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error) == 0;
}

// The sealed capability file in the bench folder, which the capability
// reader then uses.
inline void writeMonitorCapability(std::string const& document) {
    std::vector<uint8_t> const sealed =
        tw7::encryptDataFile("MonitorCapability", std::vector<uint8_t>(document.begin(), document.end()));
    std::string const folder = benchFolder() + "/" + tw7::monitor::kCapabilityFolder;
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::ofstream(folder + "/MonitorCapability", std::ios::binary)
        .write(reinterpret_cast<char const*>(sealed.data()), std::streamsize(sealed.size()));
    tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(benchFolder()));
}

}  // namespace core_bench
