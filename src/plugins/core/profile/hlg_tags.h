// The tags of a display profile calibrated for HLG video: the colours the
// display shows for a 33 x 33 x 33 patch grid with the HLG system gamma
// applied, made into LUT- and matrix-based tags by the emulation library.
#pragma once

#include <cstdint>

#include "monitor/mmc.h"

namespace tw7::icc {

inline constexpr int32_t kHlgGridPoints = 33;

// Colours in the order red, green, blue, white, black. Failures are thrown:
// 500 "MonitorMmError" with the failed step as its reason.
void appendHlgLutTags(int32_t profile, double systemGamma, colour const colours[5], bool reflectBlackLevels);

// Five values per patch (X, Y, Z scaled by the white's Y, then x, y). The
// black ratio (black Y over white Y when reflecting) is limited to 0..1; a
// patch without light has chromaticity 0. 0, or 0x80000001 for a patch level
// outside the curve or a colour the colour library cannot convert.
int32_t makeHlgLut(double systemGamma, colour const colours[5], bool reflectBlackLevels, double const* patches,
                   int32_t count, double* patchColours);

}  // namespace tw7::icc
