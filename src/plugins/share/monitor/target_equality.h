// Whether two target settings come to the same thing on a monitor, member by
// member as the monitor would apply them, and whether two ICC-profile
// policies agree. Stops at the first difference, so the monitor is asked
// only when everything before agreed.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

bool isSameTargetSetting(std::string const& serial, std::string const& product, pocketjson::Value const& a,
                         pocketjson::Value const& b);
// "profileVersion", "toneCurve", "reflectBlackLevels".
bool isSameProfilePolicy(pocketjson::Value const& a, pocketjson::Value const& b);

}  // namespace tw7
