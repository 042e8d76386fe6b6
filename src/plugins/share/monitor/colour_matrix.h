// The colour matrix in use (the middle of the matrices a mode keeps), the
// gains derived from it, and the gamma index. A failed libmmc call is the
// monitor error of its operation text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// The middle slot of `count` matrices: (count - 1) / 2, 0 for counts 0..2.
uint16_t colorMatrixSlot(uint16_t count);

// Nine doubles row by row; -1 the current mode.
pocketjson::Value getColorMatrix(std::string const& serial, std::string const& product, int32_t mode);
// Writes the current mode's matrix; elements past the argument's end (or of
// a value that is not an array) are 0.
void setColorMatrixFromJson(std::string const& serial, std::string const& product, pocketjson::Value const& matrix);
// {"gain": {"red", "green", "blue"} (the row sums), "gainMatrix" (their
// diagonal), "emulationMatrix" (the matrix with the gains divided out)}.
pocketjson::Value getColorMatrixGains(std::string const& serial, std::string const& product, int32_t mode);

std::vector<uint32_t> enumGammaIndices(std::string const& serial, std::string const& product);
// The preset curve 253 is not written on the single-calibration models while
// they show the Claritone value 34.
void setGammaIndex(std::string const& serial, std::string const& product, uint32_t index);

}  // namespace tw7::monitor
