// The advanced picture settings of a target setting (overall hue and
// saturation, red, green and blue black level, six colours), normalised
// against the monitor's ranges, and the monitor parameters of a colour mode
// (basic parameters, six colours, front LUT). Adjustments the monitor or
// the mode in force does not offer are neither read nor written; writes
// undo nothing when a later one fails.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// (value - minimum) x (high - low) / (maximum - minimum) + low; low for a
// range whose ends are equal.
double mapFromDeviceRange(int32_t value, int32_t maximum, int32_t minimum, double high, double low);

// {"hue", "saturation", "blackLevel", "sixColors"}: what the mode in force
// offers (everything on monitors with colour modes).
pocketjson::Value getClaritoneInformation(std::string const& serial, std::string const& product);
// Every adjustment integer 0; six-colour lightness only where offered.
pocketjson::Value getDefaultAdvancedSettings(std::string const& serial, std::string const& product);
pocketjson::Value getAdvancedSettings(std::string const& serial, std::string const& product);
void setAdvancedSettings(std::string const& serial, std::string const& product, pocketjson::Value const& settings);

// The mode's basic parameters without "gainMatrix", its six colours
// ("lightness" zeros where the monitor has none) and "lut", its front LUT.
pocketjson::Value getMonitorParameter(std::string const& serial, std::string const& product, int32_t mode);
// Basic parameters, front LUT ("lut", only when present), six colours, in
// that order.
void setMonitorParameter(std::string const& serial, std::string const& product, pocketjson::Value const& params);

}  // namespace tw7::monitor
