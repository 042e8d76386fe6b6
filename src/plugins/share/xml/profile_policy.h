// How a colour mode's ICC profile is made and updated (`ProfilePolicy`, one
// per `ColorMode`).
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

#include "xml/json_type.h"

namespace tw7::json {

// {"profileVersion", "toneCurve", "reflectBlackLevels"}.
class ProfilePolicy : public JsonType {
public:
    using JsonType::JsonType;
    pocketjson::Value& value() { return m_value; }
};

}  // namespace tw7::json

namespace tw7::xml {

// The update rule is always "Everytime"; the luminance tag depends on what
// the monitor supports. target may be null.
void writeProfilePolicy(std::string const& serial, std::string const& product, pocketjson::Value const& target,
                        tinyxml2::XMLElement* colorMode);

// Sets target "profileUpdateRule", "profileData" (a concrete profile) and
// "profilePolicy"; members set before a failure stay.
void readProfilePolicy(tinyxml2::XMLElement const* profilePolicy, pocketjson::Value& target);

}  // namespace tw7::xml
