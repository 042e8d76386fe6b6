// The monitor's current self-calibration target as JSON: the fifth-
// generation target object on self-calibration monitors (its V5 fields only
// where MmCtrlSupportedSelfCalibrationV5 holds), the P, Q, R record on
// self-correction monitors, null on others. Only the final store changes the
// monitor; failed stores and reads are the monitor error of their operation
// text.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// MmCtrlGetSelfCalLUTSize; a size beyond kMaxLutEntries is a failed read.
uint32_t selfCalibrationLutSize(std::string const& serial, std::string const& product);

pocketjson::Value getSelfCalibrationTarget(std::string const& serial, std::string const& product);
// Missing keys read as null; nothing on a monitor with neither form.
void setSelfCalibrationTarget(std::string const& serial, std::string const& product, pocketjson::Value const& target);
// The current target written back with "enable" false and "id" 60000.
void disableSelfCalibrationTarget(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
