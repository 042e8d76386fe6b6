// What the core plug-in's monitor benchmarks share: the libraries' folders
// in a temporary folder, waits skipped, the share's simulated world (changed
// by the caller before it is loaded) and a monitor capability document.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
#include "twsim/twsim.h"
#include "../share/sim_bench.h"

namespace core_bench {

// The folder every library writes to; empty when it cannot be made.
inline std::string const& benchFolder() { return share_bench::quietFolders(); }

inline pocketjson::Value shareWorld() {
    return pocketjson::parse(readBenchFile(TW_BENCH_WORLD), pocketjson::ParseOption());
}

inline bool loadWorld(pocketjson::Value const& world) {
    char error[256] = {};
    return tws_load_text(world.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error) == 0;
}

// The sealed capability file in the bench folder, which the capability
// reader then uses.
inline void writeMonitorCapability(std::string const& document) {
    share_bench::writeMonitorCapability(benchFolder(), document);
}

}  // namespace core_bench
