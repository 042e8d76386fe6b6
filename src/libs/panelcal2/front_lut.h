// The monitor's front LUT as three curves of doubles (256, 1024 or 4096
// entries), written through one writer that protects the luminance warning,
// and MCLUT, the curve handles given to callers, kept in a process-wide
// registry guarded by its own lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panelcal2/libpanelcal2.h"

using Curve = std::vector<double>;

// Throws 0x80000015 for sizes that differ or are not a LUT size, 0x80010001
// when the monitor refuses the write.
void writeFrontLUT(std::string const& serial, std::string const& product, Curve const& red, Curve const& green,
                   Curve const& blue);
void readFrontLUT(std::string const& serial, std::string const& product, Curve& red, Curve& green, Curve& blue,
                  bool clamp);
void setGammaFrontLUT(std::string const& serial, std::string const& product, double exponent, unsigned n);
// Marks the full-scale top of a curve (two entries or more) with 32768, which
// the monitor takes as "luminance warning starts here".
void detectLuminanceWarningClipping(Curve& curve, uint32_t maxRaw);

struct MCLUT {
  Curve values;
};

namespace MCLUTRegistry {
MCLUT* add(double const* values, size_t count);
void remove(MCLUT* lut);
}  // namespace MCLUTRegistry
