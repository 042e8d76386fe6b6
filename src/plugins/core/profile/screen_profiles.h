// Installing a monitor's new profile for the screens that show it (through
// the screen library: the colour manager, else the X property), removing
// the association with the monitor's older profile first, and reading every
// association back. Only profiles in the user's ICC folder are installed.
#pragma once

#include <string>

#include <libdispinfo2.h>
#include <pocketjson/pocketjson.h>

#include "runtime/path.h"

namespace tw7::icc {

// The monitor's screens, or when the screen library knows none, the screens
// at the system-wide indexes of `screen` (a number or an array of numbers).
// Failures are thrown: 400 "BadRequestError" "screen is empty array.", 500
// "IccProfileApplyError" for a refused, unreadable or different association.
void applyProfileToScreens(std::string const& serial, std::string const& product, pocketjson::Value const& screen,
                           Path const& profile);
// Removes the screen's association when it is one of this monitor's profiles.
void unsetMonitorProfile(MiScreen screen, std::string const& serial, std::string const& product);
// The path of the screen's profile; false when it cannot be read.
bool currentScreenProfile(MiScreen screen, std::string& path);
// The file name starts with <product>(<serial>) and two digits.
bool isMonitorProfileName(Path const& path, std::string const& serial, std::string const& product);

}  // namespace tw7::icc
