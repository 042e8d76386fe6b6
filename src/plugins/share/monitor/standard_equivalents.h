// What a colour standard implies for a target's white point, gamma and gamut
// in their explicit JSON forms, for comparing targets; and a clamp.
#pragma once

#include <map>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

struct StandardEquivalent {
    std::string type;
    pocketjson::Value value;
};

std::map<std::string, StandardEquivalent> const& standardWhitePointEquivalents();
std::map<std::string, StandardEquivalent> const& standardGamutEquivalents();
// One table per front-LUT size, built on the first call for a monitor of
// that size from the standard values as loaded then.
std::map<std::string, StandardEquivalent> const& standardGammaEquivalents(std::string const& serial,
                                                                          std::string const& product);

// {"type", "value"} of the name's row, or null.
pocketjson::Value equivalentWhitePoint(std::string const& name);
pocketjson::Value equivalentGamma(std::string const& serial, std::string const& product, std::string const& name);
bool hasEquivalentGamut(std::string const& name);
pocketjson::Value equivalentGamut(std::string const& name);

// min(max(value, low), high); NaN gives low.
double clampValue(double value, double low, double high);

}  // namespace tw7::monitor
