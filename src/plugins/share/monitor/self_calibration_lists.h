// The self-calibration lists read and written whole: the target pairing
// (one mode index per self target, -1 for none) and the enable array (one
// flag per colour mode). Reading never throws: a list that cannot be read is
// empty. Writing answers libmmc's status for the caller to check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw7::monitor {

// MmCtrlGetSelfTargetCount entries; empty on a failed read or a count beyond
// kMaxModeCount.
std::vector<int32_t> getSelfTargetPairing(std::string const& serial, std::string const& product);
int32_t setSelfTargetPairing(std::string const& serial, std::string const& product, std::vector<int32_t> const& list);

// MmCtrlGetModeCount entries, as above.
std::vector<int32_t> getSelfCalibrationEnableArray(std::string const& serial, std::string const& product);
int32_t setSelfCalibrationEnableArray(std::string const& serial, std::string const& product,
                                      std::vector<int32_t> const& list);

}  // namespace tw7::monitor
