// Support of the monitor's self quality-control resources: the schedule
// types of self-calibration that a monitor supports. Never fails.
#pragma once

#include <cstdint>
#include <vector>

namespace brioche {

// The codes in libmmc's enumeration order; the first failing index ends the
// list (a monitor that is not connected gives an empty one).
std::vector<int32_t> MmCtrlGetSupportedSelfCalibrationScheduleType(char const* serial, char const* product);

}  // namespace brioche
