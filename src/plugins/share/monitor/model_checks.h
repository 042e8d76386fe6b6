// Behaviour that follows the monitor model rather than a libmmc capability
// query: fixed lists of product names, compared as whole texts (exact bytes,
// same length).
#pragma once

#include <string>

namespace tw7::monitor {

// Older models with a single usable calibration mode.
bool isSingleCalibrationModel(std::string const& product);
// Models whose brightness is set to 35 % and saved when a mode becomes a
// calibration mode.
bool isCalibrationBrightnessModel(std::string const& product);
// Models whose picture adjustments are reset when a mode's type changes.
bool isPictureResetModel(std::string const& product);

// True when only one of the monitor's calibration modes can be used: the
// single-calibration models, and the two firmware-bounded models below
// their firmware bound (or reporting no firmware record). Calls libmmc only
// for the firmware-bounded models.
bool hasSingleCalibrationMode(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
