// Cost of one answer's round trip through the store (identifier, store, query,
// collect) with many answers left uncollected, and of one event dispatch.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bridgehelper/bridge_helper.h"

namespace {

void RoundTrip(benchmark::State& state) {
    std::string const text(state.range(1), 'x');
    std::vector<uint32_t> pending;
    for (int64_t i = 0; i < state.range(0); ++i) {
        pending.push_back(BridgeHelperCreatePromiseID());
        BridgeHelperSetResponse(pending.back(), 200, "left");
    }
    std::vector<char> buffer;
    for (auto _ : state) {
        uint32_t id = BridgeHelperCreatePromiseID();
        BridgeHelperSetResponse(id, 200, text.c_str());
        size_t length = 0;
        BridgeHelperGetResponse(id, nullptr, &length);
        buffer.resize(length);
        benchmark::DoNotOptimize(BridgeHelperGetResponse(id, buffer.data(), &length));
    }
    for (uint32_t id : pending) {
        size_t length = 0;
        BridgeHelperGetResponse(id, buffer.data(), &length);
    }
    state.SetBytesProcessed(state.iterations() * state.range(1));
}
BENCHMARK(RoundTrip)->Args({0, 64})->Args({10000, 64})->Args({0, 1 << 20});

void count(char const*, char const*, void* user) { ++*static_cast<int64_t*>(user); }

void Dispatch(benchmark::State& state) {
    std::vector<int64_t> counters(state.range(0));
    for (auto& c : counters)
        BridgeHelperAddEventCallback(count, &c);
    for (auto _ : state)
        BridgeHelperDispatchEvent("monitor", "{\"connected\":true}");
    BridgeHelperRemoveAllEventObserver();
    benchmark::DoNotOptimize(counters.data());
}
BENCHMARK(Dispatch)->Arg(1)->Arg(8);

}  // namespace
