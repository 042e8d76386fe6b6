// The measurement patch sets of the emulation share and their checks.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>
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


struct Xyz {
    double X, Y, Z;
};

inline constexpr int32_t kToneSetSize = 154;

bool isMatrixSet(int32_t type);
// Black, white, full channels and each channel's ramp (drive 0..1, Y; black
// first) of a matrix set's results; false when the count is not the set's.
bool matrixSetRamps(int32_t type, double const* results, int32_t count, Xyz& black, Xyz& white,
                    std::array<Xyz, 3>& full, std::array<std::vector<std::pair<double, double>>, 3>& ramps);
// The ramps of the tone set's results in place of the others.
bool toneSetRamps(double const* results, int32_t count, std::array<std::vector<std::pair<double, double>>, 3>& ramps);
// 'A2B0' of a cube's results (libmimic.h, LIBMIMIC_DevEmu_AppendLUTBaseTag).
// `written`, when not null, receives the CLUT as stored (PCS XYZ per point).
int32_t writeA2B0(int32_t profile, int32_t const* patchGrid, int32_t const* lutGrid, int32_t flags,
                  int32_t const* resultGrid, double const* results, int32_t count,
                  std::vector<double>* written = nullptr);
// 'B2A0' (lut16, b points per channel) inverting the n-point A2B0 CLUT
// (libmimic.h, LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData).
int32_t writeB2A0(int32_t profile, int32_t n, std::vector<double> const& a2bClut, int32_t b);
int32_t matrixSetCount(int32_t type, int32_t* count);
int32_t matrixSetPatches(int32_t type, double* patches, int32_t count);

}  // namespace mimic
