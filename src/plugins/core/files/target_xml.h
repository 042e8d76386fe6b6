// A calibration target read from a target XML document: the root element,
// whatever its name, holds the setting's elements and optionally the
// profile policy. Errors are 500 "XMLError" (or the readers' own).
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::xml {

// {"name", "protection": false, "targetSetting", and the profile policy's
// members or "profileUpdateRule": "Everytime"}.
pocketjson::Value targetFromXmlString(std::string const& text, std::string const& name);

}  // namespace tw7::xml
