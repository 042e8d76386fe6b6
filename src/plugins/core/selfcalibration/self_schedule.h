// The monitor's own self-calibration schedule as the page reads it, and the
// self-calibration index a colour mode is kept under.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// The schedule JSON of the monitor's schedule record; "MonitorMmError"
// "Get self calibration schedule." when it cannot be read.
pocketjson::Value getSelfCalibrationSchedule(std::string const& serial, std::string const& product);

// The mode's position in the self-target pairing (mode interface), or
// 5 x (value - 28) for the Claritone values 28 to 30; -1 for none.
int32_t modeIndexToSelfIndex(std::string const& serial, std::string const& product, int32_t modeIndex);

}  // namespace tw7::monitor
