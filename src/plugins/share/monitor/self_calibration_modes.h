// Which colour modes take part in self-calibration (or self-correction), how
// self targets pair with modes, which self target is selected, and which
// kind of self-calibration schedule the monitor has. Monitors with the mode
// interface address modes by index; older ones by Claritone value, whose
// calibration modes are the values 28, 29 and 30, the last three modes.
// Failed libmmc calls are the monitor error of their operation text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw7::monitor {

// 0 none, 1 both schedule forms, 2 the second-generation schedule only,
// 3 the self-correction schedule.
uint32_t getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product);

bool isSelfCalibrationEnabledAtMode(std::string const& serial, std::string const& product, uint32_t modeIndex);

// 16 flags by mode index; entry 15 is always bit or element 15.
std::vector<bool> getSelfCalibrationEnableFlags(std::string const& serial, std::string const& product);
// At least one flag per mode (else 500 "InternalError").
void setSelfCalibrationEnableFlags(std::string const& serial, std::string const& product,
                                   std::vector<bool> const& flags);
// Target j serves mode j when flags[j] holds, else none; mode interface only.
void setSelfTargetPairingFromEnableFlags(std::string const& serial, std::string const& product,
                                         std::vector<bool> const& flags);

// The self-target index; on Claritone monitors (value - 28) x 5 + sub-index,
// -1 for none.
int32_t getSelfIndex(std::string const& serial, std::string const& product);
// Writes nothing when the index is already selected.
void setSelfIndex(std::string const& serial, std::string const& product, uint32_t index);

}  // namespace tw7::monitor
