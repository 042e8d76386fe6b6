// The measurement patch sets of the emulation share and their checks.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "twsim/world.hpp"

namespace mimic {

// Each call goes into the world's call book and answers a result injected
// for it.
template <class... A>
std::optional<int32_t> book(char const* function, A const&... a) {
    tws::World& w = tws::World::get();
    std::lock_guard lock(w.lock());
    if (auto injected = w.enter(function, tws::args(a...))) return static_cast<int32_t>(*injected);
    return std::nullopt;
}

#define MIMIC_ENTER(...) \
    if (auto injected = mimic::book(__func__, __VA_ARGS__)) return *injected


bool isMatrixSet(int32_t type);
int32_t matrixSetCount(int32_t type, int32_t* count);
int32_t matrixSetPatches(int32_t type, double* patches, int32_t count);

}  // namespace mimic
