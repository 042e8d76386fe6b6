// The ICC profiles of a monitor's colour modes, made in the agent's profile
// folder, with the current mode's profile applied to the monitor's screens
// and copied under the current-colour-mode name.
#pragma once

#include <string>
#include <vector>

#include "monitorinfo/calibration_mode_result.h"
#include "monitorinfo/color_mode_settings.h"
#include "netagent/device/monitor_control.h"

namespace tw::netagent::device {

// Skips modes without settings or profile data; a failing monitor call
// raises MmErrorException.
void CreateColorModeProfiles(std::string const& serial, std::string const& product, tw::ColorModeSettings settings,
                             tw::CalibrationModeResult const& results);
bool CreateColorModeProfile(MonitorControlPtr const& handle, tw::ColorModeSettingsObject entry,
                            tw::ProfileData data, std::string const& path);
// Throws std::out_of_range (no stored data) or std::runtime_error (a
// sync-signal mode whose monitor cannot be read).
tw::ProfileData GetColorModeProfileData(MonitorControlPtr const& handle, uint32_t index,
                                        tw::CalibrationModeResult const& results);
// 0 applied, 1 failed, 2 no profile file for the current mode.
int ApplyCurrentColorModeProfile(std::string const& serial, std::string const& product);
int ApplyProfileToMonitor(std::string const& serial, std::string const& product, std::string const& path);
void RemoveStaleColorModeProfiles(std::string const& serial, std::string const& product,
                                  std::vector<std::string> const& keep);
std::string GetCurrentColorModeProfileName(std::string const& serial, std::string const& product);
// The profile folder (made when missing) with the name appended; empty for a
// name that is not a single file name.
std::string ProfilePath(std::string const& name);
std::string GetCurrentProfilePath(std::string const& serial, std::string const& product);

}  // namespace tw::netagent::device
