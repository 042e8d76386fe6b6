// The ICC profiles of a monitor's colour modes, made in the agent's profile
// folder after a post-process.
#pragma once

#include <string>

#include "monitorinfo/calibration_mode_result.h"
#include "monitorinfo/color_mode_settings.h"

namespace tw::netagent::device {

// Skips modes without settings or profile data; a failing monitor call
// raises MmErrorException.
void CreateColorModeProfiles(std::string const& serial, std::string const& product, tw::ColorModeSettings settings,
                             tw::CalibrationModeResult const& results);

}  // namespace tw::netagent::device
