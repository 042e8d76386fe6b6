// The picture settings the monitor's last self-calibration arrived at (the
// fifth-generation result-setting object) as JSON. The G5 models keep no
// such object: their reading is the mode's present picture parameters and
// their writing does nothing. Only the final store changes the monitor.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// The mode index (-1 current) serves the G5 models only.
pocketjson::Value getSelfCalibrationResultSetting(std::string const& serial, std::string const& product,
                                                  int32_t modeIndex);
// Missing keys read as null; "gainMatrix" wins over "gain".
void setSelfCalibrationResultSetting(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& setting);

}  // namespace tw7::monitor
