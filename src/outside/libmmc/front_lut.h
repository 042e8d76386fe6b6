// The mode's front LUT as the stand-in keeps it: three channels of equal
// length in the "frontLUT" setting, read and written at any table size by
// resampling. Shared by the front-LUT and the 8/10-bit tone-table exports;
// callers hold the world's lock.
#pragma once

#include <cstdint>

#include "libmmc.h"
#include "twsim/world.hpp"

namespace mmc {

// The stored table, or null when the monitor keeps none.
tws::Values* frontLUT(tws::World& w, tws::Monitor& m);
bool hasLutDepth(tws::Monitor const& m, uint32_t depth);
// Each non-null channel resampled to n entries.
MmError readFrontLUT(tws::World& w, tws::Monitor& m, uint32_t n, double* const out[3]);
// The same for one colour mode's table (World::kSelected: the addressed one).
MmError readFrontLUTAt(tws::World& w, tws::Monitor& m, int mode, uint32_t n, double* const out[3]);
// The table becomes n entries per channel; channels not given keep their
// curve, resampled to it. Non-finite values are refused before anything changes.
MmError writeFrontLUT(tws::World& w, tws::Monitor& m, uint32_t n, double const* const in[3]);

}  // namespace mmc
