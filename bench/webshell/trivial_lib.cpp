// The trivial resource export that the shell benchmark calls, built the way
// bridge libraries are. It stamps the steady clock at every entry, so the
// benchmark reads the page's round-trip times without the page's coarse timers.
#include <chrono>
#include <cstdint>
#include <vector>

#include <bridgehelper/bridge_helper.h>

#include "bridge/bridge_template.h"

namespace benchlib {
std::vector<int64_t>& stamps() {
    static std::vector<int64_t> all;
    return all;
}
struct Trivial : BridgeTemplate {
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(1); }
};
}  // namespace benchlib

extern "C" __attribute__((visibility("default"))) uint32_t Trivial(char const* settings, char const* params,
                                                                   char const* query, char const* data) {
    benchlib::stamps().push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch()).count());
    return bridge_call<benchlib::Trivial>(settings, params, query, data);
}

extern "C" __attribute__((visibility("default"))) int64_t const* bench_stamps(size_t* count) {
    *count = benchlib::stamps().size();
    return benchlib::stamps().data();
}
extern "C" __attribute__((visibility("default"))) void bench_reset() { benchlib::stamps().clear(); }

// Forgets the stamps (of the warm-up calls); answers 200.
extern "C" __attribute__((visibility("default"))) uint32_t Reset(char const*, char const*, char const*, char const*) {
    benchlib::stamps().clear();
    uint32_t const id = BridgeHelperCreatePromiseID();
    BridgeHelperSetResponse(id, 200, "{\"value\":true}");
    return id;
}
