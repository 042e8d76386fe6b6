// Fitting a requested target setting to a colour-mode type and a monitor:
// each component converted by the rules of the mode type and what the
// monitor offers, with the list of components that had to change. Writes
// nothing to the monitor.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The compact texts of the two values differ.
bool textDiffers(pocketjson::Value const& a, pocketjson::Value const& b);
// Some element of the array, read as text, is the text.
bool arrayContainsString(std::string const& text, pocketjson::Value const& array);

}  // namespace tw7::json

namespace tw7::monitor {

struct ConvertedComponent {
    bool changed = false;
    pocketjson::Value value;  // null: the component is dropped
};

// {"changes": [component names], "targetSetting": {"modeType", components}}.
// Priority "targetValue" settles the mode type from the request's values.
pocketjson::Value convertTargetSetting(std::string const& serial, std::string const& product,
                                       pocketjson::Value const& request, std::string const& priority,
                                       std::string const& modeType);
std::string convertModeType(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                            std::string const& modeType, std::string const& priority);

ConvertedComponent convertBrightness(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& brightness, std::string const& modeType);
ConvertedComponent convertBlackLevel(pocketjson::Value const& blackLevel, std::string const& modeType);
ConvertedComponent convertWhitePoint(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& whitePoint, std::string const& modeType);
ConvertedComponent convertGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                                std::string const& modeType);
ConvertedComponent convertGamut(std::string const& serial, std::string const& product, pocketjson::Value const& gamut,
                                std::string const& modeType);
ConvertedComponent convertCustomContrast(std::string const& serial, std::string const& product,
                                         pocketjson::Value const& contrast, std::string const& modeType);
ConvertedComponent convertCalibrationPolicy(pocketjson::Value const& policy, pocketjson::Value const& gamma,
                                            std::string const& modeType);
ConvertedComponent convertOptimizeForLimited109(pocketjson::Value const& value, std::string const& modeType);
ConvertedComponent convertAdvancedSettings(std::string const& serial, std::string const& product,
                                           pocketjson::Value const& settings);

pocketjson::Value defaultBrightness(std::string const& serial, std::string const& product, std::string const& modeType);
pocketjson::Value defaultWhitePoint();
pocketjson::Value defaultGamma(std::string const& modeType);
pocketjson::Value defaultGamut(std::string const& modeType);

// The first element nearest the target; 6500 (2.2) unless it is above 0.
int32_t nearestTemperature(int32_t target, pocketjson::Value const& list);
double nearestGamma(double target, pocketjson::Value const& list);

}  // namespace tw7::monitor
