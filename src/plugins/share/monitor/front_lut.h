// The front LUT of a colour mode: three curves (red, green, blue) of equal
// length that the monitor applies to its input. Read for any mode, written
// into the mode shown.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::monitor {

// {"red", "green", "blue"} at the monitor's native bit depth; mode -1 the
// mode shown. An entry count beyond the bound is a failed "Get lut.".
pocketjson::Value getFrontLut(std::string const& serial, std::string const& product, int32_t mode);
// Fills the three arrays of `count` entries, with the plain read for the mode
// shown and the per-mode read for another.
void readFrontLut(std::string const& serial, std::string const& product, int32_t mode, MmCtrlBitDepth depth,
                  double* red, double* green, double* blue, uint32_t count);
// Bit depth 10 for exactly 1024 entries, else 8; "green" and "blue" are read
// at the length of "red", missing entries 0.
void setFrontLut(std::string const& serial, std::string const& product, pocketjson::Value const& lut);

}  // namespace tw7::monitor
