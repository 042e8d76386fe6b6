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

}  // namespace share_bench
