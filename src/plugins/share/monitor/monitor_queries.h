// Further monitor queries of the access layer that other wrappers use.
#pragma once

#include <cstdint>
#include <string>

namespace tw7::monitor {

// The two models whose contrast and gains are read relative to the largest
// gain (whole product text, exact).
bool isG5Model(std::string const& product);

// Writes nine doubles (row by row) into the middle colour-matrix slot of the
// mode in use. 0 when both the count read and the write succeed (0x80000006
// counts as success), else the first failing code; throws nothing.
int32_t setColorMatrix(std::string const& serial, std::string const& product, double const* matrix) noexcept;

}  // namespace tw7::monitor
