// Which colour modes the monitor offers in its mode selection (enabled =
// not skipped), read per mode or from the monitor's skip table (one row per
// input signal, one flag per mode), and written as the same row for every
// input. Not to be confused with getModeAvailability (colour_modes.h): which
// modes can be used at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

bool isModeEnabled(std::string const& serial, std::string const& product, int32_t index);
// One boolean per mode, in mode-index order; null for no modes.
pocketjson::Value getModeEnables(std::string const& serial, std::string const& product);
// Nothing is written when the mode already is as asked; 400 "Invalid color
// mode index." for an index past the modes.
void setModeEnable(std::string const& serial, std::string const& product, bool enable, int32_t index);

// The row once per supported input port; libmmc's result.
int32_t setModeSkipForAllInputs(std::string const& serial, std::string const& product, std::vector<int32_t> const& row);
// 0x8000001A without calling libmmc when there is no row or an empty one.
int32_t setModeSkipAll(std::string const& serial, std::string const& product,
                       std::vector<std::vector<int32_t>> const& table);

}  // namespace tw7::monitor
